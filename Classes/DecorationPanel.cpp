/*
 * Builds a sliding side panel with ten slots on two pages and, over each slot, one choice per
 * category. All sprites are made once and stacked at shared places; what the player sees is
 * decided by visibility and scale. A change of category or page therefore goes through hideAll()
 * and then showPage(), with litArrowsFor() setting the arrows to match. Slot and choice numbers
 * count from 1, while the arrays count from 0.
 */
#include "DecorationPanel.h"

#include <cstdio>
#include <string>

#include "ScreenLayout.h"
#include "ScreenNodes.h"
#include "actions/Actions.h"
#include "core/Layer.h"

using namespace gust;

namespace {

constexpr int kPanelZ = 5;
constexpr int kFrameZ = 4, kSlotZ = 5, kChoiceZ = 6;
constexpr Vec2 kOutOfSight{-250, 0};
constexpr const char* kSlotOff = "phase2_panel_off.png";
constexpr const char* kSlotOn = "phase2_panel_on.png";

const ScreenNodes::SpriteRow kFrame[] = {
    {"phase2_panel_back.png", 86, 347, 1, 1, kFrameZ},
    {"phase2_panel.png", 62, 345, 1, 1, kFrameZ},
};
// Slot j and slot j + 5 share a place, from the top down.
constexpr float kSlotX = 62;
constexpr float kSlotY[DecorationPanel::kPerPage] = {545, 445, 345, 245, 145};

std::string choiceFile(int category, int j) {
    char name[48];
    std::snprintf(name, sizeof name, "level_2_panel_%d_%d.png", category, j);
    return name;
}

// Pages count from 0: choice 5 gives 4 / 5 = 0 and choice 6 gives 5 / 5 = 1.
bool onPage(int j, int page) {
    return (j - 1) / DecorationPanel::kPerPage == page;
}

}  // namespace

void DecorationPanel::build(Node* parent) {
    layer_ = Layer::create();
    layer_->setTag(kPanelTag);
    layer_->setPosition(designPoint(kOutOfSight.x, kOutOfSight.y));
    parent->addChild(layer_, kPanelZ);
    buildFrame();
    buildSlotsAndChoices();
    // showPage() only turns things on, so everything has to be hidden first or the second page
    // would lie over the first.
    hideAll();
    showPage(1, 0, false);
}

void DecorationPanel::buildFrame() {
    ScreenNodes::addSprites(layer_, kFrame);
    const float s = POSXY_MEAN();
    lowerArrow_ = ScreenNodes::addSprite(layer_, "level_2_pev.png", 60, 58, kFrameZ);
    lowerArrow_->setScale(s);
    lowerArrow_->setTag(kLowerArrowTag);
    upperArrow_ = ScreenNodes::addSprite(layer_, "level_2_next.png", 60, 634, kFrameZ);
    upperArrow_->setScale(s);
    upperArrow_->setTag(kUpperArrowTag);
    litArrowsFor(0);
}

void DecorationPanel::buildSlotsAndChoices() {
    for (int j = 1; j <= kChoices; ++j) {
        // Choice 7 gives index 6 % 5 = 1, so it stands at y 445, where choice 2 also stands.
        const float y = kSlotY[(j - 1) % kPerPage];
        slots_[j - 1] = ScreenNodes::addSprite(layer_, kSlotOff, kSlotX, y, kSlotZ);
        for (int c = 1; c <= kCategories; ++c)
            choices_[c - 1][j - 1] = ScreenNodes::markButton(
                ScreenNodes::addSprite(layer_, choiceFile(c, j), kSlotX, y, kChoiceZ));
    }
}

void DecorationPanel::slideIn() {
    // The layer's home is (0, 0), where its children's positions are plain window positions; it
    // gets there 1.5 s after the start.
    layer_->runAction(Sequence::create(DelayTime::create(0.5f),
                                       EaseBackIn::create(MoveTo::create(1.0f, Vec2{0, 0}))));
}

// `whileOut` begins once the panel has finished sliding out, which makes it the step for changing
// the contents unseen. `afterwards` may be null and otherwise runs when the panel is back; the two
// slides take 0.5 s each.
void DecorationPanel::slideOutAndBack(FiniteTimeAction* whileOut, FiniteTimeAction* afterwards) {
    auto* out = MoveTo::create(0.5f, designPoint(kOutOfSight.x, 0));
    auto* back = MoveTo::create(0.5f, Vec2{0, 0});
    layer_->runAction(afterwards ? Sequence::create(out, whileOut, back, afterwards)
                                 : Sequence::create(out, whileOut, back));
}

