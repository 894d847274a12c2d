/*
 * An action without length whose whole effect happens at its start.
 */
#include "CCZorderChange.h"

#include "core/Node.h"

using namespace gust;

CCZorderChange* CCZorderChange::create(const unsigned& zOrder) {
    return createAutoreleased<CCZorderChange>(zOrder);
}

bool CCZorderChange::init(unsigned zOrder) {
    zOrder_ = zOrder;
    return initWithDuration(0);
}

void CCZorderChange::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The node takes a signed z-order, hence the cast; a null target is passed over.
    if (target) target->setLocalZOrder(static_cast<int>(zOrder_));
}

CCZorderChange* CCZorderChange::clone() const {
    return create(zOrder_);
}
