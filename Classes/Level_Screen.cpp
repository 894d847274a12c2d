/*
 * Builds the level map and turns taps into changes of screen. init places the scenery, levels,
 * buttons and characters; from then on a six-second timer varies the idle animations and
 * ccTouchesBegan sorts each tap. A level tap claims the gate, plays the sparkle and reaches
 * Navigate a second later, while the back button and the back key claim the same gate, so one way
 * out wins. The language chooser opens as a child on top of the map, and isMultiLanguagePopupOpen
 * keeps the map from answering taps meanwhile.
 */
#include "Level_Screen.h"
#include "GameSounds.h"

#include <cstdio>
#include <utility>

#include "GameGlobals.h"
#include "LabelWrapText.h"
#include "LanguageSelection.h"
#include "Routes.h"
#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "VexMultiLanguageString.h"
#include "audio/SoundEngine.h"
#include "demoClass.h"
#include "fx/ParticleSystem.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "render/Label.h"

using namespace gust;
using namespace Motions;
using namespace ScreenNodes;

namespace {

struct Spot {
    float x, y;
};

constexpr Spot kNumberTags[] = {{524, 407}, {423, 188}, {184, 371}, {720, 269}, {798, 74}};
// The first three shadows are drawn larger than the other four, so the order of the entries
// matters to addGround.
constexpr Spot kShadows[] = {{404, 409}, {139, 225}, {701, 21}, {802, 329},
                             {952, 329}, {754, 283}, {948, 285}};
constexpr Spot kSmallTreeSpots[Level_Screen::kSmallTrees] = {
    {28, 298},   {26, 161},   {31, 58},   {269, 54},   {894, -15}, {1017, 86},
    {1030, 263}, {1001, 426}, {572, 716}, {1016, 689}, {918, 731}, {826, 726},
    {732, 732},  {454, 716},  {366, 527}, {218, 607}};
constexpr Spot kLevelPictureSpots[Level_Screen::kLevelPictures] = {
    {243, 382}, {600, 408}, {486, 182}, {809, 103}};
// Entry i - 1 is board i, which also picks its text key and its label box in addBoardLabel.
constexpr Spot kBoardSpots[Level_Screen::kBoards] = {
    {131, 515}, {423, 490}, {335, 231}, {650, 250}, {630, 42}};
constexpr Spot kKiteTree{886, 472};
constexpr Spot kKiteTreeSparkle{844, 339};

// Numbers count from 1, so these are entries 10, 11, 12 and 15 of kSmallTreeSpots.
bool isSmallerTree(int number) {
    return number == 11 || number == 12 || number == 13 || number == 16;
}

constexpr float kLeaveDelay = 1.0f;
// Seconds of fade handed to gate().leave, one value for each way out: a level, the back button and
// the back key.
constexpr float kFadeToPhase = 1.0f;
constexpr float kFadeBackButton = 0.5f;
constexpr float kFadeBackKey = 1.5f;

}  // namespace

// The 2.5 s before touch comes on outlast the entrance of the levels, whose last board is up after
// 5 x 0.4 + 0.1 = 2.1 s.
const ScreenStartup Level_Screen::kStartup = {
    .screen = "Level_Screen",
    .reportedName = "Breezle: Level screen",
    .runningLevel = ScreenStartup::kUnchanged,
    .textureCache = CacheEmptied::AtStart,
    .touch = {{.after = 2.5f, .on = true}},
    .backKeyAfter = {2.0f},
};

// The order of the steps matters: levelTargets reads the pictures, boards and kite tree, so
// addTrees and addLevels must have filled those fields before the targets are marked as buttons.
// If initHead fails, nothing has been added or scheduled here.
bool Level_Screen::init() {
    if (!initHead()) return false;
    scheduleOnce(&Level_Screen::ShopPopup, 1.5f);
    demoClass::VEXPromotion_ShowHomeScreenPopup(false);
    chosenLevel_ = 0;
    placedTree_ = 0;
    isFromLevel = 1;
    // The language chooser reads this when its close button is tapped: while it is false, the home
    // screen popup is not brought back over the map.
    isMainScreen = false;

    addGround();
    addTrees();
    addLevels();
    // A level with two or three targets has each of them marked, with the same answer from
    // opensAPhase.
    for (const auto& [node, level] : levelTargets()) markButton(node, opensAPhase(level));
    addButtons();
    addCharacters();
    addClouds();

    schedule(&Level_Screen::Random_Animation, 6.0f);
    initTail();
    return true;
}

