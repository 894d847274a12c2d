/*
 * Logs each message box, then hands it to show_ if one was given.
 */
#include "DesktopMessageBox.h"

#include "platform/Log.h"

namespace desktop {

void DesktopMessageBox::present(const std::string& title, const std::string& text) {
    gust::log("breezle: message %s: %s", title.c_str(), text.c_str());
    if (show_) show_(title, text);
}

}  // namespace desktop
