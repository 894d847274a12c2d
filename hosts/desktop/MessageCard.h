#pragma once
// The game's message box in the desktop window: a card near the bottom of the picture with the
// title and text the game passed (already in the player's language) and, after a picture was
// copied out, the folder it went to. The game runs on beneath it: a tap anywhere or a key
// closes it, and the tap still reaches the game. The card is engine nodes drawn into the
// frame after the game, so it shows in whatever way the frame reaches the screen.
#include <string>

#include "core/Node.h"
#include "core/Ref.h"
#include "render/Renderer.h"
#include "render/Image.h"

namespace desktop {

struct CardContent {
    std::string title;  // each part may be empty; an empty card is not shown
    std::string text;
    std::string place;  // "Saved to Pictures/Breezle"
};

class MessageCard {
public:
    MessageCard() = default;
    ~MessageCard();
    MessageCard(const MessageCard&) = delete;
    MessageCard& operator=(const MessageCard&) = delete;

    // A new card replaces the one showing. Laid out in the game's design area, which the
    // frame holds stretched to its pixels.
    void show(const CardContent& content, const gust::Size& designSize);
    void dismiss();
    bool visible() const { return root_.get() != nullptr; }
    const CardContent& content() const { return content_; }

    // Draws the card over the game's picture in `frame`.
    void drawOver(gust::Image& frame);
    // The same through any renderer (the GPU's draws straight into the window's frame).
    void drawOver(gust::Renderer& renderer);
    // The card in design points (y up), border included in its outline; empty while none
    // shows.
    const gust::Rect& bounds() const { return bounds_; }

    static constexpr gust::Color4B kFill{255, 255, 255, 255};
    static constexpr gust::Color4B kBorder{232, 128, 36, 255};

private:
    CardContent content_;
    gust::RefPtr<gust::Node> root_;
    gust::Rect bounds_;
    gust::Size designSize_;
};

}  // namespace desktop
