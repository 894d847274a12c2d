#pragma once
// A small vector canvas for the placeholder pictures: antialiased nonzero-winding fills of
// polygons (circles, rounded rectangles and strokes are turned into polygons first), solid,
// gradient and pattern paints, and source-over compositing into premultiplied float pixels.
// Pixel coordinates: x to the right, y down, (0, 0) is the top-left corner of the top-left pixel.
#include <cstdint>
#include <functional>
#include <vector>

namespace assetgen {

struct P {
    double x = 0, y = 0;
    P operator+(P o) const { return {x + o.x, y + o.y}; }
    P operator-(P o) const { return {x - o.x, y - o.y}; }
    P operator*(double s) const { return {x * s, y * s}; }
};

struct RGBA {  // straight alpha, 0..1
    float r = 0, g = 0, b = 0, a = 0;
    RGBA withAlpha(float na) const { return {r, g, b, na}; }
    RGBA mix(RGBA o, float t) const;
    RGBA darker(float f) const { return {r * f, g * f, b * f, a}; }
    RGBA lighter(float f) const;
};
RGBA rgb(int r, int g, int b, int a = 255);

using Contour = std::vector<P>;
struct Shape {
    std::vector<Contour> contours;
    Shape& add(const Shape& o);
    Shape& add(Contour c);
};

// Affine map (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine rotate(double degrees);  // clockwise on screen (y down)
    Affine then(const Affine& o) const;    // first this, then o
    P apply(P p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Shape apply(const Shape& s) const;
    Contour apply(const Contour& contour) const;
};

// Shape builders. All contours come out counter-clockwise in the y-up sense, so that the
// nonzero rule unites overlapping pieces.
Contour polygon(std::initializer_list<P> pts);
Shape circle(P c, double r);
Shape ellipse(P c, double rx, double ry, double rotDeg = 0);
Shape rect(double x, double y, double w, double h);
Shape roundRect(double x, double y, double w, double h, double r);
Shape stroke(const std::vector<P>& pts, double width, bool closed = false);
Shape dashed(const std::vector<P>& pts, double width, double dash, double gap, bool closed = false);
Shape star(P c, double rOuter, double rInner, int points, double rotDeg = 0);
Shape heart(P c, double size);
std::vector<P> bezier(P a, P b, P c, P d, int steps = 24);
std::vector<P> quad(P a, P b, P c, int steps = 20);
std::vector<P> arcPoints(P c, double rx, double ry, double a0Deg, double a1Deg, int steps = 32);
void orientCcw(Contour& c);

// Coverage of a shape over a canvas-sized grid, 0..1 per pixel.
class Mask {
public:
    Mask() = default;
    Mask(int w, int h) : x1(w), y1(h), w_(w), h_(h), v_(size_t(w) * h, 0.f) {}
    static Mask of(const Shape& s, int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }
    float at(int x, int y) const { return v_[size_t(y) * w_ + x]; }
    float& at(int x, int y) { return v_[size_t(y) * w_ + x]; }
    Mask& unite(const Mask& o);      // max
    Mask& subtract(const Mask& o);   // this * (1 - o)
    Mask& intersect(const Mask& o);  // this * o
    Mask dilated(int radius) const;
    Mask shifted(int dx, int dy) const;
    // Rows and columns that may hold coverage (the whole grid unless built by of()).
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

private:
    int w_ = 0, h_ = 0;
    std::vector<float> v_;
};

using PaintFn = std::function<RGBA(double x, double y)>;
struct Paint {
    RGBA solid{};
    PaintFn fn;  // when set, used instead of solid
    Paint() = default;
    Paint(RGBA c) : solid(c) {}
    Paint(PaintFn f) : fn(std::move(f)) {}
    RGBA at(double x, double y) const { return fn ? fn(x, y) : solid; }
};
Paint linear(P a, RGBA ca, P b, RGBA cb);
Paint radial(P c, double r, RGBA inner, RGBA outer);

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h * 4, 0.f) {}
    int width() const { return w_; }
    int height() const { return h_; }

    void fill(const Shape& s, const Paint& p, float opacity = 1.f);
    void fillMask(const Mask& m, const Paint& p, float opacity = 1.f);
    void fillMaskAt(const Mask& m, int ox, int oy, const Paint& p);  // mask's (0, 0) at (ox, oy)
    void fillAll(const Paint& p);
    // Draws another canvas with its top-left corner at (dx, dy), scaled; area-averaged when
    // shrinking.
    void draw(const Canvas& src, double dx, double dy, double scale, float opacity = 1.f);
    void multiplyAlpha(const Mask& m);  // keeps only what lies under the mask
    void eraseWith(const Mask& m);      // removes what lies under the mask
    RGBA pixel(int x, int y) const;
    std::vector<uint8_t> toRgba8() const;

private:
    void blend(size_t i, RGBA c, float cov);
    int w_ = 0, h_ = 0;
    std::vector<float> px_;  // premultiplied
};

}  // namespace assetgen
