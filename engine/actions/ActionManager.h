#pragma once
// Runs the actions of every node. Actions stopped or added while the manager steps are
// handled safely: a removed action is stopped at once and dropped after the step.
#include <unordered_map>
#include <vector>

#include "actions/Action.h"

namespace gust {

class ActionManager {
public:
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);

private:
    struct Entry {
        Action* action;
        bool removed;
    };
    struct TargetActions {
        Node* target = nullptr;
        std::vector<Entry> actions;
        bool paused = false;
    };
    TargetActions* find(const Node* target);
    const TargetActions* find(const Node* target) const;
    void purge();

    std::unordered_map<const Node*, TargetActions> targets_;
    std::vector<Node*> order_;  // targets in the order they first ran an action
    bool updating_ = false;
    bool needsPurge_ = false;  // an action was marked removed since the last purge
};

}  // namespace gust
