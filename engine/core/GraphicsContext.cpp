/*
 * Reports a recreated graphics context as a notification to whoever observes that event.
 */
#include "core/GraphicsContext.h"

#include "core/NotificationCenter.h"

namespace gust {

void graphicsContextRecreated() {
    NotificationCenter::getInstance()->postNotification(kEventComeToForeground, nullptr);
}

}  // namespace gust
