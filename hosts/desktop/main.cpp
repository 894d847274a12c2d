// breezle: the game in a desktop window.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "DesktopHost.h"
#include "HostOptions.h"

namespace {

// readlink adds no terminator, so the string is built from the returned length; a failure gives an
// empty path.
std::string ownPath() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    desktop::DesktopOptions options;
    int code = 0;
    // A false result means stop, not necessarily an error: --help ends with code 0, a bad option
    // with 2.
    if (!desktop::parseDesktopOptions(argc, argv, desktop::processEnv(), ownPath(),
                                      BREEZLE_ASSET_DIR, options, code))
        return code;
    if (std::string why; !host::checkAssetFolder(options.assets, why)) {
        std::fprintf(stderr, "breezle: --assets %s %s\n", options.assets.c_str(), why.c_str());
        return 2;
    }
    return desktop::runDesktop(options);
}
