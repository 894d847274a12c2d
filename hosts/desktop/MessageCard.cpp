#include "MessageCard.h"

#include <algorithm>
#include <array>

#include "render/DrawNode.h"
#include "render/Label.h"
#include "render/Renderer.h"

namespace desktop {
namespace {

// Design points: a card of 640 near the bottom of the picture, clear of the buttons the screens
// keep in their corners and along their sides (and of the settings panel that opens along the
// top), its lines centred in it. The pack's plain face; labels fall back to the pack's other
// scripts for the languages it lacks.
constexpr float kWidth = 640, kBottomGap = 24, kPadding = 22, kLineGap = 10, kBorderWidth = 4;
constexpr const char* kFont = "Arial.ttf";
constexpr gust::Color3B kInk{70, 44, 20};
constexpr gust::Color3B kPlaceInk{150, 78, 18};
constexpr gust::Color4F kShadow{0, 0, 0, 0.25f};
constexpr float kShadowDrop = 6;

struct Line {
    const std::string* text;
    float size;
    gust::Color3B ink;
};

gust::Color4F toFloat(gust::Color4B c) {
    return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
}

// The lines stacked down from the card's top edge at y = 0; returns the card's height.
float stackLines(gust::Node* card, const std::array<Line, 3>& lines) {
    float y = -kPadding;
    bool first = true;
    for (const Line& line : lines) {
        if (line.text->empty()) continue;
        gust::Label* label = gust::Label::create(
            *line.text, kFont, line.size, {kWidth - 2 * kPadding, 0}, gust::TextHAlignment::Center);
        if (!label) continue;
        label->setColor(line.ink);
        label->setAnchorPoint({0.5f, 1.f});
        if (!first) y -= kLineGap;
        label->setPosition(0, y);
        y -= label->getRenderedSize().height;
        card->addChild(label, 1);
        first = false;
    }
    return kPadding - y;
}

}  // namespace

MessageCard::~MessageCard() = default;

void MessageCard::show(const CardContent& content, const gust::Size& designSize) {
    dismiss();
    if (content.title.empty() && content.text.empty() && content.place.empty()) return;
    content_ = content;
    gust::Node* root = gust::Node::create();
    if (!root) return;
    designSize_ = designSize;
    // The card's own space: x from its middle, y down from its top edge.
    const float height = stackLines(
        root,
        {{{&content.title, 30, kInk}, {&content.text, 22, kInk}, {&content.place, 20, kPlaceInk}}});
    gust::DrawNode* back = gust::DrawNode::create();
    if (!back) return;
    const float half = kWidth / 2;
    const gust::Vec2 corners[] = {{-half, -height}, {half, -height}, {half, 0}, {-half, 0}};
    gust::Vec2 shadow[4];
    for (int i = 0; i < 4; ++i)
        shadow[i] = {corners[i].x + kShadowDrop, corners[i].y - kShadowDrop};
    back->drawPolygon(shadow, 4, kShadow, kBorderWidth, kShadow);
    back->drawPolygon(corners, 4, toFloat(kFill), kBorderWidth, toFloat(kBorder));
    root->addChild(back, 0);
    root->setPosition(designSize.width / 2, kBottomGap + height);
    bounds_ = gust::Rect(designSize.width / 2 - half, kBottomGap, kWidth, height);
    root_ = root;
}

void MessageCard::dismiss() {
    root_ = nullptr;
    content_ = {};
    bounds_ = {};
}

void MessageCard::drawOver(gust::Image& frame) {
    if (!root_) return;
    gust::Renderer renderer(&frame);
    drawOver(renderer);
}

void MessageCard::drawOver(gust::Renderer& renderer) {
    if (root_) renderer.drawScene(root_.get(), designSize_);
}

}  // namespace desktop
