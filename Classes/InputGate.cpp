/*
 * Switches a layer's touch and back key through named one-shot timers on that layer, and lets a
 * single scene change through. after() arms the timers and records their names, which is how
 * cancelPending() finds them again. A leave passes through claimLeave() unless it was claimed
 * earlier; leaveClaimed_ can be given back, while leaving_ stays set and makes after() refuse new
 * timers.
 */
#include "InputGate.h"

#include <algorithm>

#include "core/Director.h"
#include "core/Layer.h"
#include "core/Transition.h"
#include "platform/Log.h"

using namespace gust;

void InputGate::remember(const std::string& name) {
    // Names stay listed after their timer fires or is cancelled, so re-arming one must not add it
    // twice.
    if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(name);
}

void InputGate::after(float seconds, const std::string& name, std::function<void()> then) {
    if (leaving_) return;
    remember(name);
    const std::string key = keyOf(name);
    layer_->unschedule(key);  // arming again replaces the callback and re-times it
    layer_->scheduleOnce([then = std::move(then)](float) { then(); }, std::max(seconds, 0.0f), key);
}

void InputGate::lockTouch(float seconds) {
    if (leaving_) return;
    layer_->setTouchEnabled(false);
    touchAfter(seconds, true);
}

void InputGate::touchAfter(float seconds, bool on, const std::string& name) {
    Layer* layer = layer_;
    after(seconds, name, [layer, on] { layer->setTouchEnabled(on); });
}

void InputGate::touchNow(bool on, const std::string& name) {
    // Runs even when the switch-on is refused below.
    cancel(name);
    if (on && (leaving_ || leaveClaimed_)) return;  // a leave keeps input off
    layer_->setTouchEnabled(on);
}

void InputGate::backKeyAfter(float seconds, const std::string& name) {
    Layer* layer = layer_;
    after(seconds, name, [layer] { layer->setKeypadEnabled(true); });
}

bool InputGate::isPending(const std::string& name) const {
    return layer_->isScheduled(keyOf(name));
}

void InputGate::cancel(const std::string& name) {
    layer_->unschedule(keyOf(name));
}

void InputGate::cancelPending() {
    for (const std::string& name : names_) cancel(name);
}

InputGate* InputGate::gateBelow() const {
    Node* parent = layer_->getParent();
    return parent ? of(parent) : nullptr;
}

void InputGate::stopListening() {
    layer_->setTouchEnabled(false);
    layer_->setKeypadEnabled(false);
}

bool InputGate::claimLeave() {
    if (leaving_ || leaveClaimed_) return false;
    if (InputGate* below = gateBelow()) {
        // The gate below must agree before anything changes here, so a refusal further down leaves
        // this gate as it was.
        if (!below->claimLeave()) return false;
        below->leaving_ = true;  // this screen makes the change for both
        below->cancelPending();
    }
    leaveClaimed_ = true;
    stopListening();
    cancelPending();  // nothing may switch input on again while the leave waits
    return true;
}

void InputGate::dropClaim() {
    if (!leaving_) leaveClaimed_ = false;
}

bool InputGate::leave(Scene* next, float fadeSeconds) {
    if (leaving_ || !next) {
        if (!next) log("InputGate: no scene to change to; staying on this screen");
        return false;
    }
    if (!leaveClaimed_ && !claimLeave()) return false;
    leaving_ = true;
    // Repeated although the claim did the same: after() still accepts timers between a claim and
    // its leave.
    stopListening();
    cancelPending();
    Director* director = Director::getInstance();
    director->replaceScene(fadeSeconds > 0 ? TransitionFade::create(fadeSeconds, next) : next);
    return true;
}

InputGate* InputGate::of(Node* node) {
    // The search starts at the node itself, so a screen finds its own gate.
    for (; node; node = node->getParent())
        if (auto* screen = dynamic_cast<GatedScreen*>(node)) return &screen->inputGate();
    return nullptr;
}
