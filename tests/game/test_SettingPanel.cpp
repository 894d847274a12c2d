// The settings panel over a stand-in phase: folding, presses while it moves, the switches,
// the level-map button and the shared picture.
#include "MenuTest.h"
#include "SettingPanel.h"
#include "render/Image.h"
#include "render/LayerColor.h"
#include "render/MenuItemImage.h"

namespace {

// Builds a small scene with the panel on top of coloured squares, taps the panel's buttons where
// they lie on the window, and compares what a player would see or hear with fixed expectations.
// enterPhase sets the globals and the scene and then empties the event records, so a test reads
// back what its own presses caused. Time moves only through frames and advance, so a test can stop
// in the middle of a fold and look at the state there. The share tests read the written PNG back
// and sample pixels where a square or the gear would be.
const gust::Color4B kRed{200, 0, 0, 255};
const gust::Color4B kBlue{0, 0, 200, 255};
const gust::Color4B kGreen{0, 200, 0, 255};

class SettingPanelTest : public MenuTest {
protected:
    // A phase of one red backdrop, a blue square tagged like a hint layer (125) and a green
    // one tagged like a decoration tool (1003), with the panel on top.
    SettingPanel* enterPhase(int runningLevel) {
        // Set before the panel is created, so the panel finds the level under test whenever it
        // reads it.
        Running_Level = runningLevel;
        gust::Scene* scene = gust::Scene::create();
        phase = gust::Layer::create();
        phase->addChild(gust::LayerColor::create(kRed));
        auto* hint = gust::LayerColor::create(kBlue, 100, 100);
        hint->setPosition(300, 300);
        // The square covers 300 to 400 both ways, so (350, 350) is its middle, which the share
        // test samples. Changing its size or place means changing that sample too.
        phase->addChild(hint, 5, 125);
        auto* tool = gust::LayerColor::create(kGreen, 100, 100);
        tool->setPosition(600, 300);
        phase->addChild(tool, 5, 1003);
        SettingPanel* panel = SettingPanel::create();
        // Far above the two squares at 5, so that nothing in the phase covers the buttons.
        phase->addChild(panel, 1000);
        scene->addChild(phase);
        gust::Director::getInstance()->replaceScene(scene);
        // The director swaps scenes at the next frame, so one frame must run before the panel is
        // on stage and can be pressed.
        frames(1);
        // Drops what entering the scene recorded, so that later counts start from zero.
        clearRecords();
        return panel;
    }
    static gust::Vec2 at(gust::MenuItemImage* item) { return item->getPosition(); }
    // Where a finger finds the item on the window (the phase may be squeezed).
    void press(gust::MenuItemImage* item) { tap(item->convertToWorldSpaceAR({0, 0})); }
    // Expects a folded panel: the gear toggles, so calling this on an open one would fold it. The
    // wait is the 1.0 s of the movement and a small margin, after which the buttons take presses.
    void openPanel(SettingPanel* panel) {
        press(panel->item(SettingPanel::kGearTag));
        advance(1.05);
    }
    gust::Layer* phase = nullptr;
};

TEST_F(SettingPanelTest, StartsFoldedUnderTheGearWithTheSwitchPictures) {
    // With voice off and music left on, the two switches must show opposite states, which proves
    // that each picture follows its own flag.
    sound_flag = 0;
    SettingPanel* panel = enterPhase(3);
    for (int tag = 1000; tag <= 1004; ++tag) {
        EXPECT_EQ(at(panel->item(tag)), gust::Vec2(80, 700));
        // The five items lie on one spot while folded, so the gear must be the one that takes a
        // tap there.
        EXPECT_EQ(panel->item(tag)->isEnabled(), tag == SettingPanel::kGearTag);
    }
    EXPECT_FALSE(panel->isOpen());
    if (hasAssets()) {
        EXPECT_EQ(pictureOf(panel->item(SettingPanel::kVoiceTag)->getNormalImage()),
                  "setting_soundoff.png");
        EXPECT_EQ(pictureOf(panel->item(SettingPanel::kMusicTag)->getNormalImage()),
                  "mainscreen_bg_sound_on.png");
    }
}

TEST_F(SettingPanelTest, FoldsDownOrRightInDecorationAndBackUnderTheGear) {
    for (int level : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(testing::Message() << "Running_Level " << level);
        SettingPanel* panel = enterPhase(level);
        // Level 2 is the one that folds to the right.
        EXPECT_EQ(panel->foldsDown(), level != 2);
        openPanel(panel);
        EXPECT_TRUE(panel->isOpen());
        int i = 1;
        // This is the order along the fold, not tag order, and i is the slot number. Tag 1003
        // comes second, so it lies two button heights under the gear, at 700 - 2 * height, or on
        // level 2 two widths to its right, at 80 + 2 * width.
        for (int tag : {1001, 1003, 1002, 1004}) {
            gust::MenuItemImage* b = panel->item(tag);
            const gust::Size s = b->getContentSize();
            const gust::Vec2 want =
                level == 2 ? gust::Vec2(80 + i * s.width, 700) : gust::Vec2(80, 700 - i * s.height);
            EXPECT_NEAR(at(b).x, want.x, 0.01f);
            EXPECT_NEAR(at(b).y, want.y, 0.01f);
            EXPECT_TRUE(b->isEnabled());
            ++i;
        }
        press(panel->item(SettingPanel::kGearTag));
        // The state flips at the press, before the buttons have moved back.
        EXPECT_FALSE(panel->isOpen());
        advance(1.05);
        for (int tag : {1001, 1002, 1003, 1004}) {
            // Compared exactly, unlike the unfolded places: after folding, the buttons must be put
            // right on the gear and not just near it.
            EXPECT_EQ(at(panel->item(tag)), gust::Vec2(80, 700));
            EXPECT_FALSE(panel->item(tag)->isEnabled());
        }
    }
}

// Checks the lock from both sides: a press during a movement has no effect, and the same button
// works again once its time is over.
TEST_F(SettingPanelTest, PressesWhileMovingAreIgnored) {
    SettingPanel* panel = enterPhase(1);
    gust::MenuItemImage* gear = panel->item(SettingPanel::kGearTag);
    press(gear);
    EXPECT_FALSE(gear->isEnabled());
    advance(0.5);
    press(gear);  // a second press within 1.0 s does nothing
    // Had the second press counted, the panel would be closed by now.
    EXPECT_TRUE(panel->isOpen());
    EXPECT_FALSE(panel->item(SettingPanel::kMusicTag)->isEnabled());
    // Together with the 0.5 s before, this makes 1.05 s, just past the end of the movement.
    advance(0.55);
    EXPECT_TRUE(gear->isEnabled());

    // Music twice quickly: the second press meets a disabled button.
    gust::MenuItemImage* musicItem = panel->item(SettingPanel::kMusicTag);
    // If both presses counted, music would go from 1 to 0 and back to 1, so the 0 expected below
    // shows that one was dropped.
    press(musicItem);
    press(musicItem);
    advance(0.25);
    EXPECT_EQ(music, 0);
    EXPECT_FLOAT_EQ(musicVolume(), 0.f);
    if (hasAssets()) {
        EXPECT_EQ(pictureOf(musicItem->getNormalImage()), "mainscreen_bg_sound_off.png");
    }
    // Works only if the button was enabled again within the 0.25 s that just passed.
    press(musicItem);
    advance(0.25);
    EXPECT_EQ(music, 1);
    EXPECT_FLOAT_EQ(musicVolume(), 1.f);

    // Voice: each press stops the tap sound the panel started before.
    clearRecords();
    // The one stop expected is for the tap sound of an earlier press, and the one play is this
    // press's own, recorded although the effects volume ends at 0.
    press(panel->item(SettingPanel::kVoiceTag));
    advance(0.25);
    EXPECT_EQ(sound_flag, 0);
    EXPECT_FLOAT_EQ(effectsVolume(), 0.f);
    EXPECT_EQ(soundOps("stop"), 1);
    EXPECT_EQ(effectsPlayed("TAP BUTTON.mp3"), 1);
}

TEST_F(SettingPanelTest, LevelMapButtonLeavesThroughALongFade) {
    SettingPanel* panel = enterPhase(4);
    openPanel(panel);
    clearRecords();
    press(panel->item(SettingPanel::kLevelMapTag));
    // Checked before time moves on: the sounds are cut and the other buttons locked by the press
    // itself, while the scene change follows within 0.1 s.
    EXPECT_GE(soundOps("stopAll"), 1);
    EXPECT_EQ(effectsPlayed("TAP BUTTON.mp3"), 1);
    EXPECT_FALSE(panel->item(SettingPanel::kMusicTag)->isEnabled());
    advance(0.1);
    // Fatal on a mismatch, because the next lines index the first event.
    ASSERT_EQ(events("scene").size(), 1u);
    EXPECT_EQ(events("scene")[0]["name"], "Level_Screen");
    EXPECT_EQ(events("scene")[0]["transition"], 1.5);
    EXPECT_EQ(javaCalls("hideMore").size(), 2u);
}

// Says which of the two tagged squares must appear in the picture taken on a level. Level 2 keeps
// the hint and drops the tool, and levels 1 and 5 do the reverse.
struct ShareCase {
    int runningLevel;
    bool hintShown, toolShown;
};

class SettingPanelShare : public SettingPanelTest, public testing::WithParamInterface<ShareCase> {};

TEST_P(SettingPanelShare, PictureAtFullHeightWithoutPanelOrTaggedLayers) {
    const ShareCase& c = GetParam();
    SettingPanel* panel = enterPhase(c.runningLevel);
    // Squeezed for a banner, top edge fixed.
    phase->setAnchorPoint({0.5f, 1.0f});
    // The phase now fills 614.4 of the 768 points and leaves a strip bare at the bottom. The
    // picture must not show that strip.
    phase->setScaleY(0.8f);
    // press goes through world coordinates, so it still hits: the gear at 700 is now at 768 - 68 *
    // 0.8 = 713.6 on the window.
    openPanel(panel);
    gust::SoundEngine::shared().playEffect("CAT UP.mp3", true);
    clearRecords();

    press(panel->item(SettingPanel::kShareTag));
    ASSERT_TRUE(fileWritten("Image_Save.png"));
    // Whatever was changed to take the picture must be back as it was when the press returns, or
    // the player would see the phase jump or layers vanish.
    EXPECT_FLOAT_EQ(phase->getScaleY(), 0.8f);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(phase->getChildByTag(125)->isVisible());
    EXPECT_TRUE(phase->getChildByTag(1003)->isVisible());

    const std::string path = writablePath() + "Image_Save.png";
    // Just enough of a PNG to reach the colour type: 8 bytes of signature, 8 of chunk length and
    // name, 4 each for width and height, 1 for bit depth, then the colour type at index 25. The
    // value 2 means RGB without alpha.
    char header[26] = {};
    std::ifstream(path, std::ios::binary).read(header, sizeof header);
    EXPECT_EQ(header[25], 2) << "an RGB picture";
    auto picture = gust::Image::loadPng(path);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 1024);
    ASSERT_EQ(picture->height(), 768);
    // Rows counted from the top.
    EXPECT_EQ(picture->pixel(512, 765), kRed) << "the bottom strip is drawn";
    // The gear sits at y = 700 from the bottom, which is row 768 - 700 = 68 from the top.
    EXPECT_EQ(picture->pixel(80, 68), kRed) << "no gear";
    EXPECT_EQ(picture->pixel(350, 768 - 350), c.hintShown ? kBlue : kRed);
    EXPECT_EQ(picture->pixel(650, 768 - 350), c.toolShown ? kGreen : kRed);

    // The file is written during the press, but the call to Java comes later, within the next 0.2
    // s.
    EXPECT_TRUE(javaCalls("SaveImageAndroidJNI").empty());
    advance(0.2);
    ASSERT_EQ(javaCalls("SaveImageAndroidJNI").size(), 1u);
    EXPECT_EQ(javaCalls("SaveImageAndroidJNI")[0].call.args,
              std::vector<std::string>{"Image_Save.png"});
    EXPECT_EQ(soundOps("pauseAll"), 1);
    advance(1.0);
    // The panel pauses the sounds and does not resume them by itself, even a second later, while
    // the share button is usable again.
    EXPECT_EQ(soundOps("resumeAll"), 0);
    EXPECT_TRUE(panel->item(SettingPanel::kShareTag)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Phases, SettingPanelShare,
                         testing::Values(ShareCase{1, false, true}, ShareCase{2, true, false},
                                         ShareCase{5, false, true}),
                         [](const auto& test) {
                             // Test names must be unique, so two cases for one level would need a
                             // longer name here.
                             return "level" + std::to_string(test.param.runningLevel);
                         });

}  // namespace
