#pragma once
// A layer fills the design area and may receive every touch set and the back key.
#include "core/Node.h"
#include "core/Touch.h"

namespace gust {

class Layer : public Node {
public:
    Layer();
    static Layer* create();
    bool init() override;
    ~Layer() override;

    // A touch-enabled layer receives every touch that no menu claimed, in front-to-back order.
    virtual void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    virtual void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    virtual void ccTouchesBegan(const TouchSet& /*touches*/) {}
    virtual void ccTouchesMoved(const TouchSet& /*touches*/) {}
    virtual void ccTouchesEnded(const TouchSet& /*touches*/) {}
    virtual void ccTouchesCancelled(const TouchSet& touches) { ccTouchesEnded(touches); }
    virtual void keyBackClicked() {}

    void onEnter() override;
    void onExit() override;

protected:
private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
};

class Scene : public Node {
public:
    Scene();
    static Scene* create();
    bool init() override;

protected:
};

}  // namespace gust
