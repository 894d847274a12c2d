/*
 * Turns outlines into antialiased coverage masks and blends paint through them into a float RGBA
 * canvas. Builders such as ellipse, stroke and star emit contours of one orientation, Mask::of
 * converts them to coverage per pixel, masks may then be combined, and fillMask hands each covered
 * pixel to blend. Canvas pixels are stored with colour already multiplied by alpha, while RGBA
 * values passed in or read out are not. A mask also carries a bounding box that fillMask and
 * dilated rely on, so it must enclose whatever is covered.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr int kSubRows = 5;  // vertical samples per pixel; horizontal coverage is exact

// Shoelace sum over the closed contour, with the modulo joining the last point to the first. The
// square (0,0), (1,0), (1,1), (0,1) gives +1, and the reverse order gives -1. An empty contour
// gives 0.
double signedArea(const Contour& c) {
    double a = 0;
    for (size_t i = 0; i < c.size(); ++i) {
        const P& p = c[i];
        const P& q = c[(i + 1) % c.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return a * 0.5;
}

int segmentsFor(double r) {
    // Larger curves get more segments: radius 10 gives 9 + 12 = 21 and radius 100 gives 102. The
    // cap of 160 bounds the number of edges for very large ones.
    return std::clamp(int(r * 0.9) + 12, 12, 160);
}

// Adds the span [xa, xb) of one sub-row to an accumulator row.
void addSpan(std::vector<float>& acc, std::vector<float>& diff, double xa, double xb, int w,
             float weight) {
    // Clipping to the canvas comes first because the values become array indexes below. A span
    // wholly outside turns empty and is dropped.
    xa = std::max(xa, 0.0);
    xb = std::min(xb, double(w));
    if (xb <= xa) return;
    int ia = int(xa), ib = int(xb);
    if (ia == ib) {
        acc[ia] += float(xb - xa) * weight;
        return;
    }
    // The two end pixels get their exact share in acc, and the full pixels between them are only
    // marked in diff, where a running sum fills them in later. For [2.25, 5.5) with weight 0.2,
    // acc[2] gains 0.15, acc[5] gains 0.1, and diff[3] and diff[5] change by +0.2 and -0.2, so
    // pixels 3 and 4 get 0.2 each.
    acc[ia] += float(ia + 1 - xa) * weight;
    // A span ending on the right border has ib equal to w and covers nothing of that column, so
    // there is nothing to add.
    if (ib < w) acc[ib] += float(xb - ib) * weight;
    diff[ia + 1] += weight;
    diff[ib] -= weight;
}
}  // namespace

RGBA rgb(int r, int g, int b, int a) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
}
// Alpha is mixed along with the colour, and t is not clamped here; the gradient paints clamp it
// before calling.
RGBA RGBA::mix(RGBA o, float t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}
RGBA RGBA::lighter(float f) const {
    // White is given this colour's own alpha, so lightening leaves the transparency unchanged.
    return mix({1, 1, 1, a}, f);
}

Shape& Shape::add(const Shape& o) {
    contours.insert(contours.end(), o.contours.begin(), o.contours.end());
    return *this;
}
Shape& Shape::add(Contour c) {
    contours.push_back(std::move(c));
    return *this;
}

Affine Affine::rotate(double degrees) {
    // With y pointing down, positive degrees turn clockwise on screen.
    double r = degrees * kPi / 180.0, cs = std::cos(r), sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}
Affine Affine::then(const Affine& o) const {
    // The result applies this transform first and o second, and the order matters: doubling and
    // then moving by 5 takes x = 1 to 7, while moving first takes it to 12.
    return {o.a * a + o.c * b, o.b * a + o.d * b,          o.a * c + o.c * d,
            o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
}
Contour Affine::apply(const Contour& contour) const {
    Contour out;
    out.reserve(contour.size());
    for (P p : contour) out.push_back(apply(p));
    return out;
}
Shape Affine::apply(const Shape& s) const {
    Shape out;
    for (const Contour& contour : s.contours) {
        Contour t = apply(contour);
        // A mirroring transform reverses the direction of a contour. Without turning it back,
        // overlapping parts could cancel each other in the winding count.
        orientCcw(t);
        out.contours.push_back(std::move(t));
    }
    return out;
}

void orientCcw(Contour& c) {
    // With y pointing down a positive signed area is clockwise on screen; every builder emits the
    // same orientation so that overlapping parts add up under the nonzero rule.
    if (signedArea(c) < 0) std::reverse(c.begin(), c.end());
}

// Callers may list the corners in either direction, since the contour is reversed when needed.
Contour polygon(std::initializer_list<P> pts) {
    Contour c(pts);
    orientCcw(c);
    return c;
}

Shape ellipse(P c, double rx, double ry, double rotDeg) {
    int n = segmentsFor(std::max(rx, ry));
    Contour k;
    double rot = rotDeg * kPi / 180.0;
    // The first point is not repeated at the end, because contours are treated as closed wherever
    // they are walked.
    for (int i = 0; i < n; ++i) {
        double t = 2 * kPi * i / n;
        double x = rx * std::cos(t), y = ry * std::sin(t);
        k.push_back({c.x + x * std::cos(rot) - y * std::sin(rot),
                     c.y + x * std::sin(rot) + y * std::cos(rot)});
    }
    orientCcw(k);
    return Shape{}.add(std::move(k));
}
Shape circle(P c, double r) {
    return ellipse(c, r, r);
}

Shape rect(double x, double y, double w, double h) {
    return Shape{}.add(polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}));
}

Shape roundRect(double x, double y, double w, double h, double r) {
    // The radius is limited to half the shorter side, so a large r gives a pill shape. With no
    // radius left the plain rectangle is used.
    r = std::min({r, w / 2, h / 2});
    if (r <= 0) return rect(x, y, w, h);
    Contour k;
    auto corner = [&](double cx, double cy, double a0) {
        int n = std::max(4, segmentsFor(r) / 4);
        for (int i = 0; i <= n; ++i) {
            double t = (a0 + 90.0 * i / n) * kPi / 180.0;
            k.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
        }
    };
    // The corners follow one another by angle, bottom right, bottom left, top left, top right, so
    // that joining the end of each arc to the start of the next forms the straight sides.
    corner(x + w - r, y + h - r, 0);
    corner(x + r, y + h - r, 90);
    corner(x + r, y + r, 180);
    corner(x + w - r, y + r, 270);
    orientCcw(k);
    return Shape{}.add(std::move(k));
}

Shape stroke(const std::vector<P>& pts, double width, bool closed) {
    Shape s;
    double hw = width / 2;
    size_t n = pts.size();
    // An empty path must leave here, because n - 1 on an unsigned size would wrap round to a huge
    // segment count.
    if (n == 0) return s;
    size_t segs = closed ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
        P a = pts[i], b = pts[(i + 1) % n];
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // Repeated points have no direction, and their zero length would be a divisor below. A
        // path with a single point still becomes a dot through the circles added at the end.
        if (len < 1e-9) continue;
        double nx = -dy / len * hw, ny = dx / len * hw;
        s.add(polygon({{a.x + nx, a.y + ny},
                       {b.x + nx, b.y + ny},
                       {b.x - nx, b.y - ny},
                       {a.x - nx, a.y - ny}}));
    }
    // The discs fill the wedges at bends and extend open ends by half the width. They overlap the
    // segment quads, which is harmless because all pieces share one orientation.
    for (size_t i = 0; i < n; ++i) s.add(circle(pts[i], hw));  // round joins and caps
    return s;
}

Shape dashed(const std::vector<P>& pts, double width, double dash, double gap, bool closed) {
    std::vector<P> path = pts;
    if (closed && !pts.empty()) path.push_back(pts.front());
    Shape s;
    // pos and cur carry over from one segment to the next, so a dash can bend round a corner. With
    // dash 6, gap 4 and a first segment of length 8, the next segment begins with the remaining 2
    // units of gap. The two lengths must not both be zero, or t would never advance.
    double pos = 0;  // position inside the dash/gap cycle
    std::vector<P> cur;
    bool on = true;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        P a = path[i], b = path[i + 1];
        double len = std::hypot(b.x - a.x, b.y - a.y), t = 0;
        while (t < len) {
            double limit = on ? dash : gap;
            double step = std::min(limit - pos, len - t);
            P p0 = a + (b - a) * (t / len);
            P p1 = a + (b - a) * ((t + step) / len);
            if (on) {
                if (cur.empty()) cur.push_back(p0);
                cur.push_back(p1);
            }
            t += step;
            pos += step;
            // The small tolerance ends a dash whose summed steps fall just short of the limit
            // through rounding, instead of leaving a tiny extra step.
            if (pos >= limit - 1e-9) {
                if (on && cur.size() > 1) s.add(stroke(cur, width));
                cur.clear();
                on = !on;
                pos = 0;
            }
        }
    }
    // Draws the last dash when the path ends in the middle of it.
    if (on && cur.size() > 1) s.add(stroke(cur, width));
    return s;
}

Shape star(P c, double rOuter, double rInner, int points, double rotDeg) {
    Contour k;
    for (int i = 0; i < points * 2; ++i) {
        double r = i % 2 ? rInner : rOuter;
        // Subtracting 90 degrees puts the first outer point at the top. Outer and inner points
        // alternate every 180 / points degrees, which is 36 for a five-pointed star.
        double t = (rotDeg - 90 + 180.0 * i / points) * kPi / 180.0;
        k.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
    }
    orientCcw(k);
    return Shape{}.add(std::move(k));
}

Shape heart(P c, double size) {
    Contour k;
    for (int i = 0; i < 96; ++i) {
        double t = 2 * kPi * i / 96;
        // The curve's x runs from -16 to 16, so dividing by 32 makes size the full width. The
        // formula has y pointing up, hence the minus sign when the point is stored. The lower tip
        // lies 17/32 of size below c.
        double x = 16 * std::pow(std::sin(t), 3);
        double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
        k.push_back({c.x + x * size / 32, c.y - y * size / 32});
    }
    orientCcw(k);
    return Shape{}.add(std::move(k));
}

// Returns steps + 1 points with both end points included, meant as a path for stroke. steps must
// be at least 1 because it is a divisor.
std::vector<P> bezier(P a, P b, P c, P d, int steps) {
    std::vector<P> out;
    for (int i = 0; i <= steps; ++i) {
        double t = double(i) / steps, u = 1 - t;
        out.push_back(a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) +
                      d * (t * t * t));
    }
    return out;
}
std::vector<P> quad(P a, P b, P c, int steps) {
    std::vector<P> out;
    for (int i = 0; i <= steps; ++i) {
        double t = double(i) / steps, u = 1 - t;
        out.push_back(a * (u * u) + b * (2 * u * t) + c * (t * t));
    }
    return out;
}
std::vector<P> arcPoints(P c, double rx, double ry, double a0, double a1, int steps) {
    std::vector<P> out;
    for (int i = 0; i <= steps; ++i) {
        // Angle 0 is to the right, 90 is down and 270 is up. A sweep from 0 to 360 ends on its
        // starting point, so stroke closes it without the closed flag.
        double t = (a0 + (a1 - a0) * i / steps) * kPi / 180.0;
        out.push_back({c.x + rx * std::cos(t), c.y + ry * std::sin(t)});
    }
    return out;
}

Mask Mask::of(const Shape& s, int w, int h) {
    Mask m(w, h);
    struct Edge {
        double x0, y0, x1, y1;
        int dir;
    };
    std::vector<Edge> edges;
    double minY = h, maxY = 0;
    for (const Contour& c : s.contours) {
        for (size_t i = 0; i < c.size(); ++i) {
            P a = c[i], b = c[(i + 1) % c.size()];
            // Horizontal edges have no crossing with a sample row and would divide by zero in the
            // interpolation below. The direction of the others is noted before the swap, which
            // makes y0 the upper end.
            if (a.y == b.y) continue;
            int dir = a.y < b.y ? 1 : -1;
            if (a.y > b.y) std::swap(a, b);
            edges.push_back({a.x, a.y, b.x, b.y, dir});
            minY = std::min(minY, a.y);
            maxY = std::max(maxY, b.y);
        }
    }
    // A shape without edges keeps this empty box, so fillMask paints nothing for it.
    m.x0 = m.x1 = m.y0 = m.y1 = 0;
    if (edges.empty()) return m;
    // Sorting by upper end lets next move only forwards, so each edge joins the active list once.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    // Rows are limited to the canvas. A shape entirely above or below it gives row0 > row1, and
    // the loop does not run.
    int row0 = std::max(0, int(std::floor(minY))), row1 = std::min(h - 1, int(std::ceil(maxY)));
    double minX = w, maxX = 0;
    for (const Edge& e : edges) {
        minX = std::min({minX, e.x0, e.x1});
        maxX = std::max({maxX, e.x0, e.x1});
    }
    m.x0 = std::clamp(int(std::floor(minX)), 0, w);
    m.x1 = std::clamp(int(std::ceil(maxX)) + 1, 0, w);
    m.y0 = std::clamp(row0, 0, h);
    m.y1 = std::clamp(row1 + 1, 0, h);
    std::vector<float> acc(w + 1), diff(w + 2);
    std::vector<std::pair<double, int>> xs;
    std::vector<const Edge*> active;
    size_t next = 0;
    for (int row = row0; row <= row1; ++row) {
        std::fill(acc.begin(), acc.end(), 0.f);
        std::fill(diff.begin(), diff.end(), 0.f);
        bool any = false;
        for (int sub = 0; sub < kSubRows; ++sub) {
            // Samples lie in the middle of each fifth, so row 3 is read at 3.1, 3.3, 3.5, 3.7 and
            // 3.9. An edge counts from y0 inclusive to y1 exclusive, so a vertex shared by two
            // stacked edges is crossed once and not twice.
            double y = row + (sub + 0.5) / kSubRows;
            while (next < edges.size() && edges[next].y0 <= y) active.push_back(&edges[next++]);
            std::erase_if(active, [y](const Edge* e) { return e->y1 <= y; });
            xs.clear();
            for (const Edge* e : active) {
                if (e->y0 > y) continue;
                double t = (y - e->y0) / (e->y1 - e->y0);
                xs.push_back({e->x0 + (e->x1 - e->x0) * t, e->dir});
            }
            if (xs.size() < 2) continue;
            std::sort(xs.begin(), xs.end());
            int wind = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                // Nonzero rule: everything between two crossings is inside while the running sum
                // is not 0. Two overlapping parts give sums of 1, 2, 1, 0, so the overlap counts
                // once and no gap opens between them.
                wind += xs[i].second;
                if (wind != 0) {
                    addSpan(acc, diff, xs[i].first, xs[i + 1].first, w, 1.f / kSubRows);
                    any = true;
                }
            }
        }
        if (!any) continue;
        float run = 0;
        for (int x = 0; x < w; ++x) {
            run += diff[x];
            // The running sum of diff restores the fully covered stretches, and acc adds the
            // partial end pixels. The limit of 1 absorbs rounding and places where several spans
            // meet in one pixel.
            m.at(x, row) = std::min(1.f, acc[x] + run);
        }
    }
    return m;
}

Mask& Mask::unite(const Mask& o) {
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
    if (x0 >= x1) x0 = o.x0, x1 = o.x1;
    if (y0 >= y1) y0 = o.y0, y1 = o.y1;
    // Taking the larger coverage keeps the result within 1 where the masks overlap. The arrays are
    // walked in parallel, so both masks must have the same size.
    for (size_t i = 0; i < v_.size(); ++i) v_[i] = std::max(v_[i], o.v_[i]);
    return *this;
}
Mask& Mask::subtract(const Mask& o) {
    // Partial coverage multiplies, so edges stay soft: 0.5 minus 0.5 leaves 0.25. The box can stay
    // as it is because coverage only shrinks.
    for (size_t i = 0; i < v_.size(); ++i) v_[i] *= 1.f - o.v_[i];
    return *this;
}
Mask& Mask::intersect(const Mask& o) {
    for (size_t i = 0; i < v_.size(); ++i) v_[i] *= o.v_[i];
    return *this;
}
Mask Mask::dilated(int r) const {
    // Separable max over a square is enough for the soft outlines of labels and ink lines.
    Mask tmp(w_, h_), out(w_, h_);
    int bx0 = std::max(0, x0 - r), bx1 = std::min(w_, x1 + r);
    int by0 = std::max(0, y0 - r), by1 = std::min(h_, y1 + r);
    // The first pass widens along x within the source rows, and the second spreads that result
    // along y. For r = 3 this reads at most 7 + 7 values per pixel, where a direct square would
    // read 49.
    for (int y = y0; y < y1; ++y)
        for (int x = bx0; x < bx1; ++x) {
            float m = 0;
            for (int k = std::max(0, x - r); k <= std::min(w_ - 1, x + r); ++k)
                m = std::max(m, at(k, y));
            tmp.at(x, y) = m;
        }
    for (int y = by0; y < by1; ++y)
        for (int x = bx0; x < bx1; ++x) {
            float m = 0;
            for (int k = std::max(0, y - r); k <= std::min(h_ - 1, y + r); ++k)
                m = std::max(m, tmp.at(x, k));
            out.at(x, y) = m;
        }
    // The box has to grow with the coverage, or fillMask would cut the new rim off.
    out.x0 = bx0, out.x1 = bx1, out.y0 = by0, out.y1 = by1;
    return out;
}

Mask Mask::shifted(int dx, int dy) const {
    Mask out(w_, h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // Works backwards from each target pixel to its source, so positive dx moves the
            // content right and positive dy down. What is pushed past the border is lost.
            int sx = x - dx, sy = y - dy;
            if (sx >= 0 && sy >= 0 && sx < w_ && sy < h_) out.at(x, y) = at(sx, sy);
        }
    return out;
}

Paint linear(P a, RGBA ca, P b, RGBA cb) {
    double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    return Paint(PaintFn([=](double x, double y) {
        // Projects the point onto the line from a to b. From (0, 10) to (0, 110), y = 60 gives 50
        // * 100 / 10000 = 0.5. Beyond the ends the end colours continue, and if both points
        // coincide the paint is plain ca.
        double t = l2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / l2 : 0;
        return ca.mix(cb, float(std::clamp(t, 0.0, 1.0)));
    }));
}
Paint radial(P c, double r, RGBA inner, RGBA outer) {
    return Paint(PaintFn([=](double x, double y) {
        // r is a divisor and must be above 0. Past that distance the outer colour continues.
        double t = std::hypot(x - c.x, y - c.y) / r;
        return inner.mix(outer, float(std::clamp(t, 0.0, 1.0)));
    }));
}

void Canvas::blend(size_t i, RGBA c, float cov) {
    float a = c.a * cov;
    if (a <= 0) return;
    float* d = &px_[i * 4];
    float k = 1 - a;
    // Source-over blending: the incoming colour is multiplied by its alpha here, while the stored
    // one already is. Half-transparent white over opaque black gives 0.5 in each colour and an
    // alpha of 0.5 + 0.5 = 1.
    d[0] = c.r * a + d[0] * k;
    d[1] = c.g * a + d[1] * k;
    d[2] = c.b * a + d[2] * k;
    d[3] = a + d[3] * k;
}

void Canvas::fill(const Shape& s, const Paint& p, float opacity) {
    fillMask(Mask::of(s, w_, h_), p, opacity);
}

void Canvas::fillMask(const Mask& m, const Paint& p, float opacity) {
    // Only the mask's box is visited, and the paint is evaluated only where there is coverage, at
    // the pixel's centre. The mask is expected to match the canvas size because its coordinates
    // are used directly as canvas coordinates.
    for (int y = m.y0; y < m.y1; ++y)
        for (int x = m.x0; x < m.x1; ++x) {
            float cov = m.at(x, y) * opacity;
            if (cov > 0) blend(size_t(y) * w_ + x, p.at(x + 0.5, y + 0.5), cov);
        }
}

void Canvas::fillMaskAt(const Mask& m, int ox, int oy, const Paint& p) {
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) {
            // Here the mask may have its own size and hang over the border, so each target pixel
            // is checked. The paint is still sampled in canvas coordinates, not in those of the
            // mask.
            int dx = x + ox, dy = y + oy;
            float cov = m.at(x, y);
            if (cov <= 0 || dx < 0 || dy < 0 || dx >= w_ || dy >= h_) continue;
            blend(size_t(dy) * w_ + dx, p.at(dx + 0.5, dy + 0.5), cov);
        }
}

void Canvas::fillAll(const Paint& p) {
    // This blends rather than overwrites, so a translucent paint lets the earlier picture show
    // through.
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) blend(size_t(y) * w_ + x, p.at(x + 0.5, y + 0.5), 1.f);
}

void Canvas::draw(const Canvas& src, double dx, double dy, double scale, float opacity) {
    int x0 = std::max(0, int(std::floor(dx))), y0 = std::max(0, int(std::floor(dy)));
    int x1 = std::min(w_, int(std::ceil(dx + src.w_ * scale)));
    int y1 = std::min(h_, int(std::ceil(dy + src.h_ * scale)));
    // scale is a divisor and must be above 0. At 0.5 each target pixel averages a block of 2 by 2
    // source pixels; at 2 it reads a single one, so enlarging repeats pixels without smoothing.
    double inv = 1 / scale;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Average the source pixels under this destination pixel.
            double sx0 = (x - dx) * inv, sx1 = (x + 1 - dx) * inv;
            double sy0 = (y - dy) * inv, sy1 = (y + 1 - dy) * inv;
            int ix0 = std::max(0, int(sx0)),
                ix1 = std::min(src.w_, std::max(ix0 + 1, int(std::ceil(sx1))));
            int iy0 = std::max(0, int(sy0)),
                iy1 = std::min(src.h_, std::max(iy0 + 1, int(std::ceil(sy1))));
            float acc[4] = {0, 0, 0, 0};
            int n = 0;
            for (int sy = iy0; sy < iy1; ++sy)
                for (int sx = ix0; sx < ix1; ++sx, ++n) {
                    const float* s = &src.px_[(size_t(sy) * src.w_ + sx) * 4];
                    for (int k = 0; k < 4; ++k) acc[k] += s[k];
                }
            if (n == 0 || acc[3] <= 0) continue;
            float a = acc[3] / n * opacity;
            // The sums hold colour times alpha, so dividing by the alpha sum gives a mean weighted
            // by opacity. One opaque red pixel among three clear ones gives pure red at alpha
            // 0.25, not a darkened red.
            RGBA c{acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], a};
            blend(size_t(y) * w_ + x, c, 1.f);
        }
}

void Canvas::multiplyAlpha(const Mask& m) {
    for (size_t i = 0; i < size_t(w_) * h_; ++i) {
        float k = m.at(int(i % w_), int(i / w_));
        // Colour is stored multiplied by alpha, so all four channels must shrink together; scaling
        // alpha alone would brighten the colour when it is read back.
        for (int c = 0; c < 4; ++c) px_[i * 4 + c] *= k;
    }
}
void Canvas::eraseWith(const Mask& m) {
    for (size_t i = 0; i < size_t(w_) * h_; ++i) {
        float k = 1 - m.at(int(i % w_), int(i / w_));
        for (int c = 0; c < 4; ++c) px_[i * 4 + c] *= k;
    }
}

RGBA Canvas::pixel(int x, int y) const {
    const float* s = &px_[(size_t(y) * w_ + x) * 4];
    // Without alpha there is no colour to recover, and the division below would be by zero.
    if (s[3] <= 0) return {};
    return {s[0] / s[3], s[1] / s[3], s[2] / s[3], s[3]};
}

std::vector<uint8_t> Canvas::toRgba8() const {
    std::vector<uint8_t> out(size_t(w_) * h_ * 4);
    auto q = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    for (size_t i = 0; i < size_t(w_) * h_; ++i) {
        const float* s = &px_[i * 4];
        uint8_t a = q(s[3]);
        // The test uses the rounded alpha, so very faint pixels are cleared too, and the divisions
        // below get a positive alpha.
        if (a == 0) continue;  // fully transparent pixels stay (0, 0, 0, 0) for stable bytes
        out[i * 4 + 0] = q(s[0] / s[3]);
        out[i * 4 + 1] = q(s[1] / s[3]);
        out[i * 4 + 2] = q(s[2] / s[3]);
        out[i * 4 + 3] = a;
    }
    return out;
}

}  // namespace assetgen
