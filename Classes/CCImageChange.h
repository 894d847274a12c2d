#pragma once
// Swaps the picture of its target sprite when the action's time runs out (with duration 0, on
// the next frame). The swap is handed to the sprite as an action of its own when this one
// starts, so stopping this action early does not cancel it; stopping the sprite's actions does.
#include <string>

#include "actions/Action.h"

class CCImageChange : public gust::ActionInterval {
public:
    static CCImageChange* create(const std::string& fileName, float duration);
    static CCImageChange* create(const std::string& fileName);
    bool init(const std::string& fileName, float duration);
    bool init(const std::string& fileName);

    void startWithTarget(gust::Node* target) override;
    void stop() override;
    CCImageChange* clone() const override;

    const std::string& getFileName() const { return fileName_; }

private:
    std::string fileName_;
};
