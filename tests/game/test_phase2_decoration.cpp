// The decoration scene played by touches: tools, pages, stickers and tails, finger paint and the
// eraser, the photo, and the kite pictures it saves.
#include <filesystem>
#include <string>

#include "GameFixture.h"
#include "PictureHelpers.h"
#include "SettingPanel.h"
#include "engine/OddEntries.h"
#include "phase2_decoration.h"
#include "render/RenderTarget.h"

using gust::Vec2;

namespace {

constexpr Vec2 kOnKite{510, 250};      // inside the default kite's outline, below the sticker
constexpr Vec2 kBesideKite{310, 600};  // in the kite's box, outside its outline
constexpr int kStickerTag = phase2_decoration::kStickersTag;
constexpr int kTailTag = phase2_decoration::kTailsTag;
constexpr int kPaintTag = phase2_decoration::kPaintTag;
constexpr int kCameraTag = phase2_decoration::kCameraTag;
constexpr int kNextTag = phase2_decoration::kNextTag;

// Plays the scene through touches and reads the result from its accessors, the recorded events and
// the pixels. open() has to come first, since the helpers below reach the buttons, the panel and
// the paint through scene_.
class Decoration : public GameFixture {
protected:
    // A skip in SetUp() keeps the test body from running, so the tests can rely on the pictures
    // being there.
    void SetUp() override {
        GameFixture::SetUp();
        if (!hasAssets()) GTEST_SKIP() << "the generated asset pack is needed for the hit boxes";
    }

    // Goes straight to the scene without the launch route. One frame has to pass before the new
    // layer is the running one and can be fetched. The default 3.1 s outlasts the three seconds
    // during which touch is off; a shorter settle is for tests that look at the entry itself.
    phase2_decoration* open(double settle = 3.1) {
        gust::Director::getInstance()->replaceScene(phase2_decoration::scene());
        frames(1);
        scene_ = runningLayerAs<phase2_decoration>();
        advance(settle);
        return scene_;
    }

    // The slot's position is relative to the panel, which slides, so it is converted at each call.
    // Slots 1 to 5 and 6 to 10 share the same five places: what a tap there chooses depends on the
    // page shown, and slotPoint(1) on the second page is choice 6.
    Vec2 slotPoint(int j) const {
        gust::Sprite* slot = scene_->panel().slot(j);
        return scene_->panel().layer()->convertToWorldSpace(slot->getPosition());
    }
    // Buttons need no conversion, unlike the slots. No time passes after the tap, so a test can
    // look at its immediate effect.
    void tapButton(int tag) { tap(scene_->button(tag)->getPosition()); }
    // A tool, and the time for the panel to come back with its choices.
    void chooseTool(int tag) {
        tapButton(tag);
        advance(1.1);
    }
    void tapSlot(int j, double settle = 1.1) {
        tap(slotPoint(j));
        advance(settle);
    }
    // The arrows sit on the panel too and need the same conversion. The 0.4 s is shorter than the
    // choices need to pop in, so a test of their scale has to wait longer.
    void tapArrow(gust::Sprite* arrow) {
        tap(scene_->panel().layer()->convertToWorldSpace(arrow->getPosition()));
        advance(0.4);
    }
    void stroke(Vec2 from, Vec2 to) { drag(from, to, 0.3); }
    // Sticker 1, tail 1 and a paint stroke on the kite.
    void decorateAll() {
        // Stickers are the tool at entry, so the first slot can be tapped at once.
        tapSlot(1);
        chooseTool(kTailTag);
        tapSlot(1);
        // The first colour comes preselected with this tool, so the stroke paints without a slot
        // being tapped.
        chooseTool(kPaintTag);
        stroke(kOnKite - Vec2{60, 0}, kOnKite + Vec2{60, 0});
    }
    // Works only with the camera lit, that is after a sticker, a tail and paint have been used; a
    // tap on the dimmed one is ignored.
    void takePhoto() {
        tapButton(kCameraTag);
        advance(0.2);
    }

    // Counts plays since the last clearRecords(). The name must match exactly, including the space
    // that some files have before ".mp3". The defaults in value() let events without these fields
    // pass as no match.
    int plays(const std::string& file) const {
        int n = 0;
        for (const auto& e : events("sound"))
            n += e.value("op", "") == "play" && e.value("file", "") == file;
        return n;
    }
    // Which praise is played is left to chance, so tests count the plays of all twelve files
    // together.
    int praisePlays() const {
        int n = 0;
        for (const char* f :
             {"AMAZING .mp3", "GREAT CREATIVITY .mp3", "HA HA .mp3", "HO TERRIFIC .mp3",
              "LOVED IT .mp3", "MARVELOUS .mp3", "SO CUTE .mp3", "SWEET .mp3", "THATS AWESOME.mp3",
              "VERY DIFFERENT .mp3", "WOW .mp3", "SPLENDED.mp3"})
            n += plays(f);
        return n;
    }
    // Reads the paint canvas itself, before the cover hides what lies outside the kite, so it
    // finds paint that a screenshot does not show. The cast is needed because paint() cannot be
    // called on a const scene.
    uint8_t canvasAlphaAt(Vec2 p) const {
        auto& canvas = const_cast<phase2_decoration*>(scene_)->paint().canvas();
        return pictures::at(canvas.target()->newImage(), p.x, p.y).a;
    }
    // A picture that fails to load is reported as a failure and replaced by a single pixel; ASSERT
    // cannot be used here, as it needs a function that returns void.
    static gust::Image asset(const std::string& name) {
        std::string error;
        auto image = gust::Image::loadPng(assetDir() + "/" + name, &error);
        EXPECT_TRUE(image) << error;
        return image ? *image : gust::Image(1, 1);
    }
    std::vector<gust::Json> messageBoxes() const { return events("msgbox"); }

