#pragma once
// Placeholder of the hint layer until the toolkit's own lands: the calls the cutting scene
// makes, recorded so that the scene can be built and tested.
#include "core/Layer.h"

class HintAnimation : public gust::Layer {
public:
    static HintAnimation* create() { return gust::createAutoreleased<HintAnimation>(); }
    void BlinkHint(gust::Vec2 where) {
        blinking = true;
        blinkAt = where;
    }
    void HideHint() { blinking = false; }

    bool blinking = false;
    gust::Vec2 blinkAt;
};
