#pragma once
// Intrusive reference counting. A new object starts with one reference; autorelease() hands
// that reference to the pool, which drops it after the frame. The scene graph, action lists
// and RefPtr hold references of their own.
#include <cstddef>
#include <utility>
#include <vector>

namespace gust {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { ++refCount_; }
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;

private:
    unsigned refCount_ = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& shared();
    void add(Ref* object) { objects_.push_back(object); }
    // Releases every object added since the last drain (objects added while draining wait
    // for the next one).
    void drain();
    size_t size() const { return objects_.size(); }
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects_;
};

// Builds refs for createAutoreleased. A class that keeps its constructor (or its init) out of
// public view befriends this one helper (`friend struct gust::RefFactory;`) instead of opening them
// to everyone.
struct RefFactory {
    template <class T, class... Args>
    static T* create(Args&&... args) {
        T* object = new T();
        return keepIf(object, object->init(std::forward<Args>(args)...));
    }
    template <class T, class Init, class... Args>
    static T* createWith(Init init, Args&&... args) {
        T* object = new T();
        return keepIf(object, (object->*init)(std::forward<Args>(args)...));
    }

private:
    template <class T>
    static T* keepIf(T* object, bool initialised) {
        if (initialised) {
            object->autorelease();
            return object;
        }
        delete object;
        return nullptr;
    }
};

// The game's create() pattern: new, init, autorelease; null when init fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    return RefFactory::create<T>(std::forward<Args>(args)...);
}

// The same for an init with another name:
// `createAutoreleasedWith<Sprite>(&Sprite::initWithTexture, texture, rect)`.
template <class T, class Init, class... Args>
T* createAutoreleasedWith(Init init, Args&&... args) {
    return RefFactory::createWith<T>(init, std::forward<Args>(args)...);
}

// A strong reference for engine internals.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

private:
    T* p_ = nullptr;
};

}  // namespace gust
