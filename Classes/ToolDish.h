#pragma once
// The tray that brings the child one tool at a time: it slides in, the child picks a tool up
// (the tool in the dish gives way to the one in the hand, which follows the finger), lifting
// the finger puts it back, and the tray slides away when the tool's work is done.
//
// The tools' pictures in the dish are either children of the dish (they travel with it) or
// siblings that are moved with it (`travels`).
//
// A dish slides in and out with eased moves (`arrive`, `leave`), or flies straight along legs
// of its own (`flyAlong`): the knot dish comes from far off, goes out of sight to swap its
// tool and comes back.
#include <initializer_list>
#include <vector>

#include "core/Types.h"

namespace gust {
class Node;
}

class ToolDish {
public:
    static constexpr gust::Vec2 kParked{10000, 10000};  // far outside the window

    struct Tool {
        gust::Node* inDish = nullptr;
        gust::Node* inHand = nullptr;
        bool travels = false;  // a sibling of the dish that moves with it
        // The dish keeps showing its picture while the tool is carried (a bundle of string
        // that unrolls as its end is pulled away).
        bool dishPictureStays = false;
    };

    // One straight stretch of a flight: a wait of `pauseBefore`, then a move of `seconds`.
    struct Leg {
        gust::Vec2 to;
        float seconds;
        float pauseBefore = 0;
    };

    // The dish stands at `arrived` when in and at `away` when out (points in its parent).
    void init(gust::Node* dish, gust::Vec2 arrived, gust::Vec2 away);
    // Returns the tool's index.
    int addTool(Tool tool);

    // Slides in with a back-out move, or away with a back-in move, of `seconds` after `delay`,
    // carrying tool `with` along when it is a travelling sibling (-1: the dish alone). A tool
    // that arrives is shown.
    void arrive(int with = -1, float seconds = 0.5f, float delay = 0);
    void leave(int with = -1, float seconds = 0.5f, float delay = 0);
    // Straight (uneased) moves along `legs`, one after the other, from wherever the dish is,
    // carrying tool `with` along in the same way.
    void flyAlong(std::initializer_list<Leg> legs, int with = -1);

    // The tool's dish picture hides and its hand picture shows at `finger`.
    void pickUp(int tool, gust::Vec2 finger);
    // The hand picture moves along with the finger.
    void carry(gust::Vec2 finger);
    // The hand picture is parked and hidden, the dish picture shows again.
    void putBack();
    // The tool that is in the hand, or -1.
    int held() const { return held_; }
    bool isHolding() const { return held_ >= 0; }

    gust::Node* dish() const { return dish_; }
    const Tool& tool(int i) const { return tools_[static_cast<size_t>(i)]; }

private:
    void slide(gust::Vec2 by, int with, float seconds, float delay, bool in);

    gust::Node* dish_ = nullptr;
    gust::Vec2 arrived_, away_;
    std::vector<Tool> tools_;
    int held_ = -1;
};
