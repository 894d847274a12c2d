#include "core/TouchDispatcher.h"

#include <algorithm>

#include "core/Director.h"
#include "core/Layer.h"

namespace gust {

TouchDispatcher::~TouchDispatcher() {
    cancelAll();
}

namespace {
// Front to back: children in front of their parent (z >= 0) come first, last drawn first,
// then the node itself, then the children behind it. Each node once.
template <class Wanted>
void collect(Node* node, const Wanted& wanted, std::vector<Node*>& out) {
    const auto& kids = node->getChildren();
    size_t split = 0;
    while (split < kids.size() && kids[split]->getLocalZOrder() < 0) ++split;
    for (size_t i = kids.size(); i-- > split;) collect(kids[i], wanted, out);
    if (wanted(node)) out.push_back(node);
    for (size_t i = split; i-- > 0;) collect(kids[i], wanted, out);
}

bool hiddenBranch(Node* node) {
    for (Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return true;
    return false;
}
}  // namespace

std::vector<Node*> TouchDispatcher::frontToBack(bool wantClaimers) const {
    std::vector<Node*> out;
    Director* d = Director::getInstance();
    if (Scene* scene = d->getRunningScene(); scene && !d->isInTransition()) {
        collect(
            scene,
            [wantClaimers](Node* node) {
                if (!wantClaimers) {
                    auto* layer = dynamic_cast<Layer*>(node);
                    return layer && layer->isTouchEnabled();
                }
                auto* claimer = dynamic_cast<TouchClaimer*>(node);
                return claimer && node->isVisible() && claimer->isClaimingTouches();
            },
            out);
    }
    if (wantClaimers) std::erase_if(out, hiddenBranch);
    return out;
}

void TouchDispatcher::handleTouches(TouchPhase phase, const std::vector<TouchPoint>& points) {
    Director* director = Director::getInstance();
    // During a transition no scene hears anything; fingers that were down are forgotten.
    if (director->isInTransition() || !director->getRunningScene()) {
        cancelAll();
        return;
    }
    std::vector<Node*> claimers;
    if (phase == TouchPhase::Began) claimers = frontToBack(true);
    std::vector<RefPtr<Node>> keepAlive(claimers.begin(), claimers.end());

    TouchSet unclaimed;
    std::vector<int> finished, seen;
    for (const TouchPoint& p : points) {
        // A finger is in a set once; a repeat would end a touch twice or show it twice.
        if (std::find(seen.begin(), seen.end(), p.id) != seen.end()) continue;
        seen.push_back(p.id);
        const Vec2 loc = director->convertToGL({p.x, p.y});
        Touch* forLayers = phase == TouchPhase::Began ? beginTouch(p.id, loc, claimers)
                                                      : followTouch(phase, p.id, loc, finished);
        if (forLayers) unclaimed.push_back(forLayers);
    }
    if (!unclaimed.empty()) deliverToLayers(phase, unclaimed);
    forget(finished);
}

// A new finger is offered to the claimers, front to back, until one takes it. Returns the
// touch when none did (the layers hear it then), else null.
Touch* TouchDispatcher::beginTouch(int id, Vec2 loc, const std::vector<Node*>& claimers) {
    if (touches_.count(id)) return nullptr;  // a finger cannot go down twice
    Active& a = touches_[id];
    a.touch.id = id;
    a.touch.location = a.touch.previousLocation = a.touch.startLocation = loc;
    for (Node* c : claimers) {
        if (!c->isRunning()) continue;
        if (dynamic_cast<TouchClaimer*>(c)->claimTouchBegan(&a.touch)) {
            a.claimer = c;
            c->retain();
            return nullptr;
        }
    }
    return &a.touch;
}

// A finger that is down moves, lifts or is cancelled: its claimer hears it at once, or the
// touch is returned for the layers. A lifted or cancelled finger is listed in `finished`;
// moves and ends of unknown fingers are ignored.
Touch* TouchDispatcher::followTouch(TouchPhase phase, int id, Vec2 loc,
                                    std::vector<int>& finished) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return nullptr;
    Active& a = it->second;
    a.touch.previousLocation = a.touch.location;
    a.touch.location = loc;
    if (phase != TouchPhase::Moved) finished.push_back(id);
    if (!a.claimer) return &a.touch;
    auto* claimer = dynamic_cast<TouchClaimer*>(a.claimer);
    RefPtr<Node> hold(a.claimer);
    if (phase == TouchPhase::Moved)
        claimer->claimedTouchMoved(&a.touch);
    else if (phase == TouchPhase::Ended)
        claimer->claimedTouchEnded(&a.touch);
    else
        claimer->claimedTouchCancelled(&a.touch);
    return nullptr;
}

// Lifted and cancelled fingers are forgotten once everyone has heard them; their claimers
// are let go.
void TouchDispatcher::forget(const std::vector<int>& ids) {
    for (int id : ids) {
        auto it = touches_.find(id);
        if (it == touches_.end()) continue;
        if (it->second.claimer) it->second.claimer->release();
        touches_.erase(it);
    }
}

void TouchDispatcher::deliverToLayers(TouchPhase phase, const TouchSet& set) {
    std::vector<Node*> layers = frontToBack(false);
    std::vector<RefPtr<Node>> keepAlive(layers.begin(), layers.end());
    for (Node* n : layers) {
        auto* layer = static_cast<Layer*>(n);
        // A handler earlier in the list may have switched this one off or left the scene. A
        // layer squashed to nothing (growing in from scale 0) is not there to be touched, and
        // a touch could not be put into its space.
        if (!layer->isRunning() || !layer->isTouchEnabled()) continue;
        if (!layer->getNodeToWorldTransform().isInvertible()) continue;
        if (Director::getInstance()->isInTransition()) break;
        switch (phase) {
            case TouchPhase::Began:
                layer->ccTouchesBegan(set);
                break;
            case TouchPhase::Moved:
                layer->ccTouchesMoved(set);
                break;
            case TouchPhase::Ended:
                layer->ccTouchesEnded(set);
                break;
            case TouchPhase::Cancelled:
                layer->ccTouchesCancelled(set);
                break;
        }
    }
}

void TouchDispatcher::handleBackKey() {
    Director* director = Director::getInstance();
    if (director->isInTransition() || !director->getRunningScene()) return;
    // Every layer with the back key on, in the order touches reach layers.
    std::vector<Node*> layers;
    collect(
        director->getRunningScene(),
        [](Node* node) {
            auto* layer = dynamic_cast<Layer*>(node);
            return layer && layer->isKeypadEnabled();
        },
        layers);
    std::vector<RefPtr<Node>> keepAlive(layers.begin(), layers.end());
    for (Node* n : layers) {
        auto* layer = static_cast<Layer*>(n);
        if (!layer->isRunning() || !layer->isKeypadEnabled()) continue;
        if (director->isInTransition()) break;
        layer->keyBackClicked();
    }
}

void TouchDispatcher::cancelAll() {
    for (auto& [id, a] : touches_)
        if (a.claimer) a.claimer->release();
    touches_.clear();
}

}  // namespace gust
