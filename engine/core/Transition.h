#pragma once
// The round fade: the outgoing scene fades out to a colour, then the incoming one fades in.
// Both scenes run while it lasts; no touch or back key reaches either of them.
#include "core/Layer.h"
#include "render/DrawingWarmUp.h"

namespace gust {

class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* scene,
                                  const Color3B& color = Color3B::BLACK);
    bool init(float duration, Scene* scene, const Color3B& color);
    ~TransitionFade() override;

    void setOutScene(Scene* scene);
    Scene* getInScene() const { return in_; }
    Scene* getOutScene() const { return out_; }
    float getDuration() const { return duration_; }
    // 0 at the start, 1 at the end.
    float getProgress() const;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void cleanup() override;
    // Ends the fade now, as if its time had run out.
    void finish();

private:
    Scene* in_ = nullptr;
    Scene* out_ = nullptr;
    float duration_ = 0;
    double elapsed_ = 0;
    Color3B color_;
    bool finished_ = false;
    // While the outgoing scene shows, the incoming one's pictures get ready to be drawn.
    DrawingWarmUp warmUp_;
};

}  // namespace gust
