/*
 * Sends each message box to the event log first and then to the current backend, which writes to
 * the engine log until a host installs another.
 */
#include "platform/MessageBox.h"

#include "platform/EventLog.h"
#include "platform/Log.h"

namespace gust {
namespace {

class LoggingMessageBox : public MessageBoxBackend {
public:
    void present(const std::string& title, const std::string& text) override {
        log("MessageBox: %s: %s", title.c_str(), text.c_str());
    }
};

}  // namespace

MessageBox::MessageBox() : backend_(std::make_shared<LoggingMessageBox>()) {}

MessageBox& MessageBox::shared() {
    static MessageBox box;
    return box;
}

void MessageBox::show(const std::string& title, const std::string& text) {
    EventLog::emit("msgbox", {{"title", title}, {"text", text}});
    // This copy keeps the backend alive until present() returns, even if setBackend() replaces it
    // meanwhile.
    std::shared_ptr<MessageBoxBackend> backend = backend_;
    backend->present(title, text);
}

void MessageBox::setBackend(std::unique_ptr<MessageBoxBackend> backend) {
    if (backend)
        backend_ = std::move(backend);
    else
        backend_ = std::make_shared<LoggingMessageBox>();
}

}  // namespace gust
