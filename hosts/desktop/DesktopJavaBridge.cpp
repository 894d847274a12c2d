/*
 * Answers two of the game's Java calls by copying pictures into the user's pictures folder. The
 * constructor registers a handler for each, and both pass the first argument, the writable path
 * and the current time to a copy function. A failed copy ends in a notice before any callback
 * runs; after a good one copied_ is told first, then sharing alone posts its callback.
 */
#include "DesktopJavaBridge.h"

#include <ctime>

#include "SharePicture.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace desktop {

DesktopJavaBridge::DesktopJavaBridge(std::string picturesDir, Callback postCallback,
                                     CopiedCallback copied)
    : picturesDir_(std::move(picturesDir)),
      postCallback_(std::move(postCallback)),
      copied_(std::move(copied)) {
    // Both lambdas capture this, so the bridge must stay where it is while they are registered.
    setHandler("SaveImageAndroidJNI", [this](const gust::JavaCall& call) { share(call); });
    setCheckedHandler("saveToGallry",
                      [this](const gust::JavaCall& call) { return saveToGallery(call); });
}

void DesktopJavaBridge::record(const gust::JavaCall& call, bool made) {
    std::string args;
    // Arguments a and b give "a", "b"; even an empty argument adds quotes, so args is empty only
    // before the first.
    for (const auto& a : call.args) args += (args.empty() ? "\"" : ", \"") + a + "\"";
    gust::log("breezle: java %s.%s %s [%s]%s", call.classPath.c_str(), call.method.c_str(),
              call.signature.c_str(), args.c_str(), made ? "" : " (not made)");
}

void DesktopJavaBridge::share(const gust::JavaCall& call) {
    // A call without arguments gives an empty name.
    const std::string& name = call.args.empty() ? std::string() : call.args[0];
    ShareResult r = copySharedPicture(name, gust::FileUtils::shared().getWritablePath(),
                                      picturesDir_, std::time(nullptr));
    if (!r.ok) {
        gust::notice("breezle: sharing failed: %s", r.error.c_str());
        return;
    }
    gust::notice("breezle: shared picture saved to %s", r.path.c_str());
    if (copied_) copied_(Copied::Share, r.path);
    if (postCallback_) postCallback_("saveShareCallback");
}

bool DesktopJavaBridge::saveToGallery(const gust::JavaCall& call) {
    const std::string& path = call.args.empty() ? std::string() : call.args[0];
    ShareResult r = copyGalleryPicture(path, gust::FileUtils::shared().getWritablePath(),
                                       picturesDir_, std::time(nullptr));
    if (!r.ok) {
        gust::notice("breezle: saving to the gallery failed: %s", r.error.c_str());
        return false;
    }
    gust::notice("breezle: photo saved to %s", r.path.c_str());
    if (copied_) copied_(Copied::Photo, r.path);
    return true;
}

}  // namespace desktop
