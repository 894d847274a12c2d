/*
 * Builds the main menu, starts its music and turns taps into actions. init adds the pictures and
 * leaves three timers to open input step by step, after which ccTouchesBegan finds the button
 * under the finger and calls its handler. The globals music and sound_flag hold the sound choices,
 * and both the button pictures and the volumes are set from them. Touch is switched off and on by
 * several handlers, each switch-on with its own numbered timer, and leaving for the level map
 * cancels them all.
 */
#include "HelloWorld.h"
#include "GameSounds.h"

#include <cstdio>
#include <string>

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
#include "render/Animation.h"
#include "render/Label.h"

using namespace gust;
using namespace Motions;
using namespace ScreenNodes;

namespace {

constexpr const char* kMenuMusic = "MAIN SCREEN.mp3";
constexpr const char* kTitleSong = "BREEZLE.mp3";
// As long as the play button's spin in playTapped, so the turn is complete when Navigation runs.
constexpr float kLeaveDelay = 0.5f;
constexpr float kFadeToLevelMap = 0.5f;

struct TitlePicture {
    int languageId;
    const char* file;
};
// Languages with a drawn title; English has a second line below it.
constexpr TitlePicture kTitlePictures[] = {
    {54, "Title_Chinese.png"}, {13, "MAIN_Title_1.png"},  {19, "Title_French.png"},
    {10, "Title_German.png"},  {15, "Title_Spanish.png"}, {34, "Title_Dutch.png"},
    {41, "Title_Russian.png"}, {29, "Title_Korean.png"},  {26, "Title_Japanese.png"},
    {2, "Title_Arabic.png"},   {21, "Title_Hindi.png"},
};
constexpr int kEnglish = 13;

// The text title for languages without a title picture, in the pictures' style.
constexpr const char* kTitleFont = "LuckiestGuy.ttf";
constexpr float kTitleSize = 100;
const Size kTitleBox(540, 150);
constexpr Color3B kTitleColour{255, 210, 60};
constexpr Color3B kTitleOutline{150, 50, 40};

// Null means that the language has no picture, and addTitle then builds a text label. For example,
// 10 gives "Title_German.png", while an id that is not in the table gives null.
const char* titlePictureFor(int id) {
    for (const TitlePicture& t : kTitlePictures)
        if (t.languageId == id) return t.file;
    return nullptr;
}

struct TreeSpot {
    const char* file;
    float x, y;
};
constexpr TreeSpot kTrees[] = {
    {"MainScreen_tree3.png", 1075, -29}, {"MainScreen_tree1.png", 312, 199},
    {"MainScreen_tree1.png", 109, 52},   {"MainScreen_tree1.png", -83, -183},
    {"MainScreen_tree2.png", 913, 145},
};

// The title grows in, rests, shrinks a little and grows back, for ever.
void runTitlePulse(Node* title) {
    // One round takes 4 s: growing until 1 s, resting until 2, shrinking to 56 percent until 3,
    // and back until 4. From the second round on the first step goes from full size to full size,
    // so the title then rests for 2 s.
    const float sx = POSX(), sy = POSY();
    title->setScale(0);
    runForever(title, ScaleTo::create(1, sx, sy), DelayTime::create(1),
               ScaleTo::create(1, 0.56f * sx, 0.56f * sy), ScaleTo::create(1, sx, sy));
}

// Each tree breathes at its own pace, drawn once when it is planted.
void runBreathing(Node* tree) {
    Random& random = Random::shared();
    // The three values are drawn once and reused in every round. A draw of 0.5 gives a 0.9 s
    // stroke, or a lowest height of 97 percent.
    const float d1 = 0.8f + 0.2f * random.unit();
    const float d2 = 0.8f + 0.2f * random.unit();
    const float k = 0.96f + 0.02f * random.unit();
    // Only the height changes; the width stays at the layout scale.
    runForever(tree, ScaleTo::create(d1, POSX(), k * POSY()), ScaleTo::create(d2, POSX(), POSY()));
}

// Muted music stays at zero whatever volume the caller asks for, so the menu's timed volume
// changes cannot undo the player's choice.
void setMusicVolume(float onVolume) {
    SoundEngine::shared().setBackgroundMusicVolume(music == 0 ? 0.f : onVolume);
}

}  // namespace

