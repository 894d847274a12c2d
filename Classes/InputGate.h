#pragma once
// When a screen listens. Every screen has one gate over its own layer: it locks touch for a
// while, switches the back key on after a while, runs the screen's own step timers, and cancels
// whatever of that is still pending. All of its timers live under one key scheme ("gate.<name>"),
// so one call cancels them all, whoever armed them.
//
// The gate is also where a screen leaves: the first change of scene asked for wins, and from
// that moment touch and the back key stay off and every later leave (a second back press, a
// level timer, a panel button) is refused.
#include <functional>
#include <string>
#include <vector>

namespace gust {
class Layer;
class Node;
class Scene;
}  // namespace gust

class InputGate {
public:
    explicit InputGate(gust::Layer* layer) : layer_(layer) {}
    InputGate(const InputGate&) = delete;
    InputGate& operator=(const InputGate&) = delete;

    // Touch off now and on again after `seconds` (0: the next frame). A later lock re-times it.
    void lockTouch(float seconds);
    // Touch switched to `on` after `seconds`, under its own key `name` (several may be pending).
    void touchAfter(float seconds, bool on, const std::string& name = "touch");
    // Touch switched to `on` at once; a pending switch under `name` is cancelled, so it cannot
    // undo this one later. Never switches touch on once a leave is claimed.
    void touchNow(bool on, const std::string& name = "touch");
    // The back key switched on after `seconds`.
    void backKeyAfter(float seconds, const std::string& name = "backKey");
    // Runs `then` once after `seconds` under "gate.<name>"; arming a name again re-times it and
    // replaces the callback. Refused once the screen is leaving.
    void after(float seconds, const std::string& name, std::function<void()> then);
    bool isPending(const std::string& name) const;
    void cancel(const std::string& name);
    // Every timer of the gate, pending or not.
    void cancelPending();

    // Starts the one change of scene this screen makes: touch and back key off, every pending
    // gate timer cancelled, then `next` through a round fade of `fadeSeconds` (0: at once).
    // False (and `next` dropped) when the screen is already leaving or `next` is null.
    bool leave(gust::Scene* next, float fadeSeconds);
    // Claims the leave without changing scene yet (a leave that waits for a press pulse or a
    // timer, wherever that timer lives): touch and back key off, every pending gate timer
    // cancelled (nothing may switch input on again), later claims refused; the claimed leave
    // goes through `leave()`, and the wait it needs may be armed with `after()` once claimed.
    //
    // A screen opened over another (the maze over the park) leaves with the one below it: its
    // first leave also claims the gate below, which is then leaving too, so of the two only
    // the first to ask changes scene.
    bool claimLeave();
    // Gives a claim back when the scene it waited for cannot be built after all: the screen
    // may leave again. Input stays as it is; the caller switches it on.
    void dropClaim();
    bool isLeaving() const { return leaving_; }

    // The gate of the screen that `node` belongs to (itself or its nearest gated ancestor), or
    // null for a node outside any screen.
    static InputGate* of(gust::Node* node);

private:
    static std::string keyOf(const std::string& name) { return "gate." + name; }
    // The gate of the screen this one is opened over, if any.
    InputGate* gateBelow() const;
    void stopListening();
    void remember(const std::string& name);

    gust::Layer* layer_;
    std::vector<std::string> names_;
    bool leaving_ = false;
    bool leaveClaimed_ = false;
};

// What a layer implements to say it is a screen with a gate.
class GatedScreen {
public:
    virtual ~GatedScreen() = default;
    virtual InputGate& inputGate() = 0;
};
