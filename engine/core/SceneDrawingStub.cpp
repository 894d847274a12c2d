// Placeholder until the rasterizer lands: the core links without drawing anything.
#include "core/Director.h"
#include "core/SceneDrawing.h"

namespace gust {
void drawFullScreenOverlay(Renderer&, const Color3B&, uint8_t) {}
void Director::render(Image&) {}
}  // namespace gust