void Level_Screen::addGround() {
    Sprite* background = addSprite(this, "Level_BG.png", 512, 384);
    // Replaces the design position given above with the centre of the layer itself.
    background->setPosition(getContentSize().width / 2, getContentSize().height / 2);

    char number[8];
    for (int i = 0; i < 5; ++i) {
        Sprite* tag =
            addSprite(this, "Level_screen_Tag_btn.png", kNumberTags[i].x, kNumberTags[i].y);
        std::snprintf(number, sizeof number, "%d", i + 1);
        Label* label = Label::create(number, "Impact.ttf", 30);
        label->enableStroke(Color3B::BLACK, 1.0f);
        // The label is a child of the tag, so its position is in the tag's own points: centred
        // across, two thirds of the way up.
        label->setPosition(tag->getContentSize().width / 2, tag->getContentSize().height / 1.5f);
        tag->addChild(label);
    }

    for (int i = 0; i < 7; ++i) {
        Sprite* shadow = addSprite(this, "MAIN_play_shadow.png", kShadows[i].x, kShadows[i].y);
        if (i < 3)
            setDesignScale(shadow, 0.5f, 1.0f);
        else
            setDesignScale(shadow, 0.3f, 0.6f);
    }

    Sprite* car = addSprite(this, "Level_CAR.png", -30, 600);
    // MoveTo aims at a fixed point, so the car has to be put back at its start, or the second
    // round would have no distance to cover. It then stays hidden for 2 s, which makes a round of
    // 7 s.
    runForever(car, MoveTo::create(5, designPoint(420, 800)), Place::create(designPoint(-30, 600)),
               Hide::create(), DelayTime::create(2), Show::create());
}

void Level_Screen::addTrees() {
    for (int i = 0; i < kSmallTrees; ++i) {
        const int number = i + 1;
        Sprite* tree =
            addSprite(this, "Level_SMALLTREE.png", kSmallTreeSpots[i].x, kSmallTreeSpots[i].y);
        // With the anchor at the bottom centre a tree swings about its foot instead of its middle.
        // The two turns of a round cancel out (10 and -10 degrees), so the sway does not drift
        // however long it runs.
        tree->setAnchorPoint({0.5f, 0});
        if (isSmallerTree(number)) setDesignScale(tree, 0.6f);
        // Neighbouring trees sway against each other, at different paces.
        if (number % 2 == 1)
            runForever(tree, RotateBy::create(3, 10), RotateBy::create(3, -10));
        else
            runForever(tree, RotateBy::create(4, -10), RotateBy::create(4, 10));
        img_smalltree[i] = tree;
    }
    kiteTree_ = addSprite(this, "Level_Kite_TREE.png", kKiteTree.x, kKiteTree.y);
    kiteTree_->setOpacity(255);
}

void Level_Screen::addLevels() {
    for (int i = 1; i <= kBoards; ++i) {
        // There is one picture fewer than boards, so the fifth pass adds a board alone and stays
        // inside pictures_.
        if (i <= kLevelPictures) {
            char name[16];
            std::snprintf(name, sizeof name, "Level_%d.png", i);
            const Spot& at = kLevelPictureSpots[i - 1];
            Sprite* picture = addSprite(this, name, at.x, at.y);
            picture->setAnchorPoint({0.5f, 0});
            picture->setOpacity(255);
            picture->setScaleY(0);
            picture->runAction(
                Sequence::create(DelayTime::create(i * 0.3f),
                                 EaseBackOut::create(ScaleTo::create(0.2f, POSX(), POSY()))));
            pictures_[i - 1] = picture;
        }
        const Spot& at = kBoardSpots[i - 1];
        // Board 4 gets a z of 1, above the other boards at 0.
        Sprite* board = addSprite(this, "Level_BOARD.png", at.x, at.y, i == 4 ? 1 : 0);
        board->setAnchorPoint({0.5f, 0});
        board->setOpacity(255);
        board->setScaleY(0);
        board->runAction(
            Sequence::create(DelayTime::create(i * 0.4f),
                             EaseBackOut::create(ScaleTo::create(0.1f, POSX(), POSY()))));
        boards_[i - 1] = board;
        // addBoardLabel fetches the board from boards_, so the board must be stored first.
        addBoardLabel(i);
    }
}

