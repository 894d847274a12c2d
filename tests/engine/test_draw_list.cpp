// The frame's culling (DrawList) leaves out only what cannot show: each frame below is drawn
// through it, on one thread and on bands, and compared byte for byte with the same calls drawn
// straight by the rasterizer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "RenderFixture.h"
#include "render/BandPool.h"
#include "render/DrawList.h"
#include "render/Rasterizer.h"
#include "render/Texture.h"

namespace gust::test {
namespace {

using BF = BlendFactor;

// The calls of one frame, made on the rasterizer at once or kept in a list.
class Sink {
public:
    // Straight finishes a pending clear in its destructor, so destruction through this base has to
    // reach it.
    virtual ~Sink() = default;
    virtual void clear(Color4B c, const DrawState& s, bool deferred) = 0;
    virtual void polygon(std::span<const Vec2> points, Color4B c, const DrawState& s) = 0;
    virtual void capsule(Vec2 a, Vec2 b, float r, Color4B c, const DrawState& s) = 0;
    virtual void image(const ImageDraw& d, const DrawState& s, const Texture& t) = 0;
};

class Straight : public Sink {
public:
    explicit Straight(Image& surface) : raster_(&surface) {}
    // A deferred clear may still be waiting when the frame ends. The surface is complete only once
    // this sink is destroyed.
    ~Straight() override { raster_.flushClear(); }
    void clear(Color4B c, const DrawState& s, bool deferred) override {
        apply(s);
        deferred ? raster_.clearDeferred(c) : raster_.clear(c);
    }
    void polygon(std::span<const Vec2> points, Color4B c, const DrawState& s) override {
        apply(s);
        raster_.fillPolygon(points, c);
    }
    void capsule(Vec2 a, Vec2 b, float r, Color4B c, const DrawState& s) override {
        apply(s);
        raster_.fillCapsule(a, b, r, c);
    }
    // The rasterizer reads its pixels through the pointer in d, so the texture is not needed here;
    // the parameter serves the list.
    void image(const ImageDraw& d, const DrawState& s, const Texture&) override {
        apply(s);
        raster_.drawImage(d);
    }

private:
    // The rasterizer keeps its state between calls. All three settings are set before each call,
    // so that no scissor or mask of an earlier one carries over.
    void apply(const DrawState& s) {
        raster_.setBlendFunc(s.blend);
        raster_.setColorMask(s.mask);
        raster_.setScissor(s.scissor);
    }
    Rasterizer raster_;
};

// Records calls and draws nothing itself. It holds only a reference, so the list has to outlive
// it.
class Kept : public Sink {
public:
    explicit Kept(DrawList& list) : list_(list) {}
    void clear(Color4B c, const DrawState& s, bool deferred) override {
        list_.clear(c, s, deferred);
    }
    void polygon(std::span<const Vec2> points, Color4B c, const DrawState& s) override {
        list_.polygon(points, c, s);
    }
    void capsule(Vec2 a, Vec2 b, float r, Color4B c, const DrawState& s) override {
        list_.capsule(a, b, r, c, s);
    }
    void image(const ImageDraw& d, const DrawState& s, const Texture& t) override {
        list_.image(d, s, t);
    }

private:
    DrawList& list_;
};

AffineTransform turned(float radians) {
    float c = std::cos(radians), s = std::sin(radians);
    // A rotation about the origin with no shift; the frames place it by multiplying with a
    // translation on the left, which is applied last.
    return {c, s, -s, c, 0, 0};
}

class DrawListTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A busy picture with some see-through texels, and a board opaque inside a
        // transparent frame 16 texels wide (24 at the bottom).
        Image busy(300, 140);
        // Colours wrap around in their bytes and give neighbouring texels different values, so a
        // picture sampled one texel off shows in the comparison. Alpha rises with x + y and
        // reaches 255 from x + y = 108, which leaves the top left corner see-through.
        for (int y = 0; y < busy.height(); ++y)
            for (int x = 0; x < busy.width(); ++x)
                busy.setPixel(x, y,
                              {uint8_t(x * 5), uint8_t(y * 4), uint8_t((x ^ y) * 3),
                               uint8_t(std::min(255, 40 + (x + y) * 2))});
        busy_ = addTexture(std::move(busy), "busy");
        Image board(200, 120);
        for (int y = 0; y < board.height(); ++y)
            for (int x = 0; x < board.width(); ++x) {
                // Opaque texels are x 16 to 183 and y 16 to 95, an area of 168 by 80.
                bool frame = x < 16 || y < 16 || x >= 184 || y >= 96;
                board.setPixel(x, y, {uint8_t(x), 90, uint8_t(y * 2), uint8_t(frame ? 0 : 255)});
            }
        board_ = addTexture(std::move(board), "board");
    }
    Texture* addTexture(Image img, const std::string& key) {
        return TextureCache::shared().addImage(std::move(img), key);
    }

