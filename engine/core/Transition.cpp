/*
 * Shows the outgoing scene under a deepening colour for the first half of the time, then the
 * incoming one under a thinning colour. The outgoing scene has to be set before onEnter, which
 * tells it that it is leaving and enters the incoming one. update adds up the time and calls
 * finish, which hands the incoming scene to the director; onExit then shuts down and releases the
 * outgoing scene.
 */
#include "core/Transition.h"

#include <algorithm>

#include "core/Director.h"
#include "core/SceneDrawing.h"

namespace gust {

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createAutoreleased<TransitionFade>(duration, scene, color);
}

bool TransitionFade::init(float duration, Scene* scene, const Color3B& color) {
    if (!scene || !Scene::init()) return false;
    duration_ = std::max(0.f, duration);
    color_ = color;
    in_ = scene;
    in_->retain();
    return true;
}

TransitionFade::~TransitionFade() {
    if (in_) in_->release();
    if (out_) out_->release();
}

void TransitionFade::setOutScene(Scene* scene) {
    if (scene == out_ || scene == in_) return;
    if (scene) scene->retain();
    if (out_) out_->release();
    out_ = scene;
}

float TransitionFade::getProgress() const {
    return duration_ > 0 ? static_cast<float>(std::min(1.0, elapsed_ / duration_)) : 1.f;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    if (out_) out_->onExitTransitionDidStart();
    in_->onEnter();
    scheduleUpdate();
}

void TransitionFade::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // The small slack keeps a rounded sum just short of the duration from costing another frame.
    if (elapsed_ + 1e-6 >= duration_) finish();
}

void TransitionFade::finish() {
    if (finished_) return;
    // Set before the director is called, because onExit reads it to decide whether the incoming
    // scene hears that the fade is over.
    finished_ = true;
    unscheduleUpdate();
    Director::getInstance()->finishTransition(this, in_);
}

void TransitionFade::onExit() {
    Scene::onExit();
    // The outgoing scene leaves for good; the incoming one is now the director's.
    if (out_) {
        out_->onExit();
        out_->cleanup();
        out_->release();
        out_ = nullptr;
    }
    if (in_ && finished_) in_->onEnterTransitionDidFinish();
}

void TransitionFade::cleanup() {
    Scene::cleanup();
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    float t = getProgress();
    Scene* shown = t < 0.5f ? out_ : in_;
    if (shown) shown->visit(renderer, parentTransform);
    if (t < 0.5f) warmUp_.prepare(in_, parentTransform);
    // Rises to 1 at the middle, where the scenes swap, and falls again: t = 0.25 and t = 0.75 both
    // give 0.5, drawn as 128.
    float alpha = t < 0.5f ? t * 2 : (1 - t) * 2;
    drawFullScreenOverlay(renderer, color_,
                          static_cast<uint8_t>(std::clamp(alpha, 0.f, 1.f) * 255 + 0.5f));
}

}  // namespace gust
