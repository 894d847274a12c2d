#pragma once
// The three overlays over the kite fight: the help screen with its four pictures, the sky
// chooser (three menus: a backdrop and panel that swallow taps, the three skies, the close
// button) and the game-over popup with retry and menu buttons. Each is a layer that shows at
// scale 1 and hides at scale 0; an overlay counts as showing while its scale is not 0.
#include <array>

#include "render/MenuItemImage.h"

namespace gust {
class FiniteTimeAction;
class Layer;
class Menu;
class Node;
class Sprite;
}  // namespace gust

class UseFlyOverlays {
public:
    static constexpr int kSwallowTag = 10000;
    static constexpr int kCloseTag = 100;
    static constexpr int kSkies = 3;

    explicit UseFlyOverlays(gust::Layer* screen) : screen_(screen) {}

    // The chooser's layer, hidden and empty until its menus are built.
    void createChooserLayer();
    void buildHelp();
    void buildGameOver();
    // The chooser's three menus, once; every item calls `onItem` with itself.
    void buildChooserMenus(gust::MenuCallback onItem);

    void openHelp();   // after 0.5 s, grows in 0.5 s
    void closeHelp();  // after 0.2 s, shrinks in 0.5 s
    // From scale 0 when `fromNothing`, then after `wait` s grows in 0.5 s.
    void showChooser(float wait, bool fromNothing);
    void hideChooser();  // after 0.3 s, shrinks in 0.5 s
    // The sky choices and the close button take touches, or not.
    void enableChoices(bool on);
    void showGameOver();

    bool helpShowing() const;
    bool chooserShowing() const;
    bool gameOverShowing() const;

    gust::Layer* helpLayer() const { return help_; }
    gust::Layer* chooserLayer() const { return chooser_; }
    gust::Layer* gameOverLayer() const { return gameOver_; }
    gust::Sprite* helpClose() const { return helpClose_; }
    gust::Sprite* helpPicture(int n) const { return helpPictures_[n - 1]; }
    gust::Sprite* retryButton() const { return retry_; }
    gust::Sprite* menuButton() const { return menuButton_; }
    gust::MenuItemImage* sky(int n) const { return skies_[n - 1]; }
    gust::MenuItemImage* closeItem() const { return close_; }
    gust::MenuItemImage* backdropItem() const { return backdrop_; }
    gust::MenuItemImage* panelItem() const { return panel_; }
    gust::Menu* skyMenu() const { return menuB_; }
    gust::Menu* closeMenu() const { return menuC_; }

private:
    gust::Layer* addOverlay(int z);

    gust::Layer* screen_;
    gust::Layer* help_ = nullptr;
    gust::Layer* chooser_ = nullptr;
    gust::Layer* gameOver_ = nullptr;
    gust::Sprite* helpClose_ = nullptr;
    std::array<gust::Sprite*, 4> helpPictures_{};
    gust::Sprite* retry_ = nullptr;
    gust::Sprite* menuButton_ = nullptr;
    gust::Menu* menuA_ = nullptr;
    gust::Menu* menuB_ = nullptr;
    gust::Menu* menuC_ = nullptr;
    gust::MenuItemImage* backdrop_ = nullptr;
    gust::MenuItemImage* panel_ = nullptr;
    std::array<gust::MenuItemImage*, kSkies> skies_{};
    gust::MenuItemImage* close_ = nullptr;
};