    // Null until open() sets it, and set anew by each open(). The scene is not owned here.
    phase2_decoration* scene_ = nullptr;
};

// Where a design point of the decorated kite lies in the photo, which composes it at 0.9 so that
// its tail fits the frame.
Vec2 inPhoto(Vec2 p) {
    // Point (510, 250) lands at (510.2, 317). The centre column 512 stays where it is, since 51.2
    // is half of the width that the 0.9 leaves over, and the bottom edge rises to y 92, which
    // makes room for the tail.
    return {51.2f + 0.9f * p.x, 92 + 0.9f * p.y};
}
// The inverse of inPhoto(): photo point (150, 400) comes from about (109.8, 342.2) in the scene.
Vec2 fromPhoto(Vec2 p) {
    return {(p.x - 51.2f) / 0.9f, (p.y - 92) / 0.9f};
}

// Each channel may differ by up to the tolerance. Alpha is not compared, so tests that depend on
// it check it separately.
bool sameColour(gust::Color4B a, gust::Color4B b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// --- entry ---------------------------------------------------------------------------------

TEST_F(Decoration, TheKiteGrowsInThePanelSlidesInAndTouchWaitsThreeSeconds) {
    // With 1 the scene starts from the default kite; with 0 it takes the saved one, as the next
    // test shows.
    isFromLevel = 1;
    open(0);
    EXPECT_EQ(Running_Level, 2);
    EXPECT_FALSE(scene_->isTouchEnabled());
    EXPECT_EQ(scene_->kitePicture()->getTexture(),
              gust::TextureCache::shared().addImage("Default_kite.png"));
    EXPECT_EQ(scene_->kitePicture()->getScale(), 0);
    EXPECT_EQ(scene_->button(kCameraTag)->getOpacity(), 150);
    EXPECT_GT(scene_->button(kStickerTag)->getNumberOfRunningActions(), 0u) << "pulsing";
    // Touch is still off, so this tap on the tails must leave the category at the stickers.
    tap(scene_->button(kTailTag)->getPosition());
    advance(1.6);
    EXPECT_EQ(scene_->category(), phase2_decoration::kStickers) << "too early";
    EXPECT_NEAR(scene_->kitePicture()->getScaleX(), 1, 0.01);
    EXPECT_NEAR(scene_->panel().layer()->getPositionX(), 0, 0.01);
    EXPECT_EQ(plays("ITS TIME TO DECORATE A LOVELY KITE .mp3"), 1);
    EXPECT_FALSE(scene_->isTouchEnabled());
    // 1.6 s and 1.5 s make 3.1 s since the entry, just past the three seconds.
    advance(1.5);
    EXPECT_TRUE(scene_->isTouchEnabled());
}

// A plain green picture stands for the kite saved by the earlier level. It must be on disk before
// the scene opens, and its colour at the centre of the screen shows that it was used instead of
// the default kite.
TEST_F(Decoration, PlayingThroughDecoratesTheSavedKite) {
    gust::Image saved(1024, 768);
    saved.fill({0, 200, 0, 255});
    ASSERT_TRUE(saved.savePng(writablePath() + "Image_Save_Kites.png"));
    isFromLevel = 0;
    open(1.0);
    EXPECT_TRUE(sameColour(pictures::at(screenshot(), 512, 384), {0, 200, 0, 255}));
    // The mask has to follow the same picture, or the outline would be that of another kite.
    EXPECT_EQ(scene_->kiteMaskCopy()->getTexture(), scene_->kitePicture()->getTexture());
}

// --- tools and pages -----------------------------------------------------------------------

TEST_F(Decoration, TappingTheActiveToolDoesNothing) {
    // At the first pass the stickers are active already, so even chooseTool() changes nothing
    // there.
    open();
    for (int tag : {kStickerTag, kTailTag, kPaintTag}) {
        SCOPED_TRACE(tag);
        chooseTool(tag);
        EXPECT_TRUE(scene_->isTouchEnabled());
        // Forgets the tap made by chooseTool(), so only the second tap on the same tool is counted
        // below.
        clearRecords();
        tapButton(tag);
        EXPECT_TRUE(scene_->isTouchEnabled()) << "no lock: nothing happened";
        EXPECT_EQ(plays("TAP BUTTON.mp3"), 0);
        for (int other : {kStickerTag, kTailTag, kPaintTag})
            EXPECT_EQ(scene_->button(other)->getNumberOfRunningActions() > 0, other == tag);
    }
}

TEST_F(Decoration, TheArrowsTurnThePagesAndADimmedArrowIgnoresTaps) {
    open();
    const auto& panel = scene_->panel();
    // One character for each of the ten choices, "1" for a visible one: the first page reads
    // "1111100000" and the second "0000011111".
    auto shown = [&](int category) {
        std::string s;
        for (int j = 1; j <= 10; ++j) s += panel.choice(category, j)->isVisible() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(shown(1), "1111100000");
    tapArrow(panel.upperArrow());
    EXPECT_EQ(scene_->page(), 0) << "dimmed on the first page";
    tapArrow(panel.lowerArrow());
    EXPECT_EQ(scene_->page(), 1);
    EXPECT_EQ(shown(1), "0000011111");
    EXPECT_EQ(panel.lowerArrow()->getOpacity(), 150);
    EXPECT_EQ(panel.upperArrow()->getOpacity(), 255);
    tapArrow(panel.lowerArrow());
    EXPECT_EQ(scene_->page(), 1) << "dimmed on the second page";
    // The two arrow taps have already taken 0.8 s; this brings the pop-in past its end before the
    // scale is read.
    advance(0.6);
    EXPECT_NEAR(panel.choice(1, 8)->getScale(), 1, 0.02) << "popped in";

    // Changing the tool goes back to the first page, although the stickers were left on the
    // second, and hides the stickers' choices.
    chooseTool(kTailTag);
    EXPECT_EQ(scene_->page(), 0);
    EXPECT_EQ(shown(1), "0000000000");
    EXPECT_EQ(shown(2), "1111100000");
    EXPECT_EQ(panel.lowerArrow()->getOpacity(), 255);
}

TEST_F(Decoration, TheChosenColourPulsesOnItsPageAndItsSlotStaysHighlighted) {
    open();
    const auto& panel = scene_->panel();
    // Packs the numbers of the lit slots into one value: 7 means slot 7 alone, 207 would mean
    // slots 2 and 7, and 0 none. One comparison thus also proves that no second slot is lit.
    auto highlighted = [&] {
        int lit = 0;
        for (int j = 1; j <= 10; ++j)
            if (panel.slot(j)->getTexture() ==
                gust::TextureCache::shared().addImage("phase2_panel_on.png"))
                lit = lit * 100 + j;
        return lit;
    };
    chooseTool(kPaintTag);
    EXPECT_EQ(scene_->chosenColour(), 2) << "the first colour is preselected";
    EXPECT_EQ(highlighted(), 2);
    // Colours 6 to 10 are on the second page, so the page must be turned before the blue can be
    // tapped.
    tapArrow(panel.lowerArrow());
    tapSlot(7);  // the blue, at the place of slot 2
    EXPECT_EQ(scene_->chosenColour(), 7);
    EXPECT_EQ(highlighted(), 7);
    EXPECT_GT(panel.choice(3, 7)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(panel.choice(3, 2)->getNumberOfRunningActions(), 0u);

    tapArrow(panel.upperArrow());
    EXPECT_EQ(highlighted(), 7) << "the slot with the colour's number, on either page";
    EXPECT_FALSE(panel.choice(3, 7)->isVisible());
    EXPECT_GT(panel.choice(3, 7)->getNumberOfRunningActions(), 0u) << "pulsing out of sight";
    EXPECT_TRUE(logged("isss 3 7"));
}

// --- stickers and tails --------------------------------------------------------------------

TEST_F(Decoration, TheSameStickerTwiceTakesItOffAndAThirdTimePutsItBack) {
    // Tapping works as a switch for the sticker in use: 3, then 0 for none, then 3 again. The
    // sparkle count moves from 1 to 2 over three taps, because removal is silent.
    open();
    tapSlot(3);
    EXPECT_EQ(scene_->chosenSticker(), 3);
    EXPECT_TRUE(scene_->stickerPicture()->isVisible());
    // The picture's name is built from the category and the choice: 1 for the stickers, then 3.
    EXPECT_EQ(scene_->stickerPicture()->getTexture(),
              gust::TextureCache::shared().addImage("phase_2_use_1_3.png"));
    EXPECT_EQ(plays("SPARKLE 1.mp3"), 1);

    tapSlot(3);
    EXPECT_EQ(scene_->chosenSticker(), 0);
    EXPECT_FALSE(scene_->stickerPicture()->isVisible());
    EXPECT_EQ(plays("SPARKLE 1.mp3"), 1) << "no sparkle for taking it off";

    tapSlot(3);
    EXPECT_EQ(scene_->chosenSticker(), 3);
    EXPECT_TRUE(scene_->stickerPicture()->isVisible());
    EXPECT_EQ(plays("SPARKLE 1.mp3"), 2);
    EXPECT_TRUE(scene_->stickerUsed());
    EXPECT_FALSE(scene_->tailUsed());
}

// A tap on a different tail swaps the picture directly, without the old one being taken off first.
// The sticker is kept separately and has to survive both the change of tool and the two tails.
TEST_F(Decoration, ANewTailReplacesTheOldOneAndTheStickerStays) {
    open();
    tapSlot(2);
    chooseTool(kTailTag);
    tapSlot(4);
    tapSlot(5);
    EXPECT_EQ(scene_->chosenTail(), 5);
    EXPECT_EQ(scene_->tailPicture()->getTexture(),
              gust::TextureCache::shared().addImage("phase_2_use_2_5.png"));
    EXPECT_EQ(scene_->chosenSticker(), 2);
    EXPECT_TRUE(scene_->stickerPicture()->isVisible());
}

TEST_F(Decoration, AColourThenAStickerStopsPainting) {
    open();
    chooseTool(kPaintTag);
    tapSlot(4);
    EXPECT_TRUE(scene_->paint().drawing());
    chooseTool(kStickerTag);
    EXPECT_FALSE(scene_->paint().drawing());
    // Counting stamps rather than comparing pixels also catches paint that would be hidden by the
    // cover.
    const int before = scene_->paint().stampsDrawn();
    stroke(kOnKite, kOnKite + Vec2{80, 0});
    EXPECT_EQ(scene_->paint().stampsDrawn(), before);
    // The second round ends on slot 1 of the paint tool, the eraser, before the stickers are
    // opened and sticker 1 is tapped.
    chooseTool(kPaintTag);
    tapSlot(4);
    tapSlot(1);  // back on the stickers' page: a sticker chosen stops painting too
    chooseTool(kStickerTag);
    tapSlot(1);
    EXPECT_FALSE(scene_->paint().drawing());
}

// A request plays for 12 of 15 draws, and never within 1.5 s of the last sound.
TEST_F(Decoration, AppreciationPlaysForTwelveOfFifteenDrawsAndKeepsItsDistance) {
    open();
    int expected = 0;
    for (int i = 0; i < 60; ++i) {
        // A copy of the shared generator: drawing from it tells what the scene is about to draw
        // and leaves the shared one where it was.
        gust::Random peek = gust::Random::shared();
        const bool plays = peek.next() % 15 < 12;
        const int before = praisePlays();
        scene_->AppritiationSound();
        EXPECT_EQ(praisePlays() - before, plays ? 1 : 0) << i;
        // A play closes the gate until the wait is over; a refused draw leaves it open.
        EXPECT_EQ(scene_->appreciationAllowed(), !plays);
        expected += plays;
        // Opens the gate by hand, so that each of the 60 rounds is decided by its draw alone and
        // not by the 1.5 s.
        scene_->setTrueAppritiationSound();
    }
    // 12 of 15 over 60 rounds gives about 48, so the bounds make sure that both outcomes occurred.
    EXPECT_GT(expected, 40);
    EXPECT_LT(expected, 60);

    while (praisePlays() == expected) scene_->AppritiationSound();
    // The loop above ended on a play, so the gate is closed and the wait runs from here.
    const int played = praisePlays();
    // Twenty requests, so that a refusal cannot be put down to an unlucky draw: with the gate
    // open, all of them would fail with a chance of only one fifth to the twentieth power.
    for (int i = 0; i < 20; ++i) scene_->AppritiationSound();
    advance(1.4);
    for (int i = 0; i < 20; ++i) scene_->AppritiationSound();
    EXPECT_EQ(praisePlays(), played) << "within 1.5 s of the last";
    advance(0.2);
    // 1.6 s have passed. One of these requests plays and closes the gate again, so the count rises
    // by exactly one.
    for (int i = 0; i < 20; ++i) scene_->AppritiationSound();
    EXPECT_EQ(praisePlays(), played + 1);
}

// --- painting ------------------------------------------------------------------------------

TEST_F(Decoration, StampsFallOnePointApartBothEndsIncluded) {
    open();
    chooseTool(kPaintTag);
    // The move is given as an offset from the start. A length of 1 or less draws nothing; a longer
    // one draws a stamp at the start and one after each full point. (24, 32) is 40 long like (40,
    // 0), so both give 41, and 1.5 gives 2.
    struct Case {
        Vec2 by;
        int stamps;
    };
    for (const Case& c : {Case{{1, 0}, 0}, Case{{0.6f, 0.6f}, 0}, Case{{40, 0}, 41},
                          Case{{24, 32}, 41}, Case{{1.5f, 0}, 2}}) {
        const int before = scene_->paint().stampsDrawn();
        // A single move instead of stroke(), so that the whole distance is covered in one step and
        // the stamps can be counted exactly.
        touchDown(kOnKite);
        frames(1);
        touchMove(kOnKite + c.by);
        frames(1);
        EXPECT_EQ(scene_->paint().stampsDrawn() - before, c.stamps) << c.by.x << "," << c.by.y;
        touchUp(kOnKite + c.by);
        frames(1);
    }
    // The five strokes take only 20 frames together, well inside the two seconds.
    EXPECT_EQ(plays("PAINT.mp3"), 1) << "one stroke sound within its two seconds";
    const auto stops =
        std::count_if(recordingAudio().calls().begin(), recordingAudio().calls().end(),
                      [](const gust::Json& c) { return c.value("op", "") == "stop"; });
    EXPECT_GE(stops, 1) << "lifting the finger stops it";
}

TEST_F(Decoration, PaintShowsOnlyInsideTheOutlineAndTheEraserTakesItAway) {
    open();
    // Taken before any paint, as the reference for both points; the paint must change the one on
    // the kite and leave the one beside it alone.
    const gust::Image before = screenshot();
    chooseTool(kPaintTag);
    stroke(kOnKite - Vec2{60, 0}, kOnKite + Vec2{60, 0});
    stroke(kBesideKite - Vec2{50, 0}, kBesideKite + Vec2{50, 0});
    gust::Image painted = screenshot();
    EXPECT_FALSE(sameColour(pictures::at(painted, kOnKite.x, kOnKite.y),
                            pictures::at(before, kOnKite.x, kOnKite.y), 20));
    // Proves that the second stroke did put paint down, so the unchanged screen below is the work
    // of the cover and not of a missed stroke.
    EXPECT_GT(canvasAlphaAt(kBesideKite), 60) << "on the canvas";
    EXPECT_TRUE(sameColour(pictures::at(painted, kBesideKite.x, kBesideKite.y),
                           pictures::at(before, kBesideKite.x, kBesideKite.y), 0))
        << "but hidden by the cover";

    const uint8_t paintAlpha = canvasAlphaAt(kOnKite);
    tapSlot(1);  // the eraser
    EXPECT_TRUE(scene_->paint().eraseOn());
    stroke(kOnKite - Vec2{60, 0}, kOnKite + Vec2{60, 0});
    // The eraser may leave a faint rest: less than a quarter of the paint's alpha, and at most 12
    // per channel on the screen.
    EXPECT_LT(canvasAlphaAt(kOnKite), paintAlpha / 4);
    EXPECT_TRUE(sameColour(pictures::at(screenshot(), kOnKite.x, kOnKite.y),
                           pictures::at(before, kOnKite.x, kOnKite.y), 12));
    EXPECT_EQ(plays("ERASER.mp3"), 1);
}

// Nine colours in nine short strokes, each gone over three times: each comes out as chosen,
// opaque, on the canvas and on the screen (no kite showing through), and the saved kite is
// opaque wherever the kite is.
TEST_F(Decoration, EveryColourPaintsAtFullStrengthAndTheSavedKiteIsOpaque) {
    open();
    chooseTool(kPaintTag);
    // In slot order from slot 2, as slot 1 is the eraser; choice c is therefore entry c - 2.
    constexpr gust::Color3B kColours[] = {{107, 47, 187}, {185, 48, 74},  {132, 70, 26},
                                          {169, 181, 51}, {187, 115, 35}, {47, 47, 184},
                                          {26, 130, 37},  {185, 43, 43},  {167, 36, 185}};
    for (int choice = 2; choice <= 10; ++choice) {
        SCOPED_TRACE(choice);
        // Choices 6 to 10 are on the second page. The page stays turned, so one tap is enough for
        // the rest.
        if (choice == 6) tapArrow(scene_->panel().lowerArrow());
        tapSlot(choice);
        // The strokes lie 40 points apart, from y 190 for choice 2 to y 510 for choice 10, so no
        // colour is laid over another.
        const Vec2 at{512, 190.f + 40 * (choice - 2)};
        for (int pass = 0; pass < 3; ++pass) stroke(at - Vec2{16, 0}, at + Vec2{16, 0});
        const gust::Color3B want = kColours[choice - 2];
        const gust::Color4B want4{want.r, want.g, want.b, 255};
        auto& canvas = scene_->paint().canvas();
        const gust::Color4B painted = pictures::at(canvas.target()->newImage(), at.x, at.y);
        // Nearly full alpha is asked for on the canvas as well, because sameColour() does not look
        // at alpha.
        EXPECT_GE(painted.a, 253);
        EXPECT_TRUE(sameColour(painted, want4, 3))
            << int(painted.r) << "," << int(painted.g) << "," << int(painted.b);
        const gust::Color4B shown = pictures::at(screenshot(), at.x, at.y);
        EXPECT_TRUE(sameColour(shown, want4, 3))
            << int(shown.r) << "," << int(shown.g) << "," << int(shown.b);
    }
    // The picture is written during the tap itself, so it can be loaded without waiting for the
    // scene to leave.
    tapButton(kNextTag);
    auto kite = gust::Image::loadPng(writablePath() + "Image_Save_Kites.png");
    ASSERT_TRUE(kite);
    const gust::Image outline = asset("Default_kite.png");
    int inside = 0, seeThrough = 0;
    for (int y = 0; y < 768; y += 2)
        for (int x = 0; x < 1024; x += 2) {
            // Only points where the default kite is fully opaque count; its soft edge may stay
            // see-through.
            if (outline.pixel(x, y).a < 255) continue;
            ++inside;
            seeThrough += kite->pixel(x, y).a < 255;
        }
    // Guards the zero below, which would also hold if no point had been looked at.
    EXPECT_GT(inside, 20000);
    EXPECT_EQ(seeThrough, 0);
}

TEST_F(Decoration, TheCameraLightsOnlyOnceAStickerATailAndPaintWereUsed) {
    // Each round opens a new scene, so nothing used in the first round counts in the second. In
    // that one the eraser strokes over a kite that has no paint.
    for (int brush : {2, 1}) {  // a colour, then the eraser: erasing counts as painting
        SCOPED_TRACE(brush);
        open();
        tapSlot(1);
        chooseTool(kTailTag);
        tapSlot(1);
        EXPECT_EQ(scene_->button(kCameraTag)->getOpacity(), 150);
        tapButton(kCameraTag);
        EXPECT_EQ(scene_->step(), phase2_decoration::Step::Decorating) << "dimmed: no photo";
        chooseTool(kPaintTag);
        tapSlot(brush);
        // Choosing a brush is not enough; the camera waits for a stroke.
        EXPECT_EQ(scene_->button(kCameraTag)->getOpacity(), 150);
        stroke(kOnKite, kOnKite + Vec2{30, 0});
        EXPECT_EQ(scene_->button(kCameraTag)->getOpacity(), 255);
    }
}

// A sticker or tail tapped last is lifted while touch rests after the tap: the camera lights
// all the same, and its first tap takes the photo.
TEST_F(Decoration, TheCameraLightsWhicheverOfTheThreeIsUsedLast) {
    open();
    chooseTool(kPaintTag);
    stroke(kOnKite, kOnKite + Vec2{30, 0});
    chooseTool(kStickerTag);
    tapSlot(1);
    chooseTool(kTailTag);
    // Paint and a sticker are used by now and only the tail is missing, so the camera must still
    // be dimmed.
    EXPECT_EQ(scene_->button(kCameraTag)->getOpacity(), 150);
    tapSlot(1);
    EXPECT_EQ(scene_->button(kCameraTag)->getOpacity(), 255);
    // The camera must also answer at its place, not just look lit.
    EXPECT_EQ(buttonUnder(scene_->button(kCameraTag)->getPosition()), scene_->button(kCameraTag));
    takePhoto();
    EXPECT_EQ(scene_->step(), phase2_decoration::Step::PhotoShown);
}

class DecorationTwoFingers : public Decoration,
                             public ::testing::WithParamInterface<GameFixture::TwoFingerCase> {};

// The first finger starts at (450, 250) and has painted up to (480, 250) when the second one comes
// in. Its later move to (510, 250) has to go on painting, and only its own lift may end the
// stroke. The visibility of setting_deco tells the two states apart: hidden during a stroke, shown
// after it.
TEST_P(DecorationTwoFingers, OnlyThePaintingFingerPaintsAndEndsTheStroke) {
    open();
    chooseTool(kPaintTag);
    const Vec2 from = kOnKite - Vec2{60, 0};
    touchDown(from);
    for (int i = 1; i <= 5; ++i) {
        frames(1);
        touchMove(from + Vec2{6.f * i, 0});
    }
    frames(1);
    // Clears the sound that started the stroke, so an event found below can only come from the
    // second finger.
    clearRecords();
    const int stamps = scene_->paint().stampsDrawn();
    secondFinger(GetParam().what, {700, 600}, kOnKite);
    EXPECT_EQ(scene_->paint().stampsDrawn(), stamps) << "the second finger paints nothing";
    EXPECT_FALSE(setting_deco->isVisible()) << "the stroke goes on";
    EXPECT_TRUE(events("sound").empty()) << "its sound plays on";
    touchMove(kOnKite);
    frames(1);
    EXPECT_GT(scene_->paint().stampsDrawn(), stamps);
    touchUp(kOnKite);
    frames(1);
    EXPECT_TRUE(setting_deco->isVisible()) << "the painting finger's lift ends the stroke";
}

// Runs the test once for each two-finger case and puts the case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Decorating, DecorationTwoFingers,
                         ::testing::ValuesIn(GameFixture::kTwoFingerCases),
                         [](const auto& test) { return std::string(test.param.name); });

// --- the photo -----------------------------------------------------------------------------

TEST_F(Decoration, ThePhotoHoldsTheDecoratedKiteInItsFrameWithoutPanelOrButtons) {
    open();
    decorateAll();
    // Drops the calls and sounds of the decorating, so the counts below belong to the photo.
    clearRecords();
    takePhoto();
    EXPECT_EQ(scene_->step(), phase2_decoration::Step::PhotoShown);
    ASSERT_TRUE(fileWritten("Image_Save_Plaster.png"));
    auto photo = gust::Image::loadPng(writablePath() + "Image_Save_Plaster.png");
    ASSERT_TRUE(photo);
    ASSERT_EQ(photo->width(), 1024);
    // The pictures the photo is made of are read separately, so each sampled point can be compared
    // with the layer that should show there.
    const gust::Image frame = asset("level2_frame.png");
    const gust::Image background = asset("phase2_ipad.png");
    const gust::Image sticker = asset("phase_2_use_1_1.png");
    EXPECT_TRUE(sameColour(pictures::at(*photo, 20, 20), pictures::at(frame, 20, 20)));
    EXPECT_TRUE(sameColour(pictures::at(*photo, 957, 560), pictures::at(frame, 957, 560)))
        << "the stickers button is not in it";
    // The photo is a scaled copy, so the background has to be read at the scene point that lands
    // on (150, 400). The tolerance of 6 allows for the scaling.
    const Vec2 besidePanel = fromPhoto({150, 400});
    EXPECT_TRUE(sameColour(pictures::at(*photo, 150, 400),
                           pictures::at(background, besidePanel.x, besidePanel.y), 6))
        << "nor the panel";
    // Scene point (504, 369) shows the sticker's texel (80, 79), and the photo has it near (504.8,
    // 424.1).
    const Vec2 onSticker = inPhoto({504, 369}), painted = inPhoto(kOnKite);
    EXPECT_TRUE(sameColour(pictures::at(*photo, onSticker.x, onSticker.y),
                           pictures::at(sticker, 80, 79), 8));
    EXPECT_FALSE(sameColour(pictures::at(*photo, painted.x, painted.y),
                            pictures::at(asset("Default_kite.png"), kOnKite.x, kOnKite.y), 20))
        << "the paint is in it";
    // The whole tail, down to the screen's edge where it leaves the scene, inside the frame's
    // window (its inside rows of texels, away from its soft and scaled edges).
    const gust::Image tail = asset("phase_2_use_2_1.png");
    int tailTexels = 0, shown = 0;
    for (int ty = 1; ty + 1 < tail.height(); ++ty)
        for (int tx = 1; tx + 1 < tail.width(); ++tx) {
            // Keeps only texels whose eight neighbours are opaque as well, which is why the loops
            // leave out the outermost rows and columns.
            bool inner = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) inner &= tail.pixel(tx + dx, ty + dy).a == 255;
            // The tail's left edge is at x 429 and its top at y 230. Texel rows count downwards
            // and the scene's y upwards, so texel (0, 0) has its centre at (429.5, 229.5). Rows
            // that end up below the screen's edge are skipped.
            const Vec2 p{429 + tx + 0.5f, 230 - ty - 0.5f};
            if (!inner || p.y < 1) continue;
            ++tailTexels;
            const Vec2 q = inPhoto(p);
            shown += sameColour(pictures::at(*photo, q.x, q.y), tail.pixel(tx, ty), 60);
        }
    // Without a minimum, an empty tail would pass the share below. Five in a hundred texels may
    // differ, because the photo blends neighbours when it scales the tail down.
    EXPECT_GT(tailTexels, 1000);
    EXPECT_GE(shown, tailTexels * 95 / 100) << shown << " of " << tailTexels;

    const auto java = javaCalls("saveToGallry");
    ASSERT_EQ(java.size(), 1u);
    // The gallery gets the full path of the file just written.
    EXPECT_EQ(java[0].call.args[0], writablePath() + "Image_Save_Plaster.png");
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].value("title", ""), "Saved");
    EXPECT_EQ(plays("particle 2.mp3"), 1);
    advance(1.0);
    EXPECT_NEAR(scene_->photo().photo()->getScaleX(), 1, 0.01) << "grown in";
    EXPECT_TRUE(scene_->photo().closeButton()->isVisible());
}

