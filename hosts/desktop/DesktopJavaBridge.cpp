#include "DesktopJavaBridge.h"

#include <ctime>

#include "SharePicture.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace desktop {

DesktopJavaBridge::DesktopJavaBridge(std::string picturesDir, Callback postCallback)
    : picturesDir_(std::move(picturesDir)), postCallback_(std::move(postCallback)) {
    setHandler("SaveImageAndroidJNI", [this](const gust::JavaCall& call) { share(call); });
    setCheckedHandler("saveToGallry",
                      [this](const gust::JavaCall& call) { return saveToGallery(call); });
}

void DesktopJavaBridge::record(const gust::JavaCall& call, bool made) {
    std::string args;
    for (const auto& a : call.args) args += (args.empty() ? "\"" : ", \"") + a + "\"";
    gust::log("breezle: java %s.%s %s [%s]%s", call.classPath.c_str(), call.method.c_str(),
              call.signature.c_str(), args.c_str(), made ? "" : " (not made)");
}

void DesktopJavaBridge::share(const gust::JavaCall& call) {
    const std::string& name = call.args.empty() ? std::string() : call.args[0];
    ShareResult r = copySharedPicture(name, gust::FileUtils::shared().getWritablePath(),
                                      picturesDir_, std::time(nullptr));
    if (!r.ok) {
        gust::log("breezle: sharing failed: %s", r.error.c_str());
        return;
    }
    gust::log("breezle: shared picture saved to %s", r.path.c_str());
    if (postCallback_) postCallback_("saveShareCallback");
}

bool DesktopJavaBridge::saveToGallery(const gust::JavaCall& call) {
    const std::string& path = call.args.empty() ? std::string() : call.args[0];
    ShareResult r = copyGalleryPicture(path, gust::FileUtils::shared().getWritablePath(),
                                       picturesDir_, std::time(nullptr));
    if (!r.ok) {
        gust::log("breezle: saving to the gallery failed: %s", r.error.c_str());
        return false;
    }
    gust::log("breezle: photo saved to %s", r.path.c_str());
    return true;
}

}  // namespace desktop
