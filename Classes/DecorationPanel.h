#pragma once
// The sliding panel of the decoration scene: a column of five slots on the left that shows the
// choices of the active tool (stickers, tails or paint), five at a time on two pages, with an
// arrow below for the second page and one above for the first. The dimmed arrow is the one
// that leads nowhere.
//
// The panel only shows and hides; what a chosen slot means is the scene's business.
#include <array>

#include "core/Types.h"

namespace gust {
class FiniteTimeAction;
class Layer;
class Node;
class Sprite;
}  // namespace gust

class DecorationPanel {
public:
    static constexpr int kCategories = 3;  // 1 stickers, 2 tails, 3 paint
    static constexpr int kChoices = 10;
    static constexpr int kPerPage = 5;
    static constexpr int kPanelTag = 1001;
    static constexpr int kLowerArrowTag = 10;
    static constexpr int kUpperArrowTag = 20;
    static constexpr uint8_t kLit = 255, kDimmed = 150;

    // The panel layer at z-order 5 of `parent`, out of sight to the left; its content as on
    // the first page of the stickers.
    void build(gust::Node* parent);
    // Slides in from the left after half a second.
    void slideIn();
    // Out to the left and back in 0.5 s each, changing the content while out of sight, then
    // `afterwards` (may be null).
    void slideOutAndBack(gust::FiniteTimeAction* whileOut, gust::FiniteTimeAction* afterwards);

    gust::Layer* layer() const { return layer_; }
    gust::Sprite* choice(int category, int j) const;  // 1-based; null outside the table
    gust::Sprite* slot(int j) const;                  // 1-based; null outside the table
    gust::Sprite* lowerArrow() const { return lowerArrow_; }
    gust::Sprite* upperArrow() const { return upperArrow_; }

    // Every choice stopped, hidden and shrunk to nothing; every slot hidden.
    void hideAll();
    // The five choices of `page` of `category` and their slots shown; with `bounce` they pop in.
    void showPage(int category, int page, bool bounce);
    // The arrows' brightness for `page`: the arrow that leads nowhere is dimmed.
    void litArrowsFor(int page);
    void allSlotsOff();
    // Slot j highlighted, all others off.
    void highlight(int j);

    // The slot whose choice of `category` is visible and holds `panelPoint` (in the panel's
    // space); 0 for none.
    int slotAt(int category, gust::Vec2 panelPoint) const;

    // The chosen colour's endless pulse on choice j of the paint.
    void pulseColour(int j);
    // Every colour stopped; all but `keep` back at their resting size.
    void stopColours(int keep);
    // The bounce of a tapped choice, unless it is already bouncing alone.
    static void tapEffect(gust::Sprite* choice);

private:
    void buildFrame();
    void buildSlotsAndChoices();

    gust::Layer* layer_ = nullptr;
    gust::Sprite* lowerArrow_ = nullptr;
    gust::Sprite* upperArrow_ = nullptr;
    std::array<gust::Sprite*, kChoices> slots_{};
    std::array<std::array<gust::Sprite*, kChoices>, kCategories> choices_{};
};
