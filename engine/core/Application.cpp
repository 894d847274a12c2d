/*
 * Keeps a pointer to the newest application object, and a language code that lives apart from it
 * and can be set before any application exists.
 */
#include "core/Application.h"

namespace gust {

namespace {
Application* instance = nullptr;
std::string& languageCode() {
    static std::string code = "en";
    return code;
}
}  // namespace

Application::Application() {
    instance = this;
}
Application::~Application() {
    // A newer object may have taken over the pointer, which must then stay.
    if (instance == this) instance = nullptr;
}
Application* Application::getInstance() {
    return instance;
}

void Application::setDeviceLanguageCode(const std::string& code) {
    languageCode() = code;
}
const std::string& Application::getDeviceLanguageCode() {
    return languageCode();
}

}  // namespace gust
