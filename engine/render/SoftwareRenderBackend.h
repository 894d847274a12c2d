#pragma once
// The reference backend: the software rasterizer drawing into an Image in memory. The same
// calls always give the same bytes.
//
// A frame (clearFrame() to finish()) is kept whole and drawn at finish(), less what cannot
// show (DrawList), on Renderer::frameThreads() threads in bands of rows; the textures it reads
// are held until then and must stay as they are. Calls outside a frame (a render target's)
// are drawn at once.
#include <vector>

#include "core/Ref.h"
#include "render/DrawList.h"
#include "render/Rasterizer.h"
#include "render/RenderBackend.h"

namespace gust {

class SoftwareRenderBackend : public RenderBackend {
public:
    explicit SoftwareRenderBackend(Image* surface = nullptr) : raster_(surface) {}

    void setSurface(Image* surface);
    Rasterizer& rasterizer() { return raster_; }

    int surfaceWidth() const override;
    int surfaceHeight() const override;
    Image* surfaceImage() override { return raster_.surface(); }

    void clear(Color4B c, const DrawState& state) override;
    void clearFrame(Color4B c, const DrawState& state) override;
    void finish() override;
    void fillPolygon(std::span<const Vec2> points, Color4B c, const DrawState& state) override;
    void fillCapsule(Vec2 a, Vec2 b, float radius, Color4B c, const DrawState& state) override;
    void drawTexture(const TextureDraw& draw, const DrawState& state) override;
    long takeDrawCount() override;

private:
    void apply(const DrawState& state);
    void drawFrame();

    Rasterizer raster_;
    long draws_ = 0;
    bool inFrame_ = false;
    DrawList frame_;
    std::vector<RefPtr<Ref>> kept_;
};

}  // namespace gust
