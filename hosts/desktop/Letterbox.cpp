#include "Letterbox.h"

#include <cmath>

namespace desktop {

Viewport fitViewport(int w, int h, bool stretch, float designWidth, float designHeight) {
    if (stretch || w < 1 || h < 1 || designWidth <= 0 || designHeight <= 0) return {0, 0, w, h};
    const double aspect = double(designWidth) / designHeight;
    Viewport v{0, 0, w, h};
    if (double(w) / h > aspect) {  // wider than 4:3: bars left and right
        v.width = std::max(1, int(std::lround(h * aspect)));
        v.x = (w - v.width) / 2;
    } else {  // taller: bars above and below
        v.height = std::max(1, int(std::lround(w / aspect)));
        v.y = (h - v.height) / 2;
    }
    return v;
}

}  // namespace desktop
