#include "render/Rasterizer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/SpanKernels.h"

namespace gust {
namespace {

using namespace raster;

std::atomic<bool> gSimd{true};

const Kernels& kernels() {
    return bestKernels();
}

constexpr int kChunk = Rasterizer::kPictureRun;
// Vertices are kept within +-4M pixels so that the exact span arithmetic stays inside 64 bits.
constexpr double kCoordLimit = 4194304.0;

uint32_t packColor(Color4B c) {
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24;
}

int64_t floorDiv(int64_t n, int64_t d) {  // d > 0
    int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}
int64_t ceilDiv(int64_t n, int64_t d) {
    return -floorDiv(-n, d);
}

struct Edge {
    int64_t xa, ya, xb, yb;  // ya < yb, 1/256 pixel
    int dir;
};

// The first column whose pixel centre lies at or right of the edge on the row with centre yc.
int64_t crossingColumn(const Edge& e, int64_t yc) {
    int64_t dy = e.yb - e.ya;
    int64_t n = (e.xa - 128) * dy + (yc - e.ya) * (e.xb - e.xa);
    return ceilDiv(n, 256 * dy);
}

// Calls emit(y, x0, x1) for each covered run [x0, x1) of each row inside `clip`.
template <class Emit>
void scanPolygon(std::span<const Vec2> points, const IntRect& clip, Emit&& emit) {
    if (points.size() < 3 || clip.empty()) return;
    std::vector<Edge> edges;
    edges.reserve(points.size());
    int64_t yMin = INT64_MAX, yMax = INT64_MIN;
    auto fixed = [](float v) {
        return std::llround(std::clamp<double>(v, -kCoordLimit, kCoordLimit) * 256.0);
    };
    for (size_t i = 0; i < points.size(); ++i) {
        Vec2 p = points[i], q = points[(i + 1) % points.size()];
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        int64_t x0 = fixed(p.x), y0 = fixed(p.y), x1 = fixed(q.x), y1 = fixed(q.y);
        yMin = std::min(yMin, y0);
        yMax = std::max(yMax, y0);
        if (y0 == y1) continue;
        edges.push_back(y0 < y1 ? Edge{x0, y0, x1, y1, 1} : Edge{x1, y1, x0, y0, -1});
    }
    int64_t rowBegin = std::max<int64_t>(clip.y, ceilDiv(yMin - 128, 256));
    int64_t rowEnd = std::min<int64_t>(clip.bottom(), ceilDiv(yMax - 128, 256));
    // An upright rectangle (two vertical edges): every row has the same run.
    if (edges.size() == 2 && edges[0].xa == edges[0].xb && edges[1].xa == edges[1].xb &&
        edges[0].ya == edges[1].ya && edges[0].yb == edges[1].yb) {
        int64_t left = std::min(edges[0].xa, edges[1].xa),
                right = std::max(edges[0].xa, edges[1].xa);
        int64_t x0 = std::max<int64_t>(ceilDiv(left - 128, 256), clip.x),
                x1 = std::min<int64_t>(ceilDiv(right - 128, 256), clip.right());
        if (edges[0].dir == edges[1].dir || x0 >= x1) return;
        for (int64_t y = rowBegin; y < rowEnd; ++y) emit(int(y), int(x0), int(x1));
        return;
    }
    std::vector<std::pair<int64_t, int>> crossings;
    for (int64_t y = rowBegin; y < rowEnd; ++y) {
        int64_t yc = y * 256 + 128;
        crossings.clear();
        for (const Edge& e : edges)
            if (e.ya <= yc && yc < e.yb) crossings.emplace_back(crossingColumn(e, yc), e.dir);
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        int64_t start = 0;
        for (auto [x, dir] : crossings) {
            int before = winding;
            winding += dir;
            if (before == 0 && winding != 0) start = x;
            if (before != 0 && winding == 0) {
                int64_t x0 = std::max<int64_t>(start, clip.x),
                        x1 = std::min<int64_t>(x, clip.right());
                if (x0 < x1) emit(int(y), int(x0), int(x1));
            }
        }
    }
}

// The open interval of x on the row with centre yc lying within r of segment a-b.
bool capsuleRow(Vec2 a, Vec2 b, double r, double yc, double& lo, double& hi) {
    lo = INFINITY;
    hi = -INFINITY;
    auto disc = [&](Vec2 c) {
        double dy = yc - c.y;
        if (dy * dy >= r * r) return;
        double h = std::sqrt(r * r - dy * dy);
        lo = std::min(lo, c.x - h);
        hi = std::max(hi, c.x + h);
    };
    disc(a);
    disc(b);
    double dx = double(b.x) - a.x, dy = double(b.y) - a.y, len = std::hypot(dx, dy);
    if (len > 0) {
        // Inside the band: |(p - a) . n| < r and 0 <= (p - a) . d <= len^2, both linear in x.
        double nx = -dy / len, ny = dx / len;
        double bLo = -INFINITY, bHi = INFINITY;
        auto limit = [&](double k, double c0, double lower, double upper) {
            if (k == 0) {
                if (c0 <= lower || c0 >= upper) bLo = INFINITY;
                return;
            }
            double t0 = (lower - c0) / k, t1 = (upper - c0) / k;
            if (t0 > t1) std::swap(t0, t1);
            bLo = std::max(bLo, t0);
            bHi = std::min(bHi, t1);
        };
        limit(nx, -a.x * nx + (yc - a.y) * ny, -r, r);
        limit(dx, -a.x * dx + (yc - a.y) * dy, 0, len * len);
        if (bLo < bHi) {
            lo = std::min(lo, bLo);
            hi = std::max(hi, bHi);
        }
    }
    return lo < hi;
}

int32_t toFixed16(double v) {
    return int32_t(
        std::llround(std::clamp(v, -1073741824.0 / 65536, 1073741824.0 / 65536) * 65536.0));
}

struct Inverse {
    double a, b, c, d, tx, ty;  // surface pixel -> source texel
};

// How spans are composed with the surface, the colour-write mask included. The mask keeps
// channels of the straight colour: where it keeps the colour and writes alpha, the colour is
// scaled with the new alpha, and so on. An eraser writing alpha alone is then exactly the
// eraser on all four channels (destination out), its common use; other masked draws compare
// the blend's result with the destination unpremultiplied, pixel by pixel.
struct SpanBlender {
    BlendFn blend = nullptr;
    uint32_t mask = 0xFFFFFFFFu;
    bool straightMask = false;