    ImageDraw picture(const Texture* t, AffineTransform m, Color4B tint = kWhite) const {
        ImageDraw d;
        // Points into the texture instead of copying it, as does the premultiplied cache. The list
        // draws later than it records, so the texture must live until then.
        d.image = &t->getImage();
        d.source = {0, 0, t->getPixelsWide(), t->getPixelsHigh()};
        // The flags are read now; a change to the texture's filtering has to come before this
        // call.
        d.smooth = t->isSmooth();
        d.opaque = t->isOpaque();
        d.premultiplied = t->premultipliedCache();
        d.tint = tint;
        d.toSurface = m;
        return d;
    }

    // Draws `frame` straight and through the list (on one thread, then on bands) and
    // compares; returns what the list left out.
    DrawList::Counts expectSameBytes(const std::function<void(Sink&)>& frame) {
        Image straight(kWidth, kHeight);
        {
            // The inner scope ends the sink, and so flushes its clear, before the surface is
            // compared. The frame is run again for the list below, so it must make the same calls
            // both times.
            Straight sink(straight);
            frame(sink);
        }
        DrawList list;
        Kept kept(list);
        frame(kept);
        // Culled once for the full surface; the whole draw and the banded ones below then use the
        // same result.
        list.cull(kWidth, kHeight);
        Image one(kWidth, kHeight);
        list.draw(one);
        EXPECT_TRUE(one == straight) << "one thread";
        BandPool::shared().setThreads(4);
        for (int bands : {3, 12}) {
            Image banded(kWidth, kHeight);
            std::vector<int> edges = list.bandEdges(bands, kHeight);
            EXPECT_EQ(edges.front(), 0);
            EXPECT_EQ(edges.back(), kHeight);
            // There is one more edge than bands: band i covers the rows from edges[i] up to but
            // not including edges[i + 1]. The count comes from the edges, not from the number
            // asked for. Bands share no row, so threads can write into one image.
            BandPool::shared().run(int(edges.size()) - 1, [&](int i) {
                list.draw(banded, IntRect{0, edges[size_t(i)], kWidth,
                                          edges[size_t(i) + 1] - edges[size_t(i)]});
            });
            EXPECT_TRUE(banded == straight) << bands << " bands";
        }
        // The pool is shared, so later tests would otherwise run with four threads.
        BandPool::shared().setThreads(1);
        // Equal bytes alone would also come from a list that left nothing out, so tests check
        // these counts as well.
        return list.counts();
    }

    static constexpr int kWidth = 700, kHeight = 320;
    static constexpr Color4B kWhite{255, 255, 255, 255};
    // Ordinary blending by alpha, every channel written and no scissor.
    const DrawState over{BlendFunc::ALPHA_NON_PREMULTIPLIED, ColorMask::all(), std::nullopt};
    Texture* busy_ = nullptr;
    Texture* board_ = nullptr;
};