TEST_F(Decoration, TheNextTapDismissesThePhotoAndLocksTouchForThreeSeconds) {
    open();
    decorateAll();
    takePhoto();
    advance(1.0);
    const int strokes = scene_->paint().stampsDrawn();
    // The touch that starts this stroke is the tap that dismisses the photo; the rest of the drag
    // must neither paint nor be taken as a stroke.
    stroke(kOnKite, kOnKite + Vec2{50, 0});
    EXPECT_EQ(scene_->paint().stampsDrawn(), strokes) << "no painting under the photo";
    EXPECT_EQ(scene_->step(), phase2_decoration::Step::Decorating) << "that touch dismissed it";
    EXPECT_FALSE(scene_->isTouchEnabled());
    EXPECT_EQ(scene_->category(), phase2_decoration::kPaint);
    advance(1.2);
    EXPECT_NEAR(scene_->photo().photo()->getScale(), 0, 0.01);
    EXPECT_FALSE(scene_->photo().closeButton()->isVisible());
    // With the 0.3 s of the stroke, 2.8 s have passed since the touch, so the lock must still
    // hold; the next 0.3 s ends it.
    advance(1.3);
    EXPECT_FALSE(scene_->isTouchEnabled());
    advance(0.3);
    EXPECT_TRUE(scene_->isTouchEnabled());
}

