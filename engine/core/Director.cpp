/*
 * Advances the game one fixed step at a time and hands over from scene to scene. A replacement is
 * only noted when asked for and carried out near the end of the frame, after hooks, actions and
 * timers, so a scene is not torn down under its own callbacks. The director holds a reference to
 * the running scene and another to the pending one, and each handover moves or releases them. A
 * fade is itself the running scene until it reports its end, when its incoming scene takes its
 * place.
 */
#include "core/Director.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "actions/ActionManager.h"
#include "core/Layer.h"
#include "core/NotificationCenter.h"
#include "core/Scheduler.h"
#include "core/TapQuery.h"
#include "core/TouchDispatcher.h"
#include "core/Transition.h"
#include "platform/Clock.h"
#include "platform/EventLog.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/WriteQueue.h"
#include "render/PixelMemory.h"

namespace gust {

Director* Director::getInstance() {
    static Director director;
    return &director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()) {}

void Director::stopAnimation() {
    animating_ = false;
    PixelMemory::releaseKept();
}

void Director::setFrameSize(float width, float height) {
    // A size under 1, or NaN, is ignored and the old one stays, so the conversions below never
    // divide by zero.
    if (width >= 1 && height >= 1) frameSize_ = {width, height};
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width >= 1 && height >= 1) designSize_ = {width, height};
}

Vec2 Director::convertToGL(const Vec2& p) const {
    // Exact fit: each axis stretched on its own.
    float sx = designSize_.width / frameSize_.width, sy = designSize_.height / frameSize_.height;
    // With a 2048 x 1536 frame and a 1024 x 768 design area, pixel (200, 100) becomes (100, 718):
    // y is flipped in pixels first, then scaled.
    return {p.x * sx, (frameSize_.height - p.y) * sy};
}

Vec2 Director::convertToUI(const Vec2& p) const {
    float sx = frameSize_.width / designSize_.width, sy = frameSize_.height / designSize_.height;
    // The reverse order: scale first, then flip. Design point (100, 718) in the same frame gives
    // 1536 - 1436 = 100 for y.
    return {p.x * sx, frameSize_.height - p.y * sy};
}

AffineTransform Director::designToFrameTransform() const {
    float sx = frameSize_.width / designSize_.width, sy = frameSize_.height / designSize_.height;
    // The negative y scale turns the axis over and the offset moves it back into view, so design y
    // = 0 lands at the bottom edge.
    return {sx, 0, 0, -sy, 0, frameSize_.height};
}

bool Director::isInTransition() const {
    return dynamic_cast<TransitionFade*>(running_) != nullptr;
}

Node* Director::buttonUnder(const Vec2& windowPixel) const {
    if (!running_ || !animating_ || isInTransition()) return nullptr;
    return buttonAt(running_, convertToGL(windowPixel));
}

void Director::mainLoop() {
    if (!animating_) return;
    float dt = static_cast<float>(animationInterval_);
    ++totalFrames_;
    totalTime_ += animationInterval_;
    Clock::shared().advance(animationInterval_);
    // Network answers reach the game at the start of a frame, on the game thread.
    HttpClient::shared().dispatchCompletions();
    // So do the files written in the background (saved pictures).
    WriteQueue::shared().dispatchCompletions();
    scheduler_->runFrameHooks(dt);
    actionManager_->update(dt);
    scheduler_->update(dt);
    // A fade that ended during the updates above is wound up before a pending change, which then
    // replaces the scene that faded in.
    if (finishedTransition_) endFinishedTransition();
    if (next_) setNextScene();
    // Drained last, so objects autoreleased during the frame last until all its work is done.
    AutoreleasePool::shared().drain();
}

void Director::runWithScene(Scene* scene) {
    if (running_) {
        replaceScene(scene);
        return;
    }
    if (!scene) return;
    // With nothing running there is no frame to wait for, so the first scene is entered at once.
    scene->retain();
    next_ = scene;
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene || scene == running_) return;
    // Retained before the old pending scene is released, as both may be the same one and the
    // release could destroy it.
    scene->retain();
    if (next_) next_->release();
    next_ = scene;
}

