#pragma once
// Actions made of actions: in order (sequence), together (spawn), a number of times (repeat).
#include <vector>

#include "actions/Action.h"

namespace gust {

// Runs its actions one after another. The time a finished step did not use goes to the next,
// so a step of duration 0 ends in the frame it starts and the next one begins at once.
class Sequence : public ActionInterval {
public:
    // Null entries are skipped, so a list may end with nullptr.
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A... rest) {
        return createWithArray({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Sequence* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) {
        return createWithArray({a, b});
    }
    static Sequence* createWithArray(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;

private:
    void advanceTo(double time);
    std::vector<FiniteTimeAction*> actions_;
    std::vector<double> starts_;
    double total_ = 0;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions side by side; it lasts as long as the longest one.
class Spawn : public ActionInterval {
public:
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A... rest) {
        return createWithArray({first, static_cast<FiniteTimeAction*>(rest)...});
    }
    static Spawn* createWithTwoActions(FiniteTimeAction* a, FiniteTimeAction* b) {
        return createWithArray({a, b});
    }
    static Spawn* createWithArray(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;

private:
    void advanceTo(double time);
    std::vector<FiniteTimeAction*> actions_;
    std::vector<bool> finished_;
};

// Runs an action `times` times. The count is unsigned: -1 from a caller means 4294967295.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* inner, unsigned times);
    bool init(FiniteTimeAction* inner, unsigned times);
    ~Repeat() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override { return done_ >= times_; }
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    void advanceTo(double time);
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 1;
    unsigned done_ = 0;
    bool innerRunning_ = false;
};

}  // namespace gust