// The "saved" message only once the photo is on disk and the gallery took it.
TEST_F(Decoration, AFailedPhotoShowsNoSuccessAndKeepsTheEarlierPhoto) {
    open();
    decorateAll();
    takePhoto();
    advance(1.0);
    tap({512, 384});
    advance(3.2);
    // The bytes of a photo that succeeded, used twice: unchanged after the failed write, changed
    // after the later one.
    const auto earlier = pictures::fileBytes(writablePath() + "Image_Save_Plaster.png");
    ASSERT_FALSE(earlier.empty());

    // The write cannot even start: the disk is full.
    clearRecords();
    // Changes the kite, so that a new photo cannot have the same bytes as the earlier one.
    stroke(kOnKite + Vec2{0, 40}, kOnKite + Vec2{80, 40});
    {
        // Holds only inside this block. The photo goes to a temporary file first, and it is this
        // one that cannot be written, so the earlier photo is not touched.
        oddentries::FullFor full(".Image_Save_Plaster.png.tmp");
        takePhoto();
    }
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_TRUE(javaCalls("saveToGallry").empty()) << "nothing to hand over";
    EXPECT_TRUE(logged("could not be saved"));
    EXPECT_EQ(pictures::fileBytes(writablePath() + "Image_Save_Plaster.png"), earlier);
    EXPECT_EQ(scene_->step(), phase2_decoration::Step::PhotoShown) << "the child still sees it";
    advance(1.0);
    EXPECT_GT(scene_->photo().photo()->getScaleX(), 0.9f);

    // Written, but the gallery does not take it.
    tap({512, 384});
    ASSERT_EQ(scene_->step(), phase2_decoration::Step::Decorating);
    // Waits out the touch lock that follows the dismissal; without it the camera would ignore the
    // next tap.
    advance(3.2);
    bridge().setMissing("com/quenda/breezle/NativeBridge", "saveToGallry");
    takePhoto();
    // The failed call is recorded too, so one entry means that the gallery was asked and no
    // message followed. The photo on disk is the new one all the same.
    EXPECT_EQ(javaCalls("saveToGallry").size(), 1u);
    EXPECT_TRUE(messageBoxes().empty());
    EXPECT_NE(pictures::fileBytes(writablePath() + "Image_Save_Plaster.png"), earlier);
}

