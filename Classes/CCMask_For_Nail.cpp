/*
 * Keeps a window-sized render target as its child and composes into it: first the two nodes, then
 * the mask, which lowers alpha. The source nodes and the target are retained here, so they outlive
 * their other owners until the destructor runs. Nothing is drawn at creation; one of the mask
 * calls has to follow, and again whenever the sources change, because the result is a still
 * picture.
 */
#include "CCMask_For_Nail.h"

#include "core/Director.h"
#include "platform/Log.h"
#include "render/RenderTarget.h"
#include "render/Sprite.h"

using namespace gust;

namespace {
constexpr const char* kSourceName = "jni/../../Classes/CCMask_For_Nail";

// Reported like an assertion; a missing piece is then simply not drawn.
void reportMissing(const char* what, int line) {
    log("%s function:%s line:%d", kSourceName, "initWithObject", line);
    log("%s", what);
}

void retainIfAny(Ref* r) {
    if (r) r->retain();
}
void releaseIfAny(Ref* r) {
    if (r) r->release();
}
}  // namespace

CCMask_For_Nail* CCMask_For_Nail::createMaskForObject(Node* object, Node* secondObject,
                                                      Node* unused, Sprite* mask) {
    return createAutoreleasedWith<CCMask_For_Nail>(&CCMask_For_Nail::initWithObject, object,
                                                   secondObject, unused, mask);
}

bool CCMask_For_Nail::initWithObject(Node* object, Node* secondObject, Node*, Sprite* mask) {
    if (!object) reportMissing("Invalid sprite for object", 16);
    if (!mask) reportMissing("Invalid sprite for mask", 17);
    object_ = object;
    secondObject_ = secondObject;
    mask_ = mask;
    // One node may be given as both object and second object; it is then retained twice here and
    // released twice in the destructor.
    retainIfAny(object_);
    retainIfAny(secondObject_);
    retainIfAny(mask_);
    // The mask only ever takes alpha away from what lies under it.
    if (mask_) mask_->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});

    const Size win = Director::getInstance()->getWinSize();
    RenderTarget* result = RenderTarget::create(int(win.width), int(win.height));
    if (!result) return false;
    result->setPosition(win.width / 2, win.height / 2);
    result->getSprite()->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // The local target has no lasting owner yet; setMasked() retains it and makes it a child.
    setMasked(result);
    return true;
}

CCMask_For_Nail::~CCMask_For_Nail() {
    releaseIfAny(object_);
    releaseIfAny(secondObject_);
    releaseIfAny(mask_);
    releaseIfAny(masked_);
}

void CCMask_For_Nail::setMasked(RenderTarget* masked) {
    // Setting the same target again must stop here, or it would be taken out and added anew for
    // nothing.
    if (masked == masked_) return;
    // The new target is retained before the old one is let go. This reference is separate from the
    // one the child list holds, and the destructor gives it back.
    retainIfAny(masked);
    if (masked_) {
        if (masked_->getParent() == this) removeChild(masked_);
        masked_->release();
    }
    masked_ = masked;
    if (masked_) addChild(masked_);
}

void CCMask_For_Nail::mask() {
    maskWithClear(0, 0, 0, 0);
}

void CCMask_For_Nail::maskWithClear(float r, float g, float b, float a) {
    if (!masked_) return;
    // The order matters: the nodes are drawn with all channels, then the mask cuts them. Cutting
    // first would let the nodes fill the hole again.
    masked_->beginWithClear(r, g, b, a);
    drawObjects();
    cutHole();
    masked_->end();
}

void CCMask_For_Nail::maskWithoutClear() {
    if (!masked_) return;
    masked_->begin();
    drawObjects();
    cutHole();
    masked_->end();
}

// The cuts add up at soft edges: where the mask's alpha is 0.5, an alpha of 1 becomes 0.5 after
// the first cut and 0.25 after the second.
void CCMask_For_Nail::reDrawMask() {
    if (!masked_) return;
    masked_->begin();
    cutHole();
    masked_->end();
}

void CCMask_For_Nail::drawObjects() {
    masked_->visitNode(object_);
    masked_->visitNode(secondObject_);
}

// Only the alpha channel changes: alpha times (1 - mask alpha).
void CCMask_For_Nail::cutHole() {
    // The mask's blend would scale colour as well, which would darken the soft edges; with colour
    // locked, only transparency changes there.
    masked_->setColorMask(ColorMask::alphaOnly());
    masked_->visitNode(mask_);
    masked_->setColorMask(ColorMask::all());
}
