#pragma once
// Changes the drawing order of its target among its siblings, as one instant step of an
// action sequence.
#include "actions/Action.h"

class CCZorderChange : public gust::ActionInterval {
public:
    static CCZorderChange* create(const unsigned& zOrder);
    bool init(unsigned zOrder);

    void startWithTarget(gust::Node* target) override;
    CCZorderChange* clone() const override;

    // Named like its sister actions' accessor; gives the z-order.
    unsigned getFileName() const { return zOrder_; }

private:
    unsigned zOrder_ = 0;
};
