/*
 * Shares numbered jobs between the calling thread and a set of sleeping workers. run() publishes
 * the job under the mutex, wakes the workers and then takes indices beside them, all from one
 * atomic counter.
 */
#include "render/BandPool.h"

#include <algorithm>
#include <system_error>

namespace gust {

BandPool& BandPool::shared() {
    static BandPool pool;
    return pool;
}

BandPool::~BandPool() {
    stopWorkers();
}

void BandPool::stopWorkers() {
    {
        // Set under the mutex, so that no worker misses it between testing the flag and going to
        // sleep.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    // Reset after the joins, or the workers setThreads() starts next would leave at once.
    stopping_ = false;
}

void BandPool::setThreads(int threads) {
    threads = std::clamp(threads, 1, 64);
    if (threads == this->threads()) return;
    stopWorkers();
    // Starts at 1 because the caller counts as a thread: setThreads(4) makes three workers.
    for (int i = 1; i < threads; ++i) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;  // no (more) threads here: the ones there are share the bands
        }
    }
}

void BandPool::takeJobs() {
    // With count_ at 3, indices 0, 1 and 2 go out once each, and a thread that draws 3 or more
    // stops.
    for (int i = next_++; i < count_; i = next_++) (*job_)(i);
}

void BandPool::run(int count, const std::function<void(int)>& job) {
    if (workers_.empty() || count <= 1) {
        for (int i = 0; i < count; ++i) job(i);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        count_ = count;
        next_ = 0;
        running_ = int(workers_.size());
        ++round_;
    }
    wake_.notify_all();
    takeJobs();
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return running_ == 0; });
    job_ = nullptr;
}

void BandPool::work() {
    long seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
            if (stopping_) return;
            seen = round_;
        }
        takeJobs();
        {
            std::lock_guard lock(mutex_);
            if (--running_ == 0) finished_.notify_one();
        }
    }
}

}  // namespace gust
