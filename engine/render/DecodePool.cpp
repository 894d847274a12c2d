#include "render/DecodePool.h"

#include <algorithm>
#include <memory>
#include <system_error>

namespace gust {

DecodePool& DecodePool::shared() {
    static DecodePool pool;
    return pool;
}

DecodePool::DecodePool() {
    // Small: the game thread keeps a core, and a scene has a dozen or so pictures.
    unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    unsigned count = std::min(4u, cores - 1);
    for (unsigned i = 0; i < count; ++i) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;  // no (more) threads here, as in a browser: the caller's thread decodes
        }
    }
}

DecodePool::~DecodePool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

template <typename Result>
std::future<Result> DecodePool::submit(std::packaged_task<Result()> job, bool first) {
    std::future<Result> result = job.get_future();
    if (threads_.empty()) {
        job();
        return result;
    }
    // A packaged task moves only; the queue holds copyable calls.
    auto shared = std::make_shared<std::packaged_task<Result()>>(std::move(job));
    {
        std::lock_guard lock(mutex_);
        if (first)
            jobs_.emplace_front([shared] { (*shared)(); });
        else
            jobs_.emplace_back([shared] { (*shared)(); });
    }
    wake_.notify_one();
    return result;
}

std::future<DecodedPicture> DecodePool::decodePng(std::vector<uint8_t> bytes, bool first) {
    return submit(std::packaged_task<DecodedPicture()>([bytes = std::move(bytes)] {
                      DecodedPicture out;
                      out.image = Image::decodePng(bytes.data(), bytes.size(), &out.error);
                      return out;
                  }),
                  first);
}

std::future<void> DecodePool::run(std::function<void()> job) {
    return submit(std::packaged_task<void()>(std::move(job)), false);
}

void DecodePool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, nothing left
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace gust
