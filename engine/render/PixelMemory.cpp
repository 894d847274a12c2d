#include "render/PixelMemory.h"

#include <deque>
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gust::PixelMemory {
namespace {

// Blocks are kept by size class, a whole number of 64 KiB, so that a block given back under
// the size it was asked for finds its class again.
constexpr size_t kClassStep = size_t{64} << 10;

size_t classOf(size_t bytes) {
    return (bytes + kClassStep - 1) / kClassStep * kClassStep;
}

struct Kept {
    void* block;
    size_t bytes;  // its class
};

struct Store {
    std::mutex mutex;
    std::deque<Kept> blocks;  // most recently given first: the likeliest still in the caches
    size_t bytes = 0;
#if defined(__SANITIZE_ADDRESS__)
    size_t limit = 0;  // every block freed, so that the sanitizer sees a use after it
#elif defined(__EMSCRIPTEN__)
    size_t limit = 0;  // a page's memory is there from the start: kept blocks only hold it
#else
    size_t limit = size_t{32} << 20;
#endif

    // Frees the oldest blocks until the kept ones fit `limit`; the caller frees `out`.
    void trim(std::deque<Kept>& out) {
        while (bytes > limit && !blocks.empty()) {
            bytes -= blocks.back().bytes;
            out.push_back(blocks.back());
            blocks.pop_back();
        }
    }
};

Store& store() {
    static Store* s = [] {
#if defined(__GLIBC__)
        // Blocks of other sizes than those kept come from the heap and go back to it, where
        // freed memory is used again (joined with its neighbours) instead of being mapped
        // afresh, a page fault a page, for each large picture.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
        return new Store;  // never destroyed: pictures may be freed during exit
    }();
    return *s;
}

void freeAll(const std::deque<Kept>& blocks) {
    for (const Kept& k : blocks) ::operator delete(k.block);
}

}  // namespace

void* take(size_t bytes) {
    if (bytes < kSmallestKept) return ::operator new(bytes);
    const size_t cls = classOf(bytes);
    {
        Store& s = store();
        std::lock_guard lock(s.mutex);
        for (auto it = s.blocks.begin(); it != s.blocks.end(); ++it) {
            if (it->bytes != cls) continue;
            void* block = it->block;
            s.bytes -= cls;
            s.blocks.erase(it);
            return block;
        }
    }
    return ::operator new(cls);
}

void give(void* block, size_t bytes) noexcept {
    if (!block) return;
    if (bytes < kSmallestKept) return ::operator delete(block);
    const size_t cls = classOf(bytes);
    std::deque<Kept> freed;
    {
        Store& s = store();
        std::lock_guard lock(s.mutex);
        if (cls > s.limit) {
            freed.push_back({block, cls});
        } else {
            s.blocks.push_front({block, cls});
            s.bytes += cls;
            s.trim(freed);
        }
    }
    freeAll(freed);  // outside the lock: giving pages back can take a while
}

void setKeptLimit(size_t bytes) {
    std::deque<Kept> freed;
    {
        Store& s = store();
        std::lock_guard lock(s.mutex);
        s.limit = bytes;
        s.trim(freed);
    }
    freeAll(freed);
}

size_t keptBytes() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    return s.bytes;
}

void releaseKept() {
    std::deque<Kept> freed;
    {
        Store& s = store();
        std::lock_guard lock(s.mutex);
        freed.swap(s.blocks);
        s.bytes = 0;
    }
    freeAll(freed);
}

}  // namespace gust::PixelMemory
