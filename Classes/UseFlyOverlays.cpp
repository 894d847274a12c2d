/*
 * Builds the three popup layers over the screen and drives them between scale 0 and scale 1. Help
 * and game-over are filled from tables of sprite rows, whose row numbers pick out the buttons and
 * pictures to keep; the chooser is made in two stages, its bare layer first and its menus later.
 * Opening and closing go through one helper that replaces whatever the layer was running. A layer
 * has to be created before it is opened or closed, since those methods use its pointer unchecked,
 * while the showing queries also accept a layer not built yet.
 */
#include "UseFlyOverlays.h"

#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "actions/Actions.h"
#include "core/Layer.h"
#include "render/Menu.h"
#include "render/Sprite.h"

using namespace gust;
using ScreenNodes::SpriteRow;

namespace {

constexpr float kTitleWidth = 350;
constexpr float kGrowSeconds = 0.5f;
constexpr float kSkyPadding = 20;

// clang-format off
const SpriteRow kHelpRows[] = {
    {"ph5_black-image.png", 512, 384},
    {"Phase1_CTK_Paper_panel.png", 512, 384},
    {"Phase1_CTK_Paper_close.png", 809, 650},
    {"Phase1_CTK_Pannle_3.png", 512, 650},
    {"phase5_Help_1.png", 362, 470},
    {"phase5_Help_2.png", 662, 470},
    {"phase5_Help_3.png", 662, 240},
    {"phase5_Help_4.png", 362, 240},
};
// These number the rows of kHelpRows, so a row inserted or moved there shifts them. Row 1, the
// panel, has no name because buildHelp does nothing more with it.
enum HelpRow { kHelpBackdrop = 0, kHelpClose = 2, kHelpPlate = 3, kFirstHelpPicture = 4 };

const SpriteRow kGameOverRows[] = {
    {"ph5_black-image.png", 512, 384},
    {"Phase1_CTK_Paper_panel.png", 512, 384, 0.7f, 0.7f},
    {"setting_retry.png", 452, 384},
    {"Setting_menu.png", 572, 384},
    {"Phase1_CTK_Pannle_3.png", 512, 580},
};
enum GameOverRow { kGameOverBackdrop = 0, kRetry = 2, kMenu = 3, kGameOverPlate = 4 };
// clang-format on

MenuItemImage* chooserItem(const char* picture, int tag, const MenuCallback& onItem) {
    MenuItemImage* item = MenuItemImage::create(picture, picture, onItem);
    item->setTag(tag);
    // The scale has to be set before buildChooserMenus measures the item, because the bounding box
    // it reads includes the scale.
    ScreenNodes::setDesignScale(item, 1);
    return item;
}

void scaleAfter(Node* layer, float wait, float to) {
    // A pending grow must go before a shrink is queued. With openHelp at 0 s and closeHelp at 0.3
    // s, both would otherwise scale the layer from 0.5 s to 1.0 s.
    layer->stopAllActions();
    layer->runAction(Sequence::create(DelayTime::create(wait), ScaleTo::create(kGrowSeconds, to)));
}

}  // namespace

// Overlays grow from the window centre.
Layer* UseFlyOverlays::addOverlay(int z) {
    Layer* layer = Layer::create();
    // The layer stays placed by its corner, while the anchor set next serves only as the fixed
    // point of the scaling.
    layer->setIgnoreAnchorPointForPosition(true);
    layer->setAnchorPoint({0.5f, 0.5f});
    layer->setScale(0);
    screen_->addChild(layer, z);
    return layer;
}

// The chooser's backdrop is a disabled item, so the layer itself hides what lies behind it.
void UseFlyOverlays::createChooserLayer() {
    // One step above the 100 of help and game-over, so the chooser is drawn over them whatever the
    // order of creation.
    chooser_ = ScreenNodes::markCover(addOverlay(101));
}

void UseFlyOverlays::buildHelp() {
    help_ = addOverlay(100);
    Sprite* sprites[std::size(kHelpRows)] = {};
    ScreenNodes::addSprites(help_, kHelpRows, sprites);
    ScreenNodes::markCover(sprites[kHelpBackdrop]);
    helpClose_ = ScreenNodes::markButton(sprites[kHelpClose]);
    // Set after addSprites, so that this one factor for both axes is the scale that stands.
    helpClose_->setScale(POSXY_MEAN());
    ScreenNodes::addPlateTitle(sprites[kHelpPlate], "Help Screen", kTitleWidth);
    // Stored from 0 but asked for from 1: helpPicture(3) is entry 2, taken from row 6.
    for (int n = 0; n < 4; ++n) helpPictures_[n] = sprites[kFirstHelpPicture + n];
}

