#pragma once
// Delivers touch sets and the back key to the running scene. Nodes that can claim touches
// (menus) are asked first, front to back; a touch one of them claims is seen by nobody else.
// Every other touch goes, as a set, to each touch-enabled layer, front to back (but not to a
// layer squashed to nothing, at scale 0).
#include <map>
#include <vector>

#include "core/Ref.h"
#include "core/Touch.h"

namespace gust {

class Layer;
class Node;

class TouchClaimer {
public:
    virtual ~TouchClaimer() = default;
    // Return true to take the touch for its whole life.
    virtual bool claimTouchBegan(Touch* touch) = 0;
    virtual void claimedTouchMoved(Touch* /*touch*/) {}
    virtual void claimedTouchEnded(Touch* /*touch*/) {}
    virtual void claimedTouchCancelled(Touch* /*touch*/) {}
    virtual bool isClaimingTouches() const { return true; }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

struct TouchPoint {
    int id;
    float x, y;  // window pixels, y down
};

class TouchDispatcher {
public:
    ~TouchDispatcher();
    void handleTouches(TouchPhase phase, const std::vector<TouchPoint>& points);
    void handleBackKey();
    // Forgets every finger (a scene change or the app going to the background).
    void cancelAll();
    size_t activeTouchCount() const { return touches_.size(); }
    // Whether finger `id` is down: from its begin until its end (or cancel) has been delivered.
    bool isTouchDown(int id) const { return touches_.count(id) != 0; }

private:
    struct Active {
        Touch touch;
        Node* claimer = nullptr;  // retained while the touch lives
    };
    std::vector<Node*> frontToBack(bool wantClaimers) const;
    Touch* beginTouch(int id, Vec2 loc, const std::vector<Node*>& claimers);
    Touch* followTouch(TouchPhase phase, int id, Vec2 loc, std::vector<int>& finished);
    void forget(const std::vector<int>& ids);
    void deliverToLayers(TouchPhase phase, const TouchSet& set);

    std::map<int, Active> touches_;
};

}  // namespace gust
