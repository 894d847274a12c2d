#pragma once
// Named broadcasts ("the app came back to the foreground") to whoever registered for them.
#include <functional>
#include <string>
#include <vector>

namespace gust {

class Ref;

class NotificationCenter {
public:
    static NotificationCenter* getInstance();
    void addObserver(const void* observer, const std::string& name, std::function<void(Ref*)> fn);
    template <class T>
    void addObserver(T* observer, void (T::*fn)(Ref*), const std::string& name) {
        addObserver(static_cast<const void*>(observer), name,
                    [observer, fn](Ref* object) { (observer->*fn)(object); });
    }
    void removeObserver(const void* observer, const std::string& name);
    void removeAllObservers(const void* observer);
    void postNotification(const std::string& name, Ref* object = nullptr);
    void clear() { observers_.clear(); }

private:
    struct Observer {
        const void* owner;
        std::string name;
        std::function<void(Ref*)> fn;
        bool removed = false;
    };
    std::vector<Observer> observers_;
    int posting_ = 0;  // nested posts leave the list alone until the outermost one ends
};

}  // namespace gust
