#include "KiteTables.h"

// The scenes copy a path into a point array of capacity 1000 and place six corner markers;
// the build fails if a table ever outgrows them.
namespace KiteTables {
namespace {

constexpr int kPathCapacity = 1000;

constexpr bool everyPathFits() {
    for (int shape = 1; shape <= kShapeCount; ++shape) {
        if (cutPath(shape).size() > kPathCapacity) return false;
        if (corners(shape).count > kCornerSlots) return false;
        for (int stick = 1; stick <= stickLayout(shape).stickCount; ++stick) {
            if (stickPath(shape, stick).empty()) return false;
            if (stickPath(shape, stick).size() > kPathCapacity) return false;
        }
    }
    return true;
}

static_assert(everyPathFits());

}  // namespace
}  // namespace KiteTables