// The main menu runs its own timeline of input switches (its title song turns touch off and on
// again), so it declares none here.
const ScreenStartup HelloWorld::kStartup = {
    .screen = "HelloWorld",
    .reportedName = "Breezle: Main screen",
    .runningLevel = ScreenStartup::kUnchanged,
    .textureCache = CacheEmptied::AtEnd,
    .touch = {},
    .backKeyAfter = {},
};

bool HelloWorld::init() {
    if (!initHead()) return false;
    // Kept hidden while the menu is being built; ShowPopup turns it on 1.5 s later.
    demoClass::VEXPromotion_ShowHomeScreenPopup(false);

    addScenery();
    addTrees();
    addSprite(this, "MAIN_bg2.png", 512, -320);
    addTitle();
    addChildrenAndButtons();
    startMusic();

    // The delays overlap on purpose of the code's own timers: touch comes on at 1.5 s in
    // ShowPopup, goes off at 2.0 s when the title song starts, and comes back at 2.5 s through the
    // timer ShowPopup set. The song's own timer fires at 4.0 s and finds touch already on, unless
    // something else turned it off.
    scheduleOnce(&HelloWorld::Start_Sound, 2.0f);
    scheduleOnce(&HelloWorld::ShowPopup, 1.5f);
    scheduleOnce(&HelloWorld::EnabledKeyBack, 1.6f);
    // Input comes on through the callbacks above; the shared tail adds the view scaling and
    // empties the texture cache.
    initTail();
    return true;
}

void HelloWorld::addScenery() {
    Sprite* background = addSprite(this, "MAIN_bg.png", 512, 384);
    // Replaces the position given above with the centre of the layer's real size, whatever the
    // layout rule made of 512, 384.
    background->setPosition(getContentSize().width / 2, getContentSize().height / 2);

    ParticleSystem* sky = ParticleSystem::create("SkyParticle.plist");
    sky->setPosition(designPoint(384, 712));
    addChild(sky);

    SkeletonAnimation* sun = addSkeleton(this, "sun.json", "sun.atlas", 0.15f, 102, 577, 1, 1);
    sun->setAnimation(0, "Idle", true);

    Sprite* cloud1 = addSprite(this, "Phase4_cloud.png", -200, 542);
    setDesignScale(cloud1, 0.5f);
    // A round takes 22 s: 20 s of drifting, an instant jump back to the start, and a 2 s wait.
    runForever(cloud1, MoveTo::create(20, designPoint(2000, 542)),
               Place::create(designPoint(-200, 542)), DelayTime::create(2));
    Sprite* cloud2 = addSprite(this, "Phase4_cloud.png", -200, 272);
    setDesignScale(cloud2, 0.5f);
    // The 10 s wait is inside the loop, so it comes back in every round: 10 + 18 + 2 makes 30 s,
    // and the two clouds keep changing their distance.
    runForever(cloud2, DelayTime::create(10), MoveTo::create(18, designPoint(2000, 272)),
               Place::create(designPoint(-200, 272)), DelayTime::create(2));

    Sprite* bird = addSprite(this, "MAIN_mapBird01.png", -10, 700);
    Animation* flap = Animation::create();
    char name[32];
    // Nine frames at 0.1 s each make a wing beat of 0.9 s. The file numbers start at 01, so the
    // loop must run from 1 to 9.
    for (int i = 1; i <= 9; ++i) {
        std::snprintf(name, sizeof name, "MAIN_mapBird%02d.png", i);
        flap->addSpriteFrameWithFileName(name);
    }
    flap->setDelayPerUnit(0.1f);
    bird->runAction(RepeatForever::create(Animate::create(flap)));
    // Runs beside the flapping as a separate action, so the 8 s flight need not be a whole number
    // of wing beats.
    runForever(bird, MoveTo::create(8, designPoint(1300, 700)),
               Place::create(designPoint(-10, 700)));
}

