// The cutting scene's nodes: the table, the paper, the buttons, the two choice panels and the
// corner markers of the chosen shape.
#include "GameGlobals.h"
#include "KiteTables.h"
#include "LabelWrapText.h"
#include "Phase1_CutTheKite.h"
#include "Phase1_CutTheKiteParts.h"
#include "VexMultiLanguageString.h"
#include "core/Layer.h"
#include "platform/Log.h"
#include "render/Label.h"

using namespace Phase1_CutTheKiteParts;

// The background goes in at order 0 and the props at 5. The paper nodes also use order 0, so this
// must run before buildPaperNodes or the background would cover the sheet.
void Phase1_CutTheKite::buildTable() {
    background_ = placed("Phase1_MTK_BGIPAD.png", 512, 384);
    addChild(background_, 0);
    const struct {
        const char* file;
        float x, y;
    } decor[] = {{"Phase1_MTK_book.png", 1011, 483},
                 {"Phase1_MTK_round_tahres.png", 63, 291},
                 {"Phase1_MTK_scissor.png", 76, 678},
                 {"Phase1_MTK_scle.png", 947, 243},
                 {"Phase1_MTK_thread.png", 110, 347}};
    for (const auto& d : decor) addChild(placed(d.file, d.x, d.y), 5);
}

// The sheet on the table. The solid outline lies above the paper and the dashed guide, but
// under the snapshot: it shows only where the brush has worn the snapshot away, as the cut.
void Phase1_CutTheKite::buildPaperNodes() {
    // The paper, the guide and the outline share order 0, so the order in which they are added
    // here is what stacks them.
    paper_ = placed("Phase1_CTK_Paper_1.png", 512, 384);
    addChild(paper_, 0);
    cutPiece_ = placed("Phase1_CTK_Paper_1.png", 512, 384);
    // Starts fully transparent, and its order 5 puts the piece above the sheet it will fall from.
    cutPiece_->setOpacity(0);
    addChild(cutPiece_, 5);
    cutGuide_ = placed("Phase1_CTK_Paper_Cutted1.png", 512, 384);
    addChild(cutGuide_, 0);
    shapeDrawing_ = placed("Phase1_CTK_Paper_Draw_1.png", 512, 384);
    addChild(shapeDrawing_, 0);
}

// The paper and shape buttons are marked as buttons at once; the next button is only dimmed to
// opacity 150 and gets no mark here. The backdrop's order 6 covers the table's nodes at 5 and
// stays below the panels at 7.
void Phase1_CutTheKite::buildButtons() {
    paperButton_ = markButton(placed("Phase1_CTK_kite_paper.png", 71, 263));
    addChild(paperButton_, 5, kPaperButtonTag);
    shapeButton_ = markButton(placed("Phase1_CTK_kite_shape.png", 953, 263));
    addChild(shapeButton_, 5, kShapeButtonTag);
    nextButton_ = placed("Phase1_CTK_next.png", 975, 714);
    nextButton_->setOpacity(kDimmed);
    addChild(nextButton_, 5, kNextButtonTag);
    popupBackdrop_ = markCover(placed("Complete_PopupBg.png", 512, 384));
    addChild(popupBackdrop_, 6);
}