    SpanBlender(const raster::Kernels& k, BlendFunc f, ColorMask m)
        : blend(k.blend[int(f.src)][int(f.dst)]), mask(m.bits()) {
        bool eraser = f == BlendFunc{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};
        if (eraser && m == ColorMask::alphaOnly()) mask = 0xFFFFFFFFu;
        straightMask = mask != 0xFFFFFFFFu;
    }

    void operator()(uint32_t* dst, const uint32_t* src, int n) const {
        if (!straightMask) return blend(dst, src, n, mask);
        alignas(16) uint32_t out[kChunk], was[kChunk];
        for (int i = 0; i < n; i += kChunk) {
            int m = std::min(kChunk, n - i);
            std::memcpy(out, dst + i, size_t(m) * 4);
            std::memcpy(was, dst + i, size_t(m) * 4);
            blend(out, src + i, m, 0xFFFFFFFFu);
            raster::unpremultiply(out, m);
            raster::unpremultiply(was, m);
            for (int j = 0; j < m; ++j)
                dst[i + j] = raster::premultiplyPixel((out[j] & mask) | (was[j] & ~mask));
        }
    }
};

}  // namespace

namespace raster {
const Kernels& bestKernels() {
    if (!gSimd.load(std::memory_order_relaxed)) return scalarKernels();
    static const Kernels* avx2 = avx2Kernels();
    return avx2 ? *avx2 : sse2Kernels();
}
}  // namespace raster

void Rasterizer::setSimdEnabled(bool on) {
    gSimd = on;
}
bool Rasterizer::simdEnabled() {
    return gSimd;
}

IntRect Rasterizer::clipRect() const {
    if (!surface_ || surface_->empty()) return {};
    IntRect r{0, 0, surface_->width(), surface_->height()};
    return scissor_ ? r.intersect(*scissor_) : r;
}

void Rasterizer::clear(Color4B c) {
    flushClear();
    fillRect(clipRect(), c, mask_);
}

void Rasterizer::fillRect(const IntRect& clip, Color4B c, ColorMask colorMask) {
    if (clip.empty() || !surface_) return;
    uint32_t v = packColor(c), mask = colorMask.bits();
    if (mask == 0xFFFFFFFFu) {
        FillFn fill = kernels().fill;
        if (clip.x == 0 && clip.width == surface_->width())  // one run over whole rows
            return fill(surface_->row(clip.y), clip.width * clip.height, v);
        for (int y = clip.y; y < clip.bottom(); ++y) fill(surface_->row(y) + clip.x, clip.width, v);
        return;
    }
    for (int y = clip.y; y < clip.bottom(); ++y) {
        uint32_t* row = surface_->row(y) + clip.x;
        for (int x = 0; x < clip.width; ++x) row[x] = (v & mask) | (row[x] & ~mask);
    }
}

void Rasterizer::fillPolygon(std::span<const Vec2> points, Color4B c) {
    flushClear();
    uint32_t mask = mask_.bits();
    uint32_t colour = premultiplyPixel(packColor(c));
    bool replaces =
        mask == 0xFFFFFFFFu && (blend_ == BlendFunc::DISABLE ||
                                (blend_ == BlendFunc::ALPHA_NON_PREMULTIPLIED && c.a == 255));
    if (replaces) {
        scanPolygon(points, clipRect(), [&](int y, int x0, int x1) {
            std::fill(surface_->row(y) + x0, surface_->row(y) + x1, colour);
        });
        return;
    }
    alignas(16) uint32_t source[kChunk];
    std::fill_n(source, kChunk, colour);
    SpanBlender blend(kernels(), blend_, mask_);
    scanPolygon(points, clipRect(), [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; x += kChunk)
            blend(surface_->row(y) + x, source, std::min(kChunk, x1 - x));
    });
}