// Writes the translated text of board i (1 to 5) onto the board. As a child of the board, the
// label grows in with it and needs no entrance of its own.
void Level_Screen::addBoardLabel(int i) {
    char key[16];
    std::snprintf(key, sizeof key, "LEVEL_TXT_%d", i);
    Sprite* board = boards_[i - 1];
    const Size bs = board->getContentSize();
    Label* label = Label::create(VexMultiLanguageString(key), "LuckiestGuy.ttf", 25);
    label->setHorizontalAlignment(TextHAlignment::Center);
    label->setVerticalAlignment(TextVAlignment::Center);
    label->setRotation(-5);
    label->enableStroke(Color3B::BLACK, 1.0f);
    label->setPosition(bs.width / 2 + 10, bs.height - 75);

    // English texts keep the large size; the others are set smaller, in boxes fitted to each
    // board's words.
    if (LanguageID == 12 || LanguageID == 13) {
        // Board 3 is fitted by width alone and is given no dimensions here, unlike the other
        // boards, which get a box 120 wide.
        if (i == 3) {
            label->setPosition(bs.width / 2 + 3, bs.height / 1.4f);
            wrapText(label, Size(100, 100));
        } else {
            label->setDimensions(Size(120, 150));
        }
    } else {
        // The size is set before any measuring, because wrapText only ever shrinks from the
        // current size.
        label->setFontSize(20);
        // Board 3 has the narrowest box and board 5 the widest; boards 1, 2 and 4 share 100.
        const float width = i == 3 ? 80 : i == 5 ? 140 : 100;
        label->setDimensions(Size(width, 150));
        // A word longer than its board would stick out: the label shrinks until it fits.
        wrapText(label, Size(width, 150));
    }
    // A word longer than its box would be cut at both ends: the size shrinks until the
    // longest word fits the box the label has.
    if (label->getDimensions().width > 0) wrapText(label, label->getDimensions());
    board->addChild(label);
    labels_[i - 1] = label;
}

void Level_Screen::addButtons() {
    back_ = markButton(addSprite(this, "setting_prev.png", 59, 712));
    runTurning(back_);
    languageButton_ = markButton(addSprite(this, "MAIN_multi.png", 159, 712));
    runTurning(languageButton_);

    sparkle_ = ParticleSystem::create("play_particle.plist");
    // Waits far off the screen until levelTapped moves it to the chosen level and restarts it.
    sparkle_->setPosition(10000, 10000);
    // Above the leaves at 10000 and below the language chooser at 500000.
    addChild(sparkle_, 12000);
}

// Each character starts on track 0. Taps and the random animations use track 1, so the idle
// underneath carries on unless the tracks are cleared.
void Level_Screen::addCharacters() {
    cat_ = addSkeleton(this, "cut_cat.json", "cut_cat.atlas", 1, 700, 9, 0.15f, 0.09f);
    cat_->setAnimation(0, "Idle_Eb", true);
    cat_->setToSetupPose();
    cat_->setTimeScale(0.5f);

    fox_ = addSkeleton(this, "fox.json", "fox.atlas", 1, 135, 225, 0.3f, 0.23f);
    fox_->setAnimation(0, "Idle_Eb", true);
    fox_->setTimeScale(0.5f);

    raccoon_ = addSkeleton(this, "raccoon.json", "raccoon.atlas", 1, 400, 400, 0.2f, 0.13f);
    raccoon_->setAnimation(0, "Idle_iblink", true);
    raccoon_->setTimeScale(0.5f);

    father_ = addSkeleton(this, "dada.json", "dada.atlas", 0.07f, 820, 322, 1.0f, 0.82f);
    father_->setAnimation(0, "Idle_Eb", true);

    grandmother_ = addSkeleton(this, "gradma.json", "gradma.atlas", 0.08f, 950, 322, 1.0f, -0.82f);
    grandmother_->setAnimation(0, "Idle_EB", true);

    children_ = addSkeleton(this, "main.json", "main.atlas", 1, 890, 280, 0.2f, 0.15f);
    // Plays four animations once each, in this order, then stays in the looping Step_2_2. Neither
    // taps nor Random_Animation touch the children afterwards.
    children_->setAnimation(0, "Idle", false);
    children_->addAnimation(0, "Idle_EB", false);
    children_->addAnimation(0, "Step_1", false);
    children_->addAnimation(0, "Step_2", false);
    children_->addAnimation(0, "Step_2_2", true);
    children_->setTimeScale(0.5f);
}

