/*
 * Keeps a window-sized render target and changes it by drawing ordinary nodes into it. create()
 * comes first, since the other drawing calls return at once without a target. stamp() draws inside
 * an open run or wraps itself in a run of one, and the kind chosen at creation decides whether
 * colour or only alpha may change.
 */
#include "BrushCanvas.h"

#include "ScreenLayout.h"
#include "core/Director.h"
#include "render/RenderTarget.h"
#include "render/Sprite.h"

using namespace gust;

bool BrushCanvas::create(Node* parent, int z, Kind kind) {
    kind_ = kind;
    Size win = Director::getInstance()->getWinSize();
    target_ = RenderTarget::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (!target_) return false;
    target_->setPosition(designPoint(512, 384));
    // The picture's colour is weighted by its alpha only when it is shown, so lowering alpha alone
    // lets what lies beneath come through.
    target_->getSprite()->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    parent->addChild(target_, z);
    if (kind == Kind::PaintCanvas) clear();
    return true;
}

void BrushCanvas::redraw(std::initializer_list<Node*> nodes) {
    if (!target_) return;
    target_->beginWithClear(0, 0, 0, 1);
    for (Node* node : nodes)
        if (node) target_->visitNode(node);
    target_->end();
}

void BrushCanvas::clear() {
    if (!target_) return;
    target_->beginWithClear(0, 0, 0, 0);
    target_->end();
}

void BrushCanvas::beginStroke() {
    if (!target_ || inStroke_) return;
    inStroke_ = true;
    target_->begin();
    // Without this mask the brush would also alter the snapshot's colour. An eraser stamp of alpha
    // 0.25 turns a snapshot alpha of 0.8 into 0.6.
    if (kind_ == Kind::WornSnapshot) target_->setColorMask(ColorMask::alphaOnly());
}

void BrushCanvas::endStroke() {
    if (!target_ || !inStroke_) return;
    inStroke_ = false;
    // The full mask is put back while the target is still open, so that the alpha-only setting
    // does not outlast the run.
    target_->setColorMask(ColorMask::all());
    target_->end();
}

void BrushCanvas::stamp(Node* brush) {
    if (!target_ || !brush) return;
    const bool alone = !inStroke_;
    if (alone) beginStroke();
    target_->visitNode(brush);
    if (alone) endStroke();
}

Sprite* BrushCanvas::makeBrush(Node* parent, const std::string& file, Brush kind) {
    Sprite* brush = Sprite::create(file);
    if (kind == Brush::Eraser)
        brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    brush->setPosition(designPoint(-512, 384));
    parent->addChild(brush, -1);
    return brush;
}
