#include "IconArt.h"

#include <string>

#include "Art.h"

namespace assetgen {
namespace {
using namespace art;

// Drawn on a 256 grid and scaled, so every size shows the same picture; small sizes get a
// thicker outline to stay readable.
void icon(Canvas& cv, int size) {
    const double k = size / 256.0;
    const double ink = size <= 32 ? 3.0 : 2.0;
    auto at = [k](double x, double y) { return P{x * k, y * k}; };
    inked(cv, roundRect(8 * k, 8 * k, 240 * k, 240 * k, 48 * k),
          linear(at(0, 8), rgb(120, 200, 255), at(0, 248), rgb(200, 235, 255)), 4 * k * ink / 2);
    cv.fill(stroke(bezier(at(150, 165), at(180, 200), at(120, 210), at(150, 236)), 5 * k * ink),
            kInk);
    for (int i = 0; i < 3; ++i)
        cv.fill(circle(at(158 - i * 6, 186 + i * 18), 9 * k), i % 2 ? kYellow : kRed);
    kiteIcon(cv, at(128, 108), 150 * k, 190 * k, paperPattern(1), size >= 48);
}

}  // namespace

std::vector<Picture> iconPictures() {
    std::vector<Picture> list;
    for (int size : kIconSizes)
        list.push_back({"breezle_icon_" + std::to_string(size) + ".png", size, size,
                        "the game's icon", [size](Canvas& cv) { icon(cv, size); }});
    return list;
}

}  // namespace assetgen
