#include "UseFlyTables.h"

namespace UseFlyTables {

namespace {

using M = Motion;

// Every manoeuvre ends where it began and turns by whole turns, so that a kite flies an
// endless chain of them around its place in the sky.

// clang-format off
// The opening of the square loops: two sways, then a quarter turn and a move to the right, a
// quarter turn and a move down. Each opponent goes on its own way from there.
constexpr Step kSquareOpening[] = {
    {M::Sway, 0.5f, 10, 10, -10}, {M::Sway, 0.5f, -10, -10, 10},
    {M::RotateBy, 0.1f, 90}, {M::MoveBy, 0.5f, 50, 0},
    {M::RotateBy, 0.1f, 90}, {M::MoveBy, 0.5f, 0, -50},
};
constexpr Step kSquare1[] = {
    {M::RotateBy, 0.1f, 90}, {M::MoveBy, 0.5f, -100, 0},
    {M::RotateBy, 0.1f, 90}, {M::MoveBy, 0.5f, 50, 50},
};
constexpr Step kSquare2[] = {
    {M::RotateBy, 0.1f, 90}, {M::MoveBy, 0.8f, -100, -100},
    {M::RotateBy, 0.1f, 90}, {M::MoveBy, 0.5f, 50, 150},
};
constexpr Step kSquare3[] = {
    {M::RotateBy, 0.1f, 70}, {M::MoveBy, 0.8f, -100, -200},
    {M::RotateBy, 0.1f, 110}, {M::MoveBy, 1.0f, 50, 250},
};

constexpr Step kClimb1[] = {
    {M::MoveBy, 1.0f, 50, 200}, {M::RotateBy, 0.3f, 180},
    {M::MoveBy, 1.0f, -50, -200}, {M::RotateBy, 0.3f, 180},
};
constexpr Step kClimb2[] = {
    {M::RotateBy, 0.3f, 20}, {M::MoveBy, 1.0f, 50, R(1)},
    {M::RotateBy, 0.3f, 180}, {M::MoveBy, 1.45f, -50, R(-2)},
    {M::RotateBy, 0.3f, 160}, {M::MoveBy, 1.0f, 0, R(1)},
};
// Opponent 3 draws a negative r: it turns the other way and dives first.
constexpr Step kClimb3[] = {
    {M::RotateBy, 0.3f, -160}, {M::MoveBy, 1.0f, -50, R(1)},
    {M::RotateBy, 0.3f, -180}, {M::MoveBy, 1.45f, 50, R(-2)},
    {M::RotateBy, 0.3f, -20}, {M::MoveBy, 1.0f, 0, R(1)},
};

constexpr Step kHop1[] = {{M::Loop, 2, 0, 100, 0, 50}};
constexpr Step kHop2[] = {{M::Loop, 2, -100, 100, 100, 50}};
constexpr Step kSwing1[] = {{M::Loop, 4, 100, 100, -200, 50}};
constexpr Step kSwing2[] = {{M::Loop, 4, 100, R(-1), -100, R(1)}};
constexpr Step kSpin1[] = {{M::Loop, 4, 100, 100, 200, -100, 360}};
constexpr Step kSpin2[] = {{M::Loop, 4, R(1), R(1), Q(1), R(1), 360}};
constexpr Step kSpin4[] = {{M::Loop, 4, R(-1), R(-1), Q(-1), R(-1), -360}};

constexpr Step kDash1[] = {
    {M::RotateBy, 0.3f, 90}, {M::MoveBy, 1.0f, 200, -100},
    {M::RotateBy, 0.3f, 200}, {M::MoveBy, 1.0f, -200, 100},
    {M::RotateBy, 0.1f, 70},
};
constexpr Step kDash2[] = {
    {M::RotateBy, 0.3f, -50}, {M::MoveBy, 1.0f, Q(-1), R(1)},
    {M::RotateBy, 0.3f, -200}, {M::MoveBy, 1.0f, Q(1), R(-1)},
    {M::RotateBy, 0.1f, -110},
};

constexpr Draw kNone{};
constexpr Draw kR{100, 50};   // r = 100 + 50u
constexpr Draw kQ{150, 50};   // q = 150 + 50u'
constexpr Draw kDive{-70, -30};  // opponent 3's climb: r = -(70 + 30u)
constexpr Draw kR3{80, 30}, kQ3{110, 50};  // opponent 3's dash

constexpr Manoeuvre kTable[kOpponents][kManoeuvres] = {
    {{kNone, kNone, kSquareOpening, kSquare1}, {kNone, kNone, kClimb1}, {kNone, kNone, kHop1},
     {kNone, kNone, kSwing1}, {kNone, kNone, kSpin1}, {kNone, kNone, kDash1}},
    {{kNone, kNone, kSquareOpening, kSquare2}, {kR, kQ, kClimb2}, {kNone, kNone, kHop2},
     {kR, kQ, kSwing2}, {kR, kQ, kSpin2}, {kR, kQ, kDash2}},
    {{kNone, kNone, kSquareOpening, kSquare3}, {kDive, kNone, kClimb3}, {kNone, kNone, kHop2},
     {kR, kQ, kSwing2}, {kR, kQ, kSpin2}, {kR3, kQ3, kDash2}},
    {{kNone, kNone, kSquareOpening, kSquare2}, {kR, kQ, kClimb2}, {kNone, kNone, kHop2},
     {kR, kQ, kSwing2}, {kR, kQ, kSpin4}, {kR, kQ, kDash2}},
};
// clang-format on

}  // namespace

const Manoeuvre& manoeuvre(int opponent, int n) {
    if (opponent < 1 || opponent > kOpponents || n < 0 || n >= kManoeuvres) return kTable[0][0];
    return kTable[opponent - 1][n];
}

}  // namespace UseFlyTables