// --- leaving -------------------------------------------------------------------------------

TEST_F(Decoration, TheNextButtonSavesBothPicturesWithNothingDecorated) {
    isFromLevel = 1;
    open();
    tapButton(kNextTag);
    // Back to 0, the value with which the decoration scene starts from the saved kite.
    EXPECT_EQ(isFromLevel, 0);
    EXPECT_EQ(scene_->step(), phase2_decoration::Step::Leaving);
    EXPECT_TRUE(fileWritten("Image_OnlyKiteSave.png"));
    EXPECT_TRUE(fileWritten("Image_Save_Kites.png"));
    pressBack();  // refused: the scene is already leaving
    // Had the back key been accepted, the level map would be running here instead of the next
    // scene.
    advance(1.6);
    EXPECT_EQ(runningLayerName(), "Phase3_Knot");
    EXPECT_EQ(scenesShown().back(), "Phase3_Knot");
}

TEST_F(Decoration, TheSavedKiteHoldsTheStickerAndTheTailHangingBelowIt) {
    open();
    tapSlot(1);
    chooseTool(kTailTag);
    tapSlot(1);
    tapButton(kNextTag);
    auto kite = gust::Image::loadPng(writablePath() + "Image_Save_Kites.png");
    ASSERT_TRUE(kite);
    const gust::Image sticker = asset("phase_2_use_1_1.png");
    // The saved kite keeps the scene's own scale, so the points are used as they are, without
    // inPhoto().
    EXPECT_TRUE(sameColour(pictures::at(*kite, 504, 369), pictures::at(sticker, 80, 79)));
    // The tail below the kite's outline, where the clip alone would leave nothing.
    const gust::Image tail = asset("phase_2_use_2_1.png");
    const gust::Image plain = asset("Default_kite.png");
    int kept = 0, shouldBe = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 429; x < 589; ++x) {
            if (pictures::at(plain, x, y).a > 0) continue;
            // The tail's top is at y 230 and its rows count downwards, so scene row y is texel row
            // 229 - y: y 0 reads row 229 and y 79 row 150. The columns start at x 429.
            const auto t = tail.pixel(x - 429, 239 - (y + 10));
            if (t.a < 255) continue;
            ++shouldBe;
            kept += pictures::at(*kite, x, y).a == 255;
        }
    // Makes sure that opaque tail was found below the outline, or the equality would hold with
    // nothing compared.
    EXPECT_GT(shouldBe, 100);
    EXPECT_EQ(kept, shouldBe);
}

