/*
 * Keeps two sprites as children, and showPressed shows one while hiding the other. The selected
 * flag and the picture change together in selected and unselected.
 */
#include "render/MenuItemImage.h"

namespace gust {

MenuItemImage* MenuItemImage::create(const std::string& normalImage,
                                     const std::string& selectedImage, MenuCallback callback) {
    return createAutoreleased<MenuItemImage>(normalImage, selectedImage, std::move(callback));
}

bool MenuItemImage::init(const std::string& normalImage, const std::string& selectedImage,
                         MenuCallback callback) {
    callback_ = std::move(callback);
    setAnchorPoint({0.5f, 0.5f});
    normal_ = Sprite::create(normalImage);
    // With no pressed picture named, the normal one is loaded for both, so a press looks the same.
    selected_image_ = Sprite::create(selectedImage.empty() ? normalImage : selectedImage);
    for (Sprite* s : {normal_, selected_image_}) {
        s->setAnchorPoint({0, 0});
        addChild(s);
    }
    // Only the normal picture sets the size, so the touch area stays the same while pressed.
    setContentSize(normal_->getContentSize());
    showPressed(false);
    return true;
}

void MenuItemImage::showPressed(bool pressed) {
    normal_->setVisible(!pressed);
    selected_image_->setVisible(pressed);
}

void MenuItemImage::setEnabled(bool on) {
    enabled_ = on;
    // Disabling an item under a finger also drops its pressed look.
    if (!on) unselected();
}

void MenuItemImage::selected() {
    selected_ = true;
    showPressed(true);
}

void MenuItemImage::unselected() {
    selected_ = false;
    showPressed(false);
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItemImage> keep(this);  // the callback may remove the item
    callback_(this);
}

}  // namespace gust
