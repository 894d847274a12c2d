#pragma once
// A platform message box with a title and a text. Every box is sent to the event log as
// {"ev":"msgbox","title":..,"text":..}; by default it is only logged, and a host may install a
// backend that shows a real dialog instead. Game thread only.
#include <memory>
#include <string>

#include "platform/MessageBoxBackend.h"

namespace gust {

class MessageBox {
public:
    static MessageBox& shared();
    void show(const std::string& title, const std::string& text);
    // nullptr brings the logging backend back.
    void setBackend(std::unique_ptr<MessageBoxBackend> backend);

private:
    MessageBox();
    // Shared, so that a backend may replace itself while it shows.
    std::shared_ptr<MessageBoxBackend> backend_;
};

}  // namespace gust