void Rasterizer::fillCapsule(Vec2 a, Vec2 b, float radius, Color4B c) {
    IntRect clip = clipRect();
    if (clip.empty() || !(radius > 0) || !std::isfinite(a.x + a.y + b.x + b.y)) return;
    double r = radius;
    int y0 =
        int(std::clamp(std::floor(std::min(a.y, b.y) - r), double(clip.y), double(clip.bottom())));
    int y1 =
        int(std::clamp(std::ceil(std::max(a.y, b.y) + r), double(clip.y), double(clip.bottom())));
    // Rows become one thin polygon each, so capsules share the polygon fill's blending.
    for (int y = y0; y < y1; ++y) {
        double lo, hi;
        if (!capsuleRow(a, b, r, y + 0.5, lo, hi)) continue;
        double x0 = std::max<double>(clip.x, std::floor(lo - 0.5) + 1);
        double x1 = std::min<double>(clip.right(), std::ceil(hi - 0.5));
        if (x0 >= x1) continue;
        Vec2 row[4] = {{float(x0), float(y)},
                       {float(x1), float(y)},
                       {float(x1), float(y + 1)},
                       {float(x0), float(y + 1)}};
        fillPolygon(row, c);
    }
}

namespace {

// Texel coordinates are exact to 1/256 texel (the bilinear weights' step). A rotation or scale
// that moves no texel coordinate further than half of that anywhere on the surface is taken
// for no rotation (or for a plain translation): the result stays within 1 of the exact one,
// and the draw takes the faster path.
constexpr double kSnap = 1.0 / 512;

bool snapToAxes(Inverse& inv, int width, int height) {
    // Written so that a NaN anywhere snaps nothing.
    if (!(std::fabs(inv.c) * height <= kSnap && std::fabs(inv.b) * width <= kSnap)) return false;
    inv.b = inv.c = 0;
    return true;
}

bool snapToTranslation(Inverse& inv, int width, int height) {
    double sy = inv.d < 0 ? -1 : 1;
    double ex = std::fabs(inv.a - 1) * width + std::fabs(inv.tx - std::round(inv.tx));
    double ey = std::fabs(inv.d - sy) * height + std::fabs(inv.ty - std::round(inv.ty));
    if (!(ex <= kSnap && ey <= kSnap)) return false;
    inv.a = 1;
    inv.d = sy;
    inv.tx = std::round(inv.tx);
    inv.ty = std::round(inv.ty);
    return true;
}

// Every pixel centre of `clip` inside the picture's quad (the inverse maps surface to texels).
bool coversClip(const Inverse& inv, const IntRect& src, const IntRect& clip) {
    constexpr double kInset = 0.25;
    double xs[2] = {clip.x + kInset, clip.right() - kInset},
           ys[2] = {clip.y + kInset, clip.bottom() - kInset};
    for (double x : xs)
        for (double y : ys) {
            double u = inv.a * x + inv.c * y + inv.tx, v = inv.b * x + inv.d * y + inv.ty;
            if (!(u >= src.x && u <= src.right() && v >= src.y && v <= src.bottom())) return false;
        }
    return true;
}

// The texel columns of the span [x0, x1) of an axis-aligned smooth draw; every row of a
// rectangle has the same span, so the table is made once a draw. Needs a source at least two
// texels wide.
struct ColumnTable {
    int x0 = 0, x1 = -1;
    std::vector<int32_t> columns;
    std::vector<uint16_t> weights;