TEST_F(Decoration, TheBackKeyLeavesForTheLevelMapAfterTwoSeconds) {
    gust::Scene* levelMap = nullptr;
    Routes::standIn(Route::LevelMap) = [&] { return levelMap = gust::Scene::create(); };
    open(1.5);
    pressBack();
    EXPECT_EQ(levelMap, nullptr);
    // 1.5 s and 0.6 s make 2.1 s, just past the two seconds during which the key is refused.
    advance(0.6);
    pressBack();
    ASSERT_NE(levelMap, nullptr);
    // Leaving by the back key saves no kite, unlike the next button.
    EXPECT_FALSE(fileWritten("Image_Save_Kites.png"));
    EXPECT_EQ(recordingAudio().calls().back().value("op", ""), "stopAll");
    Routes::standIn(Route::LevelMap) = nullptr;
}

// --- the pointer ---------------------------------------------------------------------------

TEST_F(Decoration, PointerShowsTheHandOverWhatAnswersNow) {
    // Each row gives a label, a point and the sprite that should answer there, or null where a tap
    // would do nothing. Dimmed arrows, the dimmed camera and the active tool are all expected to
    // be null.
    open();
    const auto& panel = scene_->panel();
    auto onPanel = [&](gust::Sprite* s) {
        return panel.layer()->convertToWorldSpace(s->getPosition());
    };
    auto at = [&](int tag) { return scene_->button(tag)->getPosition(); };
    gust::Sprite* lower = panel.lowerArrow();
    gust::Sprite* upper = panel.upperArrow();
    expectButtons("stickers, page 0", {{"next", at(kNextTag), scene_->button(kNextTag)},
                                       {"the active tool", at(kStickerTag), nullptr},
                                       {"tails", at(kTailTag), scene_->button(kTailTag)},
                                       {"paint", at(kPaintTag), scene_->button(kPaintTag)},
                                       {"dimmed camera", at(kCameraTag), nullptr},
                                       {"lower arrow", onPanel(lower), lower},
                                       {"dimmed upper arrow", onPanel(upper), nullptr},
                                       {"sticker 1", slotPoint(1), panel.choice(1, 1)},
                                       {"the kite", kOnKite, nullptr}});
    tapArrow(lower);
    // The same point as for sticker 1 now belongs to sticker 6.
    expectButtons("stickers, page 1", {{"dimmed lower arrow", onPanel(lower), nullptr},
                                       {"upper arrow", onPanel(upper), upper},
                                       {"sticker 6", slotPoint(1), panel.choice(1, 6)}});
    chooseTool(kPaintTag);
    expectButtons("paint", {{"stickers", at(kStickerTag), scene_->button(kStickerTag)},
                            {"the active tool", at(kPaintTag), nullptr},
                            {"the eraser", slotPoint(1), panel.choice(3, 1)}});

    // A new scene replaces the first one. panel, lower and upper belong to the old one and are not
    // used from here on, whereas at() and slotPoint() read scene_ at each call.
    open();
    decorateAll();
    expectButtons("decorated", {{"lit camera", at(kCameraTag), scene_->button(kCameraTag)}});
    takePhoto();
    advance(1.0);
    gust::Sprite* close = scene_->photo().closeButton();
    // While the photo is up, the tools and slots beneath it must not show the hand, although they
    // are still in place.
    expectButtons("photo", {{"close", close->getPosition(), close},
                            {"behind the photo", at(kTailTag), nullptr},
                            {"behind the photo", slotPoint(2), nullptr}});
    tap({512, 384});
    advance(3.1);
    // The close button sits where the next button is, so the same point changes its owner once the
    // photo is gone and the touch lock is over.
    expectButtons("photo gone",
                  {{"next, where the close was", close->getPosition(), scene_->button(kNextTag)},
                   {"tails", at(kTailTag), scene_->button(kTailTag)}});
}

}  // namespace
