#pragma once
// Plays a sound effect for exactly the action's duration: started with the action, cut off
// whenever the action stops (its time is over, its sequence moves on, its node's actions are
// stopped or the node is removed). Voice prompts stand in action sequences this way, so a
// prompt still speaking falls silent when its scene stops its actions or is left.
#include <cstdint>
#include <string>

#include "actions/Action.h"

class CCSoundAction : public gust::ActionInterval {
public:
    static CCSoundAction* create(const std::string& fileName, float duration);
    bool init(const std::string& fileName, float duration);

    void startWithTarget(gust::Node* target) override;
    void stop() override;
    // A sound cannot run backwards: the reverse plays the same clip forward.
    CCSoundAction* reverse() const override;
    CCSoundAction* clone() const override;

    const std::string& getFileName() const { return fileName_; }
    // The effect id of the clip now or last playing; 0 before the first start.
    uint32_t getID() const { return soundId_; }

private:
    std::string fileName_;
    uint32_t soundId_ = 0;
};