    void build(const Inverse& inv, const TexelSource& s, int from, int to) {
        x0 = from;
        x1 = to;
        columns.resize(size_t(to - from));
        weights.resize(columns.size() * 4);
        int32_t du = toFixed16(inv.a);
        for (int x = from; x < to; x += kChunk) {
            int n = std::min(kChunk, to - x);
            int32_t u = toFixed16(inv.a * (x + 0.5) + inv.tx);
            for (int i = 0; i < n; ++i, u += du) {
                BilinearTaps t = bilinearTaps(s, u, s.minY << 16);
                uint32_t fx = t.fx;
                int32_t left = t.x0;
                if (t.x1 == t.x0) {  // clamped: all the weight on the edge texel
                    fx = t.x0 < s.maxX ? 0 : 256;
                    left = t.x0 < s.maxX ? t.x0 : t.x0 - 1;
                }
                size_t j = size_t(x - from + i);
                columns[j] = left;
                std::fill_n(&weights[4 * j], 4, uint16_t(fx));
            }
        }
    }
};

}  // namespace

void Rasterizer::clearDeferred(Color4B c) {
    flushClear();
    pendingClear_ = PendingClear{c, clipRect(), mask_};
}

void Rasterizer::flushClear() {
    if (!pendingClear_) return;
    PendingClear p = *pendingClear_;
    pendingClear_.reset();
    fillRect(p.rect, p.color, p.mask);
}

namespace {

// The reduced copy a smooth draw reads, by the texels a surface pixel spans along the
// inverse's longer axis.
int reductionLevel(const Inverse& inv) {
    return PremultipliedCache::levelFor(
        std::max(std::hypot(inv.a, inv.b), std::hypot(inv.c, inv.d)));
}

// The same mapping onto a copy 2^level times smaller.
void reduceInverse(Inverse& inv, int level) {
    double s = std::ldexp(1.0, -level);
    for (double* v : {&inv.a, &inv.b, &inv.c, &inv.d, &inv.tx, &inv.ty}) *v *= s;
}

// A texel (premultiplied colour) times the tint and opacity: (r a, g a, b a, a).
uint32_t premultipliedTint(Color4B t) {
    return div255(t.r * t.a) | div255(t.g * t.a) << 8 | div255(t.b * t.a) << 16 |
           uint32_t(t.a) << 24;
}

// The draw leaves nothing of what was under it.
bool replacesEveryPixel(const ImageDraw& draw, BlendFunc blend, uint32_t mask) {
    return mask == 0xFFFFFFFFu &&
           (blend == BlendFunc::DISABLE ||
            (blend == BlendFunc::ALPHA_NON_PREMULTIPLIED && draw.opaque && draw.tint.a == 255));
}

// The column table of the draw under way on this thread.
ColumnTable& columnTable() {
    thread_local ColumnTable table;
    return table;
}

// One picture draw: which texels it reads and how, worked out once, then run span by span.
class ImageSpans {
public:
    ImageSpans(const ImageDraw& draw, const Image& picture, const IntRect& src, const Inverse& inv,
               Image& surface, BlendFunc blend, ColorMask mask)
        : draw_(draw),
          surface_(surface),
          inv_(inv),
          blendFunc_(blend),
          mask_(mask.bits()),
          blend_(kernels(), blend, mask) {
        chooseTexels(picture, src);
        choosePath();
        columnTable().x1 = -1;
    }

    void span(int y, int x0, int x1);

private:
    bool readsTwinBytes() const;
    void chooseTexels(const Image& picture, const IntRect& src);
    void choosePath();
    // Texels of `count` pixels from (x, y) on, as premultiplied colour in `buf` (or, when they
    // need no change, straight from the row of the picture or its twin).
    const uint32_t* fetch(int y, int x, int count, uint32_t* buf);
    // The texels of a whole-texel draw's pixels from (x, y) on, where all lie in the picture.
    const uint32_t* directRow(int y, int x, int count) const;

