/*
 * Takes a job from jobs_ through the worker to finished_, where its callback waits for
 * dispatchCompletions() or finishAll(). One mutex guards both queues, the outstanding counts and
 * the stop flag, while producing, writing and callbacks happen outside it. Without a worker,
 * write() does the file work itself, but the callback still waits for dispatch.
 */
#include "platform/WriteQueue.h"

#include <system_error>

#include "platform/FileUtils.h"

namespace gust {

WriteQueue& WriteQueue::shared() {
    static WriteQueue queue;
    return queue;
}

WriteQueue::WriteQueue() {
    try {
        thread_ = std::thread([this] { work(); });
        threaded_ = true;
    } catch (const std::system_error&) {
        // No threads here (a browser): write() does the work at once.
    }
}

WriteQueue::~WriteQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void WriteQueue::run(Job& job) {
    std::vector<uint8_t> bytes;
    job.ok = job.produce(bytes, job.error);
    if (job.ok && !FileUtils::writeFileAtomic(job.path, bytes.data(), bytes.size())) {
        job.ok = false;
        job.error = "cannot write the file";
    }
    job.produce = nullptr;  // what it held (a picture) can go now
}

void WriteQueue::write(const std::string& path, Producer produce, Done done) {
    Job job;
    job.path = path;
    job.produce = std::move(produce);
    job.done = std::move(done);
    if (!threaded_) {
        run(job);
        std::lock_guard lock(mutex_);
        finished_.push_back(std::move(job));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // A count and not a flag, as one path can be queued twice: it is then 2, and waitFor()
        // returns only after both jobs.
        ++outstanding_[path];
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WriteQueue::work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, nothing left
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        run(job);
        {
            std::lock_guard lock(mutex_);
            // Lowered in the same locked step that files the result, so finishAll(), once it sees
            // no path left, finds the results in finished_.
            if (--outstanding_[job.path] == 0) outstanding_.erase(job.path);
            finished_.push_back(std::move(job));
        }
        written_.notify_all();
    }
}

bool WriteQueue::isWriting(const std::string& path) {
    std::lock_guard lock(mutex_);
    return outstanding_.count(path) > 0;
}

void WriteQueue::waitFor(const std::string& path) {
    // The worker would wait here for ever, since only work() lowers the counts.
    if (std::this_thread::get_id() == thread_.get_id()) return;
    std::unique_lock lock(mutex_);
    written_.wait(lock, [&] { return outstanding_.count(path) == 0; });
}

void WriteQueue::dispatchCompletions() {
    std::deque<Job> done;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so that callbacks run unlocked and may call write(), which takes the same
        // mutex.
        done.swap(finished_);
    }
    for (Job& job : done)
        if (job.done) job.done(job.ok, job.error);
}

void WriteQueue::finishAll() {
    {
        std::unique_lock lock(mutex_);
        written_.wait(lock, [&] { return outstanding_.empty(); });
    }
    dispatchCompletions();
}

}  // namespace gust
