/*
 * Delivers named posts synchronously, in registration order, from one list shared by the process.
 * Removal marks entries, and erasing waits until no post is running, so indices hold during
 * delivery. A second registration of a live owner and name pair is ignored.
 */
#include "core/NotificationCenter.h"

namespace gust {

NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter center;
    return &center;
}

void NotificationCenter::addObserver(const void* observer, const std::string& name,
                                     std::function<void(Ref*)> fn) {
    for (auto& o : observers_)
        if (o.owner == observer && o.name == name && !o.removed) return;
    observers_.push_back({observer, name, std::move(fn)});
}

void NotificationCenter::removeObserver(const void* observer, const std::string& name) {
    for (auto& o : observers_)
        if (o.owner == observer && o.name == name) o.removed = true;
    if (posting_ == 0) std::erase_if(observers_, [](const Observer& o) { return o.removed; });
}

void NotificationCenter::removeAllObservers(const void* observer) {
    for (auto& o : observers_)
        if (o.owner == observer) o.removed = true;
    if (posting_ == 0) std::erase_if(observers_, [](const Observer& o) { return o.removed; });
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // Observers may come and go while a notification is delivered.
    ++posting_;
    // Observers added during this post lie past count and miss it; the size check covers a
    // callback that calls clear().
    size_t count = observers_.size();
    for (size_t i = 0; i < count && i < observers_.size(); ++i) {
        if (observers_[i].removed || observers_[i].name != name) continue;
        // Copied, as a callback that adds an observer may reallocate the list holding the running
        // function.
        auto fn = observers_[i].fn;
        fn(object);
    }
    if (--posting_ == 0) std::erase_if(observers_, [](const Observer& o) { return o.removed; });
}

}  // namespace gust
