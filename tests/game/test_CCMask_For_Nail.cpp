// The paint cover: the background drawn with a hole in the shape of the kite.
#include "CCMask_For_Nail.h"
#include "PictureHelpers.h"
#include "ToolkitTest.h"
#include "render/RenderTarget.h"

using namespace gust;
using pictures::at;

namespace {

// Draws sprites into an off-screen picture through CCMask_For_Nail and checks that the kite's
// alpha is cut out of them. The fixture supplies a full-screen opaque background and a small kite
// whose alpha rises from left to right, so the depth of the cut can be told column by column. The
// drawing tests build a cover, call one of its mask methods and read single pixels back from
// getMasked. The last test looks at references instead: what the cover holds and what it gives
// back.
constexpr Color4B kSky{30, 60, 200, 255}, kRed{220, 20, 20, 255};

class MaskTest : public ToolkitTest {
protected:
    void SetUp() override {
        ToolkitTest::SetUp();
        background = pictures::solid("bg", 1024, 768, kSky);
        background->setPosition(512, 384);
        scene->addChild(background);
        // The kite: 100 x 100 at (400, 300), soft across its width.
        kite = pictures::softMask("kite", 100, 100);
        kite->setPosition(400, 300);
        scene->addChild(kite);
    }
    // Shows the pixels as they are at the call, so a test that draws again must ask for the result
    // again.
    Image result(CCMask_For_Nail* m) const { return m->getMasked()->newImage(); }
    Sprite* background = nullptr;
    Sprite* kite = nullptr;
};

TEST_F(MaskTest, HoleFollowsTheKitesAlpha) {
    CCMask_For_Nail* cover =
        CCMask_For_Nail::createMaskForObject(background, background, nullptr, kite);
    ASSERT_NE(cover, nullptr);
    scene->addChild(cover, 3);
    cover->mask();
    Image r = result(cover);
    EXPECT_EQ(r.width(), 1024);
    EXPECT_EQ(r.height(), 768);
    EXPECT_EQ(cover->getMasked()->getPosition(), Vec2(512, 384));
    EXPECT_EQ(at(r, 100, 100), kSky) << "outside the kite";
    EXPECT_EQ(at(r, 400, 360), kSky) << "above the kite";
    // The kite is 100 wide and centred on 400, so its columns run from 350 to 449. Column 25 has
    // alpha 25 * 255 / 99 = 64, which leaves 191 in the cover.
    for (int x : {0, 25, 50, 75, 99}) {
        SCOPED_TRACE(x);
        Color4B p = at(r, 350 + x, 300);
        EXPECT_NEAR(p.a, 255 - pictures::rampAlpha(x, 100), 2)
            << "alpha times one minus the kite's";
        // At column 99 nothing is left, the tolerance is 255 and any blue passes; at column 50
        // alpha is about 127 and only 3 is allowed.
        EXPECT_NEAR(p.b, kSky.b, pictures::straightTolerance(p.a)) << "only alpha is cut";
    }
}

TEST_F(MaskTest, SecondObjectIsDrawnOverTheFirstAndClearColourFillsTheRest) {
    Sprite* patch = pictures::solid("patch", 20, 20, kRed);
    patch->setPosition(800, 600);
    CCMask_For_Nail* cover = CCMask_For_Nail::createMaskForObject(patch, nullptr, nullptr, kite);
    cover->maskWithClear(0, 1, 0, 1);
    Image r = result(cover);
    EXPECT_EQ(at(r, 800, 600), kRed);
    EXPECT_EQ(at(r, 100, 100), (Color4B{0, 255, 0, 255}));
    // Column 49 of the kite has alpha 126, so 129 remains: the clear colour is cut as well as the
    // sprite.
    EXPECT_EQ(at(r, 399, 300).a, 255 - pictures::rampAlpha(49, 100));
}

TEST_F(MaskTest, RedrawingCutsTheKitesShapeAgainWhereverItIsNow) {
    CCMask_For_Nail* cover =
        CCMask_For_Nail::createMaskForObject(background, background, nullptr, kite);
    cover->mask();
    kite->setPosition(700, 300);
    cover->reDrawMask();
    Image r = result(cover);
    // Both points lie on the kite's last, opaque column. The first hole still being there shows
    // that reDrawMask cuts into the old picture without drawing the background first.
    EXPECT_EQ(at(r, 449, 300).a, 0) << "first hole";
    EXPECT_EQ(at(r, 749, 300).a, 0) << "second hole";
    kite->setPosition(400, 600);
    cover->maskWithoutClear();
    r = result(cover);
    EXPECT_EQ(at(r, 449, 300).a, 255) << "the background is drawn again over the old holes";
    EXPECT_EQ(at(r, 449, 600).a, 0);
}

TEST_F(MaskTest, MissingPiecesAreLoggedAndDrawNothing) {
    CCMask_For_Nail* cover =
        CCMask_For_Nail::createMaskForObject(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(logged("jni/../../Classes/CCMask_For_Nail function:initWithObject line:16"));
    EXPECT_TRUE(logged("Invalid sprite for object"));
    EXPECT_TRUE(logged("jni/../../Classes/CCMask_For_Nail function:initWithObject line:17"));
    EXPECT_TRUE(logged("Invalid sprite for mask"));
    cover->mask();
    cover->reDrawMask();
    EXPECT_EQ(at(result(cover), 512, 384).a, 0);
}

TEST_F(MaskTest, KeepsItsPiecesAliveAndSwapsItsResult) {
    Sprite* patch = pictures::solid("patch", 20, 20, kRed);
    patch->retain();
    // Lets the pool drop its reference, so the count taken next holds only lasting ones.
    frames(1);
    unsigned before = patch->getReferenceCount();
    {
        RefPtr<CCMask_For_Nail> cover(
            CCMask_For_Nail::createMaskForObject(patch, patch, nullptr, kite));
        // The patch is passed as both objects, and each of the two holds its own reference.
        EXPECT_EQ(patch->getReferenceCount(), before + 2);
        RenderTarget* other = RenderTarget::create(10, 10);
        cover->setMasked(other);
        EXPECT_EQ(cover->getMasked(), other);
        EXPECT_EQ(other->getParent(), cover.get());
        EXPECT_EQ(cover->getChildrenCount(), 1u);
        frames(1);  // the pool lets go of the new node
    }
    EXPECT_EQ(patch->getReferenceCount(), before);
    patch->release();
}

}  // namespace
