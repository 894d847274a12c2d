#include "KiteGeometry.h"

#include <cmath>

namespace assetgen::kite {
namespace {

const std::vector<std::vector<P>> kCorners = {
    {{511, 653}, {788, 376}, {510, 102}, {233, 377}},
    {{511, 653}, {719, 423}, {510, 102}, {302, 421}},
    {{511, 653}, {745, 423}, {510, 102}, {275, 424}},
    {{511, 653}, {705, 520}, {706, 225}, {510, 102}, {315, 221}, {315, 524}},
    {{511, 653}, {809, 283}, {510, 102}, {208, 282}},
};
const std::vector<std::vector<P>> kSticks = {
    {{512, 384}, {512, 465}},
    {{512, 384}, {513, 488}},
    {{512, 384}, {514, 489}},
    {{512, 384}, {513, 538}, {413, 385}, {611, 387}},
    {{512, 384}, {512, 547}, {433, 386}, {593, 381}, {665, 415}, {363, 418}},
};
const std::vector<std::vector<P>> kTapes = {
    {{512, 126}, {512, 643}, {771, 387}, {253, 392}},
    {{511, 130}, {511, 643}, {702, 434}, {321, 434}},
    {{511, 127}, {511, 643}, {723, 436}, {300, 438}},
    {{511, 643}, {509, 125}, {332, 227}, {687, 228}, {687, 532}, {335, 531}},
    {{511, 126}, {600, 549}, {423, 547}, {794, 302}, {233, 300}, {663, 243}, {363, 244}, {512, 642}},
};
const std::vector<Wall> kWalls = {
    {{830, 180}, {830, 584}}, {{828, 584}, {260, 584}}, {{196, 622}, {197, 173}},
    {{197, 184}, {771, 184}}, {{707, 266}, {762, 263}}, {{763, 265}, {764, 345}},
    {{763, 348}, {581, 345}}, {{704, 349}, {706, 420}}, {{830, 431}, {768, 431}},
    {{579, 422}, {579, 346}}, {{581, 421}, {640, 422}}, {{640, 431}, {641, 498}},
    {{642, 498}, {761, 500}}, {{579, 582}, {579, 504}}, {{513, 437}, {513, 503}},
    {{509, 502}, {394, 498}}, {{448, 500}, {449, 586}}, {{392, 496}, {388, 434}},
    {{451, 429}, {325, 428}}, {{324, 426}, {324, 267}}, {{452, 427}, {452, 346}},
    {{454, 345}, {515, 345}}, {{514, 265}, {574, 263}}, {{517, 344}, {514, 265}},
    {{257, 265}, {384, 264}}, {{386, 266}, {386, 339}}, {{453, 258}, {453, 177}},
    {{201, 347}, {259, 349}}, {{257, 347}, {262, 424}}, {{197, 506}, {319, 508}},
    {{639, 178}, {638, 344}},
};

// Outline drawn from the corners alone: straight edges, and for shapes 3 and 5 the two lower
// edges bowed inward.
std::vector<P> outlineFromCorners(int shape, std::vector<int>* cornerIdx) {
    const auto& c = kCorners[shape - 1];
    std::vector<P> out;
    P centre{510, 380};
    for (size_t i = 0; i < c.size(); ++i) {
        P a = c[i], b = c[(i + 1) % c.size()];
        if (cornerIdx) cornerIdx->push_back(int(out.size()));
        double len = std::hypot(b.x - a.x, b.y - a.y);
        int n = std::max(2, int(len / 10));
        bool lower = (shape == 3 || shape == 5) && (i == 1 || i == 2);
        double bow = shape == 3 ? 36 : 51;
        for (int k = 0; k < n; ++k) {
            double t = double(k) / n;
            P p = a + (b - a) * t;
            if (lower) {
                P mid = a + (b - a) * 0.5;
                P dir{centre.x - mid.x, centre.y - mid.y};
                double dl = std::hypot(dir.x, dir.y);
                double w = std::sin(t * 3.14159265358979);
                p = p + dir * (bow * w / dl);
            }
            out.push_back(p);
        }
    }
    return out;
}

}  // namespace

bool fromGameTables() { return false; }

std::vector<P> corners(int shape) { return kCorners[shape - 1]; }

std::vector<P> cutPath(int shape) { return outlineFromCorners(shape, nullptr); }

std::vector<int> cornerPathIndex(int shape) {
    std::vector<int> idx;
    outlineFromCorners(shape, &idx);
    return idx;
}

int stickCount(int shape) { return int(kSticks[shape - 1].size()); }
int tapeCount(int shape) { return int(kTapes[shape - 1].size()); }
P stickTarget(int shape, int stick) { return kSticks[shape - 1][stick - 1]; }
P tapeTarget(int shape, int tape) { return kTapes[shape - 1][tape - 1]; }

std::vector<P> gluePath(int shape, int stick) {
    struct Line {
        P a, b, through;
        bool arc;
    };
    auto line = [](P a, P b) { return Line{a, b, {}, false}; };
    Line l;
    if (stick == 1) {
        l = line({514, 649}, {513, 118});
    } else if (shape <= 3) {
        static const Line arcs[3] = {{{780, 389}, {239, 384}, {579, 537}, true},
                                     {{718, 427}, {308, 428}, {515, 545}, true},
                                     {{740, 433}, {284, 432}, {526, 543}, true}};
        l = arcs[shape - 1];
    } else if (shape == 4) {
        static const Line s4[3] = {line({699, 531}, {315, 530}), line({503, 521}, {318, 234}),
                                   line({524, 523}, {712, 225})};
        l = s4[stick - 2];
    } else {
        static const Line s5[5] = {line({594, 545}, {418, 544}), line({509, 540}, {357, 230}),
                                   line({519, 530}, {669, 225}), line({525, 539}, {810, 288}),
                                   line({505, 542}, {217, 292})};
        l = s5[stick - 2];
    }
    std::vector<P> out;
    if (!l.arc) {
        double len = std::hypot(l.b.x - l.a.x, l.b.y - l.a.y);
        int n = std::max(2, int(len / 8));
        for (int k = 0; k <= n; ++k) out.push_back(l.a + (l.b - l.a) * (double(k) / n));
        return out;
    }
    // A quadratic curve through the apex: control point so that the curve passes it at t = 0.5.
    P ctrl = l.through * 2 - (l.a + l.b) * 0.5;
    return quad(l.a, ctrl, l.b, 70);
}

std::vector<Wall> mazeWalls() { return kWalls; }

std::vector<P> px(const std::vector<P>& d) {
    std::vector<P> out;
    out.reserve(d.size());
    for (P p : d) out.push_back(px(p));
    return out;
}

}  // namespace assetgen::kite