void HelloWorld::addTrees() {
    for (const TreeSpot& spot : kTrees) {
        Sprite* tree = addSprite(this, spot.file, spot.x, spot.y);
        // Anchored at the middle of the bottom edge, so the breathing moves the crown while the
        // foot stays on the ground. The listed position is therefore that of the foot.
        tree->setAnchorPoint({0.5f, 0});
        runBreathing(tree);
    }
}

void HelloWorld::addTitle() {
    if (const char* picture = titlePictureFor(LanguageID)) {
        title_.push_back(addSprite(this, picture, 512, 602));
        if (LanguageID == kEnglish) title_.push_back(addSprite(this, "MAIN_Title_2.png", 539, 488));
    } else {
        // No picture: the title text drawn as the title pictures are (big cartoon letters in
        // sun yellow with a brown outline), shrunk to the pictures' width if it is longer.
        Label* text =
            Label::create(VexMultiLanguageString("Breezle"), kTitleFont, kTitleSize,
                          Size(kTitleBox.width, 0), TextHAlignment::Center, TextVAlignment::Center);
        text->setColor(kTitleColour);
        text->enableStroke(kTitleOutline, 6);
        wrapText(text, kTitleBox);
        text->setPosition(designPoint(512, 602));
        addChild(text);
        title_.push_back(text);
    }
    // Started together after all title nodes exist, so the two English lines pulse in step.
    for (Node* t : title_) runTitlePulse(t);
}

void HelloWorld::addChildrenAndButtons() {
    SkeletonAnimation* kids = addSkeleton(this, "main.json", "main.atlas", 1, 605, 60, 0.6f, 0.52f);
    // setAnimation starts track 0 and each addAnimation queues behind it. The first four clips
    // play once and the last one loops, so the children settle into "Step_2_2" for good.
    kids->setAnimation(0, "Idle", false);
    kids->addAnimation(0, "Idle_EB", false);
    kids->addAnimation(0, "Step_1", false);
    kids->addAnimation(0, "Step_2", false);
    kids->addAnimation(0, "Step_2_2", true);
    // Half speed for the whole queue: a clip of 2 s takes 4 s.
    kids->setTimeScale(0.5f);

    addSprite(this, "MAIN_play_shadow.png", 512, 140);
    addSprite(this, "MAIN_shop_shaodw.png", 693, 72);
    addSprite(this, "MAIN_shop_shaodw.png", 196, 67);
    addSprite(this, "MAIN_shop_shaodw.png", 796, 75);

    play_ = markButton(addSprite(this, "MAIN_play.png", 512, 266));
    // Down 26 design units, up again and a short pause: 2.2 s a round. The music button below
    // needs 2.4 s, so the two drift in and out of step.
    runForever(play_, MoveTo::create(1, designPoint(512, 240)),
               MoveTo::create(1, designPoint(512, 266)), DelayTime::create(0.2f));

    // The picture comes from the current setting, so a menu opened again with music off shows the
    // "off" button from the start.
    musicButton_ =
        markButton(addSprite(this, music == 0 ? "MAIN_soundof.png" : "MAIN_soundon.png", 693, 137));
    runForever(musicButton_, DelayTime::create(0.2f), MoveTo::create(1, designPoint(693, 111)),
               MoveTo::create(1, designPoint(693, 137)), DelayTime::create(0.2f));

    languageButton_ = markButton(addSprite(this, "MAIN_multi.png", 59, 712));
    runTurning(languageButton_);
    micButton_ = markButton(
        addSprite(this, sound_flag == 0 ? "MAIN_micof.png" : "MAIN_micon.png", 159, 712));
    runTurning(micButton_);
}