// The rounds last 15 + 2 = 17 s and 16 + 3 = 19 s, so the two clouds keep shifting against each
// other.
void Level_Screen::addClouds() {
    Sprite* cloud1 = addSprite(this, "Level_CLOUD.png", -200, 512);
    runForever(cloud1, MoveTo::create(15, designPoint(1300, 512)),
               Place::create(designPoint(-200, 512)), DelayTime::create(2));
    Sprite* cloud2 = addSprite(this, "Level_CLOUD.png", -200, 312);
    runForever(cloud2, MoveTo::create(16, designPoint(1300, 312)),
               Place::create(designPoint(-200, 312)), DelayTime::create(3));
}

// Runs once, 1.5 s after init schedules it; leaving by the back key before then cancels it.
void Level_Screen::ShopPopup(float) {
    demoClass::ShowFullScreenAd();
    demoClass::VEXPromotion_ShowMoreButton();
}

void Level_Screen::EnabledKeyBack(float) {
    setKeypadEnabled(true);
}
void Level_Screen::Set_Touch_On(float) {
    setTouchEnabled(true);
}
void Level_Screen::Set_Touch_Off(float) {
    setTouchEnabled(false);
}

// Characters and trees answer first and do not use up the tap, so one touch can wake the cat, blow
// leaves and still open a level. The buttons come next and each returns, so a tap on a button
// never also chooses a level beneath it.
void Level_Screen::ccTouchesBegan(const TouchSet& touches) {
    if (isMultiLanguagePopupOpen || touches.empty()) return;
    const Vec2 p = convertTouchToNodeSpace(touches.front());
    lastTouch_ = p;

    // Every character under the finger answers, and every tree there blows leaves.
    if (holds(cat_, p)) characterTapped(cat_, "CAT UP.mp3", "Lipsing", "Idle_Eb");
    if (holds(fox_, p)) characterTapped(fox_, "FOX TAP.mp3", "Tap", "Idle_Eb");
    if (holds(raccoon_, p)) characterTapped(raccoon_, "RACOON TAP.mp3", "tap", "Idle");
    blowLeaves(p);

    if (holds(languageButton_, p)) return languageTapped();
    if (holds(back_, p)) return backTapped();
    chooseLevelAt(p);
}

void Level_Screen::characterTapped(SkeletonAnimation* who, const char* sound,
                                   const char* tapAnimation, const char* backTo) {
    // A character that still answers the last tap lets this one pass.
    if (who->getNumberOfRunningActions() > 0) return;
    SoundEngine::shared().playEffect(sound);
    // A move by nothing serves as a one-second timer: while it runs, the check above sees a
    // running action and ignores further taps.
    who->runAction(MoveBy::create(1.0f, Vec2(0, 0)));
    // setAnimation replaces what plays on track 1, and the idle named by `backTo` is queued behind
    // it.
    who->setAnimation(1, tapAnimation, false);
    who->addAnimation(1, backTo, false);
}

// Each tree under the finger adds its own burst, so overlapping trees give several at the same
// point. The bursts belong to the layer, not to the tree, and so do not sway with it.
void Level_Screen::blowLeaves(const Vec2& p) {
    for (Sprite* tree : img_smalltree) {
        if (!holds(tree, p)) continue;
        ParticleSystem* leaves = ParticleSystem::create("leafBlower.plist");
        leaves->setPosition(p);
        addChild(leaves, 10000);
    }
}

// Tested in this order, so that where pictures and boards overlap the nearer step wins.
std::array<std::pair<Node*, int>, 10> Level_Screen::levelTargets() const {
    // clang-format off
    return {{
        {pictures_[0], 1}, {boards_[0], 1},   {pictures_[1], 2}, {boards_[1], 2}, {pictures_[2], 3},
        {boards_[2], 3},   {pictures_[3], 4}, {boards_[4], 4},   {kiteTree_, 5},  {boards_[3], 5},
    }};
    // clang-format on
}

