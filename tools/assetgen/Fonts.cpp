/*
 * Copies each installed font that packFonts() lists into the output folder byte for byte, going on
 * after a failure so that one run reports all missing fonts.
 */
#include "Fonts.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "PngWriter.h"
#include "SystemFonts.h"

namespace assetgen {

bool copyFonts(const std::string& outDir) {
    bool ok = true;
    for (const PackFont& f : packFonts()) {
        std::string src = systemFont(f.role);
        std::ifstream in(src, std::ios::binary);
        if (src.empty() || !in) {
            std::fprintf(stderr, "assetgen: no installed font for %s (run scripts/deps.sh)\n",
                         f.packName.c_str());
            ok = false;
            continue;
        }
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        // The write stands before "&& ok", so it still happens after an earlier font has failed.
        ok = writeFile(outDir + "/" + f.packName, bytes.data(), bytes.size()) && ok;
    }
    return ok;
}

}  // namespace assetgen