    const ImageDraw& draw_;
    Image& surface_;
    Inverse inv_;
    BlendFunc blendFunc_;
    uint32_t mask_;
    const raster::Kernels& k_ = kernels();

    const Image* pixels_ = nullptr;  // the picture, its premultiplied twin or a reduced copy
    TexelSource texels_;
    bool premultipliedTexels_ = false;  // pixels_ hold premultiplied colour (opaque counts)
    bool straightRead_ = false;         // texels read as the picture stores straight colour
    bool snapAxes_ = false, direct_ = false, axisSpans_ = false, copies_ = false;
    bool tinted_ = false;
    bool premultiplyAfter_ = false;  // straight texels whose colour the blend reads
    uint32_t tint_ = 0;
    FetchFn fetch_ = nullptr;
    SpanBlender blend_;
    int offX_ = 0, offY_ = 0;
};

// Filtered reads premultiply every texel they read, so the twin gives their bytes. Whole-texel
// and nearest reads tint the straight colour before premultiplying it, which the twin gives
// only when there is no tint to apply.
bool ImageSpans::readsTwinBytes() const {
    return (draw_.smooth && !direct_) || draw_.tint == Color4B{255, 255, 255, 255};
}

void ImageSpans::chooseTexels(const Image& picture, const IntRect& src) {
    const bool self = draw_.opaque || draw_.premultipliedTexels;
    PremultipliedCache* cache = draw_.premultiplied;
    const double texelsPerPixel = std::fabs(inv_.a * inv_.d - inv_.b * inv_.c);
    int level = draw_.smooth && cache ? reductionLevel(inv_) : 0;
    level = std::min(level, PremultipliedCache::levelCount(picture.width(), picture.height()));
    reduceInverse(inv_, level);
    snapAxes_ = snapToAxes(inv_, surface_.width(), surface_.height());
    direct_ = snapAxes_ && snapToTranslation(inv_, surface_.width(), surface_.height());

    pixels_ = &picture;
    premultipliedTexels_ = self;
    if (level > 0) {
        pixels_ = &cache->reduced(picture, self, level);
        premultipliedTexels_ = true;
    } else if (!self && cache && readsTwinBytes() &&
               cache->worthMaking(double(src.width) * src.height / texelsPerPixel, picture)) {
        pixels_ = &cache->get(picture, false);
        premultipliedTexels_ = true;
    }
    texels_ = {pixels_->row(0), pixels_->width(),           src.x >> level,
               src.y >> level,  (src.right() - 1) >> level, (src.bottom() - 1) >> level};
}

void ImageSpans::choosePath() {
    bool filtered = draw_.smooth && !direct_;
    axisSpans_ = filtered && snapAxes_ && premultipliedTexels_ && texels_.maxX > texels_.minX;
    fetch_ = !draw_.smooth          ? k_.fetchNearest
             : premultipliedTexels_ ? k_.fetchBilinearPremultiplied
                                    : k_.fetchBilinear;
    // Whole-texel and nearest reads of a decoded picture give its straight colour; they are
    // tinted and premultiplied after, in that order, as they always were.
    straightRead_ = !filtered && pixels_ == draw_.image && !draw_.premultipliedTexels;
    tinted_ = !(draw_.tint == Color4B{255, 255, 255, 255});
    tint_ = straightRead_ ? packColor(draw_.tint) : premultipliedTint(draw_.tint);
    // A source factor of zero reads only the source's alpha, which premultiplying keeps.
    premultiplyAfter_ = straightRead_ && (!draw_.opaque || draw_.tint.a < 255) &&
                        blendFunc_.src != BlendFactor::Zero;
    // Opaque texels at full opacity over, or any texels copied: what the draw fetches is what
    // the surface gets (an opaque picture's texels stay opaque through filtering and tint).
    copies_ = replacesEveryPixel(draw_, blendFunc_, mask_);
    // A translation by whole texels: texel (x + offX, y + offY), or offY - y - 1 upside down.
    auto whole = [](double t) { return int(std::clamp(t, -1e9, 1e9)); };
    offX_ = direct_ ? whole(inv_.tx) : 0;
    offY_ = direct_ ? whole(inv_.ty) : 0;
}

const uint32_t* ImageSpans::directRow(int y, int x, int n) const {
    int tx = x + offX_, ty = inv_.d > 0 ? y + offY_ : offY_ - y - 1;
    if (tx >= texels_.minX && tx + n - 1 <= texels_.maxX && ty >= texels_.minY &&
        ty <= texels_.maxY)
        return pixels_->row(ty) + tx;
    return nullptr;
}

const uint32_t* ImageSpans::fetch(int y, int x, int n, uint32_t* buf) {
    if (direct_) {
        if (const uint32_t* row = directRow(y, x, n)) {
            if (!tinted_ && !premultiplyAfter_) return row;
            std::memcpy(buf, row, size_t(n) * 4);
        } else {
            int tx = x + offX_, ty = inv_.d > 0 ? y + offY_ : offY_ - y - 1;
            k_.fetchNearest(texels_, (tx << 16) | 0x8000, (ty << 16) | 0x8000, 1 << 16, 0, n, buf);
        }
    } else {
        double xc = x + 0.5, yc = y + 0.5;
        fetch_(texels_, toFixed16(inv_.a * xc + inv_.c * yc + inv_.tx),
               toFixed16(inv_.b * xc + inv_.d * yc + inv_.ty), toFixed16(inv_.a), toFixed16(inv_.b),
               n, buf);
    }
    if (tinted_) k_.modulate(buf, n, tint_);
    if (premultiplyAfter_) k_.premultiply(buf, n);
    return buf;
}

void ImageSpans::span(int y, int x0, int x1) {
    // Texels used as they are, all inside the picture: the whole run at once.
    if (direct_ && !tinted_ && !premultiplyAfter_)
        if (const uint32_t* row = directRow(y, x0, x1 - x0)) {
            uint32_t* dst = surface_.row(y) + x0;
            if (copies_)
                std::memcpy(dst, row, size_t(x1 - x0) * 4);
            else
                blend_(dst, row, x1 - x0);
            return;
        }
    alignas(16) uint32_t buf[kChunk];
    ColumnTable& table = columnTable();
    BilinearTaps rows{};
    if (axisSpans_) {
        if (table.x0 != x0 || table.x1 != x1) table.build(inv_, texels_, x0, x1);
        rows = bilinearTaps(texels_, texels_.minX << 16, toFixed16(inv_.d * (y + 0.5) + inv_.ty));
    }
    for (int x = x0; x < x1; x += kChunk) {
        int n = std::min(kChunk, x1 - x);
        uint32_t* dst = surface_.row(y) + x;
        // A draw that replaces what is under it fetches straight into the surface.
        uint32_t* out = copies_ ? dst : buf;
        const uint32_t* source = out;
        if (axisSpans_) {
            size_t j = size_t(x - x0);
            k_.fetchBilinearAxis(rows.row0, rows.row1, rows.fy, texels_.stride, &table.columns[j],
                                 &table.weights[4 * j], n, out);
            if (tinted_) k_.modulate(out, n, tint_);
        } else {
            source = fetch(y, x, n, out);
        }
        if (!copies_)
            blend_(dst, source, n);
        else if (source != dst)
            std::memcpy(dst, source, size_t(n) * 4);
    }
}

}  // namespace

