#pragma once
// Drawing recipes shared by the pictures: the friendly flat look (soft outlines, round buttons
// with symbols, kites, trees, clouds, hands).
#include <string>

#include "Canvas.h"
#include "Text.h"

namespace assetgen::art {

extern const RGBA kInk, kWhite, kShadow, kGreen, kBlue, kRed, kYellow, kOrange, kPurple, kBrown,
    kWood, kCream, kSky, kGrass;

// Fills a shape with a dark outline of the given width around it.
void inked(Canvas& cv, const Shape& s, const Paint& fill, double outline = 3, RGBA ink = kInk);

enum class Symbol {
    None,
    Play,
    Music,
    Mic,
    Globe,
    Gear,
    Speaker,
    Share,
    Map,
    Back,
    Next,
    Up,
    Down,
    Close,
    Check,
    Camera,
    Brush,
    Star,
    Retry,
    Scissors,
    Paper,
    Kite,
    Tail,
    Sticker
};
void symbol(Canvas& cv, Symbol s, P c, double size, RGBA color = kWhite);
void slash(Canvas& cv, P c, double size);  // the red "off" bar
void roundButton(Canvas& cv, P c, double r, RGBA base, Symbol s, bool off = false);
void squareButton(Canvas& cv, P c, double w, double h, RGBA base, Symbol s);

Paint paperPattern(int paper);  // papers 1-5
RGBA paperColor(int paper);

void kiteIcon(Canvas& cv, P c, double w, double h, const Paint& fill, bool sticks = true);
void hand(Canvas& cv, P c, double scale, bool pressed);       // fingertip up-left of c
void tree(Canvas& cv, P base, double w, double h, int kind);  // kind 0 round, 1 pine, 2 bush
void cloud(Canvas& cv, P c, double w, double h, float opacity = 1);
void bird(Canvas& cv, P c, double size, double wing);  // wing -1 (down) .. 1 (up)
void flowerDots(Canvas& cv, int count, double x0, double y0, double x1, double y1, unsigned seed);
void label(Canvas& cv, const std::string& text, P c, double size, double maxWidth,
           RGBA color = kWhite, int outline = 3);

// A small deterministic random source for scattering decorations.
struct Rng {
    unsigned s;
    explicit Rng(unsigned seed) : s(seed * 2654435761u + 12345u) {}
    unsigned next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    double uniform() { return (next() & 0xFFFFFF) / double(0x1000000); }
    double range(double a, double b) { return a + (b - a) * uniform(); }
};

}  // namespace assetgen::art