// Pictures turned, enlarged past a run of texel steps, shrunk, nearest and straight under a
// board opaque inside: every row beside the board is cut where the steps allow, and what the
// board covers is not drawn.
TEST_F(DrawListTest, PicturesUnderAnOpaqueBoardKeepTheirBytes) {
    // A copy under its own key, so that switching it to nearest sampling leaves busy_ smooth.
    Texture* nearest = addTexture(Image(busy_->getImage()), "nearest");
    nearest->setAliasTexParameters();
    auto frame = [&](Sink& s) {
        s.clear({0, 0, 0, 255}, {}, true);
        s.image(picture(busy_, AffineTransform::translation(-37.3f, 5) *
                                   AffineTransform::scaling(2.6f, 2.1f)),
                over, *busy_);
        s.image(picture(busy_, AffineTransform::translation(320, -40) * turned(0.4f)), over,
                *busy_);
        s.image(picture(busy_, AffineTransform::translation(150, 60) *
                                   AffineTransform::scaling(0.3f, 0.4f)),
                over, *busy_);
        s.image(picture(nearest, AffineTransform::translation(380, 150) *
                                     AffineTransform::scaling(1.3f, 1.1f)),
                over, *nearest);
        s.image(picture(busy_, AffineTransform::translation(130, 90), {200, 120, 255, 180}), over,
                *busy_);
        Vec2 star[] = {{20, 20}, {680, 60}, {60, 300}, {350, 5}, {640, 300}};
        // The outline crosses itself, and adding to what lies beneath means it can never stand as
        // a cover.
        s.polygon(star, {30, 60, 90, 128}, {{BF::One, BF::One}, ColorMask::all(), std::nullopt});
        s.capsule({0, 0}, {700, 320}, 17.5f, {250, 200, 10, 150}, over);
        // The board, enlarged over most of the frame, then a picture on it.
        s.image(picture(board_, AffineTransform::translation(60.4f, 20) *
                                    AffineTransform::scaling(2.9f, 2.4f)),
                over, *board_);
        s.image(picture(busy_, AffineTransform::translation(200, 100) * turned(-0.2f)), over,
                *busy_);
    };
    DrawList::Counts n = expectSameBytes(frame);
    EXPECT_GE(n.cut + n.skipped, 4);
}

