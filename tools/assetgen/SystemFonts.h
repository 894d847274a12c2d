#pragma once
// Free fonts from Debian packages (fonts-dejavu-core, fonts-freefont-ttf, fonts-noto-core,
// fonts-wqy-microhei, fonts-nanum, fonts-noto-cjk), looked up by role. Each role lists candidates;
// the first installed one wins.
#include <string>
#include <vector>

namespace assetgen {

// Path of the first installed candidate for a role ("latin", "latin-bold", "arabic", "cjk", ...);
// "" if none is installed.
std::string systemFont(const std::string& role);

struct PackFont {
    std::string packName;  // name inside the pack
    std::string role;      // which system font it is copied from
};
// The fonts the game asks for by name, and the fallback fonts under fonts/.
const std::vector<PackFont>& packFonts();

}  // namespace assetgen