// Returns true when a target was hit, even if its level opens nothing, and false only when the tap
// missed them all. The level comes from the pair and not from the node's index: boards_[4] opens
// level 4 and boards_[3] opens level 5.
bool Level_Screen::chooseLevelAt(const Vec2& p) {
    for (const auto& [node, level] : levelTargets()) {
        if (!holds(node, p)) continue;
        // Level 5 has no picture, so its sparkle uses a fixed spot; the test also keeps level - 1
        // inside pictures_. The other levels sparkle 50 design units above the foot of their
        // picture.
        const Vec2 at = level <= kLevelPictures
                            ? pictures_[level - 1]->getPosition() + designPoint(0, 50)
                            : designPoint(kKiteTreeSparkle.x, kKiteTreeSparkle.y);
        // A level whose phase is not in the game leaves nothing to wait for: the map stays
        // as it is, input on.
        if (!opensAPhase(level)) {
            log("Level_Screen: level %d opens no screen yet", level);
            return true;
        }
        levelTapped(level, at);
        return true;
    }
    return false;
}

void Level_Screen::levelTapped(int level, const Vec2& sparkleAt) {
    // The first way out wins: a back press or a second level in the same frame is refused,
    // and input still due to come back (after the language chooser) stays off.
    if (!gate().claimLeave()) return;
    sparkle_->setPosition(sparkleAt);
    sparkle_->resetSystem();
    // Navigate takes no level of its own and reads this field when the delay ends.
    chosenLevel_ = level;
    demoClass::VEXPromotion_HideMoreButton();
    SoundEngine::shared().playEffect(GameSound::Sparkle);
    // The second of delay lets the sparkle show before the map fades.
    gate().after(kLeaveDelay, "Navigate", [this] { Navigate(); });
}

bool Level_Screen::opensAPhase(int level) {
    return Routes::level(level) != nullptr;
}

// Sets the shared globals before Routes::scene is called, so that a screen reading them while it
// is being built finds the new values.
void Level_Screen::Navigate(float) {
    const Routes::LevelRoute* route = Routes::level(chosenLevel_);
    if (!route) return;
    // Opened from the map, a phase reads its entry from its own start-up values.
    const ScreenStartup& phase = *route->startup;
    ShowHelp = 0;
    isFromLevel = 1;
    // Only a phase that asks for it starts again with paper 1 and shape 1; for the others the
    // earlier choice stands.
    if (phase.levelMap.resetsPaperAndShape) {
        WhichPaper = 1;
        WhichShape = 1;
    }
    // A mismatch between the route and the phase's own level is only logged; the screen still
    // opens.
    if (phase.levelMap.level != chosenLevel_)
        log("Level_Screen: level %d opens %s, which belongs to level %d", chosenLevel_,
            phase.screen, phase.levelMap.level);
    Scene* next = Routes::scene(route->route);
    if (!next) {
        // Nothing to leave for after all: give the map its input back.
        log("Level_Screen: level %d could not open %s; the map stays", chosenLevel_, phase.screen);
        // Undoes what levelTapped set up. The claim has to be dropped as well, or the next tap on
        // a level or on back would be refused.
        chosenLevel_ = 0;
        gate().dropClaim();
        Set_Touch_On();
        setKeypadEnabled(true);
        return;
    }
    gate().leave(next, kFadeToPhase);
}

// Opening the chooser does not leave the map, so no claim is made. The 2 s touch lock outlasts the
// 0.4 s pulse, which keeps a second tap from opening another chooser before the first one is up.
void Level_Screen::languageTapped() {
    gate().lockTouch(2.0f);
    SoundEngine::shared().playEffect(GameSound::Tap);
    runPressPulse(languageButton_, CallFunc::create(this, &Level_Screen::MultiLanguage_Action));
}

// Creating the chooser sets isMultiLanguagePopupOpen in its init, and from then on ccTouchesBegan
// ignores taps. language_lvl is kept so that the back key can remove the popup.
void Level_Screen::MultiLanguage_Action() {
    demoClass::VEXPromotion_ShowHomeScreenPopup(false);
    language_lvl = LanguageSelection::create();
    addChild(language_lvl, 500000);
}

// Claims the way out before the pulse starts, so a level tapped during its 0.4 s is refused;
// Back_Action then does the leaving.
void Level_Screen::backTapped() {
    if (!gate().claimLeave()) return;
    SoundEngine::shared().playEffect(GameSound::Tap);
    demoClass::VEXPromotion_HideMoreButton();
    runPressPulse(back_, CallFunc::create(this, &Level_Screen::Back_Action));
}

void Level_Screen::Back_Action() {
    demoClass::VEXPromotion_ShowHomeScreenPopup(false);
    isFromLevel = 1;
    gate().leave(Routes::scene(Route::MainMenu), kFadeBackButton);
}

