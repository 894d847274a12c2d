#pragma once
// The Java part as a web page plays it: every call is logged; sharing (the settings panel's
// share button) and the gallery (the decoration's photo) offer the picture to the player through
// the browser's share sheet or as a download, and sharing then answers like the phone's share
// sheet does, with the share-done callback; the language report makes the page fetch that
// language's files; advertisements and promotion calls do nothing.
#include <functional>
#include <string>

#include "platform/HostJavaBridge.h"

namespace web {

class WebJavaBridge : public gust::HostJavaBridge {
public:
    using Callback = std::function<void(const std::string& name)>;

    // `postCallback` queues a native callback for the next step; `languageReported` runs when
    // the game tells the Java part which language is in use (at launch and at every choice).
    WebJavaBridge(Callback postCallback, std::function<void()> languageReported);

protected:
    // Logged only: a long session must not keep every call in memory.
    void record(const gust::JavaCall& call, bool made) override;

private:
    void share(const gust::JavaCall& call);
    bool saveToGallery(const gust::JavaCall& call);
    // Offers the picture `name` of the writable folder to the player; false when it cannot be
    // read or the page cannot offer it (logged with `what` failed).
    bool offer(const std::string& name, const char* what);

    Callback postCallback_;
    std::function<void()> languageReported_;
};

}  // namespace web
