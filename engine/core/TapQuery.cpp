#include "core/TapQuery.h"

#include "core/Layer.h"
#include "core/Node.h"
#include "core/TouchDispatcher.h"

namespace gust {

namespace {

bool hearsTouches(const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (auto* claimer = dynamic_cast<const TouchClaimer*>(n))
            return claimer->isClaimingTouches();
        auto* layer = dynamic_cast<const Layer*>(n);
        if (layer && layer->isTouchEnabled()) return true;
    }
    return false;
}

// The node that decides at `point` (in the parent's space of `node`) within `node`'s branch,
// or nullptr when no node with a role is there.
const Node* decidingNode(const Node* node, const Vec2& point) {
    if (!node->isVisible()) return nullptr;
    // A node shrunk to nothing (a closed popup) shows nothing of its branch.
    const AffineTransform& t = node->getNodeToParentTransform();
    if (t.a * t.d - t.b * t.c == 0) return nullptr;
    const Vec2 local = t.inverse().apply(point);
    const auto& children = node->getChildren();
    size_t i = children.size();
    for (; i > 0 && children[i - 1]->getLocalZOrder() >= 0; --i)
        if (const Node* found = decidingNode(children[i - 1], local)) return found;
    if (node->getTapRole() != TapRole::None && node->getOpacity() > 0 &&
        node->getBoundingBox().containsPoint(point))
        return node;
    for (; i > 0; --i)
        if (const Node* found = decidingNode(children[i - 1], local)) return found;
    return nullptr;
}

}  // namespace

Node* buttonAt(Node* root, const Vec2& point) {
    if (!root) return nullptr;
    const Node* found = decidingNode(root, point);
    if (!found || found->getTapRole() != TapRole::Button || !hearsTouches(found)) return nullptr;
    return const_cast<Node*>(found);
}

}  // namespace gust