// Runs every 6 s and picks the cat, the fox or the raccoon; a second draw picks what the cat or
// the raccoon does. Father and grandmother join in on some of the draws.
void Level_Screen::Random_Animation(float) {
    Random& random = Random::shared();
    // Queues the names on track 1 in order. With `lastLoops` the last one repeats: of Tap, Idle
    // and Idle_Eb only Idle_Eb loops.
    const auto queue = [](SkeletonAnimation* who, std::initializer_list<const char*> names,
                          bool lastLoops) {
        size_t n = 0;
        for (const char* name : names) who->addAnimation(1, name, lastLoops && ++n == names.size());
    };
    switch (random.next() % 3) {
        case 0:
            switch (random.next() % 3) {
                case 0:
                    // Clearing also removes the looping idle on track 0, which is why the list for
                    // a cleared character ends in a loop: without it the character would come to a
                    // standstill.
                    cat_->clearTracks();
                    queue(cat_, {"Tap", "Idle", "Idle_Eb"}, true);
                    // Father and grandmother are not cleared: their names line up behind whatever
                    // track 1 still holds, and the idle on track 0 goes on.
                    queue(father_, {"Laughing_Eb", "Idle_Eb"}, false);
                    queue(grandmother_, {"Idle_EB"}, false);
                    break;
                case 1:
                    cat_->clearTracks();
                    queue(cat_, {"Sleeping", "Idle", "Idle_Eb"}, true);
                    queue(father_, {"Idle_Eb"}, false);
                    break;
                default:
                    cat_->clearTracks();
                    queue(cat_, {"Walking", "Idle", "Idle_Eb"}, true);
                    break;
            }
            break;
        case 1:
            fox_->clearTracks();
            // Clearing tracks leaves the bones where they were, so the fox is put back in its
            // setup pose before the new sequence.
            fox_->setToSetupPose();
            queue(fox_,
                  {"Animation_Step_1", "Animation_Step_2", "Animation_Step_3", "Idle", "Idle_Eb"},
                  true);
            queue(father_, {"Up", "Idle_Eb"}, false);
            break;
        default:
            raccoon_->clearTracks();
            if (random.next() % 2 == 0) {
                queue(raccoon_, {"dance", "Idle", "Idle_iblink"}, true);
                queue(grandmother_, {"Speak_Idle"}, false);
            } else {
                queue(raccoon_, {"jump", "Idle", "Idle_iblink"}, true);
                queue(grandmother_, {"Lipsing"}, false);
            }
            break;
    }
}

void Level_Screen::ccTouchesMoved(const TouchSet& touches) {
    if (!touches.empty()) lastTouch_ = convertTouchToNodeSpace(touches.front());
}

void Level_Screen::ccTouchesEnded(const TouchSet& touches) {
    // An empty set keeps the last known point, which is what the log line then prints.
    if (!touches.empty()) lastTouch_ = convertTouchToNodeSpace(touches.front());
    log("img_smalltree[%d]->setPosition(ccp(POSX*%2.0f,POSY*%2.0f));", placedTree_, lastTouch_.x,
        lastTouch_.y);
}

// The key is switched off first, so a quick second press does nothing. With the chooser open, the
// press closes only the chooser, makes no claim and gets the key back after 1 s; otherwise it
// leaves for the main menu.
void Level_Screen::keyBackClicked() {
    setKeypadEnabled(false);
    // language_lvl is not reset when the chooser closes itself, so the flag and hasChild must both
    // confirm it is still on the map before it is removed.
    if (isMultiLanguagePopupOpen && hasChild(this, language_lvl)) {
        demoClass::VEXPromotion_ShowMoreButton();
        isMultiLanguagePopupOpen = false;
        language_lvl->removeFromParent();
        setTouchEnabled(true);
        gate().backKeyAfter(1.0f, "chooserClosed");
        return;
    }
    if (!gate().claimLeave()) return;
    // Stops the map's own timers, among them Random_Animation and a ShopPopup still due, so that
    // neither fires during the 1.5 s fade. This comes before gate().leave, so it cannot cancel
    // anything that call starts on the layer.
    stopAllActions();
    unscheduleAllSelectors();
    SoundEngine::shared().stopAllEffects();
    gate().leave(Routes::scene(Route::MainMenu), kFadeBackKey);
}