void Rasterizer::drawImage(const ImageDraw& draw) {
    if (!draw.image || draw.image->empty()) return flushClear();
    if (draw.tint.a == 0 && blend_ == BlendFunc::ALPHA_NON_PREMULTIPLIED) return flushClear();
    const Image& img = *draw.image;
    IntRect src = draw.source.intersect({0, 0, img.width(), img.height()});
    const AffineTransform& m = draw.toSurface;
    double det = double(m.a) * m.d - double(m.b) * m.c;
    if (src.empty() || !std::isfinite(det) || std::fabs(det) < 1e-12) return flushClear();
    Inverse inv{m.d / det, -m.b / det, -m.c / det, m.a / det, 0, 0};
    inv.tx = -(inv.a * m.tx + inv.c * m.ty) + src.x;
    inv.ty = -(inv.b * m.tx + inv.d * m.ty) + src.y;

    IntRect clip = clipRect();
    // A picture that replaces every pixel makes a pending clear pointless.
    if (pendingClear_ && replacesEveryPixel(draw, blend_, mask_.bits()) &&
        pendingClear_->rect == clip && coversClip(inv, src, clip))
        pendingClear_.reset();
    flushClear();

    float w = float(src.width), h = float(src.height);
    Vec2 corners[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({w, h}), m.apply({0, h})};
    ImageSpans spans(draw, img, src, inv, *surface_, blend_, mask_);
    scanPolygon(corners, clip, [&](int y, int x0, int x1) { spans.span(y, x0, x1); });
}

}  // namespace gust
