/*
 * Copies log lines into a file through a sink registered with gust::Log, up to a size limit. The
 * sink holds a bare pointer to this object, so close() removes it before closing the file, and the
 * destructor does the same.
 */
#include "LogFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/Log.h"

namespace desktop {

bool LogFile::open(const std::string& folder, std::string& why, long maxBytes) {
    close();
    path_ = (std::filesystem::path(folder) / kName).string();
    file_ = std::fopen(path_.c_str(), "we");
    if (!file_) {
        why = std::strerror(errno);
        return false;
    }
    // Line by line: what was logged just before a crash is in the file.
    std::setvbuf(file_, nullptr, _IOLBF, 0);
    maxBytes_ = maxBytes;
    written_ = 0;
    sink_ = gust::Log::addSink([this](const std::string& line) { write(line); });
    return true;
}

LogFile::~LogFile() {
    close();
}

void LogFile::write(const std::string& line) {
    if (!file_ || written_ >= maxBytes_) return;
    const long size = static_cast<long>(line.size()) + 1;
    // With a limit of 100 and 95 written, a line of 5 characters needs 6 with its newline: the
    // notice replaces it and logging ends.
    if (written_ + size > maxBytes_) {
        std::fputs("breezle: the log is full; later lines are not kept\n", file_);
        written_ = maxBytes_;
        return;
    }
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    written_ += size;
}

void LogFile::close() {
    if (sink_) gust::Log::removeSink(sink_);
    sink_ = 0;
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

}  // namespace desktop
