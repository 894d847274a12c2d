#pragma once
// The first screen: the studio picture for 1.5 s, then the main menu without a transition.
// Touches are taken and ignored; the back key is never enabled.
#include "core/Layer.h"

namespace gust {
class Scene;
class Sprite;
}  // namespace gust

class SplashScreen : public gust::Layer {
public:
    static gust::Scene* scene();
    static SplashScreen* create();
    bool init() override;

    // Leaves the splash for the main menu.
    void RunMyScene(float dt);

private:
    gust::Sprite* splash_ = nullptr;
};
