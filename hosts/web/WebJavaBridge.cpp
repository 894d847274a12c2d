/*
 * Answers three of the game's Java calls in the browser and writes one log line per recorded call.
 * Sharing and gallery saving each check their argument down to a file name in the writable folder,
 * then meet in offer(), which reads the file and hands its bytes to the page. Sharing reports
 * success through a posted callback, the gallery call through its return value.
 */
#include "WebJavaBridge.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "SharePicture.h"
#include "WebPage.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace web {

// The handlers capture `this`, so they must not run after the bridge is gone.
WebJavaBridge::WebJavaBridge(Callback postCallback, std::function<void()> languageReported)
    : postCallback_(std::move(postCallback)), languageReported_(std::move(languageReported)) {
    setHandler("SaveImageAndroidJNI", [this](const gust::JavaCall& call) { share(call); });
    setCheckedHandler("saveToGallry",
                      [this](const gust::JavaCall& call) { return saveToGallery(call); });
    setHandler("call_multilang", [this](const gust::JavaCall&) {
        if (languageReported_) languageReported_();
    });
}

void WebJavaBridge::record(const gust::JavaCall& call, bool made) {
    std::string args;
    // The first argument adds "a" in quotes and later ones put a comma before theirs, so a and b
    // are logged as ["a", "b"].
    for (const auto& a : call.args) args += (args.empty() ? "\"" : ", \"") + a + "\"";
    gust::log("breezle: java %s.%s %s [%s]%s", call.classPath.c_str(), call.method.c_str(),
              call.signature.c_str(), args.c_str(), made ? "" : " (not made)");
}

void WebJavaBridge::share(const gust::JavaCall& call) {
    const std::string name = call.args.empty() ? std::string() : call.args[0];
    // Only a picture of the writable folder itself is offered.
    if (!desktop::isPlainFileName(name)) {
        gust::log("breezle: sharing failed: \"%s\" is not a picture of the writable folder",
                  name.c_str());
        return;
    }
    // offer() stands first, so the picture goes out even without a callback set, and a failed
    // offer posts nothing.
    if (offer(name, "sharing") && postCallback_) postCallback_("saveShareCallback");
}

bool WebJavaBridge::saveToGallery(const gust::JavaCall& call) {
    const std::string path = call.args.empty() ? std::string() : call.args[0];
    // The game passes a path here, not a bare name as for sharing; an empty result means the path
    // is refused.
    const std::string name =
        desktop::nameInWritableFolder(path, gust::FileUtils::shared().getWritablePath());
    if (name.empty()) {
        gust::log(
            "breezle: saving the photo failed: \"%s\" is not a picture of the writable "
            "folder",
            path.c_str());
        return false;
    }
    return offer(name, "saving the photo");
}

bool WebJavaBridge::offer(const std::string& name, const char* what) {
    std::string path = gust::FileUtils::shared().getWritablePath() + name;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty file counts as unreadable, so the page never gets a picture of zero bytes.
    if (!in.is_open() || bytes.empty()) {
        gust::log("breezle: %s failed: %s cannot be read", what, path.c_str());
        return false;
    }
    // The match is case-sensitive and needs a character before the ending: "a.png" goes out as
    // PNG, any name that fails the test as JPEG.
    bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    std::string offered = "Breezle-" + name;
    if (!offerPicture(offered, png ? "image/png" : "image/jpeg", bytes)) {
        gust::log("breezle: %s failed: the page cannot offer %s", what, offered.c_str());
        return false;
    }
    gust::log("breezle: picture offered as %s", offered.c_str());
    return true;
}

}  // namespace web
