#pragma once
// The few drawing operations the core needs from the renderer, kept behind functions so the
// core does not depend on how the rasterizer is built.
#include "core/Types.h"

namespace gust {

class Renderer;

// A quad of one colour over the whole surface the renderer draws into.
void drawFullScreenOverlay(Renderer& renderer, const Color3B& color, uint8_t alpha);

}  // namespace gust
