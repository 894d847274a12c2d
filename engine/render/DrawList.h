#pragma once
// The window's frame kept whole before it is drawn, so that what cannot show is left out:
// calls outside the surface or their scissor, calls that change nothing (a transparent source
// over what is there), repeats of a dot in a run of the same opaque dots, and the parts of
// calls that an opaque picture, fill or clear drawn later replaces anyway. What is left is
// drawn on one thread, or on bands of rows of about the same cost at once (BandPool).
//
// The bytes stay those of drawing every call as it came: a pixel is drawn as it would be
// alone, and only pixels that a later call sets without reading them are skipped. Rows may be
// cut anywhere; a picture's row is cut only on its left or at a whole number of the
// rasterizer's runs from where its texels start stepping (Rasterizer::kPictureRun).
#include <optional>
#include <span>
#include <vector>

#include "render/Rasterizer.h"
#include "render/RenderBackend.h"

namespace gust {

class Texture;

class DrawList {
public:
    void clear(Color4B c, const DrawState& state, bool deferred);
    void polygon(std::span<const Vec2> points, Color4B c, const DrawState& state);
    void capsule(Vec2 a, Vec2 b, float radius, Color4B c, const DrawState& state);
    // `texture` is what `draw` shows; its opaque interior is asked for when the draw may hide
    // what is under it. The pictures must stay as they are until draw().
    void image(const ImageDraw& draw, const DrawState& state, const Texture& texture);

    // Works out what of each call can show on a surface of `width` x `height`.
    void cull(int width, int height);
    // Draws what is left into `surface`; only rows `rows` of it when given (one band).
    void draw(Image& surface, std::optional<IntRect> rows = std::nullopt) const;
    // The tops of `bands` bands of rows of about the same drawing cost, then `height`.
    std::vector<int> bandEdges(int bands, int height) const;
    void reset();

    // What cull() left out, for the tests.
    struct Counts {
        int calls = 0, skipped = 0, cut = 0;
    };
    Counts counts() const;

private:
    enum class Kind : uint8_t { Clear, Polygon, Capsule, Image };
    struct Call {
        Kind kind;
        DrawState state;
        Color4B color;
        bool deferred = false;
        size_t firstPoint = 0, points = 0;  // a polygon's corners, or a capsule's two ends
        float radius = 0;
        ImageDraw image;
        IntRect interior;  // texels of the picture known opaque, when it may hide others
        std::optional<IntRect> visible;  // texels not fully transparent, when worth knowing
        // Worked out by cull():
        IntRect clip;      // the surface within the scissor
        IntRect bounds;    // the pixels the call may change
        IntRect hides;     // the pixels it surely sets without reading them
        int runStart = 0;  // where a picture's rows start stepping its texels
        bool runKnown = false;
        bool skip = false;
        size_t firstPiece = 0, pieces = 0;  // none: the whole call is drawn
    };

    Call& add(Kind kind, Color4B c, const DrawState& state);
    void measure(Call& call) const;
    static IntRect trimToVisible(const Call& call, const IntRect& src, const IntRect& visible);
    void dropRepeatedDots();
    void hideCovered();
    void cutAround(const Call& call, const IntRect& piece, const IntRect& cover,
                   std::vector<IntRect>& out) const;
    void replay(Rasterizer& raster, const Call& call, const std::optional<IntRect>& rows) const;

    std::vector<Call> calls_;
    std::vector<Vec2> points_;
    std::vector<IntRect> pieces_;
    int width_ = 0, height_ = 0;
};

}  // namespace gust
