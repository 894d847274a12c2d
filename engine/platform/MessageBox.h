#pragma once
// A platform message box with a title and a text. Every box is sent to the event log as
// {"ev":"msgbox","title":..,"text":..}; by default it is only logged, and a host may show a
// real dialog instead. Game thread only.
#include <functional>
#include <string>

namespace gust {

class MessageBox {
public:
    using Presenter = std::function<void(const std::string& title, const std::string& text)>;

    static void show(const std::string& title, const std::string& text);
    // An empty presenter brings the logging one back.
    static void setPresenter(Presenter presenter);
};

}  // namespace gust