void Director::setNextScene() {
    Scene* next = next_;
    // Cleared before any callback runs, so a replaceScene made from onExit or onEnter is kept for
    // a later frame and not wiped out.
    next_ = nullptr;
    auto* transition = dynamic_cast<TransitionFade*>(next);
    // A change asked for during a fade first ends that fade.
    if (auto* fading = dynamic_cast<TransitionFade*>(running_)) {
        fading->finish();
        endFinishedTransition();
    }
    // Under a fade the outgoing scene gets no exit calls yet, as it is still on show. Without one
    // it is fully ended before the new scene enters.
    if (transition) {
        transition->setOutScene(running_);
        if (running_) running_->release();  // the transition holds the outgoing scene now
    } else if (running_) {
        running_->onExitTransitionDidStart();
        running_->onExit();
        running_->cleanup();
        running_->release();
    }
    touchDispatcher_->cancelAll();
    running_ = next;  // keeps the reference taken in replaceScene
    running_->onEnter();
    if (transition) {
        reportScene(transition->getInScene(), transition->getDuration());
    } else {
        running_->onEnterTransitionDidFinish();
        reportScene(running_, 0);
    }
}

void Director::finishTransition(Scene* transition, Scene*) {
    // Only noted here: the call can come from the transition's own code, and releasing it now
    // could destroy it while it still runs.
    if (transition == running_) finishedTransition_ = transition;
}

void Director::endFinishedTransition() {
    auto* transition = dynamic_cast<TransitionFade*>(finishedTransition_);
    finishedTransition_ = nullptr;
    if (!transition || transition != running_) return;
    Scene* incoming = transition->getInScene();
    // The director needs a reference of its own, because the transition is released below.
    incoming->retain();
    // Set before the exit calls, so code run from them already sees the incoming scene as the
    // running one.
    running_ = incoming;
    transition->onExit();  // ends the outgoing scene, tells the incoming one the fade is over
    transition->cleanup();
    transition->release();
}

std::string Director::classNameOf(const Node* node) {
    if (!node) return "";
    const char* mangled = typeid(*node).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free. "gust::Layer" is then cut
    // to "Layer"; if demangling fails the raw name is used.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string s = status == 0 && name ? name.get() : mangled;
    if (auto pos = s.rfind("::"); pos != std::string::npos) s = s.substr(pos + 2);
    return s;
}

void Director::reportScene(Scene* scene, float transitionSeconds) {
    if (!EventLog::hasSinks() || !scene) return;
    // A scene is named after its layer, the screen class.
    const Node* layer = scene->getChildrenCount() > 0 ? scene->getChildren().front() : scene;
    for (Node* child : scene->getChildren())
        if (dynamic_cast<Layer*>(child)) {
            layer = child;
            break;
        }
    EventLog::emit("scene", {{"name", classNameOf(layer)}, {"transition", transitionSeconds}});
}

void Director::reset() {
    WriteQueue::shared().finishAll();  // no saved picture is left half-way
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    finishedTransition_ = nullptr;
    if (running_) {
        Scene* s = running_;
        // Cleared first, so exit callbacks find no running scene.
        running_ = nullptr;
        s->onExitTransitionDidStart();
        s->onExit();
        s->cleanup();
        s->release();
    }
    touchDispatcher_->cancelAll();
    AutoreleasePool::shared().drain();
    NotificationCenter::getInstance()->clear();
    // Drop whatever nodes outside the tree still had running.
    actionManager_ = std::make_unique<ActionManager>();
    // This drain comes before the scheduler is replaced, since a node destroyed here still
    // unschedules itself through it.
    AutoreleasePool::shared().drain();
    scheduler_ = std::make_unique<Scheduler>();
    // The frame size, design size and frame interval keep their values.
    animating_ = true;
    totalFrames_ = 0;
    totalTime_ = 0;
}

}  // namespace gust
