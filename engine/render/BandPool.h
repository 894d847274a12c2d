#pragma once
// A few threads that draw bands of one frame at once (DrawList, for SoftwareRenderBackend): the
// caller hands out numbered jobs, takes its own share of them and returns once all are done.
// Sized by setThreads(); with one thread (the default) the caller does every job itself.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace gust {

class BandPool {
public:
    static BandPool& shared();
    ~BandPool();
    BandPool(const BandPool&) = delete;
    BandPool& operator=(const BandPool&) = delete;

    // Threads drawing a frame, the caller's included (at least 1). Where no thread can be
    // started, fewer.
    void setThreads(int threads);
    int threads() const { return int(workers_.size()) + 1; }

    // Runs job(0) ... job(count - 1), spread over the threads; returns when all have run.
    void run(int count, const std::function<void(int)>& job);

private:
    BandPool() = default;
    void work();
    void takeJobs();
    void stopWorkers();

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::vector<std::thread> workers_;
    const std::function<void(int)>* job_ = nullptr;
    int count_ = 0;
    std::atomic<int> next_{0};
    int running_ = 0;  // workers still on the current round
    long round_ = 0;   // bumped for every run(), so each worker joins each round once
    bool stopping_ = false;
};

}  // namespace gust
