#pragma once
// The third workshop scene: the kite from the sticks scene lies in the middle and the player
// decorates it with three tools from the buttons on the right: a sticker in the middle of the
// kite, a tail hung under it (ten of each, chosen from the sliding panel on the left) and
// finger paint in nine colours with an eraser. Once all three were used the camera takes a
// framed photo of the kite. The next button saves the kite pictures and opens the knot scene.
#include <array>

#include "DecorationPaint.h"
#include "DecorationPanel.h"
#include "DecorationPhoto.h"
#include "GameScreen.h"
#include "GestureFinger.h"

namespace gust {
class Node;
class Sprite;
}  // namespace gust
class ParticleSetup;

class phase2_decoration : public GameScreen<phase2_decoration> {
public:
    static const ScreenStartup kStartup;

    enum class Step { Decorating, PhotoShown, Leaving };
    // The active tool, also the panel's category.
    enum Category { kStickers = 1, kTails = 2, kPaint = 3 };
    enum ButtonTag { kNextTag = 1002, kStickersTag, kTailsTag, kPaintTag, kCameraTag };

    bool init() override;

    void start_touch(float dt = 0);
    void start_keyback(float dt = 0);
    // The panel's content for the active tool, page 0.
    void showtool();
    void hidetool();
    // The paint tool opens on its first colour.
    void color_action();
    void partical_1();
    // A praise sound for 12 of 15 draws, never within 1.5 s of the last one.
    void AppritiationSound();
    void setTrueAppritiationSound();
    void Tap_Effect(gust::Sprite* choice);
    void fun_photo_call();
    void save_photo();
    void resetVarSFX(float dt = 0);
    // The whole layer as it is, then the kite clipped to its outline with the tail over it.
    void getOnlyKite();
    void SaveKite();

    void ccTouchesBegan(const gust::TouchSet& touches) override;
    void ccTouchesMoved(const gust::TouchSet& touches) override;
    void ccTouchesEnded(const gust::TouchSet& touches) override;

    // --- read by tests ---------------------------------------------------------------------
    Step step() const { return step_; }
    int category() const { return category_; }
    int page() const { return page_; }
    int chosenSticker() const { return chosen_[0]; }
    int chosenTail() const { return chosen_[1]; }
    int chosenColour() const { return chosenColour_; }
    bool stickerUsed() const { return used_[0]; }
    bool tailUsed() const { return used_[1]; }
    bool appreciationAllowed() const { return appreciationAllowed_; }
    const DecorationPanel& panel() const { return panel_; }
    const DecorationPaint& paint() const { return paint_; }
    DecorationPaint& paint() { return paint_; }
    const DecorationPhoto& photo() const { return photo_; }
    gust::Sprite* kitePicture() const { return kite_; }
    gust::Sprite* kiteMaskCopy() const { return kiteMask_; }
    gust::Sprite* background() const { return background_; }
    gust::Sprite* button(int tag) const;
    gust::Sprite* stickerPicture() const { return target_[0]; }
    gust::Sprite* tailPicture() const { return target_[1]; }

private:
    // The five buttons on the right, in their table's order.
    enum Button { kNext, kStickersButton, kTailsButton, kPaintButton, kCamera };
    static void runToolPulse(gust::Node* button);

    void enterStep(Step next);
    void praise();
    void buildKite();
    void buildButtons();
    void buildVoice();

    bool tapButtons(gust::Vec2 p);
    bool tapPanel(gust::Vec2 p);
    void chooseTool(Category tool);
    void turnPage(int by);
    void chooseSlot(int j);
    void placeDecoration(int j);
    void chooseColour(int j);
    void takePhoto();
    void dismissPhoto();
    void leaveForKnot();
    void strokeSound(DecorationPaint::Stamped stamped);
    void strokeEnded(gust::Vec2 p);
    bool allToolsUsed() const;
    void lightCameraOnceAllUsed();

    Step step_ = Step::Decorating;
    int category_ = kStickers;
    int page_ = 0;
    std::array<int, 2> chosen_{};            // sticker, tail; 0 for none
    std::array<bool, 2> used_{};             // a sticker / a tail was ever chosen
    std::array<gust::Sprite*, 2> target_{};  // the sticker and tail pictures on the kite
    int chosenColour_ = 0;
    bool appreciationAllowed_ = true;

    DecorationPanel panel_;
    DecorationPaint paint_;
    GestureFinger gesture_;  // the finger of a paint or eraser stroke
    DecorationPhoto photo_;
    ParticleSetup* particles_ = nullptr;
    gust::Sprite* background_ = nullptr;
    gust::Sprite* kite_ = nullptr;
    gust::Sprite* kiteMask_ = nullptr;
    std::array<gust::Sprite*, 5> buttons_{};  // next, stickers, tails, paint, camera
};
