#pragma once
// Files written on a worker thread, so that a frame that saves a picture does not wait for its
// encoding and writing. Each file is made (`produce`, on the worker) and then written
// atomically in its place, in the order asked for. Readers of the files never see half of
// one: FileUtils's readers wait for an outstanding write of the same path first, and
// waitFor() does so for anyone else.
//
// What the caller wants to hear of a write (`done`) runs on the game thread, in order, at the
// start of a frame (dispatchCompletions) or in finishAll().
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gust {

class WriteQueue {
public:
    // Fills `bytes` with the file's content, or gives false and says why in `error`.
    using Producer = std::function<bool(std::vector<uint8_t>& bytes, std::string& error)>;
    using Done = std::function<void(bool ok, const std::string& error)>;

    static WriteQueue& shared();
    ~WriteQueue();
    WriteQueue(const WriteQueue&) = delete;
    WriteQueue& operator=(const WriteQueue&) = delete;

    void write(const std::string& path, Producer produce, Done done);
    // Blocks until no write of `path` is outstanding (the file is complete, or was never
    // written). Does not run completions; safe from any thread but the worker.
    void waitFor(const std::string& path);
    bool isWriting(const std::string& path);
    // Game thread: runs the completions of the writes finished so far.
    void dispatchCompletions();
    // Game thread: waits for every write and runs all completions.
    void finishAll();

private:
    WriteQueue();
    struct Job {
        std::string path;
        Producer produce;
        Done done;
        bool ok = false;
        std::string error;
    };
    void work();
    static void run(Job& job);

    std::mutex mutex_;
    std::condition_variable wake_, written_;
    std::deque<Job> jobs_;
    std::deque<Job> finished_;
    std::map<std::string, int> outstanding_;  // path -> writes not yet in place
    std::thread thread_;
    bool threaded_ = false, stopping_ = false;
};

}  // namespace gust
