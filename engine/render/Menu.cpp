/*
 * Follows one touch at a time from the item it began on to its release. onTouchBegan claims it by
 * setting tracked_ and trackedTouch_, the later handlers ignore a touch with another ID, and
 * ending, cancelling or leaving the scene clears both so that a new touch can be claimed.
 */
#include "render/Menu.h"

#include "core/Director.h"

namespace gust {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(std::initializer_list<MenuItemImage*> items) {
    return createWithArray(std::vector<MenuItemImage*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItemImage*>& items) {
    auto* menu = createAutoreleased<Menu>();
    if (!menu) return nullptr;
    for (MenuItemImage* item : items)
        if (item) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    Layer::init();
    Size win = Director::getInstance()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(win);
    setPosition(win.width / 2, win.height / 2);
    return true;
}

MenuItemImage* Menu::itemForTouch(Touch* touch) const {
    // A menu scaled to nothing (itself or through a parent) covers no point of the window.
    const AffineTransform toWorld = getNodeToWorldTransform();
    // A zero determinant means the transform has no inverse to bring the touch into the menu's
    // space.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0) return nullptr;
    Vec2 local = convertToNodeSpace(touch->getLocation());
    const auto& children = getChildren();
    // Walks from the last child, so of two overlapping items the later one wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->rect().containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while an item is still tracked.
    if (!touch || !isClaimingTouches() || tracked_) return false;
    for (Node* n = getParent(); n; n = n->getParent())
        if (!n->isVisible()) return false;
    MenuItemImage* item = itemForTouch(touch);
    if (!item) return false;
    tracked_ = item;
    trackedTouch_ = touch->getID();
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!touch || !tracked_ || touch->getID() != trackedTouch_) return;
    bool over = itemForTouch(touch) == tracked_.get();
    if (over && !tracked_->isSelected()) tracked_->selected();
    if (!over && tracked_->isSelected()) tracked_->unselected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!touch || !tracked_ || touch->getID() != trackedTouch_) return;
    // Tracking is cleared before the callback runs, so a callback that takes the menu off the
    // scene leaves onExit nothing to undo; the local reference keeps the item alive meanwhile.
    RefPtr<MenuItemImage> item = tracked_;
    tracked_ = RefPtr<MenuItemImage>();
    trackedTouch_ = -1;
    item->unselected();
    // Tested again at release: an item disabled or hidden during the touch does not fire.
    if (itemForTouch(touch) == item.get()) item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (!touch || !tracked_ || touch->getID() != trackedTouch_) return;
    tracked_->unselected();
    tracked_ = RefPtr<MenuItemImage>();
    trackedTouch_ = -1;
}

void Menu::onExit() {
    if (tracked_) tracked_->unselected();
    tracked_ = RefPtr<MenuItemImage>();
    trackedTouch_ = -1;
    Layer::onExit();
}

}  // namespace gust
