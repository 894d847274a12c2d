#pragma once
// The park map: any of the five steps of making and flying a kite can be opened from here.
// Characters idle and play random animations, trees sway, a car and clouds drift.
#include <array>
#include <utility>

#include "GameScreen.h"

namespace gust {
class Label;
class ParticleSystem;
class SkeletonAnimation;
class Sprite;
}  // namespace gust

class Level_Screen : public GameScreen<Level_Screen> {
public:
    static const ScreenStartup kStartup;
    static constexpr int kSmallTrees = 16;
    static constexpr int kBoards = 5;
    static constexpr int kLevelPictures = 4;

    bool init() override;

    void Navigate(float dt = 0);
    void Back_Action();
    void MultiLanguage_Action();
    void Random_Animation(float dt = 0);
    void ShopPopup(float dt = 0);
    void EnabledKeyBack(float dt = 0);
    void Set_Touch_On(float dt = 0);
    void Set_Touch_Off(float dt = 0);

    void ccTouchesBegan(const gust::TouchSet& touches) override;
    void ccTouchesMoved(const gust::TouchSet& touches) override;
    void ccTouchesEnded(const gust::TouchSet& touches) override;
    void keyBackClicked() override;

    // What tests and the phases' wiring look at.
    int chosenLevel() const { return chosenLevel_; }
    static bool opensAPhase(int level);  // 1 to 5: false while its phase is not in the game
    gust::Sprite* levelPicture(int i) const { return pictures_[i - 1]; }   // 1 to 4
    gust::Sprite* board(int i) const { return boards_[i - 1]; }            // 1 to 5
    gust::Label* boardLabel(int i) const { return labels_[i - 1]; }        // 1 to 5
    gust::Sprite* smallTree(int i) const { return img_smalltree[i - 1]; }  // 1 to 16
    gust::Sprite* kiteTree() const { return kiteTree_; }
    gust::Sprite* backButton() const { return back_; }
    gust::Sprite* languageButton() const { return languageButton_; }
    gust::ParticleSystem* sparkle() const { return sparkle_; }
    gust::SkeletonAnimation* cat() const { return cat_; }
    gust::SkeletonAnimation* fox() const { return fox_; }
    gust::SkeletonAnimation* raccoon() const { return raccoon_; }
    gust::SkeletonAnimation* father() const { return father_; }
    gust::SkeletonAnimation* grandmother() const { return grandmother_; }

private:
    void addGround();
    void addTrees();
    void addLevels();
    void addBoardLabel(int i);
    void addButtons();
    void addCharacters();
    void addClouds();

    void characterTapped(gust::SkeletonAnimation* who, const char* sound, const char* tapAnimation,
                         const char* backTo);
    void blowLeaves(const gust::Vec2& p);
    std::array<std::pair<gust::Node*, int>, 10> levelTargets() const;
    bool chooseLevelAt(const gust::Vec2& p);
    void levelTapped(int level, const gust::Vec2& sparkleAt);
    void languageTapped();
    void backTapped();

    std::array<gust::Sprite*, kSmallTrees> img_smalltree{};
    std::array<gust::Sprite*, kLevelPictures> pictures_{};
    std::array<gust::Sprite*, kBoards> boards_{};
    std::array<gust::Label*, kBoards> labels_{};
    gust::Sprite* kiteTree_ = nullptr;
    gust::Sprite* back_ = nullptr;
    gust::Sprite* languageButton_ = nullptr;
    gust::ParticleSystem* sparkle_ = nullptr;
    gust::SkeletonAnimation* cat_ = nullptr;
    gust::SkeletonAnimation* fox_ = nullptr;
    gust::SkeletonAnimation* raccoon_ = nullptr;
    gust::SkeletonAnimation* father_ = nullptr;
    gust::SkeletonAnimation* grandmother_ = nullptr;
    gust::SkeletonAnimation* children_ = nullptr;

    gust::Vec2 lastTouch_;
    int chosenLevel_ = 0;
    int placedTree_ = 0;  // the tree last placed by hand, for the placement log
};
