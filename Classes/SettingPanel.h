#pragma once
// The settings panel of every phase: a gear in the top-left corner that folds out four
// buttons: back to the level map, voice and effects on/off, music on/off, and share a picture
// of the screen. The phase adds it over its own layer and may disable its buttons.
#include <array>

#include "core/Layer.h"

namespace gust {
class Menu;
class MenuItemImage;
}  // namespace gust

class SettingPanel : public gust::Layer {
public:
    static constexpr int kGearTag = 1000;
    static constexpr int kLevelMapTag = 1001;
    static constexpr int kMusicTag = 1002;
    static constexpr int kVoiceTag = 1003;
    static constexpr int kShareTag = 1004;
    static constexpr const char* kSharePicture = "Image_Save.png";

    static SettingPanel* create();
    bool init() override;

    // The four folding buttons off / on (the gear is left alone).
    void DisabledPanel(float dt = 0);
    void EnabledPanel(float dt = 0);
    void enaable_main_setting(float dt = 0);

    void ActionOnSettingPanel(gust::MenuItemImage* item);
    void SoundCall(float dt = 0);
    void VocalCall(float dt = 0);
    void ShareCall(float dt = 0);
    void LevelCall(float dt = 0);

    void ccTouchesBegan(const gust::TouchSet& touches) override;
    void ccTouchesMoved(const gust::TouchSet& touches) override;
    void ccTouchesEnded(const gust::TouchSet& touches) override;

    bool isOpen() const { return open_; }
    bool foldsDown() const { return foldsDown_; }
    gust::MenuItemImage* item(int tag) const;

private:
    gust::MenuItemImage* makeItem(const char* picture, int tag);
    void setPictures(gust::MenuItemImage* item, const char* picture);
    void gearPressed();
    void levelMapPressed();
    void switchPressed(void (SettingPanel::*then)(float));
    void sharePressed();
    void takeSharePicture();
    void tapSound();
    void pressFeedback(gust::MenuItemImage* item);
    void resetScales();

    bool foldsDown_ = true;  // a column downwards; decoration folds out in a row to the right
    unsigned lastEffect_ = 0;
    bool open_ = false;
    gust::MenuItemImage* gear_ = nullptr;
    gust::MenuItemImage* levelMap_ = nullptr;
    gust::MenuItemImage* voice_ = nullptr;
    gust::MenuItemImage* music_ = nullptr;
    gust::MenuItemImage* share_ = nullptr;
    gust::Menu* menu_ = nullptr;
    gust::Vec2 lastTouch_;

    // The sub-buttons, in folding order.
    std::array<gust::MenuItemImage*, 4> subButtons() const {
        return {levelMap_, voice_, music_, share_};
    }
};
