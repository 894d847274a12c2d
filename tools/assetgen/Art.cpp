/*
 * Draws flat cartoon parts (buttons with symbols, patterned papers, kites, a pointing hand, trees,
 * clouds, birds, dots and labels) onto a Canvas. The recipes place their shapes largely as
 * fractions of the size passed in and paint them back to front, so the order of the fill calls is
 * part of the picture. Outlined parts go through inked, and both kinds of button finish by calling
 * symbol. Nothing is kept between calls except constant colours, and random scatter comes from
 * seeds derived from the arguments, so repeating a call repeats its layout.
 */
#include "Art.h"

#include <cmath>

namespace assetgen::art {

// These get external linkage from the extern declarations in the header. Their values come from
// calls to rgb, which is not constexpr, so a global initialiser in another source file must not
// count on them being filled in yet.
const RGBA kInk = rgb(70, 45, 30), kWhite = rgb(255, 255, 255), kShadow = rgb(0, 0, 0, 70),
           kGreen = rgb(76, 175, 80), kBlue = rgb(52, 140, 220), kRed = rgb(230, 70, 60),
           kYellow = rgb(255, 205, 50), kOrange = rgb(250, 150, 40), kPurple = rgb(150, 90, 200),
           kBrown = rgb(140, 90, 50), kWood = rgb(205, 150, 95), kCream = rgb(255, 244, 220),
           kSky = rgb(140, 205, 250), kGrass = rgb(120, 195, 80);

namespace {
constexpr double kPi = 3.14159265358979323846;
// Soft step from 0 at e0 to 1 at e1, flat at both ends, used to antialias the paper patterns. The
// two edges must differ because their difference is the divisor. For smooth(6, 7.5, 6.75), t is
// 0.5 and the result is 0.25 * 2 = 0.5.
double smooth(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}
}  // namespace

void inked(Canvas& cv, const Shape& s, const Paint& fill, double outline, RGBA ink) {
    Mask m = Mask::of(s, cv.width(), cv.height());
    // The ink is a grown copy of the whole silhouette laid under the fill, so it must be painted
    // first; the fill then covers all but the rim. The outline therefore extends outwards and the
    // shape keeps its full size. The width is rounded to whole pixels, and zero or less skips the
    // ink.
    if (outline > 0) cv.fillMask(m.dilated(int(std::lround(outline))), ink);
    cv.fillMask(m, fill);
}

void slash(Canvas& cv, P c, double size) {
    std::vector<P> l = {{c.x - size * 0.42, c.y - size * 0.42},
                        {c.x + size * 0.42, c.y + size * 0.42}};
    // The same path is stroked twice, wide white and then narrower red, which leaves a white
    // border all round, including the caps. At size 100 the bars are 16 and 10 wide, so 3 pixels
    // of white show on each side.
    cv.fill(stroke(l, size * 0.16), kWhite);
    cv.fill(stroke(l, size * 0.10), kRed);
}

void symbol(Canvas& cv, Symbol s, P c, double z, RGBA col) {
    // Positions are multiples of the half size h, while stroke widths are multiples of the full
    // size z. Y grows downwards, so a negative y offset is up.
    double h = z / 2;
    // Each call is a separate fill, so with a translucent colour the places where the strokes of a
    // symbol overlap come out denser.
    auto line = [&](std::vector<P> pts, double w) { cv.fill(stroke(pts, w), col); };
    switch (s) {
        case Symbol::None:
            break;
        case Symbol::Play:
            cv.fill(Shape{}.add(polygon({{c.x - h * 0.55, c.y - h * 0.75},
                                         {c.x + h * 0.85, c.y},
                                         {c.x - h * 0.55, c.y + h * 0.75}})),
                    col);
            break;
        case Symbol::Music:
            cv.fill(ellipse({c.x - h * 0.45, c.y + h * 0.55}, h * 0.32, h * 0.24, -20), col);
            cv.fill(ellipse({c.x + h * 0.5, c.y + h * 0.4}, h * 0.32, h * 0.24, -20), col);
            // The stems stand just inside the right edge of each note head: the left head ends at
            // about -0.45h + 0.32h = -0.13h and its stem is at -0.17h. Move a head and its stem
            // together.
            line({{c.x - h * 0.17, c.y + h * 0.5}, {c.x - h * 0.17, c.y - h * 0.7}}, z * 0.08);
            line({{c.x + h * 0.78, c.y + h * 0.35}, {c.x + h * 0.78, c.y - h * 0.85}}, z * 0.08);
            line({{c.x - h * 0.17, c.y - h * 0.7}, {c.x + h * 0.78, c.y - h * 0.85}}, z * 0.14);
            break;
        case Symbol::Mic:
            cv.fill(roundRect(c.x - h * 0.28, c.y - h * 0.8, h * 0.56, h * 1.0, h * 0.28), col);
            // Angles run clockwise on screen, so 0 to 180 passes through the bottom and makes a
            // cradle under the capsule. Its lowest point is c.y - 0.1h + 0.5h = c.y + 0.4h, which
            // is where the stem on the next line starts.
            line(arcPoints({c.x, c.y - h * 0.1}, h * 0.5, h * 0.5, 0, 180, 20), z * 0.07);
            line({{c.x, c.y + h * 0.4}, {c.x, c.y + h * 0.75}}, z * 0.07);
            line({{c.x - h * 0.35, c.y + h * 0.75}, {c.x + h * 0.35, c.y + h * 0.75}}, z * 0.07);
            break;
        case Symbol::Globe:
            line(arcPoints(c, h * 0.8, h * 0.8, 0, 360, 40), z * 0.07);
            line(arcPoints(c, h * 0.35, h * 0.8, 0, 360, 40), z * 0.06);
            line({{c.x - h * 0.8, c.y}, {c.x + h * 0.8, c.y}}, z * 0.06);
            // The two curved parallels are parts of ellipses centred outside the middle of the
            // globe. This one passes through 270 degrees, its top, at c.y + 0.4h; the next mirrors
            // it and dips to c.y - 0.4h.
            line(arcPoints({c.x, c.y + h * 0.9}, h * 0.7, h * 0.5, 200, 340, 20), z * 0.05);
            line(arcPoints({c.x, c.y - h * 0.9}, h * 0.7, h * 0.5, 20, 160, 20), z * 0.05);
            break;
        case Symbol::Gear: {
            // The disc of 0.66h is slightly larger than the star's inner radius of 0.62h, so it
            // rounds off the valleys and leaves eight short teeth. Both contours share one
            // orientation and merge into a single body.
            Shape g = star(c, h * 0.85, h * 0.62, 8);
            g.add(circle(c, h * 0.66));
            Mask m = Mask::of(g, cv.width(), cv.height());
            // The hole is cut from the mask before anything is painted, so the background already
            // on the canvas shows through it.
            m.subtract(Mask::of(circle(c, h * 0.28), cv.width(), cv.height()));
            cv.fillMask(m, col);
            break;
        }
        case Symbol::Speaker:
            cv.fill(Shape{}.add(polygon({{c.x - h * 0.75, c.y - h * 0.25},
                                         {c.x - h * 0.35, c.y - h * 0.25},
                                         {c.x + h * 0.1, c.y - h * 0.7},
                                         {c.x + h * 0.1, c.y + h * 0.7},
                                         {c.x - h * 0.35, c.y + h * 0.25},
                                         {c.x - h * 0.75, c.y + h * 0.25}})),
                    col);
            line(arcPoints({c.x + h * 0.1, c.y}, h * 0.35, h * 0.35, -50, 50, 12), z * 0.07);
            line(arcPoints({c.x + h * 0.1, c.y}, h * 0.65, h * 0.65, -50, 50, 16), z * 0.07);
            break;
        case Symbol::Share:
            // The links come first and the three discs are centred on the same points, so each
            // disc covers a joint or an end of the line.
            line({{c.x + h * 0.5, c.y - h * 0.55},
                  {c.x - h * 0.45, c.y},
                  {c.x + h * 0.5, c.y + h * 0.55}},
                 z * 0.08);
            cv.fill(circle({c.x + h * 0.5, c.y - h * 0.55}, h * 0.24), col);
            cv.fill(circle({c.x - h * 0.45, c.y}, h * 0.24), col);
            cv.fill(circle({c.x + h * 0.5, c.y + h * 0.55}, h * 0.24), col);
            break;
        case Symbol::Map:  // a little house: back to the map of levels
            cv.fill(Shape{}.add(polygon({{c.x - h * 0.8, c.y - h * 0.05},
                                         {c.x, c.y - h * 0.8},
                                         {c.x + h * 0.8, c.y - h * 0.05}})),
                    col);
            cv.fill(rect(c.x - h * 0.55, c.y - h * 0.1, h * 1.1, h * 0.85), col);
            break;
        case Symbol::Back:
        case Symbol::Next: {
            // d mirrors the arrow about c.x: the tip is at c.x + 0.8h for Next and c.x - 0.8h for
            // Back. Mirroring reverses the order of the vertices, which polygon evens out.
            double d = s == Symbol::Next ? 1 : -1;
            cv.fill(Shape{}.add(polygon({{c.x + d * h * 0.8, c.y},
                                         {c.x + d * h * 0.05, c.y - h * 0.7},
                                         {c.x + d * h * 0.05, c.y - h * 0.3},
                                         {c.x - d * h * 0.75, c.y - h * 0.3},
                                         {c.x - d * h * 0.75, c.y + h * 0.3},
                                         {c.x + d * h * 0.05, c.y + h * 0.3},
                                         {c.x + d * h * 0.05, c.y + h * 0.7}})),
                    col);
            break;
        }
        case Symbol::Up:
        case Symbol::Down: {
            // d flips the triangle about c.y. For Down the flat side is at c.y - 0.4h and the
            // point at c.y + 0.5h; for Up the signs swap.
            double d = s == Symbol::Down ? 1 : -1;
            cv.fill(Shape{}.add(polygon({{c.x - h * 0.8, c.y - d * h * 0.4},
                                         {c.x + h * 0.8, c.y - d * h * 0.4},
                                         {c.x, c.y + d * h * 0.5}})),
                    col);
            break;
        }
        case Symbol::Close:
            line({{c.x - h * 0.5, c.y - h * 0.5}, {c.x + h * 0.5, c.y + h * 0.5}}, z * 0.16);
            line({{c.x + h * 0.5, c.y - h * 0.5}, {c.x - h * 0.5, c.y + h * 0.5}}, z * 0.16);
            break;
        case Symbol::Check:
            line({{c.x - h * 0.5, c.y},
                  {c.x - h * 0.1, c.y + h * 0.4},
                  {c.x + h * 0.55, c.y - h * 0.45}},
                 z * 0.16);
            break;
        case Symbol::Camera: {
            Mask m = Mask::of(roundRect(c.x - h * 0.8, c.y - h * 0.45, h * 1.6, h * 1.05, h * 0.2),
                              cv.width(), cv.height());
            m.unite(Mask::of(roundRect(c.x - h * 0.3, c.y - h * 0.65, h * 0.6, h * 0.3, h * 0.08),
                             cv.width(), cv.height()));
            // The lens opening has to be cut after the two body parts are united, or the union
            // could fill it again. The smaller disc painted afterwards leaves a clear ring 0.36h -
            // 0.22h = 0.14h wide.
            m.subtract(Mask::of(circle({c.x, c.y + h * 0.08}, h * 0.36), cv.width(), cv.height()));
            cv.fillMask(m, col);
            cv.fill(circle({c.x, c.y + h * 0.08}, h * 0.22), col);
            break;
        }
        case Symbol::Brush:
            line({{c.x + h * 0.7, c.y - h * 0.7}, {c.x - h * 0.05, c.y + h * 0.05}}, z * 0.12);
            cv.fill(ellipse({c.x - h * 0.35, c.y + h * 0.35}, h * 0.38, h * 0.22, -45), col);
            break;
        case Symbol::Star:
            cv.fill(star(c, h * 0.9, h * 0.4, 5), col);
            break;
        case Symbol::Retry: {
            // The arc sweeps 280 degrees clockwise, from the upper right through the bottom to the
            // upper left, leaving an 80 degree gap over the top.
            line(arcPoints(c, h * 0.6, h * 0.6, -60, 220, 30), z * 0.13);
            // This repeats the formula for the arc's first point so that the arrowhead sits on its
            // start. A change to the radius or to the start angle of -60 must be made in both
            // places.
            P tip{c.x + h * 0.6 * std::cos(-60 * kPi / 180),
                  c.y + h * 0.6 * std::sin(-60 * kPi / 180)};
            cv.fill(Shape{}.add(polygon({{tip.x - h * 0.35, tip.y - h * 0.15},
                                         {tip.x + h * 0.3, tip.y - h * 0.3},
                                         {tip.x + h * 0.1, tip.y + h * 0.35}})),
                    col);
            break;
        }
        case Symbol::Scissors:
            line(arcPoints({c.x - h * 0.45, c.y + h * 0.45}, h * 0.25, h * 0.25, 0, 360, 20),
                 z * 0.08);
            line(arcPoints({c.x + h * 0.45, c.y + h * 0.45}, h * 0.25, h * 0.25, 0, 360, 20),
                 z * 0.08);
            line({{c.x - h * 0.3, c.y + h * 0.25}, {c.x + h * 0.4, c.y - h * 0.8}}, z * 0.1);
            line({{c.x + h * 0.3, c.y + h * 0.25}, {c.x - h * 0.4, c.y - h * 0.8}}, z * 0.1);
            break;
        case Symbol::Paper:
            cv.fill(Shape{}.add(polygon({{c.x - h * 0.55, c.y - h * 0.75},
                                         {c.x + h * 0.25, c.y - h * 0.75},
                                         {c.x + h * 0.6, c.y - h * 0.4},
                                         {c.x + h * 0.6, c.y + h * 0.75},
                                         {c.x - h * 0.55, c.y + h * 0.75}})),
                    col);
            break;
        case Symbol::Kite:
            cv.fill(Shape{}.add(polygon({{c.x, c.y - h * 0.85},
                                         {c.x + h * 0.55, c.y - h * 0.15},
                                         {c.x, c.y + h * 0.6},
                                         {c.x - h * 0.55, c.y - h * 0.15}})),
                    col);
            line(bezier({c.x, c.y + h * 0.6}, {c.x + h * 0.3, c.y + h * 0.7},
                        {c.x - h * 0.3, c.y + h * 0.8}, {c.x + h * 0.1, c.y + h * 0.95}),
                 z * 0.05);
            break;
        case Symbol::Tail: {
            std::vector<P> t;
            // Samples 25 points down the height, from c.y - 0.85h to c.y + 0.85h, while the sine
            // swings through one and a quarter waves.
            for (int i = 0; i <= 24; ++i) {
                double u = i / 24.0;
                t.push_back(
                    {c.x + std::sin(u * 2.5 * kPi) * h * 0.35, c.y - h * 0.85 + u * h * 1.7});
            }
            line(t, z * 0.05);
            // Bows sit on samples 6, 12 and 18, a quarter, a half and three quarters of the way
            // down. They are taken from the sampled points, so they stay on the string; the step
            // of 6 depends on the 24 intervals above.
            for (int i = 1; i < 4; ++i) {
                P b = t[i * 6];
                cv.fill(Shape{}.add(polygon({{b.x - h * 0.3, b.y - h * 0.16},
                                             {b.x, b.y},
                                             {b.x - h * 0.3, b.y + h * 0.16}})),
                        col);
                cv.fill(Shape{}.add(polygon({{b.x + h * 0.3, b.y - h * 0.16},
                                             {b.x, b.y},
                                             {b.x + h * 0.3, b.y + h * 0.16}})),
                        col);
            }
            break;
        }
        case Symbol::Sticker:
            cv.fill(heart(c, z * 0.8), col);
            break;
    }
}

void roundButton(Canvas& cv, P c, double r, RGBA base, Symbol s, bool off) {
    // Back to front: shadow, ink disc, shaded face, gloss, symbol and, when off, the slash across
    // it all. With r = 50 the face has radius 46 and the ink 49. The ink ring is at least 2 pixels
    // wide, so at r = 20 it reaches 20.4, slightly past r.
    cv.fill(circle({c.x, c.y + r * 0.06}, r * 0.98), kShadow);
    cv.fill(circle(c, r * 0.92 + std::max(2.0, r * 0.06)), kInk);
    cv.fill(circle(c, r * 0.92),
            radial({c.x - r * 0.3, c.y - r * 0.4}, r * 1.4, base.lighter(0.35), base.darker(0.85)));
    cv.fill(ellipse({c.x - r * 0.25, c.y - r * 0.5}, r * 0.45, r * 0.2, -20),
            kWhite.withAlpha(0.35f));
    symbol(cv, s, c, r * 1.1);
    if (off) slash(cv, c, r * 1.3);
}

void squareButton(Canvas& cv, P c, double w, double h, RGBA base, Symbol s) {
    double r = std::min(w, h) * 0.22;
    // The insets leave room for the outline and a strip of shadow. For h = 100, measured from the
    // top, the face spans 3 to 95, its 3 pixel ink 0 to 98 and the shadow 5 to 101, so the shadow
    // shows below the button.
    cv.fill(roundRect(c.x - w / 2 + 2, c.y - h / 2 + 5, w - 4, h - 4, r), kShadow);
    inked(cv, roundRect(c.x - w / 2 + 3, c.y - h / 2 + 3, w - 6, h - 8, r),
          linear({0, c.y - h / 2}, base.lighter(0.3), {0, c.y + h / 2}, base.darker(0.85)), 3);
    symbol(cv, s, c, std::min(w, h) * 0.62);
}

RGBA paperColor(int paper) {
    static const RGBA c[5] = {rgb(232, 72, 72), rgb(60, 130, 220), rgb(80, 175, 90),
                              rgb(250, 200, 50), rgb(160, 95, 205)};
    // Papers are numbered from 1, so 1 takes the first colour and 5 the last; 6 wraps round to the
    // first.
    return c[(paper - 1) % 5];
}

// The returned functions are evaluated at canvas coordinates, so a pattern stays fixed to the
// canvas and does not follow the shape it fills. They hold base by value because the Paint is used
// after this call has ended. The large constants added to x and y keep the fmod arguments positive
// for moderately negative positions.
Paint paperPattern(int paper) {
    RGBA base = paperColor(paper);
    switch (paper) {
        case 1:  // polka dots
            return Paint(PaintFn([base](double x, double y) {
                // Two square grids with a 40 pixel pitch, half a step apart, give staggered dots:
                // one grid has a centre at (20, 20), the other at (0, 0). The distance to the
                // nearer centre decides the colour, white up to 6 pixels and fading out by 7.5.
                double gx = std::fmod(x + 1000, 40.0) - 20, gy = std::fmod(y + 1000, 40.0) - 20;
                double ox = std::fmod(x + 1020, 40.0) - 20, oy = std::fmod(y + 1020, 40.0) - 20;
                double d = std::min(std::hypot(gx, gy), std::hypot(ox, oy));
                return base.mix(kWhite, float(1 - smooth(6, 7.5, d)));
            }));
        case 2:  // diagonal stripes
            return Paint(PaintFn([base](double x, double y) {
                // t is constant along lines where x + y is constant, so the stripes rise to the
                // right. The period of 36 along an axis is about 25 pixels measured across the
                // stripes.
                double t = std::fmod(x + y + 4000, 36.0);
                double v = smooth(0, 1.5, t) * (1 - smooth(12, 13.5, t));
                return base.mix(rgb(190, 225, 255), float(v));
            }));
        case 3:  // gingham
            return Paint(PaintFn([base](double x, double y) {
                // a and b mark alternate 16 pixel columns and rows, and their shares of white add
                // up. Pixel (0, 0) lies in both and gets 0.5, (20, 0) lies in one and gets 0.25,
                // and (20, 20) keeps the plain base colour.
                double a = std::fmod(x + 4000, 32.0) < 16 ? 1 : 0,
                       b = std::fmod(y + 4000, 32.0) < 16 ? 1 : 0;
                return base.mix(kWhite, float(0.25 * a + 0.25 * b));
            }));
        case 4:  // little stars
            return Paint(PaintFn([base](double x, double y) {
                double cx = std::floor(x / 44) * 44 + 22, cy = std::floor(y / 44) * 44 + 22;
                if ((int(cx / 44) + int(cy / 44)) % 2) cx += 0;
                double dx = x - cx, dy = y - cy, r = std::hypot(dx, dy), a = std::atan2(dy, dx);
                // The star's edge is a radius that depends on the angle. Straight up, a is -pi/2,
                // the cosine is 1 and the limit is 9; between the five points it falls to 9 * 0.1
                // = 0.9. The edge is softened by 0.8 pixels either way.
                double lim = 9 * (0.55 + 0.45 * std::cos(5 * (a + kPi / 2)));
                return base.mix(rgb(240, 120, 40), float(1 - smooth(lim - 0.8, lim + 0.8, r)));
            }));
        default:  // chevrons
            return Paint(PaintFn([base](double x, double y) {
                // The absolute value is a triangle wave, 20 at x = 0 and 0 at x = 20, which bends
                // horizontal bands with a period of 30 into zigzags. Paper 5 arrives here, as does
                // a number outside 1 to 4.
                double t = std::fmod(y + std::abs(std::fmod(x + 4000, 40.0) - 20) + 4000, 30.0);
                double v = smooth(0, 1.5, t) * (1 - smooth(9, 10.5, t));
                return base.mix(rgb(255, 190, 235), float(v));
            }));
    }
}

void kiteIcon(Canvas& cv, P c, double w, double h, const Paint& fill, bool sticks) {
    // The side corners lie 12 percent of the height above the centre. For h = 100 the spine runs
    // from -50 to 50 and the cross stick is at -12, giving the short top and long lower part of a
    // kite.
    P top{c.x, c.y - h / 2}, right{c.x + w / 2, c.y - h * 0.12}, bottom{c.x, c.y + h / 2},
        left{c.x - w / 2, c.y - h * 0.12};
    Shape k = Shape{}.add(polygon({top, right, bottom, left}));
    inked(cv, k, fill, std::max(2.0, w * 0.02));
    if (sticks) {
        // The sticks go on after the fill, or the paper would hide them. Their width is held at
        // 1.5 pixels or more, which takes effect below w = 60.
        cv.fill(stroke({top, bottom}, std::max(1.5, w * 0.025)), kBrown);
        cv.fill(stroke({left, right}, std::max(1.5, w * 0.025)), kBrown);
    }
}

void hand(Canvas& cv, P c, double k, bool pressed) {
    // A friendly cartoon hand pointing up and to the left; the fingertip sits at about
    // (c.x - 40k, c.y - 45k).
    RGBA skin = rgb(255, 214, 170), cuff = rgb(80, 160, 230);
    // The parts are laid out upright in local units around (0, 0). Rotation and scaling must come
    // before the move, or they would swing and stretch the position c as well. Negative degrees
    // tilt the finger to the left.
    Affine t = Affine::rotate(-35).then(Affine::scale(k, k)).then(Affine::translate(c.x, c.y));
    auto T = [&](Shape s) { return t.apply(s); };
    // Pressing shifts the hand 6 units along its own downward axis, before the rotation, so it
    // slides along the line of the finger.
    double press = pressed ? 6 : 0;
    Shape palm = roundRect(-26, -5 + press, 52, 52, 18);
    Shape finger = roundRect(-9, -58 + press, 18, 62, 9);
    Shape knuckles;
    for (int i = 0; i < 3; ++i) knuckles.add(roundRect(9 + 0 * i, -8 + press + i * 14, 24, 14, 7));
    Shape thumb = roundRect(-38, 8 + press, 26, 16, 8);
    Shape all = palm;
    // All skin parts are merged into one shape so that the ink follows the common silhouette;
    // inking them one by one would draw lines where finger, palm and thumb meet. The outline is
    // applied after the transform, in pixels, so its width is multiplied by k by hand.
    all.add(finger).add(knuckles).add(thumb);
    inked(cv, T(all), skin, 3 * k);
    inked(cv, T(roundRect(-28, 44 + press, 56, 22, 6)), cuff, 3 * k);
    cv.fill(T(ellipse({0, -50 + press}, 5, 4)), kWhite.withAlpha(0.7f));  // nail
    if (pressed) {
        // The centre of the two rings leaves out the press offset, so it does not move with the
        // hand.
        P tip = t.apply({0, -62});
        cv.fill(stroke(arcPoints(tip, 16 * k, 16 * k, 0, 360, 30), 3 * k), kWhite.withAlpha(0.9f));
        cv.fill(stroke(arcPoints(tip, 26 * k, 26 * k, 0, 360, 36), 2.5 * k),
                kWhite.withAlpha(0.6f));
    }
}

void tree(Canvas& cv, P b, double w, double h, int kind) {
    RGBA trunk = rgb(140, 90, 55), leaf = kind == 1 ? rgb(60, 150, 80) : rgb(90, 180, 70);
    double tw = w * 0.14;
    // b is the foot of the trunk. The trunk is painted first so that the leaves overlap its upper
    // end.
    inked(cv, roundRect(b.x - tw / 2, b.y - h * 0.45, tw, h * 0.45, tw * 0.3), trunk, 3);
    if (kind == 1) {
        Shape s;
        for (int i = 0; i < 3; ++i) {
            // Each tier starts below the tip of the one before it, so the triangles overlap into
            // one outline. For h = 100 the bases are 25, 47 and 69 above the foot and the tips 65,
            // 87 and 109, so the pine ends a little above h.
            double y0 = b.y - h * (0.25 + 0.22 * i), ww = w * (0.5 - 0.12 * i);
            s.add(polygon({{b.x - ww, y0}, {b.x, y0 - h * 0.4}, {b.x + ww, y0}}));
        }
        inked(cv, s, linear({0, b.y - h}, leaf.lighter(0.2), {0, b.y}, leaf.darker(0.8)), 3);
        return;
    }
    Shape s;
    // The crown's height follows h but its radius follows w. A bush has its centre lower and its
    // circles slightly larger, so with similar w and h the leaves reach the ground and cover the
    // trunk.
    double cy = b.y - h * (kind == 2 ? 0.35 : 0.62), r = w * (kind == 2 ? 0.3 : 0.28);
    s.add(circle({b.x, cy - r * 0.5}, r * 1.05));
    s.add(circle({b.x - r * 0.85, cy + r * 0.1}, r * 0.9));
    s.add(circle({b.x + r * 0.85, cy + r * 0.1}, r * 0.9));
    s.add(circle({b.x, cy + r * 0.45}, r * 0.85));
    inked(cv, s, radial({b.x - r * 0.5, cy - r}, r * 2.6, leaf.lighter(0.25), leaf.darker(0.75)),
          3);
    // The seed depends only on the size, so trees of equal w and h carry their six dots in the
    // same places on every run. The pine has already returned and gets none.
    Rng rng(unsigned(w * 7 + h));
    for (int i = 0; i < 6; ++i)
        cv.fill(circle({b.x + rng.range(-r, r), cy + rng.range(-r, r * 0.6)}, r * 0.09),
                rgb(230, 70, 70));
}

void cloud(Canvas& cv, P c, double w, double h, float opacity) {
    Shape s;
    s.add(ellipse({c.x, c.y + h * 0.1}, w * 0.45, h * 0.32));
    s.add(circle({c.x - w * 0.18, c.y - h * 0.05}, h * 0.3));
    s.add(circle({c.x + w * 0.1, c.y - h * 0.15}, h * 0.38));
    s.add(circle({c.x + w * 0.3, c.y + h * 0.05}, h * 0.26));
    // The puffs are combined into one mask and painted once; painted separately with opacity below
    // 1, their overlaps would show as denser patches.
    Mask m = Mask::of(s, cv.width(), cv.height());
    cv.fillMask(m, linear({0, c.y - h / 2}, kWhite, {0, c.y + h / 2}, rgb(220, 235, 250)), opacity);
}

void bird(Canvas& cv, P c, double z, double wing) {
    RGBA body = rgb(70, 90, 160);
    // The minus sign turns wing up into a smaller y. With z = 100 and wing = 1, wy is -45 and the
    // wing tips rise 45 pixels; wing = -1 drops them by as much.
    double wy = -wing * z * 0.45;
    inked(cv, ellipse(c, z * 0.32, z * 0.18), body, 2);
    cv.fill(stroke(quad({c.x - z * 0.05, c.y}, {c.x - z * 0.3, c.y + wy - z * 0.05},
                        {c.x - z * 0.55, c.y + wy}),
                   z * 0.12),
            body.lighter(0.2));
    cv.fill(stroke(quad({c.x + z * 0.05, c.y}, {c.x + z * 0.3, c.y + wy - z * 0.05},
                        {c.x + z * 0.55, c.y + wy}),
                   z * 0.12),
            body.lighter(0.2));
    cv.fill(Shape{}.add(polygon({{c.x + z * 0.3, c.y - z * 0.04},
                                 {c.x + z * 0.45, c.y + z * 0.02},
                                 {c.x + z * 0.3, c.y + z * 0.07}})),
            kOrange);
    cv.fill(circle({c.x + z * 0.2, c.y - z * 0.05}, z * 0.035), kInk);
}

void flowerDots(Canvas& cv, int count, double x0, double y0, double x1, double y1, unsigned seed) {
    Rng r(seed);
    static const RGBA cols[4] = {rgb(255, 255, 255), rgb(255, 220, 60), rgb(250, 120, 160),
                                 rgb(190, 140, 240)};
    Shape s[4];
    for (int i = 0; i < count; ++i)
        s[i % 4].add(circle({r.range(x0, x1), r.range(y0, y1)}, r.range(2, 4)));
    for (int i = 0; i < 4; ++i) cv.fill(s[i], cols[i]);
}

// Packs the look of the text into a TextStyle for drawText. With the defaults in the header the
// text is white with an outline of 3.
void label(Canvas& cv, const std::string& text, P c, double size, double maxWidth, RGBA color,
           int outline) {
    TextStyle st;
    st.size = size;
    st.maxWidth = maxWidth;
    st.color = color;
    st.outline = outline;
    drawText(cv, text, c, st);
}

}  // namespace assetgen::art