void HelloWorld::startMusic() {
    SoundEngine& sound = SoundEngine::shared();
    // Both volumes are set before playback starts, so that the track does not begin at a volume
    // left over from another screen.
    setMusicVolume(0.8f);
    sound.setEffectsVolume(sound_flag == 0 ? 0.f : 1.f);
    sound.stopBackgroundMusic();
    sound.playBackgroundMusic(kMenuMusic, true);
}

void HelloWorld::ShowPopup(float) {
    demoClass::VEXPromotion_ShowHomeScreenPopup(true);
    isFromLevel = 0;
    // This timer matters because Start_Sound turns touch off half a second after this call;
    // without it the menu would wait for the song's own timer.
    scheduleTouchOn(1.0f);
    demoClass::VEXPromotion_ShowMoreButton();
    SoundEngine::shared().playBackgroundMusic(kMenuMusic, true);
    // Lowers the music from the 0.8 set in startMusic, or leaves it at 0 when muted.
    setMusicVolume(0.5f);
    isMainScreen = true;
    setTouchEnabled(true);
    setKeypadEnabled(true);
}

// Also runs on a tap on the title. The song is played as an effect, so it follows sound_flag and
// not music. Touch may return before the 2 s are over if an earlier timer is still due.
void HelloWorld::Start_Sound(float) {
    SoundEngine::shared().playEffect(kTitleSong);
    Set_Touch_Off();
    scheduleTouchOn(2.0f);
}

void HelloWorld::Set_Touch_On(float) {
    setTouchEnabled(true);
}
void HelloWorld::Set_Touch_Off(float) {
    setTouchEnabled(false);
}
void HelloWorld::EnabledKeyBack(float) {
    setKeypadEnabled(true);
}

// Every touch-on has a timer of its own, so that a later one never re-times an earlier one.
void HelloWorld::scheduleTouchOn(float delay) {
    // The number is raised with every call and never reset, so no name is used twice:
    // "Set_Touch_On.0", then "Set_Touch_On.1", and so on.
    scheduleOnce([this](float dt) { Set_Touch_On(dt); }, delay,
                 "Set_Touch_On." + std::to_string(touchOnTimers_++));
}

// Walks through every name given out so far, including those whose timers have already fired. With
// a count of 3 it cancels numbers 0, 1 and 2.
void HelloWorld::cancelTouchOn() {
    for (int i = 0; i < touchOnTimers_; ++i) unschedule("Set_Touch_On." + std::to_string(i));
}

void HelloWorld::Navigation() {
    gate().leave(Routes::scene(Route::LevelMap), kFadeToLevelMap);
}

// Runs at the end of the language button's press pulse. Touch comes back on at once, and
// ccTouchesBegan ignores taps on the menu while isMultiLanguagePopupOpen is set.
void HelloWorld::MultiLanguage_Action() {
    demoClass::VEXPromotion_ShowHomeScreenPopup(false);
    language = LanguageSelection::create();
    addChild(language, 500000);
    setTouchEnabled(true);
}

// Follows the first touch only. An empty set returns the last known point, which is why
// ccTouchesMoved calls this and drops the result.
Vec2 HelloWorld::touchPoint(const TouchSet& touches) {
    if (!touches.empty()) lastTouch_ = convertTouchToNodeSpace(touches.front());
    return lastTouch_;
}

// The first match wins and ends the handler, so where a title node overlaps a button the tap goes
// to the button.
void HelloWorld::ccTouchesBegan(const TouchSet& touches) {
    if (isMultiLanguagePopupOpen || touches.empty()) return;
    const Vec2 p = touchPoint(touches);
    if (holds(play_, p)) return playTapped();
    if (holds(languageButton_, p)) return languageTapped();
    if (holds(musicButton_, p)) return musicTapped();
    if (holds(micButton_, p)) return micTapped();
    for (Node* t : title_)
        if (holds(t, p)) return titleTapped();
}