void UseFlyOverlays::buildGameOver() {
    gameOver_ = addOverlay(100);
    Sprite* sprites[std::size(kGameOverRows)] = {};
    ScreenNodes::addSprites(gameOver_, kGameOverRows, sprites);
    ScreenNodes::markCover(sprites[kGameOverBackdrop]);
    retry_ = ScreenNodes::markButton(sprites[kRetry]);
    menuButton_ = ScreenNodes::markButton(sprites[kMenu]);
    ScreenNodes::addPlateTitle(sprites[kGameOverPlate], "Game Over", kTitleWidth);
}

void UseFlyOverlays::buildChooserMenus(MenuCallback onItem) {
    // A later call changes nothing, so the items keep the callback of the first one. The chooser's
    // layer must exist by then.
    if (menuA_) return;
    backdrop_ = chooserItem("ph5_black-image.png", kSwallowTag, onItem);
    backdrop_->setEnabled(false);
    panel_ = ScreenNodes::markCover(chooserItem("ph5_panel.png", kSwallowTag, onItem));
    menuA_ = Menu::create({backdrop_, panel_});
    chooser_->addChild(menuA_);

    // The skies in a row, 20 points apart, centred on the menu's place.
    float width = kSkyPadding * (kSkies - 1);
    // Width starts as the two gaps, 40, and gains each picture's scaled width. The tag is the
    // sky's number, which lets onItem tell it from the close and swallow tags.
    for (int n = 1; n <= kSkies; ++n) {
        skies_[n - 1] = chooserItem(n == 1   ? "ph5_panel_1.png"
                                    : n == 2 ? "ph5_panel_2.png"
                                             : "ph5_panel_3.png",
                                    n, onItem);
        width += skies_[n - 1]->getBoundingBox().size.width;
    }
    // Positions are relative to the menu's middle. With three skies 200 wide the row is 640, x
    // starts at -320 and the centres fall at -220, 0 and 220.
    float x = -width / 2;
    for (MenuItemImage* item : skies_) {
        float w = item->getBoundingBox().size.width;
        item->setPosition(x + w / 2, 0);
        x += w + kSkyPadding;
    }
    menuB_ = Menu::create({skies_[0], skies_[1], skies_[2]});
    menuB_->setPosition(designPoint(512, 364));
    chooser_->addChild(menuB_);

    close_ = chooserItem("ph5_btn_close.png", kCloseTag, onItem);
    close_->setPosition(designPoint(810, 650));
    menuC_ = Menu::create({close_});
    // At the origin, so the close item's design point counts from the layer's corner.
    menuC_->setPosition(0, 0);
    chooser_->addChild(menuC_);
}

void UseFlyOverlays::openHelp() {
    scaleAfter(help_, 0.5f, 1);
}

void UseFlyOverlays::closeHelp() {
    scaleAfter(help_, 0.2f, 0);
}

void UseFlyOverlays::showChooser(float wait, bool fromNothing) {
    // Without this the chooser grows from its present scale, and one already at 1 shows no change.
    if (fromNothing) chooser_->setScale(0);
    scaleAfter(chooser_, wait, 1);
}

void UseFlyOverlays::hideChooser() {
    scaleAfter(chooser_, 0.3f, 0);
}

void UseFlyOverlays::enableChoices(bool on) {
    // The menus are null until buildChooserMenus has run. The backdrop and panel menu is left as
    // it is.
    if (menuB_) menuB_->setEnabled(on);
    if (menuC_) menuC_->setEnabled(on);
}

void UseFlyOverlays::showGameOver() {
    scaleAfter(gameOver_, 0, 1);
}

bool UseFlyOverlays::helpShowing() const {
    // False during the wait before growing, true from the first growth until the shrink has ended.
    return help_ && help_->getScaleX() != 0;
}
bool UseFlyOverlays::chooserShowing() const {
    return chooser_ && chooser_->getScaleX() != 0;
}
bool UseFlyOverlays::gameOverShowing() const {
    return gameOver_ && gameOver_->getScaleX() != 0;
}
