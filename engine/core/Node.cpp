/*
 * Implements the scene tree: a node holds references to its children, caches its own transform and
 * mixes its parent's colour and opacity into its own. Transforms are worked out when asked for,
 * while colour and opacity are pushed down the tree as soon as they change. Timers and actions
 * live in the director's scheduler and action manager, keyed by node. Entering the tree resumes
 * them and leaving it pauses them; only cleanup drops them, so a node removed without cleanup can
 * be added again and carry on.
 */
#include "core/Node.h"

#include <algorithm>
#include <cmath>

#include "actions/Action.h"
#include "actions/ActionManager.h"
#include "core/Director.h"
#include "core/Scheduler.h"
#include "core/Touch.h"

namespace gust {

namespace {
// One counter for all parents, so a newly inserted child always counts as later than its siblings.
unsigned long long nextArrival = 0;
Scheduler& scheduler() {
    return *Director::getInstance()->getScheduler();
}
ActionManager& actions() {
    return *Director::getInstance()->getActionManager();
}
}  // namespace

Node::Node() = default;

Node* Node::create() {
    return createAutoreleased<Node>();
}

Node::~Node() {
    Director* d = Director::getInstance();
    // The scheduler must not be left with timers for a node that no longer exists.
    if (d->getScheduler()) d->getScheduler()->unscheduleAllForTarget(this);
    for (Node* child : children_) {
        // A child held by someone else outlives this node, so its parent pointer is cleared before
        // the reference is given up.
        child->parent_ = nullptr;
        child->release();
    }
}

// --- transform ---------------------------------------------------------------------------
void Node::setPosition(const Vec2& p) {
    if (p == position_) return;
    position_ = p;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == anchor_) return;
    anchor_ = anchor;
    transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    transformDirty_ = true;
    // Called after the new size is stored, and only when it differs from the old one.
    onContentSizeChanged();
}

void Node::setScaleX(float s) {
    scaleX_ = s;
    transformDirty_ = true;
}

void Node::setScaleY(float s) {
    scaleY_ = s;
    transformDirty_ = true;
}

void Node::setRotationX(float deg) {
    rotationX_ = deg;
    transformDirty_ = true;
}

void Node::setRotationY(float deg) {
    rotationY_ = deg;
    transformDirty_ = true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // Angles are clockwise on screen, so they turn the axes the negative mathematical way.
    // The y rotation turns the x axis and the x rotation the y axis; unequal values skew.
    float ry = -degreesToRadians(rotationY_), rx = -degreesToRadians(rotationX_);
    AffineTransform m;
    // With both rotations at 90 and scale 1 this gives a = 0, b = -1, c = 1, d = 0. Local (1, 0)
    // goes to (0, -1), a clockwise quarter turn with y up.
    m.a = std::cos(ry) * scaleX_;
    m.b = std::sin(ry) * scaleX_;
    m.c = -std::sin(rx) * scaleY_;
    m.d = std::cos(rx) * scaleY_;
    Vec2 anchor = getAnchorPointInPoints();
    // When the anchor is ignored, the position names the lower left corner of the unscaled node,
    // but scale and rotation still work about the anchor. With position (10, 10), an anchor at
    // (50, 25) points and scale 2, the origin is (60, 35) and the offset comes out as (-40, -15).
    Vec2 origin = ignoreAnchor_ ? position_ + anchor : position_;
    // translate(origin) * m * translate(-anchor)
    m.tx = origin.x - (m.a * anchor.x + m.c * anchor.y);
    m.ty = origin.y - (m.b * anchor.x + m.d * anchor.y);
    transform_ = m;
    transformDirty_ = false;
    return transform_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, so the node's own transform is applied first and
    // the root's last. The product is not cached, which is why moving a parent need not mark its
    // children dirty.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
    return getWorldToNodeTransform().apply(world);
}
Vec2 Node::convertToWorldSpace(const Vec2& local) const {
    return getNodeToWorldTransform().apply(local);
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
    // The result is measured from the anchor point instead of the lower left corner.
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->location) : Vec2{};
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(
        Rect(0, 0, contentSize_.width, contentSize_.height));
}

// --- appearance --------------------------------------------------------------------------
void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    // A parent that does not cascade, or no parent at all, counts as 255, which leaves the node's
    // own opacity unchanged.
    uint8_t parentOpacity = parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow a byte, and is rounded down: 128 under
    // a parent of 128 gives 16384 / 255 = 64.
    displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    // Without cascading the children do not depend on this node, so the walk can stop.
    if (!cascadeOpacity_) return;
    for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    Color3B parentColor =
        parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parent) {
    // The same mixing as for opacity, channel by channel, with white as the neutral parent.
    displayedColor_ = {static_cast<uint8_t>(color_.r * parent.r / 255),
                       static_cast<uint8_t>(color_.g * parent.g / 255),
                       static_cast<uint8_t>(color_.b * parent.b / 255)};
    if (!cascadeColor_) return;
    for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    // Only the children need updating, as this node's own value does not depend on the flag.
    // Switching it off gives them back their own opacity.
    for (Node* child : children_) child->updateDisplayedOpacity(on ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    for (Node* child : children_)
        child->updateDisplayedColor(on ? displayedColor_ : Color3B::WHITE);
}

// --- children ----------------------------------------------------------------------------
void Node::addChild(Node* child) {
    // Null is tested here because the child's field is read before the full version below can
    // refuse it.
    addChild(child, child ? child->zOrder_ : 0);
}
void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    // A child that already has a parent is refused and must be removed there first, so a node is
    // never in two child lists.
    if (!child || child == this || child->parent_) return;
    // This reference belongs to the child list; detachChild or the destructor gives it back.
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child, zOrder);
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::WHITE);
    // The child is entered last, when its parent, place, opacity and colour are set for its
    // callbacks to use. Under a parent that is not running it waits for that parent's onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int z) {
    child->zOrder_ = z;
    // A new number on every insertion puts the child behind all siblings of equal z in the list.
    // Into z values 0, 0, 1 a new child with z 0 goes third, just before the 1.
    child->orderOfArrival_ = ++nextArrival;
    // Kept sorted: z first, then arrival, so equal z draw in the order they were added.
    auto pos = std::upper_bound(children_.begin(), children_.end(), child, [](Node* a, Node* b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_
                                        : a->orderOfArrival_ < b->orderOfArrival_;
    });
    children_.insert(pos, child);
}

