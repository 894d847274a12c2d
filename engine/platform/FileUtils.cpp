#include "platform/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Log.h"
#include "platform/WriteQueue.h"

namespace fs = std::filesystem;

namespace gust {

FileUtils& FileUtils::shared() {
    static FileUtils f;
    return f;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_ = std::move(paths);
}
void FileUtils::addSearchPath(const std::string& path) {
    searchPaths_.push_back(path);
}

bool FileUtils::isRegularFile(const std::string& path) {
    WriteQueue::shared().waitFor(path);  // a file being written is there once it is whole
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

static bool climbsOut(const std::string& name) {
    for (const auto& part : fs::path(name))
        if (part == "..") return true;
    return false;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (name[0] == '/') return isRegularFile(name) ? name : "";
    if (climbsOut(name)) return "";
    for (const auto& dir : searchPaths_) {
        std::string p = dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
        if (isRegularFile(p)) return p;
    }
    return "";
}

std::string FileUtils::fullPathForSound(const std::string& name) const {
    std::string found = fullPathForFilename(name);
    if (!found.empty()) return found;
    auto dot = name.rfind('.');
    std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    for (const auto& ext : soundExtensions_) {
        found = fullPathForFilename(stem + ext);
        if (!found.empty()) return found;
    }
    return "";
}

std::string FileUtils::relativeToSearchPath(const std::string& path) const {
    for (const auto& dir : searchPaths_) {
        if (dir.empty()) continue;
        std::string prefix = dir.back() == '/' ? dir : dir + "/";
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0)
            return path.substr(prefix.size());
    }
    return path;
}

void FileUtils::setWritablePath(const std::string& dir) {
    // Kept absolute: a full path built on it must never be looked up along the asset path.
    std::error_code ec;
    writablePath_ = dir;
    if (!dir.empty() && dir[0] != '/') {
        auto absolute = std::filesystem::absolute(dir, ec);
        if (!ec) writablePath_ = absolute.lexically_normal().string();
    }
    if (!writablePath_.empty() && writablePath_.back() != '/') writablePath_ += '/';
}

std::string FileUtils::getWritablePath() const {
    if (!writablePath_.empty()) createDirectories(writablePath_);
    return writablePath_;
}

std::optional<std::vector<uint8_t>> FileUtils::readFile(const std::string& path) {
    WriteQueue::shared().waitFor(path);
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<uint8_t> data(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(data.data()), size);
    if (in.gcount() != size) return std::nullopt;
    return data;
}

bool FileUtils::createDirectories(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return !ec && fs::is_directory(dir, ec);
}

const FileSystemCalls& FileSystemCalls::posix() {
    static const FileSystemCalls calls{
        [](const char* path, int flags, unsigned mode) { return ::open(path, flags, mode); },
        [](int fd, const void* data, size_t size) { return long(::write(fd, data, size)); },
        [](int fd) { return ::fsync(fd); },
        [](int fd) { return ::close(fd); },
        [](const char* from, const char* to) { return ::rename(from, to); },
        [](const char* path) { return ::unlink(path); },
    };
    return calls;
}

namespace {

bool writeAll(const FileSystemCalls& calls, int fd, const uint8_t* p, size_t left) {
    while (left > 0) {
        long n = calls.write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The temporary file holds the complete new content, on disk, before it replaces the old one.
bool writeTemporary(const FileSystemCalls& calls, const std::string& tmp, const void* data,
                    size_t size) {
    int fd = calls.open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(calls, fd, static_cast<const uint8_t*>(data), size);
    ok = ok && calls.fsync(fd) == 0;
    ok = calls.close(fd) == 0 && ok;
    return ok;
}

// Without this a crash soon after the rename can bring back a directory entry that points at
// nothing (a zero-length file).
bool syncDirectory(const FileSystemCalls& calls, const std::string& dir) {
    int fd = calls.open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    bool ok = calls.fsync(fd) == 0;
    ok = calls.close(fd) == 0 && ok;
    return ok;
}

}  // namespace

bool FileUtils::writeFileAtomic(const std::string& path, const void* data, size_t size,
                                const FileSystemCalls& calls) {
    fs::path target(path);
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    std::string tmp = (fs::path(dir) / ("." + target.filename().string() + ".tmp")).string();
    if (!writeTemporary(calls, tmp, data, size) || calls.rename(tmp.c_str(), path.c_str()) != 0) {
        log("FileUtils: writing %s failed: %s", path.c_str(), std::strerror(errno));
        calls.unlink(tmp.c_str());
        return false;
    }
    if (!syncDirectory(calls, dir)) {
        log("FileUtils: %s written but its folder could not be synced: %s", path.c_str(),
            std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace gust
