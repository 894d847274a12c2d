/*
 * Checks the card that tells the player where a picture was saved, by drawing it over plain grey
 * frames and reading pixels back. A card is laid out in design coordinates with show, then
 * stretched onto a frame of another size by drawOver. Comparing against the one grey tells card
 * pixels from game pixels.
 */
#include "MessageCard.h"

#include <gtest/gtest.h>

#include "core/Ref.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace {

// The card's bounds are in these units with y going up, while image rows count down from the top.
constexpr gust::Size kDesign{1024, 768};

class MessageCardTest : public testing::Test {
protected:
    void SetUp() override {
        gust::Log::setStderr(false);
        gust::FileUtils::shared().setSearchPaths({ASSET_DIR});
    }
    void TearDown() override {
        gust::AutoreleasePool::shared().drain();  // the frame loop's part, which no test runs
        gust::Log::setStderr(true);
    }

    // Every pixel of the frame that is not the game's own (all grey here) any more.
    static int changedPixels(const gust::Image& frame) {
        int n = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (frame.pixel(x, y) != kGame) ++n;
        return n;
    }
    static constexpr gust::Color4B kGame{90, 90, 90, 255};
};

TEST_F(MessageCardTest, ShowsTheLinesNearTheBottomOfThePictureAndLeavesTheRestAlone) {
    desktop::MessageCard card;
    card.show({"Saved", "Your image has been saved successfully into gallery.",
               "Saved to Pictures/Breezle"},
              kDesign);
    ASSERT_TRUE(card.visible());
    const gust::Rect box = card.bounds();
    EXPECT_NEAR(box.getMidX(), 512, 0.5f);
    EXPECT_LT(box.getMinY(), 40);
    EXPECT_GT(box.getMaxY(), 100) << "three lines take room";

    // A frame of half the design size: the card is stretched with the game's picture.
    gust::Image frame(512, 384);
    frame.fill(kGame);
    card.drawOver(frame);
    // Flips y before halving: a box centred at design height 70 would have its middle at row (768
    // - 70) / 2 = 349.
    const int midY = static_cast<int>((kDesign.height - box.getMidY()) / 2);
    // Six pixels in from the edge gets past the border, and so near the left side no text is
    // expected.
    EXPECT_EQ(frame.pixel(static_cast<int>(box.getMinX() / 2) + 6, midY),
              desktop::MessageCard::kFill)
        << "the card's fill inside its left edge";
    EXPECT_EQ(frame.pixel(256, 0), kGame) << "the game shows above the card";
    EXPECT_EQ(frame.pixel(10, 10), kGame) << "and beside it";
    int inked = 0;  // the text: neither fill nor border
    // The margin of 8 pixels on each side keeps the border out of the count, so what differs from
    // the fill is text.
    for (int x = static_cast<int>(box.getMinX() / 2) + 8; x < box.getMaxX() / 2 - 8; ++x)
        for (int y = static_cast<int>((kDesign.height - box.getMaxY()) / 2) + 8;
             y < (kDesign.height - box.getMinY()) / 2 - 8; ++y)
            if (frame.pixel(x, y) != desktop::MessageCard::kFill) ++inked;
    EXPECT_GT(inked, 200) << "the lines are written on the card";

    card.dismiss();
    EXPECT_FALSE(card.visible());
    gust::Image again(512, 384);
    again.fill(kGame);
    // Drawing a dismissed card must be harmless, because the caller need not ask whether it is
    // visible.
    card.drawOver(again);
    EXPECT_EQ(changedPixels(again), 0);
}

TEST_F(MessageCardTest, AShareNamesOnlyTheFolderAndAnEmptyBoxShowsNothing) {
    desktop::MessageCard card;
    card.show({"Saved", "text", ""}, kDesign);
    // Taken as a plain number, since the next show replaces the bounds.
    const float twoLines = card.bounds().size.height;
    card.show({"", "", "Saved to Pictures/Breezle"}, kDesign);
    ASSERT_TRUE(card.visible());
    EXPECT_EQ(card.content().place, "Saved to Pictures/Breezle");
    EXPECT_LT(card.bounds().size.height, twoLines) << "one line: a smaller card";
    // Showing three empty strings works like dismiss, even though a card was up a moment before.
    card.show({"", "", ""}, kDesign);
    EXPECT_FALSE(card.visible()) << "an empty box replaces the card by none";
}

}  // namespace
