#pragma once
// The language chooser: a full-screen popup of eleven flags and a close button, opened over
// the main menu or the level map. A flag makes its language the player's choice for good and
// starts the main menu again in it.
#include "core/Layer.h"

namespace gust {
class Menu;
class MenuItemImage;
class Scene;
}  // namespace gust

class LanguageSelection : public gust::Layer {
public:
    static constexpr int kBackgroundTag = 1000;
    static constexpr int kCloseTag = 1001;
    static constexpr int kFlagCount = 11;

    static LanguageSelection* create();
    static gust::Scene* scene();
    bool init() override;

    void Button_TouchMethod(gust::MenuItemImage* item);
    // The main menu, rebuilt in the language now in use, without a transition.
    void navigate(float dt = 0);

    void ccTouchesBegan(const gust::TouchSet& touches) override;
    void ccTouchesMoved(const gust::TouchSet& touches) override;
    void ccTouchesEnded(const gust::TouchSet& touches) override;

    // The language id flag `n` stands for.
    static int languageOfFlag(int n);
    gust::MenuItemImage* flagItem(int n) const { return flags_[n]; }
    gust::MenuItemImage* closeItem() const { return close_; }
    gust::MenuItemImage* backgroundItem() const { return background_; }

private:
    gust::MenuItemImage* addItem(const char* file, int tag, float x, float y, int z);
    void closeTapped();
    void flagTapped(int n);
    void record(const gust::TouchSet& touches);

    float sx_ = 1, sy_ = 1;
    gust::MenuItemImage* background_ = nullptr;
    gust::MenuItemImage* close_ = nullptr;
    gust::MenuItemImage* flags_[kFlagCount] = {};
    gust::Vec2 lastTouch_;
};
