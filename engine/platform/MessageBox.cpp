#include "platform/MessageBox.h"

#include "platform/EventLog.h"
#include "platform/Log.h"

namespace gust {
namespace {

void logBox(const std::string& title, const std::string& text) {
    log("MessageBox: %s: %s", title.c_str(), text.c_str());
}

MessageBox::Presenter& presenter() {
    static MessageBox::Presenter p = logBox;
    return p;
}

}  // namespace

void MessageBox::show(const std::string& title, const std::string& text) {
    EventLog::emit("msgbox", {{"title", title}, {"text", text}});
    MessageBox::Presenter p = presenter();  // a presenter may replace itself while it shows
    p(title, text);
}

void MessageBox::setPresenter(Presenter p) {
    presenter() = p ? std::move(p) : Presenter(logBox);
}

}  // namespace gust