// Numbers out of range give null, which showPage(), slotAt() and pulseColour() test for.
Sprite* DecorationPanel::choice(int category, int j) const {
    if (category < 1 || category > kCategories || j < 1 || j > kChoices) return nullptr;
    return choices_[category - 1][j - 1];
}

Sprite* DecorationPanel::slot(int j) const {
    return j >= 1 && j <= kChoices ? slots_[j - 1] : nullptr;
}

void DecorationPanel::hideAll() {
    for (auto& category : choices_)
        for (Sprite* c : category) {
            // Running actions are stopped first, because a pulse or pop-in still going would
            // overwrite the scale of 0 set below.
            c->stopAllActions();
            c->setVisible(false);
            c->setScale(0);
        }
    for (Sprite* s : slots_) s->setVisible(false);
}

// Pops in: a short wait, over-grown, shrunk, then an elastic settle.
void DecorationPanel::showPage(int category, int page, bool bounce) {
    const float s = POSXY_MEAN();
    for (int j = 1; j <= kChoices; ++j) {
        if (!onPage(j, page)) continue;
        slots_[j - 1]->setVisible(true);
        Sprite* c = choice(category, j);
        if (!c) continue;
        c->setVisible(true);
        if (!bounce) {
            // hideAll() left the scale at 0, so without a bounce the full size has to be set
            // directly.
            c->setScale(s);
            continue;
        }
        // The pop-in takes 0.05 + 0.18 + 0.15 + 0.5 = 0.88 s and grows from the 0 left by
        // hideAll().
        c->runAction(Sequence::create(DelayTime::create(0.05f), ScaleTo::create(0.18f, s * 1.2f),
                                      ScaleTo::create(0.15f, s * 0.8f),
                                      EaseElasticOut::create(ScaleTo::create(0.5f, s))));
    }
}

// Only the arrow that leads to the other page is lit and marked as a button: the lower one on page
// 0, the upper one on page 1.
void DecorationPanel::litArrowsFor(int page) {
    lowerArrow_->setOpacity(page == 0 ? kLit : kDimmed);
    upperArrow_->setOpacity(page == 0 ? kDimmed : kLit);
    ScreenNodes::markButton(lowerArrow_, page == 0);
    ScreenNodes::markButton(upperArrow_, page != 0);
}

void DecorationPanel::allSlotsOff() {
    for (Sprite* s : slots_) s->setTexture(kSlotOff);
}

// At most one slot is lit at a time; a number outside 1 to 10, such as 0, just turns them all off.
void DecorationPanel::highlight(int j) {
    allSlotsOff();
    if (Sprite* s = slot(j)) s->setTexture(kSlotOn);
}

int DecorationPanel::slotAt(int category, Vec2 panelPoint) const {
    for (int j = 1; j <= kChoices; ++j) {
        Sprite* c = choice(category, j);
        // The visibility test is what tells apart the choices that share a place: without it a
        // touch on choice 7 would be taken for choice 2. `panelPoint` is in the panel layer's own
        // coordinates, and 0 means that nothing was hit.
        if (c && c->isVisible() && ScreenNodes::holds(c, panelPoint)) return j;
    }
    return 0;
}

void DecorationPanel::pulseColour(int j) {
    // Category 3 holds the colours, here and in stopColours().
    Sprite* c = choice(3, j);
    if (!c) return;
    const float s = POSXY_MEAN();
    Motions::runForever(c, ScaleTo::create(0.3f, s * 1.2f), ScaleTo::create(0.3f, s * 0.9f),
                        ScaleTo::create(0.3f, s));
}

void DecorationPanel::stopColours(int keep) {
    for (int j = 1; j <= kChoices; ++j) {
        Sprite* c = choice(3, j);
        c->stopAllActions();
        // Hidden colours keep their scale of 0, so that their next pop-in grows from nothing. The
        // colour named by `keep` also loses its actions but stays at the size its pulse had
        // reached.
        if (j != keep && c->isVisible()) c->setScale(POSXY_MEAN());
    }
}

void DecorationPanel::tapEffect(Sprite* choice) {
    // A choice with exactly one action running, such as its pulse, its pop-in or an earlier tap,
    // is left to finish it.
    if (!choice || choice->getNumberOfRunningActions() == 1) return;
    const float s = POSXY_MEAN();
    choice->stopAllActions();
    // Starts from the normal size, so repeated taps cannot build up; with s = 0.5 the choice goes
    // to 0.6, 0.45 and back to 0.5 in 0.35 s.
    choice->setScale(s);
    choice->runAction(Sequence::create(ScaleTo::create(0.15f, s * 1.2f),
                                       ScaleTo::create(0.1f, s * 0.9f), ScaleTo::create(0.1f, s)));
}