void Node::setLocalZOrder(int z) {
    if (parent_) {
        // The parent has to move the node, or its child list would no longer be sorted. Without a
        // parent the value is kept for a later addChild that names no z.
        parent_->reorderChild(this, z);
    } else {
        zOrder_ = z;
    }
}

void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    // The child is moved without retain or release and without exit or enter calls. Even with an
    // unchanged z it ends up in front of its equals.
    children_.erase(it);
    insertChild(child, zOrder);
}

// Nothing to do, since insertChild keeps the list in order at all times.
void Node::sortAllChildren() {}

const std::vector<Node*>& Node::getChildren() const {
    return children_;
}

Node* Node::getChildByTag(int tag) const {
    // If several children share the tag, the first in drawing order is returned.
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
    // The exit calls come while the child is still in the list and knows its parent, so its
    // callbacks can still use the tree around it.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // The exit callbacks may have added or removed children of this node.
    if (index >= children_.size() || children_[index] != child) {
        auto it = std::find(children_.begin(), children_.end(), child);
        if (it == children_.end()) return;  // already taken out by those callbacks
        index = static_cast<size_t>(it - children_.begin());
    }
    // The release comes last because it may destroy the child.
    child->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<long>(index));
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

// Works from the back, so no other child has to shift, and tests for an empty list each time
// round, so children added by exit callbacks are removed as well.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), children_.size() - 1, cleanup);
}

// --- lifecycle ---------------------------------------------------------------------------
void Node::onEnter() {
    // Set before the children are entered: a child added by one of their callbacks is then entered
    // by addChild, and not a second time by the loop, which runs over a copy.
    running_ = true;
    // The copy holds references, so callbacks may add or remove children freely. The parent test
    // passes over those removed in the meantime.
    for (RefPtr<Node> c : std::vector<RefPtr<Node>>(children_.begin(), children_.end()))
        if (c->parent_ == this) c->onEnter();
    // Actions and timers added before the node entered were registered as paused and start here,
    // after those of the children.
    resume();
}

void Node::onEnterTransitionDidFinish() {
    for (RefPtr<Node> c : std::vector<RefPtr<Node>>(children_.begin(), children_.end()))
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (RefPtr<Node> c : std::vector<RefPtr<Node>>(children_.begin(), children_.end()))
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    // Paused, not removed, so that a later onEnter can take them up again.
    pause();
    // Cleared before the children exit, so a child added here by their callbacks is not entered.
    running_ = false;
    for (RefPtr<Node> c : std::vector<RefPtr<Node>>(children_.begin(), children_.end()))
        if (c->parent_ == this) c->onExit();
}

void Node::cleanup() {
    // Covers the whole subtree; if added again, these nodes start without their earlier actions
    // and timers.
    stopAllActions();
    unscheduleAllSelectors();
    for (RefPtr<Node> c : std::vector<RefPtr<Node>>(children_.begin(), children_.end()))
        c->cleanup();
}

// --- actions -----------------------------------------------------------------------------
Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // The last argument asks for a paused start while the node is outside the running tree;
    // onEnter resumes it.
    actions().addAction(action, this, !running_);
    return action;
}
void Node::stopAllActions() {
    actions().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    actions().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actions().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actions().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return actions().getNumberOfRunningActionsInTarget(this);
}

// --- timers ------------------------------------------------------------------------------
void Node::scheduleUpdate(int priority) {
    // Held back in the same way as an action until the node is running.
    scheduler().scheduleUpdate(this, priority, !running_);
}
void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> callback, const ScheduleKey& key, float interval,
                    unsigned repeat, float delay) {
    scheduler().schedule(this, key, std::move(callback), interval, repeat, delay, !running_);
}
void Node::unschedule(const ScheduleKey& key) {
    scheduler().unschedule(this, key);
}
bool Node::isScheduled(const ScheduleKey& key) const {
    return scheduler().isScheduled(this, key);
}
void Node::unscheduleAllSelectors() {
    scheduler().unscheduleAllForTarget(this);
}

void Node::pause() {
    // Timers and actions are paused together, for this node alone; its children keep running
    // unless they are paused themselves.
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resume() {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

// --- drawing -----------------------------------------------------------------------------
void Node::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    // A hidden node hides everything below it too.
    if (!visible_) return;
    AffineTransform t = parentTransform * getNodeToParentTransform();
    // One index serves both loops and relies on the sorted list. With z values -1, 0 and 2 the
    // first loop stops at 1, the node draws itself, and the children with 0 and 2 follow on top.
    size_t i = 0;
    // Children with negative z are drawn behind their parent.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer, t);
    draw(renderer, t);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, t);
}

}  // namespace gust
