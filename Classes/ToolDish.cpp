/*
 * Moves a dish and its tools between two points and swaps a tool's dish picture for its hand
 * picture. `init` and `addTool` come first, and the index that addTool returns names the tool in
 * the other calls. `held_` links pickUp, carry and putBack; the last two do nothing while it is
 * -1.
 */
#include "ToolDish.h"

#include "actions/Actions.h"
#include "core/Node.h"

using namespace gust;

void ToolDish::init(Node* dish, Vec2 arrived, Vec2 away) {
    dish_ = dish;
    arrived_ = arrived;
    away_ = away;
}

int ToolDish::addTool(Tool tool) {
    tools_.push_back(tool);
    return static_cast<int>(tools_.size()) - 1;
}

// The move is relative, so arrive and leave have to alternate: with `arrived` at x 100 and `away`
// at x 500, arriving adds -400 wherever the dish stands.
void ToolDish::slide(Vec2 by, int with, float seconds, float delay, bool in) {
    // Builds a new action on each call, because the dish and a travelling tool each need one of
    // their own.
    auto move = [&]() -> FiniteTimeAction* {
        ActionInterval* m = MoveBy::create(seconds, by);
        ActionInterval* eased = in ? static_cast<ActionInterval*>(EaseBackOut::create(m))
                                   : static_cast<ActionInterval*>(EaseBackIn::create(m));
        if (delay > 0) return Sequence::create(DelayTime::create(delay), eased);
        return eased;
    };
    if (dish_) dish_->runAction(move());
    if (with < 0 || with >= static_cast<int>(tools_.size())) return;
    const Tool& t = tools_[static_cast<size_t>(with)];
    if (!t.inDish) return;
    if (t.travels) t.inDish->runAction(move());
    if (in) t.inDish->setVisible(true);
}

void ToolDish::arrive(int with, float seconds, float delay) {
    slide(arrived_ - away_, with, seconds, delay, true);
}

void ToolDish::leave(int with, float seconds, float delay) {
    slide(away_ - arrived_, with, seconds, delay, false);
}

void ToolDish::flyAlong(std::initializer_list<Leg> legs, int with) {
    if (!dish_) return;
    // The legs give the dish's own targets. A tool standing 20 to the right of the dish flies to
    // each target plus 20.
    auto route = [&](Vec2 offset) {
        std::vector<FiniteTimeAction*> steps;
        for (const Leg& leg : legs) {
            if (leg.pauseBefore > 0) steps.push_back(DelayTime::create(leg.pauseBefore));
            steps.push_back(MoveTo::create(leg.seconds, leg.to + offset));
        }
        return Sequence::createWithArray(steps);
    };
    // A travelling tool keeps the offset from the dish that it has now.
    if (with >= 0 && with < static_cast<int>(tools_.size())) {
        const Tool& t = tools_[static_cast<size_t>(with)];
        if (t.travels && t.inDish)
            t.inDish->runAction(route(t.inDish->getPosition() - dish_->getPosition()));
    }
    dish_->runAction(route({0, 0}));
}

void ToolDish::pickUp(int tool, Vec2 finger) {
    if (tool < 0 || tool >= static_cast<int>(tools_.size())) return;
    held_ = tool;
    const Tool& t = tools_[static_cast<size_t>(tool)];
    if (t.inDish && !t.dishPictureStays) t.inDish->setVisible(false);
    if (t.inHand) {
        t.inHand->setVisible(true);
        t.inHand->setPosition(finger);
    }
}

void ToolDish::carry(Vec2 finger) {
    if (held_ >= 0 && tools_[static_cast<size_t>(held_)].inHand)
        tools_[static_cast<size_t>(held_)].inHand->setPosition(finger);
}

void ToolDish::putBack() {
    if (held_ < 0) return;
    const Tool& t = tools_[static_cast<size_t>(held_)];
    // Cleared first, so the tool no longer counts as held; `t` still refers to its entry.
    held_ = -1;
    if (t.inHand) {
        t.inHand->setPosition(kParked);
        t.inHand->setVisible(false);
    }
    if (t.inDish) t.inDish->setVisible(true);
}
