#include "render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "render/Texture.h"

namespace gust {
namespace {

constexpr double kLimit = 1 << 24;  // pixels; farther than any surface
// Covers worth cutting others around: smaller ones save less than the cuts cost.
constexpr long kMinCover = 64 * 64;
constexpr size_t kMaxCovers = 8;
// A call cut into more pieces than this is drawn as it is left (still every visible pixel).
constexpr size_t kMaxPieces = 24;
// A pixel counts as inside a shape when its centre is this far inside, at least: vertices are
// snapped to 1/256 pixel on the way.
constexpr double kInside = 1.0 / 64;

long area(const IntRect& r) {
    return r.empty() ? 0 : long(r.width) * r.height;
}

bool allChannels(const DrawState& s) {
    return s.mask == ColorMask::all();
}

// Where the source is opaque the blend gives the source alone: what was there is not read.
bool replacesWhereOpaque(const DrawState& s) {
    const BlendFactor src = s.blend.src, dst = s.blend.dst;
    return allChannels(s) && (src == BlendFactor::One || src == BlendFactor::SrcAlpha) &&
           (dst == BlendFactor::Zero || dst == BlendFactor::OneMinusSrcAlpha);
}

// A source of nothing (alpha 0, so premultiplied all zero) leaves the destination as it is.
// (A partial colour mask compares colours unpremultiplied, which need not give back the same
// bytes.)
bool keepsDestinationWhenClear(const DrawState& s) {
    return allChannels(s) &&
           (s.blend.dst == BlendFactor::One || s.blend.dst == BlendFactor::OneMinusSrcAlpha);
}

// The pixels whose centres lie inside [x0, x1) x [y0, y1) with room to spare.
IntRect pixelsInside(double x0, double y0, double x1, double y1) {
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)))
        return {};
    auto lo = [](double v) {
        return int(std::ceil(std::clamp(v - 0.5 + kInside, -kLimit, kLimit)));
    };
    auto hi = [](double v) {
        return int(std::floor(std::clamp(v - 0.5 - kInside, -kLimit, kLimit))) + 1;
    };
    IntRect r{lo(x0), lo(y0), hi(x1) - lo(x0), hi(y1) - lo(y0)};
    return r.empty() ? IntRect{} : r;
}

// The pixels a shape with these extremes may touch.
IntRect pixelsAround(double x0, double y0, double x1, double y1, const IntRect& clip) {
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1)))
        return clip;
    auto lo = [](double v) { return int(std::floor(std::clamp(v, -kLimit, kLimit))) - 1; };
    auto hi = [](double v) { return int(std::ceil(std::clamp(v, -kLimit, kLimit))) + 1; };
    return IntRect{lo(x0), lo(y0), hi(x1) - lo(x0), hi(y1) - lo(y0)}.intersect(clip);
}

// The first column at or right of x (a vertex snapped to 1/256 pixel) whose centre a shape
// with its left edge there covers, as the rasterizer rounds it.
int firstColumnRightOf(float x) {
    const long long fixed = std::llround(std::clamp<double>(x, -4194304.0, 4194304.0) * 256.0);
    const long long n = fixed - 128;
    long long q = n / 256;
    if (n % 256 != 0 && n > 0) ++q;
    return int(q);
}

// Four corners whose sides go across and down by turns, none of no length.
bool uprightRectangle(const Vec2* p, size_t n) {
    if (n != 4) return false;
    auto sidesAlternate = [p](bool across) {
        for (size_t i = 0; i < 4; ++i, across = !across) {
            const Vec2 a = p[i], b = p[(i + 1) % 4];
            if (!(across ? a.y == b.y && a.x != b.x : a.x == b.x && a.y != b.y)) return false;
        }
        return true;
    };
    return sidesAlternate(true) || sidesAlternate(false);
}

// The corners of a picture's source rectangle on the surface, as the rasterizer places them.
std::array<Vec2, 4> pictureCorners(const ImageDraw& d, const IntRect& src) {
    const float w = float(src.width), h = float(src.height);
    const AffineTransform& m = d.toSurface;
    return {m.apply({0, 0}), m.apply({w, 0}), m.apply({w, h}), m.apply({0, h})};
}

