#pragma once
// The Java part as a web page plays it: every call is logged; sharing (the "save to gallery"
// button) offers the saved picture as a download and then answers like the phone's share
// sheet does, with the share-done callback; advertisements and promotion calls do nothing.
#include <functional>
#include <string>

#include "platform/HostJavaBridge.h"

namespace web {

class WebJavaBridge : public gust::HostJavaBridge {
public:
    using Callback = std::function<void(const std::string& name)>;

    // `postCallback` queues a native callback for the next step.
    explicit WebJavaBridge(Callback postCallback);

protected:
    // Logged only: a long session must not keep every call in memory.
    void record(const gust::JavaCall& call, bool made) override;

private:
    void share(const gust::JavaCall& call);

    Callback postCallback_;
};

}  // namespace web
