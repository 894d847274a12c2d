#pragma once
// A few worker threads that decode pictures while the game thread goes on building a scene:
// a scene's pictures are asked for one after another, and each is decoded on a free worker,
// so a new scene's first frame waits for the slowest picture rather than for all of them.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render/Image.h"

namespace gust {

struct DecodedPicture {
    std::optional<Image> image;
    std::string error;
};

class DecodePool {
public:
    static DecodePool& shared();
    ~DecodePool();

    // Decodes the PNG bytes on a worker; `first`: before the jobs already waiting.
    std::future<DecodedPicture> decodePng(std::vector<uint8_t> bytes, bool first = false);
    // Other work on a picture made ahead of its use (DrawingWarmUp.h), after the decodings
    // asked for so far.
    std::future<void> run(std::function<void()> job);
    int workers() const { return int(threads_.size()); }

private:
    DecodePool();
    void work();
    template <typename Result>
    std::future<Result> submit(std::packaged_task<Result()> job, bool first);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace gust
