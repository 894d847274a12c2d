/*
 * Composes the decorated kite into a framed picture off screen, has it written to a file, and
 * animates that picture on screen. build() has to run first, since take() and dismiss() use its
 * nodes without a null check. take() then draws into a render target and hands it over for saving,
 * show() loads the picture by its file path, and dismiss() shrinks it away. The nodes are kept as
 * plain pointers between these calls.
 */
#include "DecorationPhoto.h"

#include "GameSounds.h"
#include "KiteSnapshot.h"
#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "actions/Actions.h"
#include "audio/SoundEngine.h"
#include "core/Director.h"
#include "fx/ParticleSystem.h"
#include "render/RenderTarget.h"
#include "render/Texture.h"
#include "render/TextureCache.h"

using namespace gust;

namespace {

// On a common parent the close button at 100 stays above the photo at 50.
constexpr int kBackdropZ = 50, kFrameZ = 55, kCloseZ = 100, kPhotoZ = 50, kCelebrationZ = 10000;

// At full size the tail hangs below the frame's window; the kite and everything on it are
// composed at 0.9, centred across and raised so that the screen's bottom edge, where the tail
// leaves the screen, meets the window's bottom edge.
const AffineTransform kSubjectInPhoto =
    AffineTransform::translation(51.2f, 92) * AffineTransform::scaling(0.9f, 0.9f);

// These values index both kPhotoNodes and the array filled in build(), so the order here and the
// order of the rows must change together.
enum PhotoNode { kBackdrop, kFrame, kSecondFrame, kClose };
const ScreenNodes::SpriteRow kPhotoNodes[] = {
    {"level2_photo_ipad_black.png", 512, 384, 1, 1, kBackdropZ, 0, false},
    {"level2_frame.png", 512, 384, 1, 1, kFrameZ, 0, false},
    {"level2_frame2.png", 512, 384, 1, 1, kBackdropZ, 0, false},
    {"Phase1_CTK_Paper_close.png", 950, 710, 1, 1, kCloseZ, DecorationPhoto::kCloseTag, false},
};

Vec2 windowCentre() {
    const Size win = Director::getInstance()->getWinSize();
    return {win.width / 2, win.height / 2};
}

}  // namespace

std::string DecorationPhoto::fullPath() {
    return KiteSnapshot::writablePathOf(kPhotoFile);
}

void DecorationPhoto::build(Node* parent) {
    Sprite* nodes[4] = {};
    ScreenNodes::addSprites(parent, kPhotoNodes, nodes);
    backdrop_ = nodes[kBackdrop];
    frame_ = nodes[kFrame];
    secondFrame_ = nodes[kSecondFrame];
    closeButton_ = ScreenNodes::markButton(nodes[kClose]);
}

void DecorationPhoto::celebrate(Node* parent) {
    celebration_ = ParticleSystem::create("PhaseCompleteParticle.plist");
    if (celebration_) {
        celebration_->setScale(POSX(), POSY());
        celebration_->setPosition(windowCentre());
        parent->addChild(celebration_, kCelebrationZ);
    }
    SoundEngine::shared().playEffect(GameSound::PhaseComplete);
}

// The frames and the celebration are never switched on together: passing false hides the frames
// and brings the burst back.
void DecorationPhoto::showFrames(bool on) {
    for (Sprite* s : {backdrop_, frame_, secondFrame_}) s->setVisible(on);
    if (celebration_) celebration_->setVisible(!on);
}

bool DecorationPhoto::take(std::initializer_list<Node*> subject,
                           std::function<void(bool written)> whenWritten) {
    TextureCache::shared().removeAllTextures();
    const Size win = Director::getInstance()->getWinSize();
    RenderTarget* target = RenderTarget::create(int(win.width), int(win.height));
    // Returns before any node is made visible; `whenWritten` is dropped here and never called, so
    // the caller has to act on the false result.
    if (!target) return false;
    target->setPosition(windowCentre());
    showFrames(true);
    target->begin();
    target->visitNode(backdrop_);
    // A point (x, y) lands at (51.2 + 0.9x, 92 + 0.9y): x = 512 stays at 512, while y = 0 rises to
    // 92. Null entries are skipped.
    for (Node* n : subject)
        if (n) target->visitNode(n, kSubjectInPhoto);
    // Drawn after the subject and without its transform, so the frame keeps its full size and
    // covers whatever reaches past its window.
    target->visitNode(frame_);
    target->end();
    showFrames(false);
    // Encoded and written on the write queue: the photo shown meanwhile is the picture in
    // memory, as the file will read back, not the file decoded again.
    target->saveToFileLater(kPhotoFile, true, std::move(whenWritten));
    // True means only that saving has begun; whether the file was written is known when
    // `whenWritten` runs.
    return true;
}

void DecorationPhoto::show(Node* parent) {
    if (photo_) photo_->removeFromParent();
    // Every photo has the same path, so a texture cached under it from an earlier photo would be
    // shown in place of the new one.
    TextureCache::shared().removeTextureForKey(fullPath());
    photo_ = Sprite::create(fullPath());
    ScreenNodes::markCover(photo_);
    photo_->setPosition(windowCentre());
    parent->addChild(photo_, kPhotoZ);
    // Starts from nothing; after the 0.3 s wait and 0.5 s of growth the photo has its full size at
    // 0.8 s.
    photo_->setScale(0);
    photo_->runAction(Sequence::create(DelayTime::create(0.3f),
                                       EaseBackOut::create(ScaleTo::create(0.5f, POSX(), POSY()))));
}

// The close button hides after 0.1 s, while the photo needs until 1.1 s to shrink. The photo stays
// on its parent at scale 0 until the next show() removes it.
void DecorationPhoto::dismiss() {
    if (photo_)
        photo_->runAction(Sequence::create(DelayTime::create(0.1f),
                                           EaseBounceOut::create(ScaleTo::create(1.0f, 0))));
    closeButton_->runAction(Sequence::create(DelayTime::create(0.1f), Hide::create()));
}