// Hangs everything on one layer, so scaling that layer scales the whole panel; a `scale` of 0
// builds it shut. The returned struct merely points at nodes that belong to the scene's tree.
Phase1_CutTheKite::ChoicePanel Phase1_CutTheKite::buildPanel(const char* title, float titleWidth,
                                                             const char* thumbnailFormat,
                                                             float scale) {
    ChoicePanel p;
    p.layer = Layer::create();
    p.layer->setScale(scale);
    addChild(p.layer, 7);

    p.background = placed("Phase1_CTK_Paper_panel.png", 512, 384);
    p.layer->addChild(p.background);

    p.titleStrip = placed("Phase1_CTK_Pannle_3.png", 512, 650);
    p.layer->addChild(p.titleStrip);
    p.title = Label::create(VexMultiLanguageString(title), "StencilStd.otf", 30);
    p.title->setColor({108, 63, 0});
    // The title is a child of the strip, so it is placed in the strip's own units: a strip 390
    // wide puts it at x = 200, a little right of the middle.
    const Size& strip = p.titleStrip->getContentSize();
    p.title->setPosition(strip.width / 1.95f, strip.height / 2.5f);
    wrapText(p.title, {titleWidth, strip.height});
    p.titleStrip->addChild(p.title);

    p.closeButton = markButton(placed("Phase1_CTK_Paper_close.png", 809, 650));
    // Replaces the separate x and y factors set by placed() with the mean scale, the size to which
    // press() brings a button back.
    p.closeButton->setScale(meanScale());
    p.layer->addChild(p.closeButton);

    // Choices count from 1 but the arrays from 0: choice 3 sits at kChoiceAt[2] and is kept in
    // button[2]. The thumbnail gets no layout scale of its own, because it inherits its button's.
    for (int k = 1; k <= kChoices; ++k) {
        Sprite* button =
            markButton(placed("Phase1_CTK_Paper_btn1.png", kChoiceAt[k - 1].x, kChoiceAt[k - 1].y));
        p.layer->addChild(button);
        Sprite* thumb = Sprite::create(format(thumbnailFormat, k));
        const Size& size = button->getContentSize();
        thumb->setPosition(size.width / 2, size.height / 2);
        button->addChild(thumb);
        p.button[k - 1] = button;
        p.thumbnail[k - 1] = thumb;
    }
    return p;
}

// Must run before buildCutter, which reads the first path point and marker 0. Call it once: each
// call adds six new sprites.
void Phase1_CutTheKite::CreateVertext() {
    chosenShape_ = 1;
    for (Sprite*& m : marker_) {
        m = placed(kMarkerOff, 0, 0);
        addChild(m, 5);
    }
    SetShape();
}

// An unknown shape falls back to four corners and keeps the path that was there before.
void Phase1_CutTheKite::SetShape() {
    Vec2 slot[kMarkers];
    cornerCount_ = 4;
    const KiteTables::ShapeCorners& corners = KiteTables::corners(chosenShape_);
    if (KiteTables::validShape(chosenShape_)) {
        cornerCount_ = corners.count;
        // All six slots are converted, even when the shape counts fewer corners.
        for (int i = 0; i < kMarkers; ++i)
            slot[i] = designPoint(corners.slot[i].x, corners.slot[i].y);
        std::vector<Vec2> points;
        for (const KiteTables::DesignPoint& p : KiteTables::cutPath(chosenShape_))
            points.push_back(designPoint(p.x, p.y));
        path_.reset(std::move(points));
    } else {
        log("Phase1_CutTheKite: no outline for shape %d", chosenShape_);
    }
    // The null test lets a shape be laid out before its markers have been made.
    for (int i = 0; i < kMarkers; ++i)
        if (marker_[i]) marker_[i]->setPosition(slot[i]);
}

// The brush on the first path point, the snapshot it wears away, and the probe that follows
// the finger.
void Phase1_CutTheKite::buildCutter() {
    // Erases: each stamp multiplies the snapshot's alpha by (1 - brush alpha).
    brush_ = BrushCanvas::makeBrush(this, "fire.png", BrushCanvas::Brush::Eraser);
    // Needs the path that SetShape has filled.
    brush_->setPosition(pathPoint(0));
    brush_->setScale(meanScale());
    canvas_.create(this, 4, BrushCanvas::Kind::WornSnapshot);
    // Draws the table, the paper and the guide into the new canvas, so those nodes must already
    // exist.
    reset();

    probe_ = placed(kMarkerOff, 0, 0);
    // Starts on the first corner, hidden: it serves for its position and box, not for its looks.
    probe_->setPosition(marker_[0]->getPosition());
    probe_->setVisible(false);
    addChild(probe_, 0);
}