IntRect pictureSource(const ImageDraw& d) {
    if (!d.image || d.image->empty()) return {};
    return d.source.intersect({0, 0, d.image->width(), d.image->height()});
}

bool uprightPicture(const ImageDraw& d) {
    return d.toSurface.b == 0 && d.toSurface.c == 0 && d.toSurface.a != 0 && d.toSurface.d != 0;
}

// How far (in texels) filtering, or the reduced copy a small draw reads, mixes a texel with
// those around it.
double filterReach(const AffineTransform& m) {
    const double det = std::fabs(double(m.a) * m.d - double(m.b) * m.c);
    // The inverse's longer axis: texels a surface pixel spans, at most.
    const double texelsPerPixel =
        std::max(std::hypot(m.d, m.b), std::hypot(m.c, m.a)) / std::max(det, 1e-12);
    return 2 + 2 * texelsPerPixel;
}

// The pixels an upright opaque-inside picture sets for sure: its opaque interior, less the
// texels that filtering (or a reduced copy) mixes with those around it on the inner sides.
IntRect pictureHides(const ImageDraw& d, const IntRect& src, const IntRect& interior) {
    const IntRect in = interior.intersect(src);
    if (in.empty()) return {};
    const AffineTransform& m = d.toSurface;
    const double margin = filterReach(m);
    double u0 = in.x - src.x, u1 = in.right() - src.x, v0 = in.y - src.y, v1 = in.bottom() - src.y;
    if (in.x > src.x) u0 += margin;
    if (in.right() < src.right()) u1 -= margin;
    if (in.y > src.y) v0 += margin;
    if (in.bottom() < src.bottom()) v1 -= margin;
    if (!(u0 < u1 && v0 < v1)) return {};
    double x0 = m.a * u0 + m.tx, x1 = m.a * u1 + m.tx, y0 = m.d * v0 + m.ty, y1 = m.d * v1 + m.ty;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    return pixelsInside(x0, y0, x1, y1);
}

}  // namespace

