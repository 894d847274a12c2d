#pragma once
// The kite fight in the park as data: the four other kites (where they start, where their
// strings are tied, where they come back), the manoeuvres each of them flies, and how a swipe
// steers the child's kite. Design points on the 1024 x 768 grid, y up; angles in degrees,
// clockwise.
#include <span>

namespace UseFlyTables {

struct Point {
    float x, y;
};

inline constexpr int kOpponents = 4;
inline constexpr int kManoeuvres = 6;  // a manoeuvre is drawn from 0 to 5

// One of the other kites. Relaunch time and sizes are base + span x u, u uniform in [0, 1).
struct Opponent {
    int firstPicture;  // "ph5_kite%d.png"
    Point firstAt;
    float firstScale;  // x the mean layout factor
    Point ground;      // where its string is tied
    int relaunchFromX, relaunchToX;
    float riseBase, riseSpan;  // seconds
    float cruisingY;
};

// clang-format off
inline constexpr Opponent kOpponentTable[kOpponents] = {
    {4, {100, 516}, 0.05f, {100, 0}, 70, 130, 3, 1.0f, 516},
    {2, {312, 616}, 0.05f, {312, 0}, 280, 320, 3, 0.5f, 616},
    {3, {712, 656}, 0.06f, {712, 0}, 680, 730, 3, 1.0f, 656},
    {4, {950, 496}, 0.07f, {950, 0}, 920, 970, 3, 1.0f, 496},
};
// clang-format on

// A length or an angle of a manoeuvre: a fixed part plus multiples of the two values r and q
// that each manoeuvre draws afresh.
struct Amount {
    float fixed = 0, perR = 0, perQ = 0;
    constexpr Amount() = default;
    constexpr Amount(float k) : fixed(k) {}  // NOLINT: a plain number is a fixed amount
    constexpr Amount(float k, float r, float q) : fixed(k), perR(r), perQ(q) {}
    constexpr float of(float r, float q) const { return fixed + perR * r + perQ * q; }
};
constexpr Amount R(float times) {
    return {0, times, 0};
}
constexpr Amount Q(float times) {
    return {0, 0, times};
}

enum class Motion {
    RotateTo,  // a: the angle
    RotateBy,  // a: the turn
    MoveBy,    // (a, b) design points
    Sway,      // rotate to a while moving by (b, c) window points
    Loop,      // a cubic Bezier back to the start, control points (a, b) and (c, d) from it,
               // turning by `spin` meanwhile
};

struct Step {
    Motion motion;
    float seconds;
    Amount a{}, b{}, c{}, d{};
    float spin = 0;
};

// base + span x u, u uniform in [0, 1), drawn for each manoeuvre.
struct Draw {
    float base = 0, span = 0;
};

// The steps of a manoeuvre, in order: `steps`, then `then`.
struct Manoeuvre {
    Draw r, q;
    std::span<const Step> steps;
    std::span<const Step> then = {};
};

// Manoeuvre n (0 to 5) of opponent i (1 to 4); out-of-range numbers give the first one.
const Manoeuvre& manoeuvre(int opponent, int n);

// How a swipe moves the child's kite, by the finger's direction (XTLayer's numbering).
struct Steering {
    const char* log;
    Point unit;             // the move's direction
    float reach;            // the move is unit x min(distance, reach) x stretch
    float stretch;          //
    float secondsPerSpeed;  // the move lasts speed x this
    char rejectAxis;        // 'x' or 'y': the coordinate compared with the border
    bool rejectAbove;       // rejected when above the border (else below)
    float border;
    float firstTurnTo, firstTurnSeconds;
    float lastTurnTo;
};

// clang-format off
inline constexpr Steering kSteering[4] = {
    // finger right: the kite follows to the right
    {"LEFT", {1, 0}, 80, 1, 0.5f, 'x', true, 980, 70, 0.1f, 0},
    // finger left
    {"RIGHT", {-1, 0}, 80, 1, 0.5f, 'x', false, 80, -70, 0.1f, 0},
    // finger down: the kite climbs
    {"UP", {0, 1}, 50, 3, 1.0f, 'y', true, 680, 0, 0.3f, 0},
    // finger up: the kite sinks
    {"DOWN", {0, -1}, 50, 3, 1.0f, 'y', false, 80, 180, 0.3f, 360},
};
// clang-format on
inline constexpr float kLastTurnSeconds = 0.1f;

// The sky the child's kite is kept in (design points), one correction a frame.
inline constexpr float kSkyLeft = 50, kSkyRight = 1000, kSkyBottom = 50, kSkyTop = 730;

}  // namespace UseFlyTables
