#pragma once
// The message box backend of the desktop: each box is handed to the window, which shows it as
// a card over the game (MessageCard) and names where a picture went when one was just saved.
#include <functional>
#include <string>

#include "platform/MessageBoxBackend.h"

namespace desktop {

class DesktopMessageBox : public gust::MessageBoxBackend {
public:
    using Show = std::function<void(const std::string& title, const std::string& text)>;
    explicit DesktopMessageBox(Show show) : show_(std::move(show)) {}
    void present(const std::string& title, const std::string& text) override;

private:
    Show show_;
};

}  // namespace desktop
