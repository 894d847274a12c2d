#pragma once
// The animated title screen: music, the title in the chosen language, and the play, music,
// voice ("mic") and language buttons. Tapping the title sings the title song again.
#include <vector>

#include "GameScreen.h"

namespace gust {
class Sprite;
class ParticleSystem;
}  // namespace gust

class HelloWorld : public GameScreen<HelloWorld> {
public:
    static const ScreenStartup kStartup;

    bool init() override;

    void Start_Sound(float dt = 0);
    void ShowPopup(float dt = 0);
    void Navigation();
    void MultiLanguage_Action();
    void Set_Touch_On(float dt = 0);
    void Set_Touch_Off(float dt = 0);
    void EnabledKeyBack(float dt = 0);

    void ccTouchesBegan(const gust::TouchSet& touches) override;
    void ccTouchesMoved(const gust::TouchSet& touches) override;
    void ccTouchesEnded(const gust::TouchSet& touches) override;
    void keyBackClicked() override;

    // The title nodes: one picture, two for English, or the text label.
    const std::vector<gust::Node*>& titleNodes() const { return title_; }
    gust::Sprite* playButton() const { return play_; }
    gust::Sprite* musicButton() const { return musicButton_; }
    gust::Sprite* micButton() const { return micButton_; }
    gust::Sprite* languageButton() const { return languageButton_; }

private:
    void addScenery();
    void addTrees();
    void addTitle();
    void addChildrenAndButtons();
    void startMusic();
    void scheduleTouchOn(float delay);
    void cancelTouchOn();

    void playTapped();
    void languageTapped();
    void musicTapped();
    void micTapped();
    void titleTapped();
    gust::Vec2 touchPoint(const gust::TouchSet& touches);

    std::vector<gust::Node*> title_;
    gust::Sprite* play_ = nullptr;
    gust::Sprite* musicButton_ = nullptr;
    gust::Sprite* micButton_ = nullptr;
    gust::Sprite* languageButton_ = nullptr;
    gust::ParticleSystem* playParticle_ = nullptr;
    gust::Vec2 lastTouch_;
    int touchOnTimers_ = 0;
};
