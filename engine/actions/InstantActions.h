/*
 * Declares actions whose whole effect happens in a single update: visibility, position, removal
 * and callbacks. Each class has a create that passes its arguments to creation, an init that
 * stores them, and a clone that builds a fresh, unstarted action from the stored values. Show and
 * Hide reverse into each other, while the toggle and the callbacks reverse into a copy of
 * themselves.
 */
#pragma once
#include <functional>

#include "actions/Action.h"
#include "core/Types.h"

namespace gust {

class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    Show* clone() const override { return create(); }
    ActionInstant* reverse() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    Hide* clone() const override { return create(); }
    ActionInstant* reverse() const override;
    void update(float t) override;
};

// Depends on the state found at run time, so two runs in a row restore the original visibility.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    bool init() { return true; }
    ToggleVisibility* clone() const override { return create(); }
    ToggleVisibility* reverse() const override { return create(); }
    void update(float t) override;
};

// Keeps no record of where the node was before, and so defines no reverse of its own.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position) {
        position_ = position;
        return true;
    }
    Place* clone() const override { return create(position_); }
    void update(float t) override;

private:
    Vec2 position_;
};

// Removes its target from the parent (with clean-up).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    bool init() { return true; }
    RemoveSelf* clone() const override { return create(); }
    void update(float t) override;
};

// Calls a function once. The function may take the target node.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    template <class T>
    static CallFunc* create(T* self, void (T::*fn)()) {
        // Captures the bare pointer without retaining it, so the object must stay alive for as
        // long as this action or a clone of it can run.
        return create([self, fn] { (self->*fn)(); });
    }
    bool init(std::function<void()> fn) {
        fn_ = std::move(fn);
        return true;
    }
    CallFunc* clone() const override { return create(fn_); }
    // A call cannot be undone, so playing backwards calls the same function again.
    CallFunc* reverse() const override { return create(fn_); }
    void update(float t) override;

private:
    std::function<void()> fn_;
};

// Like CallFunc, but the function receives the node the action runs on, so one function can serve
// many nodes.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    template <class T>
    static CallFuncN* create(T* self, void (T::*fn)(Node*)) {
        // The object is held by bare pointer here too and must outlive the action.
        return create([self, fn](Node* n) { (self->*fn)(n); });
    }
    bool init(std::function<void(Node*)> fn) {
        fn_ = std::move(fn);
        return true;
    }
    CallFuncN* clone() const override { return create(fn_); }
    CallFuncN* reverse() const override { return create(fn_); }
    void update(float t) override;

private:
    std::function<void(Node*)> fn_;
};

}  // namespace gust
