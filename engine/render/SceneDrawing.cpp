// The core's drawing hooks: the frame of the running scene and the fade overlay.
#include "core/SceneDrawing.h"

#include "core/Director.h"
#include "core/Layer.h"
#include "render/Renderer.h"

namespace gust {

void drawFullScreenOverlay(Renderer& renderer, const Color3B& color, uint8_t alpha) {
    renderer.fillSurface({color.r, color.g, color.b, alpha});
}

void Director::render(Image& framebuffer) {
    Renderer renderer(&framebuffer);
    render(renderer);
}

void Director::render(Renderer& renderer) {
    // Skipped where the scene draws opaque pictures over it. In memory, the frame is drawn at
    // finish(), less what cannot show, on Renderer::frameThreads() threads.
    renderer.backend().clearFrame({0, 0, 0, 255}, {});
    if (running_) renderer.drawScene(running_, designSize_);
    renderer.backend().finish();
}

}  // namespace gust
