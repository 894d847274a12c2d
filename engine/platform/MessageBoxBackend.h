#pragma once
// What a message box does underneath: by default it is only logged; the JNI glue shows the
// phone's dialog.
#include <string>

namespace gust {

class MessageBoxBackend {
public:
    virtual ~MessageBoxBackend() = default;
    virtual void present(const std::string& title, const std::string& text) = 0;
};

}  // namespace gust