// What cannot show at all is skipped: outside the window or the scissor, at opacity 0, a dot
// drawn again in a run of the same opaque dots, anything under an opaque picture over the whole
// window (the clear included); what a scissor or a mask keeps of a cover is honoured.
TEST_F(DrawListTest, WhatCannotShowIsSkipped) {
    Image skyPixels(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            skyPixels.setPixel(x, y, {uint8_t(x), uint8_t(y), 200, 255});
    Texture* sky = addTexture(std::move(skyPixels), "sky");
    struct Case {
        const char* name;
        std::function<void(Sink&)> frame;
        // A lower bound; 0 means that the case rests on the byte comparison alone.
        int skippedAtLeast;
    };
    // One colour channel is held back, so whatever lies under an opaque draw still shows through
    // in that channel.
    const DrawState masked{
        BlendFunc::ALPHA_NON_PREMULTIPLIED, {true, false, true, true}, std::nullopt};
    const DrawState scissored{BlendFunc::ALPHA_NON_PREMULTIPLIED, ColorMask::all(),
                              IntRect{100, 50, 300, 200}};
    // Most cases draw over a turned busy picture on black.
    auto turnedBusyOnBlack = [&](Sink& s) {
        s.clear({0, 0, 0, 255}, {}, true);
        s.image(picture(busy_, AffineTransform::translation(10, 10) * turned(0.3f)), over, *busy_);
    };
    const Case cases[] = {
        {"outside and transparent",
         [&](Sink& s) {
             s.clear({0, 0, 0, 255}, {}, true);
             s.image(picture(busy_, AffineTransform::translation(900, 10)), over, *busy_);
             s.image(picture(busy_, AffineTransform::translation(-400, 10)), over, *busy_);
             s.image(picture(busy_, AffineTransform::translation(10, 10), {255, 255, 255, 0}), over,
                     *busy_);
             s.capsule({-50, -50}, {-40, -40}, 5, kWhite, over);
             // Four draws above cannot show: one starts at x 900, one ends at -100, one has alpha
             // 0, and the capsule reaches no further than -35. This one overlaps the scissor and
             // must be drawn.
             s.image(picture(busy_, AffineTransform::translation(10, 10)), scissored, *busy_);
         },
         4},
        {"repeated dots",
         [&](Sink& s) {
             s.clear({0, 0, 0, 255}, {}, true);
             s.image(picture(busy_, AffineTransform::translation(10, 10)), over, *busy_);
             for (int i = 0; i < 40; ++i) {
                 // Integer division gives each pair of steps the same place: 40 dots on 20 places,
                 // so 20 repeats.
                 Vec2 p{100 + float(i / 2) * 3.5f, 100 + float(i / 2) * 1.25f};
                 s.capsule(p, p, 5, kWhite, over);
                 // The red dot falls between the two white ones of a pair, so the second white one
                 // has to be drawn again over it. That leaves 19 repeats to skip.
                 if (i == 20) s.capsule(p, p, 6, {255, 0, 0, 255}, over);
             }
         },
         19},
        {"a thin line on a large clear picture",
         [&](Sink& s) {
             Image thin(600, 300);
             for (int x = 40; x < 560; ++x)
                 for (int y = 140; y < 150; ++y) thin.setPixel(x, y, {20, 200, 40, 255});
             // A lone see-through texel far from the line: trimming the empty parts of the picture
             // must not lose it.
             thin.setPixel(300, 20, {255, 0, 0, 90});
             Texture* line = TextureCache::shared().addImage(std::move(thin), "thin");
             turnedBusyOnBlack(s);
             s.image(picture(line, AffineTransform::translation(380, 10)), over, *line);
             // Six times as large, the line covers about y 190 to 250 and ends near x 650, inside
             // the window, while most of the picture lies outside.
             s.image(picture(line, AffineTransform::translation(-2710.4f, -650.3f) *
                                       AffineTransform::scaling(6, 6)),
                     over, *line);
             s.image(picture(line, AffineTransform::translation(80, -60) * turned(0.25f),
                             {255, 200, 255, 200}),
                     over, *line);
         },
         0},
        {"an opaque rectangle hides, a flat four-cornered shape does not",
         [&](Sink& s) {
             turnedBusyOnBlack(s);
             // Four opaque points whose bounding box is 600 by 300 but which enclose no area.
             // Taken for a rectangle, it would wrongly hide the picture beneath.
             Vec2 flat[] = {{0, 0}, {600, 0}, {0, 0}, {0, 300}};
             s.polygon(flat, {255, 0, 0, 255}, over);
             Vec2 box[] = {{40.3f, 30}, {40.3f, 250.6f}, {500, 250.6f}, {500, 30}};
             s.polygon(box, {0, 255, 0, 255}, over);
         },
         0},
        {"a sky over everything",
         [&](Sink& s) {
             turnedBusyOnBlack(s);
             // The sky is opaque and as large as the window, so the clear and the turned picture,
             // two draws, are skipped. The picture after it still shows.
             s.image(picture(sky, {}), over, *sky);
             s.image(picture(busy_, AffineTransform::translation(40, 30)), over, *busy_);
         },
         2},
        {"a masked or scissored sky hides only what it writes",
         [&](Sink& s) {
             turnedBusyOnBlack(s);
             s.image(picture(sky, {}), masked, *sky);
             s.image(picture(busy_, AffineTransform::translation(300, 30) * turned(0.1f)), over,
                     *busy_);
             // Covers only x 100 to 399 and y 50 to 249; what lies beneath has to survive outside
             // that.
             s.image(picture(sky, {}), scissored, *sky);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList::Counts n = expectSameBytes(c.frame);
        EXPECT_GE(n.skipped, c.skippedAtLeast);
    }
}

// The opaque interior lies inside the opaque texels and finds most of them.
TEST(OpaqueInterior, InsideTheOpaqueTexels) {
    Image board(90, 70);
    for (int y = 0; y < board.height(); ++y)
        for (int x = 0; x < board.width(); ++x) {
            // A hole of radius just under 5 around (60, 20). Its alpha of 100, like the frame's,
            // is enough to make a texel not opaque.
            bool hole = (x - 60) * (x - 60) + (y - 20) * (y - 20) < 25;
            bool frame = x < 5 || y < 3 || x >= 85 || y >= 66;
            board.setPixel(x, y, {10, 20, 30, uint8_t(hole || frame ? 100 : 255)});
        }
    IntRect r = board.opaqueInterior();
    // An empty result would let the loop below pass without checking a single texel.
    ASSERT_FALSE(r.empty());
    for (int y = r.y; y < r.bottom(); ++y)
        for (int x = r.x; x < r.right(); ++x) ASSERT_EQ(board.pixel(x, y).a, 255) << x << "," << y;
    // The best rectangle is the one below the hole, 80 by 41 or 3280 texels, so 1600 allows a
    // search that finds about half of it.
    EXPECT_GE(long(r.width) * r.height, 40L * 40);
    EXPECT_TRUE(Image(30, 20).opaqueInterior().empty());
    Image full(30, 20);
    full.fill({1, 2, 3, 255});
    EXPECT_EQ(full.opaqueInterior(), (IntRect{0, 0, 30, 20}));
}

}  // namespace
}  // namespace gust::test
