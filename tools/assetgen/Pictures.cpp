/*
 * Builds the table of pictures for the pack: a file name, a pixel size, a description and a
 * function that paints the picture on a Canvas. pictureTable() fills it on its first call by
 * running build() and skeletonParts() and then adding the icons. Nothing is painted at that point;
 * the stored functions run later, so they hold copies of the loop numbers and colours they need.
 * The helpers before build() do the painting that several entries share, mostly in fractions of
 * the canvas or of a given size, so that one drawing serves at several scales.
 */
#include "Pictures.h"

#include <cmath>
#include <cstdio>

#include "Art.h"
#include "IconArt.h"
#include "KiteArt.h"
#include "KiteGeometry.h"

namespace assetgen {
namespace {
using namespace art;
using kiteart::kH;
using kiteart::kW;

// snprintf cuts the text at 127 characters, so a long name would be shortened instead of
// overrunning the buffer. The format must hold as many int conversions as the overload takes.
std::string fmt(const char* f, int a) {
    char b[128];
    std::snprintf(b, sizeof b, f, a);
    return b;
}
std::string fmt(const char* f, int a, int b2) {
    char b[128];
    std::snprintf(b, sizeof b, f, a, b2);
    return b;
}
std::string fmt(const char* f, int a, int b2, int c) {
    char b[128];
    std::snprintf(b, sizeof b, f, a, b2, c);
    return b;
}

// Gathers the entries in call order. Each call stores the painting function without running it, so
// a function that refers to a local of the caller would find it gone later.
struct Builder {
    std::vector<Picture> list;
    void operator()(std::string name, int w, int h, std::string what,
                    std::function<void(Canvas&)> f) {
        list.push_back({std::move(name), w, h, std::move(what), std::move(f)});
    }
};

P mid(const Canvas& cv) {
    return {cv.width() / 2.0, cv.height() / 2.0};
}

// Both ends of the gradient have x 0, so the colour changes from row to row and stays the same
// along a row.
void sky(Canvas& cv, RGBA top, RGBA bottom) {
    cv.fillAll(linear({0, 0}, top, {0, double(cv.height())}, bottom));
}

// Fills from a sine curve down to the bottom edge, so a nearer hill is painted by a later call
// with a larger y. period divides x inside the sine, in radians: 120 makes one wave about 754
// pixels long. The curve is sampled every 8 pixels, so a width that is a multiple of 8 puts the
// last sample exactly on the right edge; 1024 and 2048 both are.
void hills(Canvas& cv, double y, RGBA c, double amp, double period, double phase) {
    Contour k;
    int w = cv.width(), h = cv.height();
    for (int x = 0; x <= w; x += 8)
        k.push_back({double(x), y + amp * std::sin(x / period + phase)});
    k.push_back({double(w), double(h)});
    k.push_back({0, double(h)});
    orientCcw(k);
    cv.fill(Shape{}.add(k), c);
}

// Shadow, rim and face are painted in that order, one over the other. The insets leave a rim 16
// pixels wide on all four sides, for example 22 - 6 on the left and (w - 8) - (w - 24) on the
// right. The face's corner radius is smaller, 25.2 for the default 36, so that its curve follows
// the rim's.
void panel(Canvas& cv, RGBA face, RGBA rim, double r = 36) {
    double w = cv.width(), h = cv.height();
    cv.fill(roundRect(8, 12, w - 16, h - 16, r), kShadow);
    inked(cv, roundRect(6, 6, w - 14, h - 16, r), rim, 4);
    cv.fill(roundRect(22, 22, w - 46, h - 48, r * 0.7), face);
}

void woodTable(Canvas& cv) {
    // The colour is worked out pixel by pixel. Planks are 96 rows high, eight in a window of 768.
    cv.fillAll(Paint(PaintFn([](double x, double y) {
        double plank = std::floor(y / 96);
        // plank * 1.7 shifts the waves from one plank to the next, so the grain does not run on
        // across a seam. The result stays between 0 and 1, and the mix below takes at most 0.35 of
        // it.
        double grain = std::sin(x / 37.0 + plank * 1.7 + std::sin(y / 19.0) * 0.8) * 0.5 + 0.5;
        // Even planks keep the light colour and odd ones take 0.6 of the darker one: row 200 is in
        // plank 2 and light, row 100 in plank 1 and darker.
        RGBA base = rgb(222, 172, 118).mix(rgb(200, 148, 96), float(std::fmod(plank, 2.0) * 0.6));
        RGBA c = base.mix(rgb(185, 130, 80), float(grain * 0.35));
        // The first three rows of a plank replace the grain with the dark seam.
        if (std::fmod(y, 96.0) < 3) c = rgb(160, 110, 70);
        return c;
    })));
}

// Places follow the canvas and sizes follow titleSize. On a 600 x 220 picture with size 110, the
// name is placed at y 79.2 and the subtitle, of size 46.2, at y 176.
void titleText(Canvas& cv, const std::string& sub, double titleSize) {
    TextStyle big;
    big.size = titleSize;
    big.maxWidth = cv.width() - 30;
    big.color = rgb(255, 210, 60);
    big.outline = 6;
    big.outlineColor = rgb(150, 50, 40);
    drawText(cv, "Breezle", {cv.width() / 2.0, cv.height() * 0.36}, big);
    kiteIcon(cv, {cv.width() - 50.0, 50}, 60, 80, paperPattern(1));
    TextStyle small;
    small.size = titleSize * 0.42;
    small.maxWidth = cv.width() - 40;
    small.color = kWhite;
    small.outline = 4;
    small.outlineColor = rgb(40, 90, 160);
    drawText(cv, sub, {cv.width() / 2.0, cv.height() * 0.8}, small);
}

// file becomes part of a picture's name, name is written on the flag card, and sub is the subtitle
// on the title picture.
struct Lang {
    const char* file;
    const char* name;
    const char* sub;
};
// The position in this table is the number in "Language_N.png" and the case number in flag(), so a
// change of order must be made in both places. English comes last, at 10, which flag() handles in
// its default branch.
const Lang kLangs[11] = {
    {"Chinese", "中文", "一起做风筝吧！"},
    {"French", "Français", "Fabriquons un cerf-volant !"},
    {"German", "Deutsch", "Wir bauen einen Drachen!"},
    {"Spanish", "Español", "¡Hagamos una cometa!"},
    {"Russian", "Русский", "Сделаем воздушного змея!"},
    {"Korean", "한국어", "연을 만들어 봐요!"},
    {"Japanese", "日本語", "たこをつくろう！"},
    {"Dutch", "Nederlands", "We maken een vlieger!"},
    {"Arabic", "العربية", "لنصنع طائرة ورقية!"},
    {"Hindi", "हिन्दी", "चलो पतंग बनाएँ!"},
    {"English", "English", "Let's make a kite!"},
};

void flag(Canvas& cv, int n, double x, double y, double w, double h) {
    // Paints stripe i of cnt equal ones, upright or level. The extra half pixel makes neighbours
    // overlap, so that no thin line of the background shows between them when the division is not
    // whole: three stripes across 200 are 66.67 wide. The last stripe reaches half a pixel past
    // the flag for the same reason.
    auto band = [&](int i, int cnt, RGBA c, bool vertical) {
        if (vertical)
            cv.fill(rect(x + w * i / cnt, y, w / cnt + 0.5, h), c);
        else
            cv.fill(rect(x, y + h * i / cnt, w, h / cnt + 0.5), c);
    };
    P c{x + w / 2, y + h / 2};
    switch (n) {
        case 0:
            cv.fill(rect(x, y, w, h), rgb(222, 41, 16));
            cv.fill(star({x + w * 0.2, y + h * 0.3}, h * 0.18, h * 0.07, 5), kYellow);
            // The four small stars step down by 0.12 of the height and alternate between 0.36 and
            // 0.40 of the width.
            for (int i = 0; i < 4; ++i)
                cv.fill(star({x + w * (0.36 + 0.04 * (i % 2)), y + h * (0.12 + 0.12 * i)}, h * 0.05,
                             h * 0.02, 5),
                        kYellow);
            break;
        case 1:
            band(0, 3, rgb(0, 85, 164), true);
            band(1, 3, kWhite, true);
            band(2, 3, rgb(239, 65, 53), true);
            break;
        case 2:
            band(0, 3, rgb(20, 20, 20), false);
            band(1, 3, rgb(221, 0, 0), false);
            band(2, 3, rgb(255, 206, 0), false);
            break;
        case 3:
            // Four equal stripes, of which the middle two have the same colour, make one middle
            // stripe of half the height.
            band(0, 4, rgb(198, 11, 30), false);
            band(1, 4, rgb(255, 196, 0), false);
            band(2, 4, rgb(255, 196, 0), false);
            band(3, 4, rgb(198, 11, 30), false);
            break;
        case 4:
            band(0, 3, kWhite, false);
            band(1, 3, rgb(0, 57, 166), false);
            band(2, 3, rgb(213, 43, 30), false);
            break;
        case 5:
            cv.fill(rect(x, y, w, h), kWhite);
            // The whole disc comes first and a half disc is laid over it, so no gap can open
            // between the two colours.
            cv.fill(circle(c, h * 0.25), rgb(0, 71, 160));
            cv.fill(Shape{}.add(Contour(arcPoints(c, h * 0.25, h * 0.25, 180, 360, 24))),
                    rgb(205, 46, 58));
            break;
        case 6:
            cv.fill(rect(x, y, w, h), kWhite);
            cv.fill(circle(c, h * 0.28), rgb(188, 0, 45));
            break;
        case 7:
            band(0, 3, rgb(174, 28, 40), false);
            band(1, 3, kWhite, false);
            band(2, 3, rgb(33, 70, 139), false);
            break;
        case 8:
            cv.fill(rect(x, y, w, h), rgb(0, 122, 61));
            cv.fill(stroke({{x + w * 0.25, y + h * 0.7}, {x + w * 0.75, y + h * 0.7}}, h * 0.06),
                    kWhite);
            cv.fill(circle({x + w * 0.5, y + h * 0.38}, h * 0.17), kWhite);
            // The crescent is what remains of the white disc after a smaller disc in the field's
            // own green covers part of it. Both greens must stay equal, or the covering disc
            // shows.
            cv.fill(circle({x + w * 0.54, y + h * 0.36}, h * 0.15), rgb(0, 122, 61));
            break;
        case 9:
            band(0, 3, rgb(255, 153, 51), false);
            band(1, 3, kWhite, false);
            band(2, 3, rgb(19, 136, 8), false);
            cv.fill(stroke(arcPoints(c, h * 0.13, h * 0.13, 0, 360, 24), 2.5), rgb(0, 0, 128));
            break;
        default: {
            cv.fill(rect(x, y, w, h), rgb(1, 33, 105));
            // The layers depend on their order: wide white diagonals, narrow red ones on them,
            // then the white cross and the red cross over everything. For a flag of 200 x 100 the
            // white bars are 32 and 28 thick and the red ones 20 and 18, which leaves white edges
            // of 6 and 5.
            Shape diag = stroke({{x, y}, {x + w, y + h}}, h * 0.2);
            diag.add(stroke({{x + w, y}, {x, y + h}}, h * 0.2));
            cv.fill(diag, kWhite);
            Shape d2 = stroke({{x, y}, {x + w, y + h}}, h * 0.07);
            d2.add(stroke({{x + w, y}, {x, y + h}}, h * 0.07));
            cv.fill(d2, rgb(200, 16, 46));
            cv.fill(rect(x + w * 0.42, y, w * 0.16, h), kWhite);
            cv.fill(rect(x, y + h * 0.36, w, h * 0.28), kWhite);
            cv.fill(rect(x + w * 0.45, y, w * 0.1, h), rgb(200, 16, 46));
            cv.fill(rect(x, y + h * 0.41, w, h * 0.18), rgb(200, 16, 46));
        }
    }
}

// Stickers and tails offered in decoration, drawn at any size.
void stickerArt(Canvas& cv, int j, P c, double z) {
    // z is the sticker's nominal size and all offsets are fractions of it, so the choice in the
    // panel (70) and the sticker on the kite (150) are the same drawing. Numbers 1 to 9 have their
    // own case and 10 falls to the default.
    switch (j) {
        case 1:
            inked(cv, star(c, z * 0.48, z * 0.22, 5), kYellow, z * 0.03);
            break;
        case 2:
            inked(cv, heart(c, z * 0.9), rgb(240, 80, 110), z * 0.03);
            break;
        case 3:
            // Twelve rays, 30 degrees apart, run from 0.30 to 0.47 of z. The disc of radius 0.26
            // painted after them leaves a small gap before the rays start.
            for (int i = 0; i < 12; ++i) {
                double a = i * 30 * 3.14159265 / 180;
                cv.fill(stroke({{c.x + std::cos(a) * z * 0.3, c.y + std::sin(a) * z * 0.3},
                                {c.x + std::cos(a) * z * 0.47, c.y + std::sin(a) * z * 0.47}},
                               z * 0.06),
                        kOrange);
            }
            inked(cv, circle(c, z * 0.26), kYellow, z * 0.03);
            break;
        case 4:
            // The petals' centres are about 0.26 z apart and each petal is 0.34 z across, so
            // neighbours overlap and form a closed ring. The yellow middle goes on last and hides
            // where they meet.
            for (int i = 0; i < 5; ++i) {
                double a = i * 72 * 3.14159265 / 180;
                inked(
                    cv,
                    circle({c.x + std::cos(a) * z * 0.22, c.y + std::sin(a) * z * 0.22}, z * 0.17),
                    rgb(250, 130, 190), z * 0.02);
            }
            inked(cv, circle(c, z * 0.13), kYellow, z * 0.02);
            break;
        case 5:
            inked(cv, circle(c, z * 0.45), kYellow, z * 0.03);
            cv.fill(circle({c.x - z * 0.15, c.y - z * 0.1}, z * 0.06), kInk);
            cv.fill(circle({c.x + z * 0.15, c.y - z * 0.1}, z * 0.06), kInk);
            cv.fill(
                stroke(arcPoints({c.x, c.y + z * 0.02}, z * 0.25, z * 0.2, 20, 160, 16), z * 0.05),
                kInk);
            break;
        case 6: {
            // The moon is cut out with masks because the picture is transparent around it; a
            // second disc painted over the first, as on a flag with a plain field, would stay
            // visible here.
            Mask m = Mask::of(circle(c, z * 0.42), cv.width(), cv.height());
            m.subtract(Mask::of(circle({c.x + z * 0.18, c.y - z * 0.12}, z * 0.36), cv.width(),
                                cv.height()));
            // The widened mask is painted under the moon to give it an outline. The width is cut
            // to whole pixels: 2 at size 70 and 4 at size 150. Below a size of about 34 it would
            // become 0 and the outline would vanish.
            cv.fillMask(m.dilated(int(z * 0.03)), kInk);
            cv.fillMask(m, rgb(255, 235, 130));
            break;
        }
        case 7: {
            const RGBA cols[5] = {kRed, kOrange, kYellow, kGreen, kBlue};
            // The radius shrinks by 0.07 z for each band and the stroke is just as wide, so the
            // five bands touch without gaps, from 0.48 z down to 0.20 z.
            for (int i = 0; i < 5; ++i)
                cv.fill(stroke(arcPoints({c.x, c.y + z * 0.25}, z * (0.48 - i * 0.07),
                                         z * (0.48 - i * 0.07), 180, 360, 30),
                               z * 0.07),
                        cols[i]);
            break;
        }
        case 8:
            inked(cv, ellipse(c, z * 0.36, z * 0.22), rgb(80, 170, 240), z * 0.03);
            inked(cv,
                  Shape{}.add(polygon({{c.x + z * 0.3, c.y},
                                       {c.x + z * 0.5, c.y - z * 0.2},
                                       {c.x + z * 0.5, c.y + z * 0.2}})),
                  rgb(80, 170, 240), z * 0.03);
            cv.fill(circle({c.x - z * 0.18, c.y - z * 0.04}, z * 0.05), kInk);
            break;
        case 9:
            inked(cv, ellipse({c.x - z * 0.22, c.y - z * 0.12}, z * 0.22, z * 0.18, -30),
                  rgb(200, 120, 240), z * 0.03);
            inked(cv, ellipse({c.x + z * 0.22, c.y - z * 0.12}, z * 0.22, z * 0.18, 30),
                  rgb(200, 120, 240), z * 0.03);
            inked(cv, ellipse({c.x - z * 0.17, c.y + z * 0.18}, z * 0.15, z * 0.12, 30),
                  rgb(250, 160, 210), z * 0.03);
            inked(cv, ellipse({c.x + z * 0.17, c.y + z * 0.18}, z * 0.15, z * 0.12, -30),
                  rgb(250, 160, 210), z * 0.03);
            cv.fill(roundRect(c.x - z * 0.04, c.y - z * 0.3, z * 0.08, z * 0.6, z * 0.04), kInk);
            break;
        default:
            inked(cv,
                  Shape{}.add(polygon({{c.x, c.y - z * 0.45},
                                       {c.x + z * 0.35, c.y},
                                       {c.x, c.y + z * 0.45},
                                       {c.x - z * 0.35, c.y}})),
                  rgb(120, 220, 200), z * 0.03);
            cv.fill(circle(c, z * 0.12), kWhite);
    }
}

RGBA tailColor(int j) {
    static const RGBA c[10] = {rgb(230, 70, 60),   rgb(60, 130, 220), rgb(80, 175, 90),
                               rgb(250, 200, 50),  rgb(160, 95, 205), rgb(250, 140, 40),
                               rgb(240, 100, 170), rgb(40, 180, 190), rgb(120, 120, 230),
                               rgb(200, 60, 90)};
    // Wraps around because tailArt() asks for j + 3: tail 8 asks for colour 11 and gets the first
    // one again. j must be at least 1.
    return c[(j - 1) % 10];
}

// Draws a swaying string with four ornaments on it. top is where the string is tied, len how far
// it hangs down, and z scales the sway and the ornaments separately from the length.
void tailArt(Canvas& cv, int j, P top, double len, double z) {
    std::vector<P> line;
    // The sway is multiplied by u, so it is nothing at the knot and largest at the free end.
    // Adding j to the angle gives each tail a different swing.
    for (int i = 0; i <= 40; ++i) {
        double u = i / 40.0;
        line.push_back(
            {top.x + std::sin(u * 3.3 * 3.14159265 + j) * z * 0.25 * u, top.y + u * len});
    }
    // The string is never thinner than 2 pixels: in the panel, z = 50 would give 1.75.
    cv.fill(stroke(line, std::max(2.0, z * 0.035)), kInk);
    // The ornaments sit on points 9, 18, 27 and 36 of the 41 on the string, so they follow its
    // sway. Their colours alternate between the tail's own and the one three places further on.
    for (int i = 1; i <= 4; ++i) {
        P b = line[i * 9];
        RGBA col = i % 2 ? tailColor(j) : tailColor(j + 3);
        double w = z * 0.22, h = z * 0.12;
        // Tails 3, 6 and 9 carry round beads. The others carry bows made of two triangles whose
        // points meet on the string.
        if (j % 3 == 0) {
            inked(cv, circle(b, h * 0.9), col, 2);
        } else {
            inked(cv, Shape{}.add(polygon({{b.x - w, b.y - h}, {b.x, b.y}, {b.x - w, b.y + h}})),
                  col, 2);
            inked(cv, Shape{}.add(polygon({{b.x + w, b.y - h}, {b.x, b.y}, {b.x + w, b.y + h}})),
                  col, 2);
        }
    }
}

// j must be 1 to 10, as there is no wrap here. The first entry is white and belongs to the
// eraser's number, for which paintBlob() returns before it asks for a colour.
RGBA colourChoice(int j) {
    static const RGBA c[10] = {rgb(255, 255, 255), rgb(107, 47, 187), rgb(185, 48, 74),
                               rgb(132, 70, 26),   rgb(169, 181, 51), rgb(187, 115, 35),
                               rgb(47, 47, 184),   rgb(26, 130, 37),  rgb(185, 43, 43),
                               rgb(167, 36, 185)};
    return c[j - 1];
}

void paintBlob(Canvas& cv, int j, P c, double z) {
    if (j == 1) {  // the eraser
        // The eraser is built around (0, 0), turned there and then moved. With the move first, the
        // turn would swing it around the picture's corner.
        Affine a = Affine::rotate(-25).then(Affine::translate(c.x, c.y));
        inked(cv, a.apply(roundRect(-z * 0.4, -z * 0.2, z * 0.8, z * 0.4, z * 0.08)),
              rgb(250, 150, 170), 3);
        cv.fill(a.apply(rect(z * 0.05, -z * 0.2, z * 0.35, z * 0.4)), rgb(90, 140, 230));
        return;
    }
    // The splash is one large circle with two smaller ones joined to it in a single shape, so the
    // fill and the ink treat it as one figure.
    Shape s = circle(c, z * 0.32);
    s.add(circle({c.x + z * 0.22, c.y + z * 0.12}, z * 0.16));
    s.add(circle({c.x - z * 0.2, c.y + z * 0.18}, z * 0.13));
    inked(cv, s, colourChoice(j), 3);
    cv.fill(ellipse({c.x - z * 0.1, c.y - z * 0.12}, z * 0.1, z * 0.06, -30),
            kWhite.withAlpha(0.6f));
}

void helpPicture(Canvas& cv, int n) {
    panel(cv, rgb(215, 238, 255), rgb(255, 255, 255), 20);
    P c = mid(cv);
    double w = cv.width(), h = cv.height();
    // The shaft ends at b and the head reaches 16 pixels past it. For an arrow pointing right with
    // b at (100, 50), the tip is at (116, 50) and the back corners are near (90.6, 37.1) and
    // (90.6, 62.9), so the shaft's end is hidden inside the head.
    auto arrow = [&](P a, P b, RGBA col) {
        cv.fill(stroke({a, b}, 8), col);
        double ang = std::atan2(b.y - a.y, b.x - a.x);
        cv.fill(Shape{}.add(
                    polygon({{b.x + std::cos(ang) * 16, b.y + std::sin(ang) * 16},
                             {b.x + std::cos(ang + 2.2) * 16, b.y + std::sin(ang + 2.2) * 16},
                             {b.x + std::cos(ang - 2.2) * 16, b.y + std::sin(ang - 2.2) * 16}})),
                col);
    };
    switch (n) {
        case 1:  // swipe down: the kite climbs
            kiteIcon(cv, {w * 0.68, h * 0.3}, 60, 75, paperPattern(1));
            // The string starts 37 pixels below the kite's middle, about half of its height of 75,
            // so it hangs from the bottom corner.
            cv.fill(stroke({{w * 0.68, h * 0.3 + 37}, {w * 0.68, h * 0.9}}, 2), kInk);
            arrow({w * 0.68 - 50, h * 0.55}, {w * 0.68 - 50, h * 0.2}, kGreen);
            arrow({w * 0.25, h * 0.3}, {w * 0.25, h * 0.65}, kOrange);
            hand(cv, {w * 0.28, h * 0.78}, 0.55, false);
            break;
        case 2:  // swipe sideways: the kite follows
            kiteIcon(cv, {c.x, h * 0.35}, 60, 75, paperPattern(2));
            cv.fill(stroke({{c.x, h * 0.35 + 37}, {c.x, h * 0.9}}, 2), kInk);
            arrow({c.x - 40, h * 0.35}, {c.x - 100, h * 0.35}, kGreen);
            arrow({c.x + 40, h * 0.35}, {c.x + 100, h * 0.35}, kGreen);
            hand(cv, {c.x + 20, h * 0.75}, 0.55, false);
            break;
        case 3:  // steer across a string: that kite is cut
            // The two strings cross at about 0.50 of the width and 0.54 of the height, and the
            // scissors are placed just below that point. The default case draws the same strings,
            // so the two pictures differ in the papers and the marks alone.
            cv.fill(stroke({{w * 0.2, h * 0.9}, {w * 0.75, h * 0.25}}, 3), kInk);
            cv.fill(stroke({{w * 0.8, h * 0.9}, {w * 0.3, h * 0.3}}, 3), kInk);
            kiteIcon(cv, {w * 0.75, h * 0.25}, 50, 62, paperPattern(1));
            kiteIcon(cv, {w * 0.3, h * 0.3}, 50, 62, paperPattern(2));
            symbol(cv, Symbol::Scissors, {c.x, h * 0.62}, 60, kRed);
            symbol(cv, Symbol::Check, {w * 0.85, h * 0.75}, 60, kGreen);
            break;
        default:  // keep still while strings cross: your kite is cut
            cv.fill(stroke({{w * 0.2, h * 0.9}, {w * 0.75, h * 0.25}}, 3), kInk);
            cv.fill(stroke({{w * 0.8, h * 0.9}, {w * 0.3, h * 0.3}}, 3), kInk);
            kiteIcon(cv, {w * 0.75, h * 0.25}, 50, 62, paperPattern(3));
            kiteIcon(cv, {w * 0.3, h * 0.3}, 50, 62, paperPattern(1));
            symbol(cv, Symbol::Close, {w * 0.85, h * 0.75}, 60, kRed);
    }
    label(cv, std::to_string(n), {30, 30}, 30, 40, kWhite, 3);
}

// n must be 1 to 3, since it picks the colours without a check. All places and sizes are fractions
// of the canvas.
void skyBackground(Canvas& cv, int n) {
    static const RGBA tops[3] = {rgb(90, 170, 245), rgb(250, 150, 90), rgb(60, 70, 150)};
    static const RGBA bottoms[3] = {rgb(200, 235, 255), rgb(255, 220, 150), rgb(220, 140, 170)};
    sky(cv, tops[n - 1], bottoms[n - 1]);
    double w = cv.width(), h = cv.height();
    if (n == 1) cv.fill(circle({w * 0.85, h * 0.18}, h * 0.08), rgb(255, 230, 90));
    if (n == 2) cv.fill(circle({w * 0.2, h * 0.72}, h * 0.12), rgb(255, 200, 80));
    if (n == 3) {
        // The seed is fixed, so the stars of the evening sky stand in the same places in the full
        // picture and in its small copy in the sky chooser. They go on before the clouds and
        // hills, which may cover them.
        Rng r(3);
        for (int i = 0; i < 40; ++i)
            cv.fill(star({r.range(0, w), r.range(0, h * 0.6)}, h * 0.008, h * 0.003, 5), kWhite);
        cv.fill(circle({w * 0.8, h * 0.2}, h * 0.06), rgb(250, 250, 220));
    }
    cloud(cv, {w * 0.3, h * 0.25}, w * 0.25, h * 0.14, 0.9f);
    cloud(cv, {w * 0.65, h * 0.4}, w * 0.2, h * 0.1, 0.8f);
    // The evening sky gets darker hills; the other two pass a factor of 1.
    hills(cv, h * 0.88, rgb(110, 180, 90).darker(n == 3 ? 0.6f : 1.f), h * 0.02, w * 0.1, 0);
    hills(cv, h * 0.93, rgb(90, 160, 70).darker(n == 3 ? 0.6f : 1.f), h * 0.015, w * 0.07, 2);
}

void parkPiece(Canvas& cv, int n) {
    // Park ground: transparent sky above, hills and lawn below, a path along the bottom. The
    // pieces stand side by side (the last one three times), so the hills repeat a whole number
    // of times across a piece and meet at every edge.
    double w = cv.width(), h = cv.height();
    const double turn = 2 * 3.14159265358979;
    // With this period the sine runs through exactly three turns over the width, so it has the
    // same height at x 0 and at x w. The second row of hills makes five turns. Another phase would
    // still fit at the joins, but a count that is not whole would leave a step there.
    hills(cv, h * 0.25, rgb(150, 210, 120), h * 0.03, w / (3 * turn), 0);
    hills(cv, h * 0.36, rgb(120, 195, 90), h * 0.02, w / (5 * turn), 0);
    cv.fill(rect(0, h * 0.7, w, h * 0.12), rgb(230, 200, 150));
    cv.fill(rect(0, h * 0.7, w, 6), rgb(200, 165, 115));
    cv.fill(rect(0, h * 0.82 - 6, w, 6), rgb(200, 165, 115));
    // The flowers are scattered in two bands, one above the path and one below it, so that none
    // grows on the path. The seeds depend on n, which gives the three pieces different meadows
    // that are the same on each run.
    flowerDots(cv, 500, 0, h * 0.4, w, h * 0.68, unsigned(n * 11));
    flowerDots(cv, 300, 0, h * 0.84, w, h, unsigned(n * 13));
    // The pond is in the middle piece alone and spans 0.48 to 0.72 of the width. It stays away
    // from the edges, where it would be cut off at the join with the next piece.
    if (n == 2) {
        cv.fill(ellipse({w * 0.6, h * 0.55}, w * 0.12, h * 0.05), rgb(90, 170, 230));
        cv.fill(ellipse({w * 0.6, h * 0.55}, w * 0.1, h * 0.035), rgb(130, 200, 245));
    }
}

// The sticks table's decorations, each inside the part of its picture that is on the screen.
void crayon(Canvas& cv, double x, double y, double len, RGBA c) {
    // x and y are the top left corner of the barrel, and the tip reaches 14 pixels further left.
    // The tip overlaps the barrel by one pixel so that no gap shows between them.
    inked(cv, Shape{}.add(polygon({{x - 14, y + 6}, {x + 1, y}, {x + 1, y + 12}})), c.darker(0.8f),
          2);
    inked(cv, roundRect(x, y, len, 12, 2), c, 2);
    cv.fill(rect(x + len * 0.3, y + 2, len * 0.4, 8), c.lighter(0.35f));
}
// The tube is described around its own middle, with the cap above it at -32 to -22 and the fold at
// the bottom. The caller's transform turns it and puts it in place.
void paintTube(Canvas& cv, const Affine& a, RGBA paint) {
    inked(cv, a.apply(roundRect(-8, -22, 16, 44, 4)), rgb(235, 235, 240), 2);
    cv.fill(a.apply(rect(-6, -10, 12, 16)), paint);
    inked(cv, a.apply(rect(-5, -32, 10, 10)), paint.darker(0.7f), 2);
    inked(cv, a.apply(rect(-9, 20, 18, 4)), rgb(200, 200, 205), 1.5);
}
void tableDecoration(Canvas& cv, int i) {
    // The coordinates are fixed pixels for the picture sizes listed in build(): 200 x 300 for
    // number 5 and 140 x 140 for the others. A change of size there needs new coordinates here.
    switch (i) {
        case 1:  // the top half shows: crayons lying below the dish
            crayon(cv, 20, 30, 96, kRed);
            crayon(cv, 12, 43, 100, kBlue);
            crayon(cv, 28, 56, 92, kYellow);
            break;
        case 2:  // the top-left quarter shows
            paintTube(cv, Affine::rotate(90).then(Affine::translate(34, 58)), kGreen);
            paintTube(cv, Affine::translate(60, 32), kRed);
            break;
        case 3:
            inked(cv, circle({70, 70}, 52), rgb(250, 245, 220), 3);
            inked(cv, circle({70, 70}, 24), kWood, 3);
            break;
        case 4:
            inked(cv, roundRect(20, 30, 100, 30, 10), kRed, 3);
            inked(cv, roundRect(20, 80, 100, 30, 10), kBlue, 3);
            break;
        case 5:  // the right half shows, below the gear
            cv.fill(roundRect(114, 120, 80, 166, 6), kShadow);
            inked(cv, roundRect(110, 116, 80, 166, 6), rgb(250, 240, 200), 3);
            // Nine ruled lines, 15 rows apart, and eight binding rings, 19 rows apart, both fit
            // between the notebook's top at 116 and its bottom at 282.
            for (int k = 0; k < 9; ++k)
                cv.fill(rect(128, 142.0 + k * 15, 54, 2), rgb(150, 190, 230));
            for (int k = 0; k < 8; ++k)
                cv.fill(stroke(arcPoints({112, 132.0 + k * 19}, 7, 5, 0, 360, 16), 2.5, true),
                        rgb(120, 120, 130));
            break;
        default:  // the top 83 rows show, left of the fourth
            // The eraser ends at row 72, which leaves room for its ink above row 83.
            inked(cv, roundRect(16, 14, 36, 58, 8), rgb(250, 150, 170), 3);
            cv.fill(rect(17.5, 42, 33, 28), rgb(90, 140, 230));
    }
}

// Records the scene pictures, grouped by the screen that shows them. Within a picture, later calls
// paint over earlier ones, so backgrounds and shadows come first. The loops run while the table is
// being built, but their drawing functions run later and therefore capture the loop numbers by
// value.
void build(Builder& add) {
    // ---------- splash and main menu ----------
    add("splash_quenda.png", kW, kH, "splash: kite over hills and the game name", [](Canvas& cv) {
        sky(cv, rgb(110, 190, 250), rgb(220, 245, 255));
        hills(cv, 600, kGrass, 20, 120, 0);
        kiteIcon(cv, {700, 260}, 200, 250, paperPattern(1));
        // The string starts at (700, 385), the bottom corner of a kite 250 tall centred on y 260.
        cv.fill(stroke(bezier({700, 385}, {640, 480}, {560, 520}, {470, 600}), 3), kInk);
        TextStyle st;
        st.size = 110;
        st.color = rgb(255, 210, 60);
        st.outline = 7;
        st.outlineColor = rgb(150, 50, 40);
        drawText(cv, "Breezle", {360, 300}, st);
    });
    add("MAIN_bg.png", kW, kH, "menu sky with far hills", [](Canvas& cv) {
        sky(cv, rgb(100, 185, 250), rgb(215, 242, 255));
        cv.fill(circle({870, 120}, 60), rgb(255, 240, 150, 120));
        hills(cv, 470, rgb(160, 215, 130), 25, 140, 1);
        hills(cv, 540, rgb(130, 200, 100), 18, 90, 3);
    });
    add("MAIN_bg2.png", kW, 840, "menu foreground lawn (top strip shows)", [](Canvas& cv) {
        // The lawn's edge waves between rows 6 and 26 and is filled down to row 840. The flowers
        // are limited to rows 30 to 140 because they would not be seen further down.
        hills(cv, 16, rgb(90, 170, 70), 10, 60, 0);
        flowerDots(cv, 300, 0, 30, 1024, 140, 5);
    });
    add("Phase4_cloud.png", 400, 200, "cloud", [](Canvas& cv) { cloud(cv, mid(cv), 380, 190); });
    // Nine equal steps through one full wing beat: frame 1 has the wings at 1, frame 5 at cos(160)
    // = -0.94. Frame 9 stops one step short of the start, so playing frame 1 after it loops
    // without showing a position twice.
    for (int i = 1; i <= 9; ++i)
        add(fmt("MAIN_mapBird%02d.png", i), 80, 60, fmt("bird, flap frame %d", i), [i](Canvas& cv) {
            bird(cv, {40, 30}, 70, std::cos((i - 1) / 9.0 * 2 * 3.14159265));
        });
    add("MainScreen_tree1.png", 260, 360, "round tree (base at bottom)", [](Canvas& cv) {
        tree(cv, {130, 358}, 250, 350, 0);
    });
    add("MainScreen_tree2.png", 300, 420, "pine tree (base at bottom)", [](Canvas& cv) {
        tree(cv, {150, 418}, 290, 410, 1);
    });
    add("MainScreen_tree3.png", 360, 520, "big round tree (base at bottom)", [](Canvas& cv) {
        tree(cv, {180, 518}, 350, 510, 0);
    });
    add("MAIN_Title_1.png", 560, 150, "title: Breezle", [](Canvas& cv) {
        TextStyle st;
        st.size = 120;
        st.maxWidth = 540;
        st.color = rgb(255, 210, 60);
        st.outline = 7;
        st.outlineColor = rgb(150, 50, 40);
        drawText(cv, "Breezle", mid(cv), st);
    });
    add("MAIN_Title_2.png", 520, 80, "subtitle: Let's make a kite!", [](Canvas& cv) {
        TextStyle st;
        st.size = 50;
        st.maxWidth = 500;
        st.color = kWhite;
        st.outline = 5;
        st.outlineColor = rgb(40, 90, 160);
        drawText(cv, "Let's make a kite!", mid(cv), st);
    });
    for (const Lang& l : kLangs) {
        // English gets no "Title_" picture, because MAIN_Title_1.png and MAIN_Title_2.png already
        // hold the name and the English subtitle.
        if (std::string(l.file) == "English") continue;
        // The subtitle is copied into a string that the drawing function then keeps for itself.
        std::string sub = l.sub;
        add(std::string("Title_") + l.file + ".png", 600, 220,
            std::string("title with ") + l.file + " subtitle",
            [sub](Canvas& cv) { titleText(cv, sub, 110); });
    }
    add("MAIN_play_shadow.png", 200, 40, "soft ground shadow",
        [](Canvas& cv) { cv.fill(ellipse(mid(cv), 96, 16), rgb(0, 0, 0, 60)); });
    add("MAIN_shop_shaodw.png", 120, 30, "small ground shadow",
        [](Canvas& cv) { cv.fill(ellipse(mid(cv), 56, 12), rgb(0, 0, 0, 60)); });
    add("MAIN_play.png", 180, 180, "big green play button",
        [](Canvas& cv) { roundButton(cv, mid(cv), 86, kGreen, Symbol::Play); });
    // The on and off pictures of a switch have the same canvas and button radius, so changing one
    // for the other does not move the button. The off picture is grey and passes true for the
    // crossing line.
    add("MAIN_soundon.png", 110, 110, "music button, on",
        [](Canvas& cv) { roundButton(cv, mid(cv), 52, kBlue, Symbol::Music); });
    add("MAIN_soundof.png", 110, 110, "music button, off (crossed)",
        [](Canvas& cv) { roundButton(cv, mid(cv), 52, rgb(150, 150, 160), Symbol::Music, true); });
    add("MAIN_multi.png", 96, 96, "language button (globe)",
        [](Canvas& cv) { roundButton(cv, mid(cv), 45, kPurple, Symbol::Globe); });
    add("MAIN_micon.png", 96, 96, "voice button, on",
        [](Canvas& cv) { roundButton(cv, mid(cv), 45, kOrange, Symbol::Mic); });
    add("MAIN_micof.png", 96, 96, "voice button, off (crossed)",
        [](Canvas& cv) { roundButton(cv, mid(cv), 45, rgb(150, 150, 160), Symbol::Mic, true); });

    // ---------- level map ----------
    add("Level_BG.png", kW, kH, "park map: lawn, paths, pond", [](Canvas& cv) {
        cv.fillAll(linear({0, 0}, rgb(150, 215, 110), {0, 768}, rgb(110, 190, 85)));
        // Both paths are put into one shape, so their crossing is filled once. They start and end
        // 20 or more pixels outside the picture, which keeps the ends of the strokes out of sight.
        Shape paths = stroke(bezier({-20, 300}, {300, 420}, {500, 200}, {1040, 560}), 46);
        paths.add(stroke(bezier({240, 800}, {300, 500}, {560, 500}, {620, -20}), 40));
        cv.fill(paths, rgb(235, 210, 160));
        cv.fill(ellipse({130, 640}, 110, 60), rgb(90, 170, 230));
        cv.fill(ellipse({130, 640}, 92, 46), rgb(130, 200, 245));
        flowerDots(cv, 700, 0, 0, 1024, 768, 9);
    });
    add("Level_screen_Tag_btn.png", 56, 72, "number pin (label sits in the circle)",
        [](Canvas& cv) {
            inked(cv,
                  Shape{}.add(polygon({{12, 30}, {44, 30}, {28, 70}})).add(circle({28, 24}, 22)),
                  kRed, 3);
            // The white disc has radius 15 inside a red head of radius 22, which leaves a red ring
            // of 7 pixels around the number.
            cv.fill(circle({28, 24}, 15), kWhite);
        });
    add("Level_CAR.png", 120, 70, "little red car", [](Canvas& cv) {
        // Body and cabin are joined into one shape first, so they are inked as a single outline;
        // the windows and wheels go on top.
        inked(cv, roundRect(6, 26, 108, 28, 10).add(roundRect(30, 8, 56, 30, 10)), kRed, 3);
        cv.fill(roundRect(38, 14, 18, 16, 4), rgb(200, 235, 255));
        cv.fill(roundRect(62, 14, 18, 16, 4), rgb(200, 235, 255));
        inked(cv, circle({32, 56}, 11), rgb(60, 60, 70), 2);
        inked(cv, circle({90, 56}, 11), rgb(60, 60, 70), 2);
    });
    add("Level_SMALLTREE.png", 90, 120, "small tree (base at bottom)", [](Canvas& cv) {
        tree(cv, {45, 118}, 86, 116, 0);
    });
    add("Level_Kite_TREE.png", 220, 260, "big tree with a kite stuck in it (walk to the park)",
        [](Canvas& cv) {
            tree(cv, {110, 258}, 216, 256, 0);
            kiteIcon(cv, {150, 70}, 60, 76, paperPattern(1));
            cv.fill(stroke(bezier({150, 108}, {170, 150}, {130, 170}, {150, 200}), 2), kInk);
        });
    {
        const char* what[4] = {
            "knot station: kite with a bow", "cutting station: scissors and paper",
            "decoration station: paint palette", "flying station: kite in the sky"};
        for (int i = 1; i <= 4; ++i)
            add(fmt("Level_%d.png", i), 170, 150, what[i - 1], [i](Canvas& cv) {
                // Stations 1, 2 and 4 share this stand and station 3 draws its own further on. The
                // stand of station 2 starts at x 96 - 58 = 38, those of 1 and 4 at 85 - 76 = 9.
                if (i != 3) {
                    // The cutting station's stand keeps right of number tag 1 at its left edge.
                    const double cx = i == 2 ? 96 : 85, rx = i == 2 ? 58 : 76;
                    cv.fill(ellipse({cx, 132}, rx + 4, 16), rgb(0, 0, 0, 50));
                    inked(cv, ellipse({cx, 124}, rx, 18), rgb(235, 210, 160), 3);
                }
                if (i == 1) {
                    kiteIcon(cv, {85, 60}, 80, 100, paperPattern(3));
                    inked(cv, ellipse({70, 110}, 14, 8, 20).add(ellipse({100, 110}, 14, 8, -20)),
                          kRed, 2);
                } else if (i == 2) {
                    inked(cv, rect(50, 30, 80, 90), paperPattern(1), 3);
                    symbol(cv, Symbol::Scissors, {118, 70}, 80, rgb(90, 90, 100));
                } else if (i == 3) {
                    // Kept to the right: number tag 2 stands at the picture's lower left.
                    cv.fill(ellipse({110, 132}, 56, 14), rgb(0, 0, 0, 50));
                    inked(cv, ellipse({110, 124}, 54, 16), rgb(235, 210, 160), 3);
                    inked(cv, ellipse({108, 68}, 56, 42), rgb(240, 215, 170), 3);
                    const RGBA c[5] = {kRed, kBlue, kYellow, kGreen, kPurple};
                    // Five dabs of paint, 17 pixels apart, alternate between rows 56 and 78 so
                    // that they do not overlap.
                    for (int k = 0; k < 5; ++k)
                        cv.fill(circle({74.0 + k * 17, 56.0 + (k % 2) * 22}, 8), c[k]);
                } else {
                    kiteIcon(cv, {100, 40}, 60, 76, paperPattern(4));
                    cv.fill(stroke(bezier({100, 78}, {80, 100}, {60, 110}, {50, 124}), 2), kInk);
                }
            });
    }
    add("Level_BOARD.png", 170, 190, "wooden sign board (label sits on the plank)", [](Canvas& cv) {
        // The plank sits low (the label is drawn 75 points under the picture's top), so that
        // the top of the first board stays clear of the map's back and language buttons.
        inked(cv, rect(78, 120, 14, 68), kBrown, 3);
        inked(cv, roundRect(4, 36, 162, 92, 14), kWood, 4);
        cv.fill(roundRect(14, 46, 142, 72, 10), rgb(235, 190, 135));
    });
    add("setting_prev.png", 96, 96, "back button",
        [](Canvas& cv) { roundButton(cv, mid(cv), 45, kOrange, Symbol::Back); });
    add("Level_CLOUD.png", 260, 130, "cloud", [](Canvas& cv) { cloud(cv, mid(cv), 250, 124); });

    // ---------- language chooser ----------
    add("Complete_PopupBg.png", kW, kH, "dark see-through cover",
        [](Canvas& cv) { cv.fillAll(rgb(0, 0, 0, 150)); });
    // Since the panel is turned by a quarter on the screen, its height of 760 becomes the width
    // there and its width of 600 the height.
    add("PopUp_Box.png", 600, 760, "chooser panel (shown turned sideways)",
        [](Canvas& cv) { panel(cv, rgb(255, 246, 225), rgb(120, 190, 240), 40); });
    add("PopUp_Close.png", 80, 80, "red close button",
        [](Canvas& cv) { roundButton(cv, mid(cv), 37, kRed, Symbol::Close); });
    // n is the place in kLangs, which supplies both the description here and the word on the card.
    // The table is at namespace scope, so the drawing function can reach it without capturing it.
    for (int n = 0; n <= 10; ++n)
        add(fmt("Language_%d.png", n), 240, 180, std::string("flag: ") + kLangs[n].file,
            [n](Canvas& cv) {
                cv.fill(roundRect(4, 8, 232, 168, 18), kShadow);
                inked(cv, roundRect(4, 4, 230, 166, 18), kWhite, 3);
                flag(cv, n, 20, 18, 200, 100);
                // The thin frame comes after the flag, so it also covers the half pixel by which
                // the last stripe sticks out.
                cv.fill(stroke({{20, 18}, {220, 18}, {220, 118}, {20, 118}}, 2, true),
                        rgb(0, 0, 0, 80));
                label(cv, kLangs[n].name, {120, 146}, 30, 200, kInk, 0);
            });

    // ---------- settings panel ----------
    add("Setting_setting.png", 84, 84, "gear: opens the settings",
        [](Canvas& cv) { roundButton(cv, mid(cv), 39, rgb(120, 130, 150), Symbol::Gear); });
    add("Setting_menu.png", 84, 84, "house: back to the level map",
        [](Canvas& cv) { roundButton(cv, mid(cv), 39, kGreen, Symbol::Map); });
    add("setting_soundon.png", 84, 84, "voice on (speaker)",
        [](Canvas& cv) { roundButton(cv, mid(cv), 39, kOrange, Symbol::Speaker); });
    add("setting_soundoff.png", 84, 84, "voice off (crossed speaker)", [](Canvas& cv) {
        roundButton(cv, mid(cv), 39, rgb(150, 150, 160), Symbol::Speaker, true);
    });
    add("mainscreen_bg_sound_on.png", 84, 84, "music on (note)",
        [](Canvas& cv) { roundButton(cv, mid(cv), 39, kBlue, Symbol::Music); });
    add("mainscreen_bg_sound_off.png", 84, 84, "music off (crossed note)",
        [](Canvas& cv) { roundButton(cv, mid(cv), 39, rgb(150, 150, 160), Symbol::Music, true); });
    add("Setting_share.png", 84, 84, "share a picture",
        [](Canvas& cv) { roundButton(cv, mid(cv), 39, kPurple, Symbol::Share); });
    add("setting_retry.png", 100, 100, "retry (round arrow)",
        [](Canvas& cv) { roundButton(cv, mid(cv), 47, kGreen, Symbol::Retry); });

    // ---------- hints ----------
    // The fingertip is 38 left of and 40 above the picture's centre, where the hints point.
    add("Common_Indication_Hand.png", 140, 140, "pointing hand (fingertip up-left)",
        [](Canvas& cv) {
            hand(cv, {68, 81}, 1.0, false);
        });
    add("RoundBlinkHand.png", 140, 140, "tapping hand with ripples", [](Canvas& cv) {
        // Uses the same anchor as the pointing hand, so the fingertip stays on the target when one
        // picture replaces the other.
        hand(cv, {68, 81}, 1.0, true);
    });
    add("BlinkHand.png", 140, 140, "hand ready to tap", [](Canvas& cv) {
        // The hand is 5 pixels higher than in RoundBlinkHand.png, so showing the two in turn looks
        // like a finger going down and up.
        hand(cv, {68, 76}, 1.0, false);
    });
    add("Indication2.png", 90, 90, "pulsing target ring", [](Canvas& cv) {
        cv.fill(stroke(arcPoints(mid(cv), 38, 38, 0, 360, 48), 8), rgb(255, 220, 60));
        cv.fill(stroke(arcPoints(mid(cv), 24, 24, 0, 360, 40), 5), rgb(255, 120, 40));
        cv.fill(circle(mid(cv), 8), rgb(255, 255, 255, 220));
    });

    // ---------- cutting ----------
    add("Phase1_MTK_BGIPAD.png", kW, kH, "wooden craft table", [](Canvas& cv) { woodTable(cv); });
    // The cutting table's pictures sit where the scene puts them, some half off the edge or
    // under a button; each is drawn inside the part of its picture that shows and stays clear of
    // the buttons: the book between the ruler and the next button (the picture's centre is 13
    // points from the right edge), the scissors under the settings gear.
    add("Phase1_MTK_book.png", 282, 344, "book at the edge of the table", [](Canvas& cv) {
        cv.fill(roundRect(18, 26, 120, 200, 8), kShadow);
        // The picture's centre is at x 141, and 13 points more are on the screen, so the columns
        // up to 154 can be seen. The book ends at x 134 and its shadow at 138.
        inked(cv, roundRect(14, 20, 120, 200, 8), rgb(70, 130, 200), 3);
        cv.fill(rect(24, 26, 10, 188), rgb(50, 100, 170));
        inked(cv, roundRect(48, 56, 74, 38, 6), kCream, 2);
        for (int k = 0; k < 2; ++k) cv.fill(rect(56, 68.0 + k * 12, 58, 3), rgb(150, 150, 160));
    });
    add("Phase1_MTK_round_tahres.png", 110, 110, "spool of thread", [](Canvas& cv) {
        inked(cv, roundRect(20, 10, 70, 16, 4).add(roundRect(20, 84, 70, 16, 4)), kWood, 3);
        inked(cv, rect(28, 24, 54, 62), kRed, 3);
        // The threads drop 4 pixels from left to right, which makes the red block look wound.
        for (int i = 0; i < 6; ++i)
            cv.fill(stroke({{30, 30.0 + i * 10}, {80, 34.0 + i * 10}}, 2), kRed.darker(0.7f));
    });
    add("Phase1_MTK_scissor.png", 180, 416, "scissors", [](Canvas& cv) {
        // The scissors are built around a point near their pivot, then turned, enlarged and moved,
        // in that order. After the move, a turn or a change of scale would act about the picture's
        // corner and shift them out of the part that shows.
        Affine a =
            Affine::rotate(60).then(Affine::scale(1.3, 1.3)).then(Affine::translate(98, 345));
        cv.fill(a.apply(Shape{}.add(polygon({{-6, -50}, {6, -50}, {4, 10}, {-4, 10}}))),
                rgb(190, 200, 210));
        cv.fill(a.apply(Shape{}.add(polygon({{-14, -48}, {-4, -48}, {10, 8}, {0, 10}}))),
                rgb(170, 180, 195));
        inked(cv, a.apply(stroke(arcPoints({-16, 26}, 14, 14, 0, 360, 24), 7)), kRed, 2);
        inked(cv, a.apply(stroke(arcPoints({16, 26}, 14, 14, 0, 360, 24), 7)), kRed, 2);
        cv.fill(a.apply(circle({0, 6}, 4)), kInk);
    });
    add("Phase1_MTK_scle.png", 80, 300, "ruler", [](Canvas& cv) {
        inked(cv, roundRect(14, 6, 52, 288, 6), kYellow, 3);
        // 28 marks, 10 rows apart, run from row 14 to row 284. Those whose number divides by 5 are
        // 20 long and the rest 10.
        for (int i = 0; i < 28; ++i) cv.fill(rect(16, 14.0 + i * 10, i % 5 ? 10 : 20, 2), kInk);
    });
    add("Phase1_MTK_thread.png", 120, 80, "loose thread", [](Canvas& cv) {
        cv.fill(stroke(bezier({10, 60}, {40, -10}, {80, 100}, {110, 20}), 4), rgb(240, 240, 240));
        cv.fill(stroke(bezier({10, 60}, {40, -10}, {80, 100}, {110, 20}), 2), rgb(200, 80, 80));
    });
    for (int s = 1; s <= 5; ++s) {
        add(fmt("Phase1_CTK_Paper_Draw_%d.png", s), kW, kH, fmt("outline of kite shape %d", s),
            [s](Canvas& cv) { kiteart::shapeDrawing(cv, s); });
        add(fmt("Phase1_CTK_Paper_Cutted%d.png", s), kW, kH, fmt("dashed cut line of shape %d", s),
            [s](Canvas& cv) { kiteart::cutGuide(cv, s); });
    }
    for (int p = 1; p <= 5; ++p) {
        add(fmt("Phase1_CTK_Paper_%d.png", p), kW, kH, fmt("kite paper %d", p),
            [p](Canvas& cv) { kiteart::paper(cv, p); });
        add(fmt("Phase1_CTK_Paper_Tumb_%d.png", p), 150, 100, fmt("paper %d swatch", p),
            [p](Canvas& cv) { inked(cv, roundRect(8, 8, 134, 84, 8), paperPattern(p), 3); });
    }
    for (int s = 1; s <= 5; ++s)
        add(fmt("Phase1_CTK_shape_%d.png", s), 150, 100, fmt("kite shape %d", s), [s](Canvas& cv) {
            std::vector<P> pts;
            // Shrinks the outline to 0.16 around design point (510, 378), which lands on the
            // middle of the card, and turns y over: (760, 378) goes to (115, 50) and (510, 628) to
            // (75, 10).
            for (P d : kite::cutPath(s))
                pts.push_back({75 + (d.x - 510) * 0.16, 50 - (d.y - 378) * 0.16});
            Contour c(pts.begin(), pts.end());
            orientCcw(c);
            inked(cv, Shape{}.add(c), rgb(255, 240, 200), 3);
        });
    // These loops make the bulk of the table. With four corners per shape and six for shape 4
    // there are 22 pieces, so five papers give 220 pictures of cutting steps and 25 of finished
    // cuts, each the size of the window.
    for (int p = 1; p <= 5; ++p)
        for (int s = 1; s <= 5; ++s) {
            // The count comes from the shape's corners, since a piece is the paper outside one
            // edge. It is needed while the table is being built, to know how many entries to add.
            int pieces = kiteart::pieceCount(s);
            for (int k = 1; k <= pieces; ++k) {
                // Here k counts the pieces already gone, so picture k shows the paper after piece
                // k has been cut. The uncut sheet is not repeated here; it is
                // Phase1_CTK_Paper_N.png. The paper's number comes before the shape's in this
                // name.
                add(fmt("Phase1_CTK_Paper%d_Shape%d_whole_%d.png", p, s, k), kW, kH,
                    fmt("paper %d, shape %d, ", p, s) + fmt("%d pieces cut off", k),
                    [p, s, k](Canvas& cv) { kiteart::paperWithPiecesRemoved(cv, p, s, k); });
                // Here k names one single piece, and the digits are shape, paper, piece. For shape
                // 2 on paper 3, piece 1 is "ShapePaperCut_231" and belongs with
                // "Paper3_Shape2_whole_1".
                add(fmt("Phase1_CTK_ShapePaperCut_%d%d%d.png", s, p, k), kW, kH,
                    fmt("shape %d, paper %d, ", s, p) + fmt("cut-off piece %d", k),
                    [p, s, k](Canvas& cv) { kiteart::cutPiece(cv, s, p, k); });
            }
            add(fmt("Phase1_CTK_Tap_ShapePaper_%d%d.png", s, p), kW, kH,
                fmt("cut kite, shape %d paper %d", s, p),
                [p, s](Canvas& cv) { kiteart::cutKite(cv, s, p); });
        }
    add("Phase1_CTK_kite_paper.png", 120, 120, "button: choose the paper", [](Canvas& cv) {
        squareButton(cv, mid(cv), 116, 116, kOrange, Symbol::None);
        inked(cv, rect(30, 36, 50, 50), paperPattern(1), 2);
        inked(cv, rect(42, 26, 50, 50), paperPattern(2), 2);
    });
    add("Phase1_CTK_kite_shape.png", 120, 120, "button: choose the kite shape",
        [](Canvas& cv) { squareButton(cv, mid(cv), 116, 116, kBlue, Symbol::Kite); });
    add("Phase1_CTK_next.png", 100, 100, "green next button",
        [](Canvas& cv) { roundButton(cv, mid(cv), 47, kGreen, Symbol::Next); });
    add("Phase1_CTK_Paper_panel.png", 680, 580, "choice panel",
        [](Canvas& cv) { panel(cv, rgb(255, 248, 230), rgb(250, 180, 80)); });
    add("Phase1_CTK_Pannle_3.png", 440, 80, "title ribbon", [](Canvas& cv) {
        inked(cv,
              Shape{}
                  .add(polygon({{4, 14}, {40, 40}, {4, 66}, {60, 66}, {60, 14}}))
                  .add(polygon({{436, 14}, {400, 40}, {436, 66}, {380, 66}, {380, 14}})),
              rgb(230, 150, 50), 3);
        // The band is painted after the two tails and covers their straight inner edges at x 60
        // and x 380, so they seem to come from behind it.
        inked(cv, roundRect(40, 6, 360, 64, 12), rgb(255, 215, 100), 3);
    });
    add("Phase1_CTK_Paper_close.png", 70, 70, "red close button",
        [](Canvas& cv) { roundButton(cv, mid(cv), 32, kRed, Symbol::Close); });
    add("Phase1_CTK_Paper_btn1.png", 170, 120, "choice card", [](Canvas& cv) {
        cv.fill(roundRect(6, 10, 160, 106, 16), kShadow);
        inked(cv, roundRect(6, 6, 156, 104, 16), kWhite, 3);
    });
    add("Phase1_CTK_Paper_off.png", 44, 44, "corner dot, not reached", [](Canvas& cv) {
        inked(cv, circle({22, 22}, 16), kWhite, 3, rgb(120, 120, 120));
        cv.fill(circle({22, 22}, 6), rgb(250, 120, 40));
    });
    add("Phase1_CTK_Paper_on.png", 44, 44, "corner dot, reached (tick)", [](Canvas& cv) {
        inked(cv, circle({22, 22}, 16), kGreen, 3);
        symbol(cv, Symbol::Check, {22, 22}, 26);
    });
    add("fire.png", 32, 32, "soft round brush", [](Canvas& cv) {
        // White fades to fully transparent towards radius 16, and the circle stops at 15, where
        // little is left to see, so the brush has no hard rim.
        cv.fill(circle({16, 16}, 15),
                radial({16, 16}, 16, rgb(255, 255, 255), rgb(255, 255, 255, 0)));
    });

    // ---------- sticks, glue and tape ----------
    {
        // Placed on the edges of the table: the first two are centred on the bottom edge (only
        // their top halves show, below the tool dish), the fifth on the left edge under the
        // settings gear and the last near the bottom-left corner. Each is drawn whole inside
        // the part of its picture that is on the screen.
        const char* what[6] = {"crayons",     "paint tubes", "tape roll",
                               "paint tubes", "notebook",    "eraser"};
        // The sizes match the fixed coordinates in tableDecoration(), where number 5 alone needs
        // the taller picture.
        const int size[6][2] = {{140, 140}, {140, 140}, {140, 140},
                                {140, 140}, {200, 300}, {140, 140}};
        for (int i = 1; i <= 6; ++i)
            add(fmt("Phase1_CTK_bgObj%d.png", i), size[i - 1][0], size[i - 1][1], what[i - 1],
                [i](Canvas& cv) { tableDecoration(cv, i); });
    }
    add("Phase1_CTK_toolDish.png", 300, 130, "tool dish", [](Canvas& cv) {
        cv.fill(ellipse({150, 72}, 144, 54), kShadow);
        inked(cv, ellipse({150, 64}, 140, 52), rgb(130, 200, 240), 4);
        cv.fill(ellipse({150, 60}, 118, 38), rgb(200, 235, 255));
    });
    // One tube for the table and for the hand, built around (0, 0) with the body from -40 to 70
    // and the nozzle reaching to -96. At scale 0.5 it is 83 pixels long and lies within the 140
    // wide picture; at full size its 166 pixels need the picture of 240. The drawing functions
    // keep a copy of this lambda, because it is local to build().
    auto glueTube = [](Canvas& cv, P c, double k, double rot) {
        Affine a = Affine::rotate(rot).then(Affine::scale(k, k)).then(Affine::translate(c.x, c.y));
        inked(cv, a.apply(roundRect(-22, -40, 44, 110, 12)), rgb(250, 250, 250), 3);
        cv.fill(a.apply(rect(-22, -5, 44, 30)), kBlue);
        inked(cv, a.apply(Shape{}.add(polygon({{-14, -40}, {14, -40}, {4, -96}, {-4, -96}}))),
              kOrange, 3);
    };
    add("Phase1_CTK_glue.png", 140, 70, "glue tube", [glueTube](Canvas& cv) {
        glueTube(cv, {80, 36}, 0.5, -90);
    });
    add("Phase1_CTK_sticks.png", 140, 70, "bundle of sticks", [](Canvas& cv) {
        // Three sticks lie 12 rows apart with a height of 10, and the red tie is then painted
        // across them all.
        for (int k = 0; k < 3; ++k) inked(cv, roundRect(10, 18.0 + k * 12, 120, 10, 4), kWood, 2);
        cv.fill(rect(64, 14, 10, 44), kRed);
    });
    add("Phase1_CTK_tap.png", 90, 90, "roll of tape", [](Canvas& cv) {
        inked(cv, circle({45, 45}, 38), rgb(255, 250, 220), 3);
        inked(cv, circle({45, 45}, 18), kWood, 3);
    });
    add("Phase1_CTK_ToolMove_glue.png", 100, 240, "glue tube held (nozzle up)",
        [glueTube](Canvas& cv) {
            glueTube(cv, {50, 110}, 1.0, 9);
        });
    add("Phase1_CTK_STickmove1.png", 30, 420, "stick held by its middle", [](Canvas& cv) {
        inked(cv, roundRect(8, 4, 14, 412, 6), rgb(215, 165, 105), 3, rgb(120, 75, 40));
    });
    {
        // The size of this picture is measured from the path while the table is being built, and
        // heldCrossStick() draws that same path later. The starting limits lie far outside the
        // design grid, so the first point replaces all of them.
        auto pts = kite::gluePath(1, 2);
        double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
        for (P p : pts)
            minx = std::min(minx, p.x), maxx = std::max(maxx, p.x), miny = std::min(miny, p.y),
            maxy = std::max(maxy, p.y);
        // The top of the bow sits in the middle of the picture and the rest hangs below it, so the
        // height must hold the bow twice. A path 400 wide and 50 high gives 460 x 160: 80 rows
        // below the middle, of which 30 are margin.
        int w = int((maxx - minx) + 60), h = int((maxy - miny) * 2 + 60);
        add("Phase1_CTK_STickmove2.png", w, h, "cross stick held by the top of its bow",
            [](Canvas& cv) { kiteart::heldCrossStick(cv); });
    }
    add("Phase1_CTK_ToolMove_stick.png", 180, 180, "stick drop area (invisible)",
        [](Canvas& cv) { cv.fill(circle(mid(cv), 88), rgb(255, 255, 255, 40)); });
    add("Phase1_CTK_ToolMove_tap.png", 130, 100, "piece of tape held", [](Canvas& cv) {
        Contour c;
        // The upper edge runs from x 8 to x 122 in nine points, and odd points are moved 5 pixels
        // inward to look torn. The second loop returns from right to left, so the outline closes
        // without crossing itself.
        for (int i = 0; i <= 8; ++i) c.push_back({8.0 + i * 14.25, 18.0 + (i % 2) * 5});
        for (int i = 8; i >= 0; --i) c.push_back({8.0 + i * 14.25, 82.0 - (i % 2) * 5});
        orientCcw(c);
        inked(cv, Shape{}.add(c), rgb(255, 248, 210, 225), 2, rgb(200, 180, 120));
    });
    for (int s = 1; s <= 5; ++s) {
        for (int k = 1; k <= kite::stickCount(s); ++k) {
            // The stick, its dotted line and its glue streak share one size and one centre, so
            // they cover each other exactly when placed on the same spot.
            auto b = kiteart::stickBox(s, k);
            add(fmt("Phase1_CTK_Shape_Stick_%d%d.png", s, k), b.w, b.h,
                fmt("shape %d stick %d", s, k), [s, k](Canvas& cv) { kiteart::stick(cv, s, k); });
            add(fmt("Phase1_CTK_Shape_StickHint_%d%d.png", s, k), b.w, b.h,
                fmt("shape %d dotted glue line %d", s, k),
                [s, k](Canvas& cv) { kiteart::stickHint(cv, s, k); });
            add(fmt("Phase1_CTK_Shape_StickGlu_%d%d.png", s, k), b.w, b.h,
                fmt("shape %d glue streak %d", s, k),
                [s, k](Canvas& cv) { kiteart::stickGlue(cv, s, k); });
        }
        // The strip of tape is 60 x 32 with a diagonal of 68, so it fits into 80 x 80 at whatever
        // angle tape() turns it.
        for (int k = 1; k <= kite::tapeCount(s); ++k)
            add(fmt("Phase1_CTK_ShapeTap%d%d.png", s, k), 80, 80, fmt("shape %d tape %d", s, k),
                [s, k](Canvas& cv) { kiteart::tape(cv, s, k); });
    }

    // ---------- decoration ----------
    add("phase2_ipad.png", kW, kH, "craft room wall with dots", [](Canvas& cv) {
        // The remainders repeat every 60 pixels, and subtracting 30 measures from the middle of a
        // tile, which gives one dot of radius 5 per tile. Pixel (93, 31) has offsets 3 and 1 and
        // lies on a dot.
        cv.fillAll(Paint(PaintFn([](double x, double y) {
            double gx = std::fmod(x, 60.0) - 30, gy = std::fmod(y, 60.0) - 30;
            // The wall's colour changes slowly from top to bottom, and the dots are a darker form
            // of whatever it is at that row.
            RGBA base = rgb(255, 236, 200).mix(rgb(250, 215, 170), float(y / 768));
            return std::hypot(gx, gy) < 5 ? base.darker(0.93f) : base;
        })));
        cv.fill(rect(0, 700, 1024, 68), rgb(210, 160, 110));
    });
    add("Default_kite.png", kW, kH, "ready kite: shape 1, paper 1, sticks and tape",
        [](Canvas& cv) { kiteart::finishedKite(cv, 1, 1, false); });
    // A firm core with a soft rim, so that a stroke shows its colour and still blends.
    add("Pencil_Brush.png", 40, 40, "soft brush (tinted when painting)", [](Canvas& cv) {
        cv.fill(circle({20, 20}, 19),
                radial({20, 20}, 20, rgb(255, 255, 255), rgb(255, 255, 255, 0)));
        cv.fill(circle({20, 20}, 12), rgb(255, 255, 255));
    });
    add("phase2_panel_back.png", 180, 660, "panel back",
        [](Canvas& cv) { panel(cv, rgb(230, 200, 150), rgb(190, 140, 90), 30); });
    add("phase2_panel.png", 140, 640, "choice panel",
        [](Canvas& cv) { panel(cv, rgb(255, 248, 230), rgb(250, 180, 80), 26); });
    add("level_2_pev.png", 70, 50, "arrow down: more choices", [](Canvas& cv) {
        // The down arrow leads to more choices and the up arrow back to the first ones. Both
        // buttons have the same size and shape, so they can stand at the two ends of the panel.
        inked(cv, roundRect(4, 4, 62, 42, 12), kOrange, 3);
        symbol(cv, Symbol::Down, {35, 25}, 36);
    });
    add("level_2_next.png", 70, 50, "arrow up: first choices", [](Canvas& cv) {
        inked(cv, roundRect(4, 4, 62, 42, 12), kOrange, 3);
        symbol(cv, Symbol::Up, {35, 25}, 36);
    });
    add("phase2_panel_off.png", 110, 92, "choice slot",
        [](Canvas& cv) { inked(cv, roundRect(6, 6, 98, 80, 14), kWhite, 3, rgb(200, 180, 150)); });
    add("phase2_panel_on.png", 110, 92, "chosen slot (yellow)",
        [](Canvas& cv) { inked(cv, roundRect(6, 6, 98, 80, 14), rgb(255, 225, 90), 4, kOrange); });
    // The number j ties a choice in the panel to the picture used on the kite. Stickers and tails
    // have both, drawn by the same function at two sizes. The third tool has a picture for the
    // panel alone, and its number 1 is the eraser.
    for (int j = 1; j <= 10; ++j) {
        add(fmt("level_2_panel_1_%d.png", j), 90, 80, fmt("sticker choice %d", j), [j](Canvas& cv) {
            stickerArt(cv, j, {45, 40}, 70);
        });
        add(fmt("level_2_panel_2_%d.png", j), 90, 80, fmt("tail choice %d", j), [j](Canvas& cv) {
            // The tail starts at y 32, just below the little kite, which is centred on y 18 and 30
            // tall.
            kiteIcon(cv, {45, 18}, 26, 30, paperPattern(1), false);
            tailArt(cv, j, {45, 32}, 44, 50);
        });
        add(fmt("level_2_panel_3_%d.png", j), 90, 80, j == 1 ? "eraser" : fmt("paint colour %d", j),
            [j](Canvas& cv) {
                paintBlob(cv, j, {45, 40}, 76);
            });
        add(fmt("phase_2_use_1_%d.png", j), 160, 160, fmt("sticker %d on the kite", j),
            [j](Canvas& cv) {
                stickerArt(cv, j, {80, 80}, 150);
            });
        add(fmt("phase_2_use_2_%d.png", j), 160, 240, fmt("tail %d hanging from the kite", j),
            [j](Canvas& cv) {
                // The tail starts near the middle of the picture and ends at y 112 + 126 = 238,
                // close to the bottom; the space above it stays empty.
                tailArt(cv, j, {80, 112}, 126, 150);
            });
    }
    add("level_2_back.png", 100, 100, "next button",
        [](Canvas& cv) { roundButton(cv, mid(cv), 47, kGreen, Symbol::Next); });
    add("level_2_stickers.png", 110, 110, "tool: stickers",
        [](Canvas& cv) { roundButton(cv, mid(cv), 52, kYellow.darker(0.95f), Symbol::Star); });
    add("level_2_bottam.png", 110, 110, "tool: kite tails",
        [](Canvas& cv) { roundButton(cv, mid(cv), 52, kRed, Symbol::Tail); });
    add("level_2_paint.png", 110, 110, "tool: paint",
        [](Canvas& cv) { roundButton(cv, mid(cv), 52, kPurple, Symbol::Brush); });
    add("level_2_camera.png", 110, 110, "camera: take a photo",
        [](Canvas& cv) { roundButton(cv, mid(cv), 52, kBlue, Symbol::Camera); });
    add("level2_photo_ipad_black.png", kW, kH, "photo backdrop",
        [](Canvas& cv) { cv.fillAll(rgb(30, 30, 40)); });
    add("level2_frame.png", kW, kH, "photo frame", [](Canvas& cv) {
        Mask m = Mask::of(rect(0, 0, kW, kH), kW, kH);
        // Takes the window out of the full sheet, so that the photo can be seen through the frame.
        // It runs from (90, 60) to (934, 678), and the 90 rows below it leave room for the name.
        m.subtract(Mask::of(roundRect(90, 60, kW - 180, kH - 150, 20), kW, kH));
        cv.fillMask(m, linear({0, 0}, rgb(230, 180, 110), {0, 768}, rgb(180, 120, 70)));
        cv.fill(stroke({{90, 60}, {934, 60}, {934, 678}, {90, 678}}, 6, true), rgb(120, 80, 40));
        label(cv, "Breezle", {512, 722}, 40, 400, kWhite, 3);
    });
    add("level2_frame2.png", kW, kH, "photo corners", [](Canvas& cv) {
        // The stars sit on the four corners of the window in level2_frame.png, so the two pictures
        // must be changed together.
        for (P c : std::initializer_list<P>{{90, 60}, {934, 60}, {934, 678}, {90, 678}})
            cv.fill(star(c, 34, 14, 5), kYellow);
    });

    // ---------- holes, thread and knot ----------
    {
        const char* what[5] = {"bunting", "bunting", "lamp", "pot plant", "spool"};
        for (int i = 1; i <= 5; ++i)
            add(fmt("Ph4_Bg_Obj_%d.png", i), 200, 150, what[i - 1], [i](Canvas& cv) {
                if (i <= 2) {
                    auto line = quad({0, 20}, {100, 70}, {200, 20});
                    cv.fill(stroke(line, 3), kInk);
                    const RGBA c[4] = {kRed, kYellow, kBlue, kGreen};
                    // k runs from 1 to 5 and reads points up to 5 * 3 + 2 = 17, so the curve must
                    // have at least 18. Each flag hangs between two of them, with its point 40
                    // pixels below their middle.
                    for (int k = 1; k < 6; ++k) {
                        P a = line[k * 3], b = line[k * 3 + 2];
                        inked(cv,
                              Shape{}.add(polygon({a, b, {(a.x + b.x) / 2, (a.y + b.y) / 2 + 40}})),
                              c[(k + i) % 4], 2);
                    }
                } else if (i == 3) {
                    inked(cv, Shape{}.add(polygon({{60, 20}, {140, 20}, {170, 80}, {30, 80}})),
                          kYellow, 3);
                    inked(cv, rect(94, 80, 12, 60), kBrown, 3);
                } else if (i == 4) {
                    // The plant goes first and the pot over it, which hides the foot of its stem.
                    tree(cv, {100, 110}, 140, 100, 2);
                    inked(cv, Shape{}.add(polygon({{60, 100}, {140, 100}, {128, 146}, {72, 146}})),
                          kOrange, 3);
                } else {
                    inked(cv, roundRect(60, 20, 80, 16, 4).add(roundRect(60, 114, 80, 16, 4)),
                          kWood, 3);
                    inked(cv, rect(68, 34, 64, 82), kBlue, 3);
                }
            });
    }
    add("Img_dot.png", 18, 18, "hole in the kite", [](Canvas& cv) {
        cv.fill(circle({9, 9}, 8), rgb(60, 40, 30));
        cv.fill(circle({9, 9}, 4), rgb(20, 10, 10));
    });
    // The six stages share one canvas size. threadStage() works out the right edge from that
    // width, so the loose end of the last stage follows if the size changes.
    for (int t = 1; t <= 6; ++t)
        add(fmt("Img_Thread_%d.png", t), 460, 400, fmt("thread and knot, stage %d", t),
            [t](Canvas& cv) { kiteart::threadStage(cv, t); });
    add("Img_dish.png", 260, 120, "tool dish", [](Canvas& cv) {
        cv.fill(ellipse({130, 66}, 124, 48), kShadow);
        inked(cv, ellipse({130, 60}, 122, 46), rgb(250, 190, 120), 4);
        cv.fill(ellipse({130, 56}, 100, 32), rgb(255, 225, 180));
    });
    add("Img_pin.png", 90, 40, "pin", [](Canvas& cv) {
        cv.fill(Shape{}.add(polygon({{4, 20}, {60, 17}, {60, 23}})), rgb(170, 180, 190));
        inked(cv, circle({70, 20}, 13), kRed, 2);
    });
    add("Img_dori.png", 80, 60, "bundle of string", [](Canvas& cv) {
        // Five ovals shrink from 30 x 20 to 14 x 8, and a thin dark one around them sets the
        // bundle off from a light background.
        for (int k = 0; k < 5; ++k)
            cv.fill(stroke(arcPoints({40, 30}, 30.0 - k * 4, 20.0 - k * 3, 0, 360, 30), 3),
                    rgb(245, 245, 245));
        cv.fill(stroke(arcPoints({40, 30}, 32, 22, 0, 360, 30), 1.5), kInk);
    });
    add("Imt_Movepin.png", 124, 60, "pin in the hand (point left)", [](Canvas& cv) {
        cv.fill(Shape{}.add(polygon({{1, 32}, {96, 28}, {96, 36}})), rgb(170, 180, 190));
        inked(cv, circle({106, 32}, 14), kRed, 2);
    });
    add("Img_Move_thared.png", 120, 400, "string in the hand (end at top)", [](Canvas& cv) {
        // The widths 7 and 4 and the dark edge colour are those of the thread in threadStage(), so
        // the string in the hand looks like the string on the kite.
        cv.fill(stroke(bezier({83, 4}, {110, 120}, {40, 240}, {84, 390}), 7), rgb(120, 100, 90));
        cv.fill(stroke(bezier({83, 4}, {110, 120}, {40, 240}, {84, 390}), 4), kWhite);
    });
    add("close.png", 120, 100, "dish pick-up area (behind the table)",
        [](Canvas& cv) { cv.fill(roundRect(4, 4, 112, 92, 16), rgb(255, 255, 255, 60)); });

    // ---------- walk to the park ----------
    add("Phase4_sky.png", kW, kH, "sky",
        [](Canvas& cv) { sky(cv, rgb(95, 175, 245), rgb(210, 240, 255)); });
    for (int i = 1; i <= 3; ++i)
        add(fmt("Phase4_bg%d.png", i), 2048, 1536, fmt("park ground, piece %d", i),
            [i](Canvas& cv) { parkPiece(cv, i); });
    add("Phase4_CTK_tree1.png", 600, 800, "big round tree (base at bottom)", [](Canvas& cv) {
        // The foot of the tree is 2 pixels above the bottom edge and the tree is 10 pixels smaller
        // than its canvas both ways, which leaves room for the outline. The trees that follow keep
        // to the same plan.
        tree(cv, {300, 798}, 590, 790, 0);
    });
    add("Phase4_CTK_tree2.png", 500, 700, "round tree (base at bottom)", [](Canvas& cv) {
        tree(cv, {250, 698}, 490, 690, 0);
    });
    add("Phase4_CTK_tree3.png", 500, 700, "round tree (base at bottom)", [](Canvas& cv) {
        tree(cv, {250, 698}, 480, 680, 0);
    });
    add("Phase4_CTK_tree5.png", 500, 650, "pine tree (base at bottom)", [](Canvas& cv) {
        tree(cv, {250, 648}, 480, 640, 1);
    });
    add("Phase4_BigTree_trees.png", 1400, 1100, "big tree crown", [](Canvas& cv) {
        Shape s;
        for (auto [x, y, r] :
             std::initializer_list<std::tuple<double, double, double>>{{700, 420, 330},
                                                                       {380, 560, 280},
                                                                       {1020, 560, 280},
                                                                       {560, 760, 260},
                                                                       {860, 760, 260},
                                                                       {700, 250, 250}})
            s.add(circle({x, y}, r));
        // The six circles are filled as one crown. The gradient's centre is left of and above the
        // crown's middle, so the light seems to fall from that side.
        inked(cv, s, radial({500, 300}, 1100, rgb(120, 200, 90), rgb(50, 130, 50)), 6);
    });
    add("Phase4_BigTree_truck.png", 400, 1200, "big tree trunk", [](Canvas& cv) {
        inked(cv,
              Shape{}.add(
                  polygon({{130, 0}, {270, 0}, {300, 1100}, {380, 1196}, {20, 1196}, {100, 1100}})),
              rgb(140, 90, 55), 6);
    });
    for (int i = 1; i <= 3; ++i)
        add(fmt("Phase4_BigTree_%d.png", i), 400, 300,
            "branch with a few leaves (kite shows through)", [i](Canvas& cv) {
                cv.fill(stroke(bezier({10, 250}, {120, 200}, {260, 120}, {390, 40.0 + i * 10}), 14),
                        rgb(120, 80, 50));
                // The branch number is the seed, so the three branches carry their leaves
                // differently but look the same on each run.
                Rng r{unsigned(i)};
                Shape leaves;
                for (int k = 0; k < 9; ++k) {
                    double t = r.uniform();
                    // Uses the same four control points as the branch itself, so each leaf starts
                    // from a point on it before it is moved a little. If the branch changes, this
                    // curve must change with it.
                    P p = bezier({10, 250}, {120, 200}, {260, 120}, {390, 40.0 + i * 10},
                                 20)[int(t * 20)];
                    leaves.add(ellipse({p.x + r.range(-20, 20), p.y + r.range(-30, 10)}, 26, 14,
                                       r.range(-60, 60)));
                }
                inked(cv, leaves, rgb(90, 180, 70), 3);
            });
    add("joystick.png", 160, 160, "joystick base with arrows", [](Canvas& cv) {
        inked(cv, circle({80, 80}, 74), rgb(90, 100, 130, 220), 4);
        symbol(cv, Symbol::Next, {132, 80}, 34);
        symbol(cv, Symbol::Back, {28, 80}, 34);
    });
    add("joystick-ball.png", 80, 80, "joystick ball",
        [](Canvas& cv) { roundButton(cv, mid(cv), 36, kRed, Symbol::None); });
    // Taller than any string in the flying sky: the child's kite shrinks by its string's
    // length as a share of this height, and stays upright only below it.
    add("ph5_thread.png", 40, 1024, "kite string", [](Canvas& cv) {
        // The dark strip is 10 wide and the light one 6, which leaves an edge of 2 pixels on each
        // side.
        cv.fill(rect(15, 0, 10, 1024), rgb(120, 100, 90));
        cv.fill(rect(17, 0, 6, 1024), rgb(250, 250, 250));
    });
    // The same kite as Default_kite.png, but with the star and the tail that finishedKite() adds
    // when its last argument is true.
    add("camera-icon-hi.png", kW, kH, "stock kite the boy carries",
        [](Canvas& cv) { kiteart::finishedKite(cv, 1, 1, true); });

    // ---------- thread maze ----------
    add("Phase4_Trans_bg.png", kW, kH, "dark cover behind the maze",
        [](Canvas& cv) { cv.fillAll(rgb(20, 30, 50, 200)); });
    add("Phase4_Trans_panel.png", 740, 560, "maze board frame",
        [](Canvas& cv) { panel(cv, rgb(120, 200, 110), rgb(160, 110, 70), 30); });
    add("Phase4_Trans_panel_bg.png", 690, 500, "maze lawn", [](Canvas& cv) {
        cv.fill(roundRect(0, 0, 690, 500, 20), rgb(175, 225, 140));
        flowerDots(cv, 200, 10, 10, 680, 490, 77);
    });
    add("Phase4_Trans_maze.png", kW, kH, "maze hedges (the walls the thread may not cross)",
        [](Canvas& cv) { kiteart::maze(cv); });
    add("Phase4_Trans_firki.png", 90, 90, "thread reel: start here", [](Canvas& cv) {
        inked(cv, circle({45, 45}, 40), kYellow, 3);
        for (int k = 0; k < 4; ++k)
            cv.fill(stroke(arcPoints({45, 45}, 30.0 - k * 6, 30.0 - k * 6, 0, 360, 30), 3), kRed);
        cv.fill(circle({45, 45}, 6), kInk);
    });
    add("Phase4_Trans_kite.png", 130, 110, "stuck kite: the goal", [](Canvas& cv) {
        kiteIcon(cv, {65, 55}, 90, 100, paperPattern(1));
    });

    // ---------- kite flying ----------
    for (int i = 1; i <= 3; ++i)
        add(fmt("ph5_ipad_bg_%d.png", i), kW, kH,
            i == 1   ? "day sky"
            : i == 2 ? "sunset sky"
                     : "evening sky",
            [i](Canvas& cv) { skyBackground(cv, i); });
    {
        // Shape 4 is left out, and the papers go from 1 to 4 so that the four kites can be told
        // apart. Only the first one is decorated.
        const int shapes[4] = {1, 2, 3, 5}, papers[4] = {1, 2, 3, 4};
        // The capture by value copies both arrays as well as i; they belong to this block and are
        // gone when the drawing runs.
        for (int i = 1; i <= 4; ++i)
            add(fmt("ph5_kite%d.png", i), kW, kH, fmt("flying kite %d", i), [=](Canvas& cv) {
                kiteart::finishedKite(cv, shapes[i - 1], papers[i - 1], i == 1);
            });
    }
    add("ph5_black-image.png", kW, kH, "dark see-through cover",
        [](Canvas& cv) { cv.fillAll(rgb(0, 0, 0, 160)); });
    add("ph5_panel.png", 780, 580, "sky chooser panel",
        [](Canvas& cv) { panel(cv, rgb(255, 248, 230), rgb(120, 190, 240)); });
    for (int i = 1; i <= 3; ++i)
        add(fmt("ph5_panel_%d.png", i), 200, 150, fmt("sky choice %d", i), [i](Canvas& cv) {
            // Paints the whole sky at window size and then shrinks it, so the choice shows what
            // the full picture will look like.
            Canvas bg(kW, kH);
            skyBackground(bg, i);
            cv.fill(roundRect(4, 8, 192, 140, 14), kShadow);
            cv.fill(roundRect(2, 2, 196, 142, 16), kWhite);
            // The scale is 180 / 1024, which makes the sky 135 rows high. The small canvas holds
            // 126 of them and cuts off the lowest 9, so the sky fits the card without being
            // squeezed.
            Canvas small(180, 126);
            small.draw(bg, 0, 0, 180.0 / kW);
            cv.draw(small, 10, 10, 1);
        });
    add("ph5_btn_close.png", 80, 80, "red close button",
        [](Canvas& cv) { roundButton(cv, mid(cv), 37, kRed, Symbol::Close); });
    for (int n = 1; n <= 4; ++n)
        add(fmt("phase5_Help_%d.png", n), 260, 200,
            n == 1   ? "help: swipe down, kite climbs"
            : n == 2 ? "help: swipe sideways"
            : n == 3 ? "help: steer across a string to cut it"
                     : "help: still kites get cut",
            [n](Canvas& cv) { helpPicture(cv, n); });
}

// Records the body parts as separate pictures, so that an animation can move them against each
// other. The names follow one pattern, "sk_", the figure, an underscore and the part. Small
// differences between figures are decided by name inside the drawing functions.
void skeletonParts(Builder& add) {
    // dress decides two things: the body becomes a wide skirt shape, and the legs are painted in
    // the skin colour. For figures with a dress, trousers is therefore not used and repeats the
    // shirt's colour.
    struct Who {
        const char* name;
        RGBA shirt, trousers, hair;
        bool dress;
    };
    const Who people[4] = {
        {"girl", rgb(240, 100, 150), rgb(240, 100, 150), rgb(120, 70, 40), true},
        {"boy", rgb(60, 140, 230), rgb(60, 80, 140), rgb(60, 40, 30), false},
        {"dada", rgb(80, 170, 100), rgb(90, 80, 70), rgb(40, 30, 30), false},
        {"gradma", rgb(160, 100, 190), rgb(160, 100, 190), rgb(210, 210, 215), true}};
    // The drawing functions keep their own copies of the skin colour and of the figure, because
    // both are local and the drawing happens later.
    RGBA skin = rgb(255, 210, 170);
    for (const Who& w : people) {
        std::string n = w.name;
        add("sk_" + n + "_body.png", 120, 160, n + ": body", [w](Canvas& cv) {
            if (w.dress)
                inked(cv, Shape{}.add(polygon({{30, 8}, {90, 8}, {114, 154}, {6, 154}})), w.shirt,
                      4);
            else
                inked(cv, roundRect(14, 6, 92, 148, 26), w.shirt, 4);
        });
        add("sk_" + n + "_head.png", 120, 130, n + ": head", [w, n, skin](Canvas& cv) {
            // The hair is a full disc behind the face, and for two figures a bun is joined to it
            // before inking. The face then covers the lower part, and the fringe is laid over its
            // top.
            Shape hair = circle({60, 58}, 50);
            if (n == "girl") hair.add(circle({104, 40}, 18));
            if (n == "gradma") hair.add(circle({60, 10}, 18));
            inked(cv, hair, w.hair, 3);
            inked(cv, circle({60, 70}, 42), skin, 3);
            cv.fill(roundRect(20, 26, 80, 24, 12), w.hair);
            if (n == "boy")
                inked(cv, roundRect(16, 14, 88, 26, 10).add(roundRect(60, 30, 56, 12, 6)),
                      rgb(230, 70, 60), 3);
            cv.fill(circle({44, 66}, 6), kInk);
            cv.fill(circle({76, 66}, 6), kInk);
            cv.fill(circle({34, 84}, 7), rgb(250, 150, 150, 150));
            cv.fill(circle({86, 84}, 7), rgb(250, 150, 150, 150));
            if (n == "dada") cv.fill(ellipse({60, 92}, 18, 6), w.hair);
        });
        add("sk_" + n + "_arm.png", 30, 150, n + ": arm", [w, skin](Canvas& cv) {
            inked(cv, roundRect(5, 4, 20, 110, 10), w.shirt, 3);
            inked(cv, circle({15, 128}, 13), skin, 3);
        });
        add("sk_" + n + "_leg.png", 36, 170, n + ": leg", [w, skin](Canvas& cv) {
            // Bare legs for a figure with a dress. The shoe is painted last and covers the end of
            // the leg.
            inked(cv, roundRect(7, 4, 22, 140, 10), w.dress ? skin : w.trousers, 3);
            inked(cv, roundRect(3, 140, 32, 24, 10), rgb(70, 60, 60), 3);
        });
    }
    // fur colours the body, head, tail and, slightly darker, the legs; belly is used for the light
    // patches.
    struct Animal {
        const char* name;
        RGBA fur, belly;
    };
    const Animal animals[3] = {{"cat", rgb(250, 160, 60), rgb(255, 230, 190)},
                               {"fox", rgb(235, 100, 40), rgb(255, 245, 235)},
                               {"raccoon", rgb(140, 140, 150), rgb(220, 220, 225)}};
    for (const Animal& a : animals) {
        std::string n = a.name;
        add("sk_" + n + "_body.png", 210, 120, n + ": body", [a](Canvas& cv) {
            inked(cv, ellipse({105, 60}, 96, 50), a.fur, 4);
            cv.fill(ellipse({110, 80}, 60, 24), a.belly);
        });
        add("sk_" + n + "_head.png", 130, 120, n + ": head", [a, n](Canvas& cv) {
            inked(cv,
                  Shape{}
                      .add(polygon({{24, 50}, {34, 6}, {60, 36}}))
                      .add(polygon({{106, 50}, {96, 6}, {70, 36}}))
                      .add(circle({65, 68}, 46)),
                  a.fur, 4);
            // The dark band must come before the eyes, which would otherwise be hidden under it.
            if (n == "raccoon") cv.fill(ellipse({65, 62}, 40, 14), rgb(50, 50, 60));
            if (n == "fox") cv.fill(ellipse({80, 88}, 30, 18), a.belly);
            // White eyes stand out on the raccoon's dark band. The black pupils painted after them
            // show there alone; on the cat and the fox they vanish in eyes that are already black.
            cv.fill(circle({50, 62}, 7), n == "raccoon" ? kWhite : kInk);
            cv.fill(circle({82, 62}, 7), n == "raccoon" ? kWhite : kInk);
            cv.fill(circle({50, 62}, 4), kInk);
            cv.fill(circle({82, 62}, 4), kInk);
            cv.fill(circle({66, 78}, 6), rgb(220, 90, 110));
            if (n == "cat")
                for (int s = -1; s <= 1; s += 2) {
                    cv.fill(stroke({{66.0 + s * 12, 82}, {66.0 + s * 48, 76}}, 2), kInk);
                    cv.fill(stroke({{66.0 + s * 12, 86}, {66.0 + s * 48, 90}}, 2), kInk);
                }
        });
        add("sk_" + n + "_leg.png", 40, 100, n + ": leg",
            [a](Canvas& cv) { inked(cv, roundRect(8, 4, 24, 92, 12), a.fur.darker(0.9f), 3); });
        add("sk_" + n + "_tail.png", 60, 130, n + ": tail", [a, n](Canvas& cv) {
            inked(cv, ellipse({30, 65}, 22, 58), a.fur, 4);
            if (n == "raccoon")
                for (int k = 0; k < 3; ++k)
                    cv.fill(rect(10, 30.0 + k * 30, 40, 10), rgb(50, 50, 60));
            if (n == "fox") cv.fill(ellipse({30, 20}, 16, 14), a.belly);
        });
    }
    // The closed and open mouths have the same picture size, so swapping them while a figure talks
    // keeps the mouth in place.
    add("sk_mouth_closed.png", 70, 40, "smiling mouth", [](Canvas& cv) {
        cv.fill(stroke(arcPoints({35, 8}, 22, 20, 30, 150, 16), 5), kInk);
    });
    add("sk_mouth_open.png", 70, 40, "talking mouth", [](Canvas& cv) {
        inked(cv, ellipse({35, 20}, 18, 14), rgb(170, 40, 60), 3);
        cv.fill(ellipse({35, 28}, 10, 5), rgb(250, 120, 130));
    });
    add("sk_sun_rays.png", 200, 200, "sun rays", [](Canvas& cv) {
        // The star is centred in its picture, so it can turn about the picture's middle without
        // wobbling. The face is a separate picture and can stay still.
        cv.fill(star({100, 100}, 98, 62, 12), rgb(255, 190, 40));
    });
    add("sk_sun_face.png", 128, 128, "smiling sun", [](Canvas& cv) {
        inked(cv, circle({64, 64}, 58), radial({50, 45}, 80, rgb(255, 240, 120), rgb(255, 200, 40)),
              4, rgb(230, 140, 30));
        cv.fill(circle({46, 56}, 6), kInk);
        cv.fill(circle({82, 56}, 6), kInk);
        cv.fill(stroke(arcPoints({64, 66}, 24, 20, 30, 150, 16), 5), kInk);
    });
    add("sk_bird_body.png", 100, 60, "bird body", [](Canvas& cv) {
        inked(cv, ellipse({46, 32}, 34, 20), rgb(70, 90, 160), 3);
        cv.fill(Shape{}.add(polygon({{78, 26}, {96, 32}, {78, 38}})), kOrange);
        cv.fill(circle({64, 26}, 4), kWhite);
        cv.fill(circle({65, 26}, 2), kInk);
    });
    add("sk_bird_wing.png", 70, 60, "bird wing", [](Canvas& cv) {
        inked(cv, ellipse({35, 30}, 30, 16, -20), rgb(110, 130, 200), 3);
    });
    // The particles are white because a tint that multiplies colours then comes out unchanged. The
    // grey vein of the leaf turns into a darker shade of the same tint.
    add("particle_star.png", 32, 32, "particle: star", [](Canvas& cv) {
        cv.fill(star({16, 16}, 15, 6, 5), kWhite);
    });
    add("particle_leaf.png", 32, 32, "particle: leaf", [](Canvas& cv) {
        cv.fill(ellipse({16, 16}, 14, 7, -35), kWhite);
        cv.fill(stroke({{6, 24}, {26, 8}}, 1.5), rgb(200, 200, 200));
    });
    add("particle_confetti.png", 24, 16, "particle: confetti",
        [](Canvas& cv) { cv.fill(roundRect(1, 2, 22, 12, 3), kWhite); });
}

}  // namespace

// The table is built on the first call; the language makes other threads that call at the same
// time wait until it is complete. After that it is not changed, and the reference stays valid
// until the program ends.
const std::vector<Picture>& pictureTable() {
    static const std::vector<Picture> table = [] {
        Builder b;
        build(b);
        skeletonParts(b);
        // The icons come last. The loop owns the list that iconPictures() returns, so its entries
        // can be moved out instead of copied.
        for (Picture& icon : iconPictures()) b.list.push_back(std::move(icon));
        return b.list;
    }();
    return table;
}

}  // namespace assetgen
