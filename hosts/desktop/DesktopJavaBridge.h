#pragma once
// The Java part as the desktop plays it: every call is logged; sharing copies the saved picture
// into the user's pictures folder and then answers like the phone's share sheet does, with the
// share-done callback; the gallery hand-over of a photo copies it there too (and fails when the
// copy does); advertisements and promotion calls do nothing.
#include <functional>
#include <string>

#include "platform/HostJavaBridge.h"

namespace desktop {

class DesktopJavaBridge : public gust::HostJavaBridge {
public:
    using Callback = std::function<void(const std::string& name)>;
    enum class Copied { Photo, Share };
    // Told where a picture was copied to (its full path), once the copy is done.
    using CopiedCallback = std::function<void(Copied what, const std::string& path)>;

    // `picturesDir` receives shared pictures; `postCallback` queues a native callback for the
    // next frame (a callback never runs inside the call that caused it).
    DesktopJavaBridge(std::string picturesDir, Callback postCallback,
                      CopiedCallback copied = nullptr);

    // Logged only: a long session must not keep every call in memory.
    void record(const gust::JavaCall& call, bool made) override;

private:
    void share(const gust::JavaCall& call);
    bool saveToGallery(const gust::JavaCall& call);

    std::string picturesDir_;
    Callback postCallback_;
    CopiedCallback copied_;
};

}  // namespace desktop
