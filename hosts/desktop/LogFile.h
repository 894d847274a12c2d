#pragma once
// The whole log of a run in the data folder ("breezle.log", begun afresh each run), so that the
// terminal can stay quiet while the game's own lines are still there to read afterwards. A
// run that logs without end stops at a size limit rather than filling the disk.
#include <cstdio>
#include <string>

namespace desktop {

class LogFile {
public:
    static constexpr const char* kName = "breezle.log";
    static constexpr long kMaxBytes = 16L << 20;

    // Opens `folder`/breezle.log and receives every log line from then on; false (with the
    // reason) when the file cannot be written, and the log then goes on without it.
    bool open(const std::string& folder, std::string& why, long maxBytes = kMaxBytes);
    ~LogFile();
    const std::string& path() const { return path_; }

private:
    void write(const std::string& line);
    void close();

    std::FILE* file_ = nullptr;
    std::string path_;
    int sink_ = 0;
    long written_ = 0, maxBytes_ = kMaxBytes;
};

}  // namespace desktop
