/*
 * Keeps a list of actions for each node and steps the lists in the order the nodes were added. A
 * node is retained while it has a list, and each action while it is in one. Removal has two
 * phases: the entry is flagged and the action stopped at once, then purge() unlinks and releases
 * it. During update() the purge waits until the loops have ended, so lists and map entries do not
 * vanish under them.
 */
#include "actions/ActionManager.h"

#include <algorithm>

#include "core/Node.h"

namespace gust {

ActionManager::~ActionManager() {
    // Walks a copy, because the purge inside the call erases nodes from order_.
    for (Node* n : std::vector<Node*>(order_)) removeAllActionsFromTarget(n);
    updating_ = false;
    purge();
}

ActionManager::TargetActions* ActionManager::find(const Node* target) {
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : &it->second;
}

const ActionManager::TargetActions* ActionManager::find(const Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : &it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    TargetActions* ta = find(target);
    if (!ta) {
        ta = &targets_[target];
        ta->target = target;
        // The paused argument counts only for the first action of a node; later ones follow the
        // flag already stored.
        ta->paused = paused;
        target->retain();
        order_.push_back(target);
    }
    action->retain();
    // The entry is listed before the action starts, so a lookup made from startWithTarget() can
    // find it.
    ta->actions.push_back({action, false});
    action->startWithTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetActions* ta = find(target);
    if (!ta) return;
    for (auto& e : ta->actions) {
        if (e.removed) continue;
        e.removed = needsPurge_ = true;
        e.action->stop();
    }
    if (!updating_) purge();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The list is keyed by the node given to addAction(); target_ may have been changed by
    // setTarget() or cleared by stop().
    TargetActions* ta = find(action->getOriginalTarget());
    if (!ta) return;
    for (auto& e : ta->actions) {
        if (e.action == action && !e.removed) {
            e.removed = needsPurge_ = true;
            action->stop();
            break;
        }
    }
    if (!updating_) purge();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetActions* ta = find(target);
    if (!ta) return;
    for (auto& e : ta->actions) {
        if (!e.removed && e.action->getTag() == tag) {
            e.removed = needsPurge_ = true;
            e.action->stop();
            // Only the first live action with this tag is removed; others sharing it keep running.
            break;
        }
    }
    if (!updating_) purge();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const TargetActions* ta = find(target);
    if (!ta) return nullptr;
    for (auto& e : ta->actions)
        if (!e.removed && e.action->getTag() == tag) return e.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const TargetActions* ta = find(target);
    if (!ta) return 0;
    return static_cast<size_t>(std::count_if(ta->actions.begin(), ta->actions.end(),
                                             [](const Entry& e) { return !e.removed; }));
}

void ActionManager::pauseTarget(Node* target) {
    // A node without actions has no entry, so pausing it here leaves no mark for actions added
    // later.
    if (TargetActions* ta = find(target)) ta->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetActions* ta = find(target)) ta->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    for (size_t i = 0; i < order_.size(); ++i) {
        TargetActions* ta = find(order_[i]);
        if (!ta || ta->paused) continue;
        // Actions started by a callback during this step begin stepping next frame.
        // `ta` stays valid: map entries keep their place when others are added, and none is
        // erased before purge(). Its list may grow, so entries are read by index.
        size_t count = ta->actions.size();
        // The paused flag is read again before each action, so a callback that pauses the node
        // holds back the rest of its list in this same frame.
        for (size_t k = 0; k < count && !ta->paused; ++k) {
            // A removed action keeps its reference until purge(), so it outlives its step.
            Action* action = ta->actions[k].action;
            if (ta->actions[k].removed) continue;
            action->step(dt);
            // The step may have removed its own action, which was then stopped already; the second
            // look at the flag avoids stopping it twice.
            if (!ta->actions[k].removed && action->isDone()) {
                ta->actions[k].removed = needsPurge_ = true;
                action->stop();
            }
        }
    }
    updating_ = false;
    purge();
}

void ActionManager::purge() {
    if (!needsPurge_) return;
    // Cleared before the releases, so that a removal made from a destructor can set it again and
    // run its own purge.
    needsPurge_ = false;
    // Unlink everything first and release afterwards: a release may destroy a node or an
    // action whose destructor comes back here.
    std::vector<Action*> drop;
    std::vector<Node*> dead;
    for (Node* n : order_) {
        TargetActions* ta = find(n);
        std::erase_if(ta->actions, [&](const Entry& e) {
            if (e.removed) drop.push_back(e.action);
            return e.removed;
        });
        // A node whose list is now empty loses its entry, and its paused flag with it.
        if (ta->actions.empty()) dead.push_back(n);
    }
    for (Node* n : dead) {
        targets_.erase(n);
        std::erase(order_, n);
    }
    // Actions go first, so the manager's reference still holds each node while their destructors
    // run.
    for (Action* a : drop) a->release();
    for (Node* n : dead) n->release();
}

}  // namespace gust
