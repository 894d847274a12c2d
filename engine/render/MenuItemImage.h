#pragma once
// A button of two pictures: the normal one, and the pressed one shown while a finger holds it.
#include <functional>
#include <string>

#include "core/Node.h"
#include "render/Sprite.h"

namespace gust {

class MenuItemImage;
using MenuCallback = std::function<void(MenuItemImage* item)>;

class MenuItemImage : public Node {
public:
    // Autoreleased. A missing picture shows the texture cache's placeholder.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 MenuCallback callback = nullptr);
    bool init(const std::string& normalImage, const std::string& selectedImage,
              MenuCallback callback);

    void setCallback(MenuCallback callback) { callback_ = std::move(callback); }
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // An item is a button (unless given another role) while it is enabled; its menu decides
    // whether it hears touches.
    TapRole getTapRole() const override { return enabled_ ? Node::getTapRole() : TapRole::None; }
    bool isSelected() const { return selected_; }
    virtual void selected();
    virtual void unselected();
    // Fires the callback (enabled items only).
    virtual void activate();

    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selected_image_; }
    // The item's area in its parent's space.
    Rect rect() const { return getBoundingBox(); }

protected:
    friend struct RefFactory;
    MenuItemImage() { setTapRole(TapRole::Button); }

private:
    void showPressed(bool pressed);

    Sprite* normal_ = nullptr;  // children of this item
    Sprite* selected_image_ = nullptr;
    MenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace gust
