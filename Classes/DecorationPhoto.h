#pragma once
// The framed photo of the decorated kite: the hidden backdrop, frames and close button the
// camera uses, the celebration, the picture itself ("Image_Save_Plaster.png" in the writable
// folder) and the photo shown growing in and shrinking away.
#include <functional>
#include <initializer_list>
#include <string>

#include "render/Texture.h"

namespace gust {
class Node;
class ParticleSystem;
class Sprite;
}  // namespace gust

class DecorationPhoto {
public:
    static constexpr const char* kPhotoFile = "Image_Save_Plaster.png";
    static constexpr int kCloseTag = 1007;

    // The backdrop, both frames and the close button, all hidden, on `parent`.
    void build(gust::Node* parent);
    // The burst and its sound at the window centre.
    void celebrate(gust::Node* parent);

    // Draws the backdrop, `subject` in order and the frame into a window-size picture (the
    // second frame and the celebration stay out) and starts saving it in the background;
    // `whenWritten` hears on the game thread, once the file is whole, whether it was written
    // (an earlier photo stays as it was when not). False when no picture could be made.
    bool take(std::initializer_list<gust::Node*> subject,
              std::function<void(bool written)> whenWritten);
    // Shows the photo just taken growing in, as its file reads back (from memory while the
    // file is being written).
    void show(gust::Node* parent);
    // The photo shrinks away and the close button goes.
    void dismiss();

    static std::string fullPath();

    gust::Sprite* backdrop() const { return backdrop_; }
    gust::Sprite* frame() const { return frame_; }
    gust::Sprite* secondFrame() const { return secondFrame_; }
    gust::Sprite* closeButton() const { return closeButton_; }
    gust::Sprite* photo() const { return photo_; }
    gust::ParticleSystem* celebration() const { return celebration_; }

private:
    void showFrames(bool on);

    gust::Sprite* backdrop_ = nullptr;
    gust::Sprite* frame_ = nullptr;
    gust::Sprite* secondFrame_ = nullptr;
    gust::Sprite* closeButton_ = nullptr;
    gust::Sprite* photo_ = nullptr;
    gust::ParticleSystem* celebration_ = nullptr;
};