void HelloWorld::playTapped() {
    // The one way out of the menu besides a new language; nothing may switch touch back on
    // before the level map takes over.
    if (!gate().claimLeave()) return;
    cancelTouchOn();
    play_->runAction(RotateBy::create(0.5f, 360));
    demoClass::VEXPromotion_HideMoreButton();
    SoundEngine::shared().playEffect(GameSound::Sparkle);
    playParticle_ = ParticleSystem::create("play_particle.plist");
    // Takes the position at this moment, since the button is bobbing and may be anywhere between
    // its two end points.
    playParticle_->setPosition(play_->getPosition());
    addChild(playParticle_, 10000);
    // Run on the layer and not on the button, so the scene change does not depend on the button's
    // own actions.
    runAction(Sequence::create(DelayTime::create(kLeaveDelay),
                               CallFunc::create(this, &HelloWorld::Navigation)));
}

void HelloWorld::languageTapped() {
    // Off before the pulse, because the popup opens only when the pulse has ended.
    Set_Touch_Off();
    scheduleTouchOn(2.0f);
    SoundEngine::shared().playEffect(GameSound::Tap);
    demoClass::VEXPromotion_HideMoreButton();
    runPressPulse(languageButton_, CallFunc::create(this, &HelloWorld::MultiLanguage_Action));
}

// Only the volume changes; the track plays on in silence and is heard again from wherever it has
// got to. Any value of music other than 1 counts as off and becomes 1.
void HelloWorld::musicTapped() {
    runPressPulse(musicButton_);
    SoundEngine& sound = SoundEngine::shared();
    if (music == 1) {
        music = 0;
        musicButton_->setTexture("MAIN_soundof.png");
        sound.playEffect(GameSound::Tap);
        sound.setBackgroundMusicVolume(0);
    } else {
        music = 1;
        sound.playEffect(GameSound::Tap);
        musicButton_->setTexture("MAIN_soundon.png");
        sound.setBackgroundMusicVolume(0.7f);
    }
}

// Despite its name, the setting governs the volume of all effects, the title song included.
void HelloWorld::micTapped() {
    runPressPulse(micButton_);
    SoundEngine& sound = SoundEngine::shared();
    if (sound_flag == 0) {
        sound_flag = 1;
        sound.playEffect(GameSound::Tap);
        micButton_->setTexture("MAIN_micon.png");
        sound.setEffectsVolume(1);
    } else {
        sound_flag = 0;
        micButton_->setTexture("MAIN_micof.png");
        sound.playEffect(GameSound::Tap);
        sound.setEffectsVolume(0);  // the tap itself is silenced at once
    }
}

void HelloWorld::titleTapped() {
    Start_Sound();
    // Squeezes the width to half and back within 1 s. The endless pulse is not stopped and carries
    // on afterwards.
    for (Node* t : title_)
        t->runAction(Sequence::create(ScaleTo::create(0.5f, 0.5f * POSX(), POSY()),
                                      ScaleTo::create(0.5f, POSX(), POSY())));
}

void HelloWorld::ccTouchesMoved(const TouchSet& touches) {
    touchPoint(touches);
}

// The buttons act when a touch begins, so lifting the finger only logs the point.
void HelloWorld::ccTouchesEnded(const TouchSet& touches) {
    const Vec2 p = touchPoint(touches);
    if (!isMultiLanguagePopupOpen) log("ccp(POSX*%2.0f,POSY*%2.0f)", p.x, p.y);
}

void HelloWorld::keyBackClicked() {
    // The flag alone is not enough: language may still point to a popup that has been removed, and
    // hasChild confirms that it belongs to this layer before it is used.
    if (isMultiLanguagePopupOpen && hasChild(this, language)) {
        demoClass::VEXPromotion_ShowHomeScreenPopup(true);
        demoClass::VEXPromotion_ShowMoreButton();
        isMultiLanguagePopupOpen = false;
        language->removeFromParent();
        return;
    }
    log("Open Web View......");
    demoClass::GetActivityInstance();
    log("Back Key Click");
}
