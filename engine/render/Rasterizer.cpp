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

constexpr int kChunk = 256;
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
    uint32_t straight = packColor(c);
    bool replaces =
        mask == 0xFFFFFFFFu && (blend_ == BlendFunc::DISABLE ||
                                (blend_ == BlendFunc::ALPHA_NON_PREMULTIPLIED && c.a == 255));
    if (replaces) {
        scanPolygon(points, clipRect(), [&](int y, int x0, int x1) {
            std::fill(surface_->row(y) + x0, surface_->row(y) + x1, straight);
        });
        return;
    }
    alignas(16) uint32_t source[kChunk];
    std::fill_n(source, kChunk,
                blend_.src == BlendFactor::SrcAlpha ? premultiplyPixel(straight) : straight);
    BlendFn blend = kernels().blend[int(blend_.src)][int(blend_.dst)];
    scanPolygon(points, clipRect(), [&](int y, int x0, int x1) {
        for (int x = x0; x < x1; x += kChunk)
            blend(surface_->row(y) + x, source, std::min(kChunk, x1 - x), mask);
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
    bool replaces =
        mask_.bits() == 0xFFFFFFFFu &&
        (blend_ == BlendFunc::DISABLE ||
         (blend_ == BlendFunc::ALPHA_NON_PREMULTIPLIED && draw.opaque && draw.tint.a == 255));
    // A picture that replaces every pixel makes a pending clear pointless.
    if (pendingClear_ && replaces && pendingClear_->rect == clip && coversClip(inv, src, clip))
        pendingClear_.reset();
    flushClear();

    float w = float(src.width), h = float(src.height);
    Vec2 corners[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({w, h}), m.apply({0, h})};
    int sw = surface_->width(), sh = surface_->height();
    bool axes = snapToAxes(inv, sw, sh);
    bool direct = axes && snapToTranslation(inv, sw, sh);

    const Kernels& k = kernels();
    TexelSource texels{img.row(0), img.width(), src.x, src.y, src.right() - 1, src.bottom() - 1};
    bool wantPm = blend_.src == BlendFactor::SrcAlpha;
    bool anyFormat = blend_.src == BlendFactor::Zero;
    bool nativePm = draw.smooth && !direct;
    bool tinted = !(draw.tint == Color4B{255, 255, 255, 255});
    uint32_t tint = packColor(draw.tint);
    if (nativePm)  // premultiplied colour: tint times opacity
        tint = div255(draw.tint.r * draw.tint.a) | div255(draw.tint.g * draw.tint.a) << 8 |
               div255(draw.tint.b * draw.tint.a) << 16 | uint32_t(draw.tint.a) << 24;
    bool premultiplyAfter = !nativePm && wantPm && !(draw.opaque && draw.tint.a == 255);
    bool unpremultiplyAfter = nativePm && !wantPm && !anyFormat;
    // Opaque texels are their own premultiplied twin; a texture's cached twin is made when the
    // draw reads a good part of it.
    const Image* pm = nullptr;
    if (nativePm && draw.opaque)
        pm = &img;
    else if (nativePm && draw.premultiplied &&
             (draw.premultiplied->valid() ||
              4.0 * std::fabs(det) * src.width * src.height >= double(img.width()) * img.height()))
        pm = &draw.premultiplied->get(img, false);
    TexelSource pmTexels = texels;
    if (pm) pmTexels.pixels = pm->row(0);
    bool axisSpans = nativePm && axes && pm && src.width >= 2;

    int32_t du = toFixed16(inv.a), dv = toFixed16(inv.b);
    uint32_t mask = mask_.bits();
    BlendFn blend = k.blend[int(blend_.src)][int(blend_.dst)];
    FetchFn fetch = !draw.smooth ? k.fetchNearest
                    : pm         ? k.fetchBilinearPremultiplied
                                 : k.fetchBilinear;
    const TexelSource& fetchFrom = pm ? pmTexels : texels;
    bool copies = direct && replaces && !tinted && !premultiplyAfter;
    // A translation by whole texels: texel (x + offX, y + offY), or offY - y - 1 upside down.
    auto whole = [](double t) { return int(std::clamp(t, -1e9, 1e9)); };
    int offX = direct ? whole(inv.tx) : 0, offY = direct ? whole(inv.ty) : 0;
    thread_local ColumnTable table;
    table.x1 = -1;

    scanPolygon(corners, clip, [&](int y, int x0, int x1) {
        alignas(16) uint32_t buf[kChunk];
        double yc = y + 0.5;
        BilinearTaps rows{};
        if (axisSpans) {
            if (table.x0 != x0 || table.x1 != x1) table.build(inv, pmTexels, x0, x1);
            rows = bilinearTaps(pmTexels, src.x << 16, toFixed16(inv.d * yc + inv.ty));
        }
        for (int x = x0; x < x1; x += kChunk) {
            int n = std::min(kChunk, x1 - x);
            double xc = x + 0.5;
            const uint32_t* source = buf;
            uint32_t* dst = surface_->row(y) + x;
            if (direct) {
                int tx = x + offX, ty = inv.d > 0 ? y + offY : offY - y - 1;
                if (tx >= texels.minX && tx + n - 1 <= texels.maxX && ty >= texels.minY &&
                    ty <= texels.maxY) {
                    source = img.row(ty) + tx;
                    if (copies) {
                        std::memcpy(dst, source, size_t(n) * 4);
                        continue;
                    }
                    if (tinted || premultiplyAfter) {
                        std::memcpy(buf, source, size_t(n) * 4);
                        source = buf;
                    }
                } else {
                    k.fetchNearest(texels, (tx << 16) | 0x8000, (ty << 16) | 0x8000, 1 << 16, 0, n,
                                   buf);
                }
            } else if (axisSpans) {
                size_t j = size_t(x - x0);
                k.fetchBilinearAxis(rows.row0, rows.row1, rows.fy, &table.columns[j],
                                    &table.weights[4 * j], n, buf);
            } else {
                fetch(fetchFrom, toFixed16(inv.a * xc + inv.c * yc + inv.tx),
                      toFixed16(inv.b * xc + inv.d * yc + inv.ty), du, dv, n, buf);
            }
            if (source == buf) {
                if (tinted) k.modulate(buf, n, tint);
                if (premultiplyAfter) k.premultiply(buf, n);
                if (unpremultiplyAfter) unpremultiply(buf, n);
            }
            blend(dst, source, n, mask);
        }
    });
}

}  // namespace gust
