#pragma once
// A layer of picture buttons. The touch dispatcher asks menus first: a touch that begins on an
// enabled, visible item is claimed (nobody else sees it); the item shows its pressed picture
// while the finger is on it and fires when the finger lifts inside it. Disabled or invisible
// items, and touches that begin elsewhere, are left alone.
#include <initializer_list>
#include <vector>

#include "core/Layer.h"
#include "core/TouchDispatcher.h"
#include "render/MenuItemImage.h"

namespace gust {

class Menu : public Layer, public TouchClaimer {
public:
    // Autoreleased; fills the design area, placed at its centre like any menu.
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItemImage*> items);
    static Menu* createWithArray(const std::vector<MenuItemImage*>& items);
    bool init() override;

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }

    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);

    bool claimTouchBegan(Touch* touch) override { return onTouchBegan(touch); }
    void claimedTouchMoved(Touch* touch) override { onTouchMoved(touch); }
    void claimedTouchEnded(Touch* touch) override { onTouchEnded(touch); }
    void claimedTouchCancelled(Touch* touch) override { onTouchCancelled(touch); }
    bool isClaimingTouches() const override { return enabled_ && isVisible() && isRunning(); }

    void onExit() override;

protected:
    friend struct RefFactory;
    Menu() = default;

private:
    // The front-most enabled, visible item under the touch.
    MenuItemImage* itemForTouch(Touch* touch) const;

    bool enabled_ = true;
    RefPtr<MenuItemImage> tracked_;  // the item the current touch began on
    int trackedTouch_ = -1;
};

}  // namespace gust
