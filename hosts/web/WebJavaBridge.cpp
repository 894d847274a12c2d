#include "WebJavaBridge.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "WebPage.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace web {

WebJavaBridge::WebJavaBridge(Callback postCallback) : postCallback_(std::move(postCallback)) {
    setHandler("SaveImageAndroidJNI", [this](const gust::JavaCall& call) { share(call); });
}

void WebJavaBridge::record(const gust::JavaCall& call, bool made) {
    std::string args;
    for (const auto& a : call.args) args += (args.empty() ? "\"" : ", \"") + a + "\"";
    gust::log("breezle: java %s.%s %s [%s]%s", call.classPath.c_str(), call.method.c_str(),
              call.signature.c_str(), args.c_str(), made ? "" : " (not made)");
}

void WebJavaBridge::share(const gust::JavaCall& call) {
    const std::string name = call.args.empty() ? std::string() : call.args[0];
    // Only a picture of the writable folder itself is offered.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        gust::log("breezle: sharing failed: \"%s\" is not a picture of the writable folder",
                  name.c_str());
        return;
    }
    std::string path = gust::FileUtils::shared().getWritablePath() + name;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || bytes.empty()) {
        gust::log("breezle: sharing failed: %s cannot be read", path.c_str());
        return;
    }
    bool png = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    std::string offered = "Breezle-" + name;
    if (!offerDownload(offered, png ? "image/png" : "image/jpeg", bytes)) {
        gust::log("breezle: sharing failed: the page cannot offer %s", offered.c_str());
        return;
    }
    gust::log("breezle: shared picture offered as the download %s", offered.c_str());
    if (postCallback_) postCallback_("saveShareCallback");
}

}  // namespace web
