#pragma once
// The scene-graph node: transform, children in z order, opacity and colour, running state,
// and the per-node helpers for actions and timers.
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/Ref.h"
#include "core/Types.h"

namespace gust {

class Action;
class Renderer;
struct Touch;

constexpr unsigned kRepeatForever = UINT_MAX - 1;
constexpr int kInvalidTag = -1;

// What a tap on a node means to the pointer the host shows: a button answers a tap anywhere in
// its bounding box; a cover (a popup's dimming backdrop) hides every button behind it.
enum class TapRole : uint8_t { None, Button, Cover };

// Identifies a scheduled callback so that it can be unscheduled: a member function's bytes
// plus its class name, or a string the caller chooses.
using ScheduleKey = std::string;
template <class T>
ScheduleKey scheduleKeyOf(void (T::*fn)(float)) {
    ScheduleKey key(typeid(T).name());
    key.push_back('#');
    char bytes[sizeof fn];
    std::memcpy(bytes, &fn, sizeof fn);
    key.append(bytes, sizeof fn);
    return key;
}

class Node : public Ref {
public:
    Node();
    static Node* create();
    virtual bool init() { return true; }
    ~Node() override;

    // --- transform -------------------------------------------------------------------------
    virtual void setPosition(const Vec2& p);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2{x, position_.y}); }
    void setPositionY(float y) { setPosition(Vec2{position_.x, y}); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    // Layers and scenes place their lower-left corner at their position.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float s) {
        setScaleX(s);
        setScaleY(s);
    }
    void setScale(float sx, float sy) {
        setScaleX(sx);
        setScaleY(sy);
    }
    virtual void setScaleX(float s);
    virtual void setScaleY(float s);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, clockwise. Separate x and y rotations skew the node: the x rotation turns the
    // node's y axis, the y rotation its x axis.
    virtual void setRotation(float deg) {
        setRotationX(deg);
        setRotationY(deg);
    }
    virtual void setRotationX(float deg);
    virtual void setRotationY(float deg);
    float getRotation() const { return rotationX_; }
    float getRotationX() const { return rotationX_; }
    float getRotationY() const { return rotationY_; }

    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const {
        return getNodeToParentTransform().inverse();
    }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    // The same, measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle in the parent's space (the box around it when rotated).
    Rect getBoundingBox() const;

    // --- order, identity, appearance -----------------------------------------------------
    virtual void setLocalZOrder(int z);
    void setZOrder(int z) { setLocalZOrder(z); }
    int getLocalZOrder() const { return zOrder_; }
    int getZOrder() const { return zOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // See TapQuery.h for how the role is read.
    void setTapRole(TapRole role) { tapRole_ = role; }
    virtual TapRole getTapRole() const { return tapRole_; }

    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }

    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return color_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    // When on, children multiply their opacity (colour) by this node's displayed value.
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- children ------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // In drawing order: z first, then the order of adding.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void reorderChild(Node* child, int zOrder);

    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    // --- lifecycle -----------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- actions -------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- timers --------------------------------------------------------------------------
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float /*dt*/) {}

    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule([self, fn](float dt) { (self->*fn)(dt); }, scheduleKeyOf(fn), interval, repeat,
                 delay);
    }
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay) {
        schedule(fn, 0, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*fn)(float)) {
        unschedule(scheduleKeyOf(fn));
    }
    template <class T>
    bool isScheduled(void (T::*fn)(float)) const {
        return isScheduled(scheduleKeyOf(fn));
    }
    // Rescheduling an existing key only changes its interval, repeat and delay.
    void schedule(std::function<void(float)> callback, const ScheduleKey& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(std::function<void(float)> callback, float delay, const ScheduleKey& key) {
        schedule(std::move(callback), key, 0, 0, delay);
    }
    void unschedule(const ScheduleKey& key);
    bool isScheduled(const ScheduleKey& key) const;
    // Every timer and the per-frame update of this node.
    void unscheduleAllSelectors();
    void unscheduleAllCallbacks() { unscheduleAllSelectors(); }

    // Timers and actions of this node stop advancing / advance again.
    void pause();
    void resume();

    // --- drawing -------------------------------------------------------------------------
    // `parentTransform` maps the parent's space to the pixels of the surface being drawn.
    virtual void visit(Renderer& renderer, const AffineTransform& parentTransform);
    // Draws this node's own content; `transform` maps node space to surface pixels.
    virtual void draw(Renderer& /*renderer*/, const AffineTransform& /*transform*/) {}

    // Children are always kept in drawing order (z, then the order of adding); kept for
    // callers that sort before reading the list.
    void sortAllChildren();

protected:
    void setRunningFlag(bool r) { running_ = r; }
    void markTransformDirty() { transformDirty_ = true; }
    virtual void onContentSizeChanged() {}

    std::vector<Node*> children_;
    Node* parent_ = nullptr;

private:
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotationX_ = 0, rotationY_ = 0;
    bool ignoreAnchor_ = false;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    int zOrder_ = 0;
    unsigned long long orderOfArrival_ = 0;
    int tag_ = kInvalidTag;
    std::string name_;
    void* userData_ = nullptr;

    bool visible_ = true;
    bool running_ = false;
    TapRole tapRole_ = TapRole::None;
    uint8_t opacity_ = 255, displayedOpacity_ = 255;
    Color3B color_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;
};

}  // namespace gust