// A picture's bounds less what only its fully transparent texels reach, which a blend that
// keeps the destination under a clear source leaves as it is. Rows and the right end are cut
// freely; the left end only where its rows start stepping texels afresh.
IntRect DrawList::trimToVisible(const Call& call, const IntRect& src, const IntRect& visible) {
    const IntRect v = visible.intersect(src);
    if (v.empty()) return {};
    const double reach = filterReach(call.image.toSurface);
    const double u0 = std::max<double>(v.x - src.x - reach, 0),
                 u1 = std::min<double>(v.right() - src.x + reach, src.width),
                 v0 = std::max<double>(v.y - src.y - reach, 0),
                 v1 = std::min<double>(v.bottom() - src.y + reach, src.height);
    const AffineTransform& m = call.image.toSurface;
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (double u : {u0, u1})
        for (double w : {v0, v1}) {
            const double x = m.a * u + m.c * w + m.tx, y = m.b * u + m.d * w + m.ty;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    IntRect trimmed = pixelsAround(x0, y0, x1, y1, call.bounds);
    if (trimmed.empty()) return {};
    int left = call.bounds.x;
    if (call.runKnown && trimmed.x > call.runStart) {
        constexpr int kRun = Rasterizer::kPictureRun;
        left = std::max(left, call.runStart + (trimmed.x - call.runStart) / kRun * kRun);
    }
    return {left, trimmed.y, trimmed.right() - left, trimmed.height};
}

DrawList::Call& DrawList::add(Kind kind, Color4B c, const DrawState& state) {
    Call& call = calls_.emplace_back();
    call.kind = kind;
    call.state = state;
    call.color = c;
    return call;
}

void DrawList::clear(Color4B c, const DrawState& state, bool deferred) {
    add(Kind::Clear, c, state).deferred = deferred;
}

void DrawList::polygon(std::span<const Vec2> points, Color4B c, const DrawState& state) {
    Call& call = add(Kind::Polygon, c, state);
    call.firstPoint = points_.size();
    call.points = points.size();
    points_.insert(points_.end(), points.begin(), points.end());
}

void DrawList::capsule(Vec2 a, Vec2 b, float radius, Color4B c, const DrawState& state) {
    Call& call = add(Kind::Capsule, c, state);
    call.firstPoint = points_.size();
    call.points = 2;
    call.radius = radius;
    points_.push_back(a);
    points_.push_back(b);
}

void DrawList::image(const ImageDraw& draw, const DrawState& state, const Texture& texture) {
    Call& call = add(Kind::Image, {}, state);
    call.image = draw;
    // Only large draws save enough to pay for looking into their pictures (once a picture).
    const AffineTransform& m = draw.toSurface;
    const double pixels =
        std::fabs(double(m.a) * m.d - double(m.b) * m.c) * double(area(pictureSource(draw)));
    if (!(pixels >= double(kMinCover))) return;
    if (keepsDestinationWhenClear(state)) call.visible = texture.visibleBounds();
    // Only an upright opaque draw can hide what is under it.
    if (replacesWhereOpaque(state) && draw.tint.a == 255 && uprightPicture(draw))
        call.interior = texture.opaqueInterior();
}

void DrawList::reset() {
    calls_.clear();
    points_.clear();
    pieces_.clear();
}

// --- culling ---------------------------------------------------------------------------------

void DrawList::cull(int width, int height) {
    width_ = width;
    height_ = height;
    pieces_.clear();
    for (Call& call : calls_) measure(call);
    dropRepeatedDots();
    hideCovered();
}

// The call's clip, the pixels it may touch and those it surely sets; calls that cannot change
// a pixel are skipped.
void DrawList::measure(Call& call) const {
    IntRect surface{0, 0, width_, height_};
    call.clip = call.state.scissor ? surface.intersect(*call.state.scissor) : surface;
    call.skip = call.clip.empty();
    call.firstPiece = call.pieces = 0;
    call.hides = {};
    if (call.skip) return;
    const Vec2* p = points_.data() + call.firstPoint;
    switch (call.kind) {
        case Kind::Clear:
            call.bounds = call.clip;
            if (allChannels(call.state)) call.hides = call.clip;
            return;
        case Kind::Polygon: {
            double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
            for (size_t i = 0; i < call.points; ++i) {
                x0 = std::min<double>(x0, p[i].x);
                y0 = std::min<double>(y0, p[i].y);
                x1 = std::max<double>(x1, p[i].x);
                y1 = std::max<double>(y1, p[i].y);
            }
            call.bounds = call.points < 3 ? IntRect{} : pixelsAround(x0, y0, x1, y1, call.clip);
            if (call.color.a == 0 && keepsDestinationWhenClear(call.state)) call.bounds = {};
            // An upright rectangle of opaque colour sets every pixel inside it.
            const bool upright = uprightRectangle(p, call.points);
            if (upright && call.color.a == 255 && replacesWhereOpaque(call.state))
                call.hides = pixelsInside(x0, y0, x1, y1).intersect(call.clip);
            break;
        }
        case Kind::Capsule: {
            const double r = call.radius;
            call.bounds =
                r > 0 ? pixelsAround(std::min(p[0].x, p[1].x) - r, std::min(p[0].y, p[1].y) - r,
                                     std::max(p[0].x, p[1].x) + r, std::max(p[0].y, p[1].y) + r,
                                     call.clip)
                      : IntRect{};
            if (call.color.a == 0 && keepsDestinationWhenClear(call.state)) call.bounds = {};
            break;
        }
        case Kind::Image: {
            const ImageDraw& d = call.image;
            const IntRect src = pictureSource(d);
            call.bounds = {};
            if (src.empty() || (d.tint.a == 0 && keepsDestinationWhenClear(call.state))) break;
            const auto corners = pictureCorners(d, src);
            double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
            for (Vec2 c : corners) {
                x0 = std::min<double>(x0, c.x);
                y0 = std::min<double>(y0, c.y);
                x1 = std::max<double>(x1, c.x);
                y1 = std::max<double>(y1, c.y);
            }
            call.bounds = pixelsAround(x0, y0, x1, y1, call.clip);
            // An upright picture's rows all start stepping its texels at the same column.
            call.runKnown = uprightPicture(d) && std::isfinite(x0);
            if (call.runKnown) call.runStart = std::max(firstColumnRightOf(float(x0)), call.clip.x);
            if (call.visible) call.bounds = trimToVisible(call, src, *call.visible);
            if (!call.interior.empty()) call.hides = pictureHides(d, src, call.interior);
            call.hides = call.hides.intersect(call.clip);
            break;
        }
    }
    call.skip = call.bounds.empty();
}

// Runs of the same opaque dot drawn over and over (a traced line adds a dot a step, and steps
// may not move): the run sets its pixels to one colour whatever the order, so a repeat of a dot
// already in the run changes nothing.
void DrawList::dropRepeatedDots() {
    using Key = std::array<uint32_t, 5>;
    struct KeyHash {
        size_t operator()(const Key& k) const {
            size_t h = 0;
            for (uint32_t v : k) h = h * 1000003u ^ v;
            return h;
        }
    };
    std::unordered_set<Key, KeyHash> seen;
    const Call* run = nullptr;
    for (Call& call : calls_) {
        if (call.skip) continue;
        const bool solid =
            call.kind == Kind::Capsule && call.color.a == 255 && replacesWhereOpaque(call.state);
        if (!solid) {
            run = nullptr;
            continue;
        }
        if (!run || !(run->color == call.color) || !(run->state.blend == call.state.blend) ||
            run->state.scissor != call.state.scissor) {
            seen.clear();
            run = &call;
        }
        const Vec2* p = points_.data() + call.firstPoint;
        Key key;
        const float values[5] = {p[0].x, p[0].y, p[1].x, p[1].y, call.radius};
        std::memcpy(key.data(), values, sizeof values);
        if (!seen.insert(key).second) call.skip = true;
    }
}

// From the last call back: each call is cut around the larger covers drawn after it, and
// skipped when nothing of it is left.
void DrawList::hideCovered() {
    std::vector<IntRect> covers, pieces, next;
    for (size_t i = calls_.size(); i-- > 0;) {
        Call& call = calls_[i];
        if (call.skip) continue;
        pieces.assign(1, call.bounds);
        for (const IntRect& cover : covers) {
            next.clear();
            for (const IntRect& piece : pieces) {
                if (piece.intersect(cover).empty())
                    next.push_back(piece);
                else
                    cutAround(call, piece, cover, next);
            }
            if (next.size() > kMaxPieces) break;
            pieces.swap(next);
        }
        if (pieces.empty()) {
            call.skip = true;
            continue;
        }
        if (!(pieces.size() == 1 && pieces[0] == call.bounds)) {
            call.firstPiece = pieces_.size();
            call.pieces = pieces.size();
            pieces_.insert(pieces_.end(), pieces.begin(), pieces.end());
        }
        if (area(call.hides) < kMinCover) continue;
        if (covers.size() < kMaxCovers) {
            covers.push_back(call.hides);
            continue;
        }
        auto smallest = std::min_element(covers.begin(), covers.end(),
                                         [](auto& a, auto& b) { return area(a) < area(b); });
        if (area(*smallest) < area(call.hides)) *smallest = call.hides;
    }
}

// The parts of `piece` outside `cover`: the rows above and below it, and of the rows beside
// it what lies left and right. A picture's row is cut on the right only where its texels
// step afresh (a whole number of runs from where its rows start); failing that it is kept.
void DrawList::cutAround(const Call& call, const IntRect& piece, const IntRect& cover,
                         std::vector<IntRect>& out) const {
    const IntRect in = piece.intersect(cover);
    if (in.y > piece.y) out.push_back({piece.x, piece.y, piece.width, in.y - piece.y});
    if (in.bottom() < piece.bottom())
        out.push_back({piece.x, in.bottom(), piece.width, piece.bottom() - in.bottom()});
    int resume = in.right();  // where the rows beside the cover go on
    if (call.kind == Kind::Image && in.right() < piece.right()) {
        constexpr int kRun = Rasterizer::kPictureRun;
        resume = call.runKnown && in.right() > call.runStart
                     ? call.runStart + (in.right() - call.runStart) / kRun * kRun
                     : in.x;
    }
    if (resume <= in.x) {
        out.push_back({piece.x, in.y, piece.width, in.height});
        return;
    }
    if (in.x > piece.x) out.push_back({piece.x, in.y, in.x - piece.x, in.height});
    if (resume < piece.right()) out.push_back({resume, in.y, piece.right() - resume, in.height});
}

// --- drawing ---------------------------------------------------------------------------------

void DrawList::replay(Rasterizer& raster, const Call& call,
                      const std::optional<IntRect>& rows) const {
    raster.setBlendFunc(call.state.blend);
    raster.setColorMask(call.state.mask);
    auto drawWithin = [&](const std::optional<IntRect>& scissor, bool whole) {
        raster.setScissor(scissor);
        const Vec2* p = points_.data() + call.firstPoint;
        switch (call.kind) {
            case Kind::Clear:
                // A clear cut in pieces is done piece by piece; whole, it may still be left
                // for a picture over all of it to make pointless.
                return call.deferred && whole ? raster.clearDeferred(call.color)
                                              : raster.clear(call.color);
            case Kind::Polygon:
                return raster.fillPolygon({p, call.points}, call.color);
            case Kind::Capsule:
                return raster.fillCapsule(p[0], p[1], call.radius, call.color);
            case Kind::Image:
                return raster.drawImage(call.image);
        }
    };
    // The bounds hold every pixel the call changes (within its scissor), and start left of
    // where its rows do.
    if (call.pieces == 0) {
        IntRect within = rows ? call.bounds.intersect(*rows) : call.bounds;
        if (!within.empty()) drawWithin(within, true);
        return;
    }
    for (size_t i = call.firstPiece; i < call.firstPiece + call.pieces; ++i) {
        IntRect piece = rows ? pieces_[i].intersect(*rows) : pieces_[i];
        if (!piece.empty()) drawWithin(piece, false);
    }
}

void DrawList::draw(Image& surface, std::optional<IntRect> rows) const {
    Rasterizer raster(&surface);
    for (const Call& call : calls_)
        if (!call.skip) replay(raster, call, rows);
    raster.flushClear();
}

std::vector<int> DrawList::bandEdges(int bands, int height) const {
    bands = std::clamp(bands, 1, std::max(1, height / 16));
    // What each row costs, roughly: its pixels, a picture's dearer, a turned one's more so.
    std::vector<double> rowCost(size_t(height) + 1, 0.0);
    auto add = [&](const IntRect& r, double weight) {
        IntRect in = r.intersect({0, 0, width_, height});
        if (in.empty()) return;
        rowCost[size_t(in.y)] += weight * in.width;
        rowCost[size_t(in.bottom())] -= weight * in.width;
    };
    for (const Call& call : calls_) {
        if (call.skip) continue;
        const double weight = call.kind != Kind::Image ? 1 : uprightPicture(call.image) ? 3 : 8;
        if (call.pieces == 0) add(call.bounds, weight);
        for (size_t i = call.firstPiece; i < call.firstPiece + call.pieces; ++i)
            add(pieces_[i], weight);
    }
    double running = 0, total = 0;
    for (int y = 0; y < height; ++y) {
        running += rowCost[size_t(y)];
        rowCost[size_t(y)] = running + width_;  // every row costs a little, drawn or not
        total += rowCost[size_t(y)];
    }
    std::vector<int> edges{0};
    double sum = 0;
    for (int y = 0; y < height && int(edges.size()) < bands; ++y) {
        sum += rowCost[size_t(y)];
        if (sum >= total * double(edges.size()) / bands && y + 1 - edges.back() >= 8)
            edges.push_back(y + 1);
    }
    if (edges.back() >= height) edges.pop_back();
    edges.push_back(height);
    return edges;
}

DrawList::Counts DrawList::counts() const {
    Counts n;
    n.calls = int(calls_.size());
    for (const Call& call : calls_) {
        n.skipped += call.skip ? 1 : 0;
        n.cut += !call.skip && call.pieces > 0 ? 1 : 0;
    }
    return n;
}

}  // namespace gust
