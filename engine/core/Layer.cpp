/*
 * Sets up layers and scenes alike: both take the design size and turn about their middle, while
 * their position still names the lower left corner. The touch and keypad switches are flags that
 * are only stored here.
 */
#include "core/Layer.h"

#include "core/Director.h"

namespace gust {

Layer::Layer() {
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
}

Layer::~Layer() = default;

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    // Read once: a later change of design size does not resize this layer.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool on) {
    touchEnabled_ = on;
}
void Layer::setKeypadEnabled(bool on) {
    keypadEnabled_ = on;
}

void Layer::onEnter() {
    Node::onEnter();
}
void Layer::onExit() {
    Node::onExit();
}

Scene::Scene() {
    setAnchorPoint({0.5f, 0.5f});
    setIgnoreAnchorPointForPosition(true);
}

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace gust
