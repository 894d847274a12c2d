#pragma once
// The GPU backend: OpenGL ES 3.0, WebGL 2 or desktop OpenGL 3.3 core, through a context the
// host made current (the engine links no GL library; the host hands over its function
// loader). Pictures are uploaded premultiplied, as the surfaces hold them; the game's blends
// are mapped onto premultiplied colour; reduced draws sample GPU mipmaps at the level the
// software side picks. Draws that share a blend, colour mask and scissor go to the GPU as one
// draw call, up to kTextureUnits different textures in it.
//
// What the GPU holds is only ever a copy: every texture is uploaded from its picture in
// memory, so after a lost context everything comes back from the CPU side.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/Image.h"
#include "render/RenderBackend.h"

namespace gust {

using GlProcLoader = void* (*)(const char* name);

struct GlFunctions;

class GlRenderBackend : public RenderBackend {
public:
    // Loads the functions and builds the shaders in the current context. Null, with one line
    // saying why in `error`, when the context is not one this backend can draw with.
    static std::unique_ptr<GlRenderBackend> create(GlProcLoader load, std::string* error);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    // "OpenGL ES 3.0 Mesa ...", as the driver names itself.
    const std::string& versionName() const { return version_; }

    // The frame the scene is drawn into: a rectangle of the window (x, y from the window's
    // top left, in pixels) of a window `windowHeight` pixels high.
    void setFrame(int x, int y, int width, int height, int windowHeight);
    // The whole window in `c`, before the frame is drawn (the bars around a letterboxed frame).
    void clearWindow(Color4B c);
    // The frame as drawn, rows top-down.
    Image readFrame();

    // The context is gone (a driver reset, a lost browser context): every GPU object is
    // forgotten without being deleted. restore() builds them again in the context now current;
    // textures are uploaded again when next drawn.
    void contextLost();
    bool restore(GlProcLoader load, std::string* error);

    int surfaceWidth() const override { return frame_.width; }
    int surfaceHeight() const override { return frame_.height; }
    void clear(Color4B c, const DrawState& state) override;
    void finish() override;
    void fillPolygon(std::span<const Vec2> points, Color4B c, const DrawState& state) override;
    void fillCapsule(Vec2 a, Vec2 b, float radius, Color4B c, const DrawState& state) override;
    void drawTexture(const TextureDraw& draw, const DrawState& state) override;
    long takeDrawCount() override;

    // Textures on the GPU now (for tests of their lifetime).
    size_t residentTextures() const { return textures_.size(); }

    // How many textures one draw call samples from (ES 3.0 guarantees 16 units).
    static constexpr int kTextureUnits = 8;

    struct Vertex {
        float x, y;       // surface pixels
        float u, v;       // texture coordinates
        float lod;        // mipmap level to sample
        float unit;       // which of the batch's textures
        uint8_t tint[4];  // straight colour and opacity
        float clamp[4];   // u0, v0, u1, v1: the source rectangle's texel centres
    };

private:
    GlRenderBackend() = default;
    bool build(GlProcLoader load, std::string* error);
    void release();

    struct Resident {
        unsigned name = 0;
        uint64_t version = 0;
        bool smooth = true;
        bool mipmaps = false;
        long lastUsed = 0;
    };
    // The GPU copy of `texture`, uploaded or refreshed as needed; 0 when it cannot be made.
    unsigned bind(const Texture& texture, bool needMipmaps);
    Resident* upload(const Texture& texture, Resident& r);
    void dropUnused();

    struct BatchKey {
        BlendFunc blend;
        ColorMask mask;
        std::optional<IntRect> scissor;
        bool operator==(const BatchKey&) const = default;
    };
    // The texture unit `texture` samples in a batch for `state`, flushing the batch before
    // when its state differs or its units are taken.
    float use(const DrawState& state, unsigned texture);
    void flush();
    void applyState(const BatchKey& key);
    void addFan(std::span<const Vec2> points, Color4B c, const DrawState& state);
    void addTriangles(std::span<const Vec2> points, Color4B c, const DrawState& state);

    struct Frame {
        int x = 0, y = 0, width = 0, height = 0, windowHeight = 0;
    } frame_;
    std::unique_ptr<GlFunctions> gl_;
    std::string version_;
    bool es_ = true;
    unsigned program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
    int surfaceUniform_ = -1;
    std::unordered_map<uint64_t, Resident> textures_;  // by texture serial
    std::vector<Vertex> vertices_;
    BatchKey batch_;
    std::vector<unsigned> batchTextures_;  // by unit
    bool batchOpen_ = false;
    long frames_ = 0, drawCalls_ = 0;
};

}  // namespace gust
