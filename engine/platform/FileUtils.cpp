/*
 * Resolves asset names against an ordered list of folders, and reads and writes whole files. Both
 * readers share readOpened(), which checks the open descriptor; readKeptFile() first looks at the
 * path through keptFileIsThere(), which moves aside what does not belong there. writeFileAtomic()
 * works in a fixed order: clear the temporary name, write and sync the temporary file, rename it
 * over the target, sync the folder. Its opens, writes, syncs and renames go through a
 * FileSystemCalls table that can be swapped.
 */
#include "platform/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Log.h"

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
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Looks at whole path components, so "a/../b" is refused while "a..b" passes.
static bool climbsOut(const std::string& name) {
    for (const auto& part : fs::path(name))
        if (part == "..") return true;
    return false;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    // An absolute path skips both the search folders and the ".." check.
    if (name[0] == '/') return isRegularFile(name) ? name : "";
    if (climbsOut(name)) return "";
    // The first folder that has the file wins, so the order of the search paths decides between
    // files of the same name.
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
    // "CLICK.mp3" is cut to "CLICK" and, with the default extensions, tried as "CLICK.wav" and
    // then "CLICK.ogg".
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
        // The closing slash keeps "/data" from matching "/database/x.png"; with it,
        // "/data/fx/x.png" gives "fx/x.png".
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
        // With /work as the current folder, "out/./save" becomes "/work/out/save/", the slash
        // coming from the last step. If the absolute path cannot be worked out, the name stays
        // relative.
        auto absolute = std::filesystem::absolute(dir, ec);
        if (!ec) writablePath_ = absolute.lexically_normal().string();
    }
    if (!writablePath_.empty() && writablePath_.back() != '/') writablePath_ += '/';
}

std::string FileUtils::getWritablePath() const {
    if (!writablePath_.empty()) createDirectories(writablePath_);
    return writablePath_;
}

namespace {

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISLNK(mode)) return "a link";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string tooLarge(size_t cap) {
    return "larger than " + std::to_string(cap >> 20) + " MiB";
}

// The bytes of the regular file open on `fd`, at most `cap` of them; `why` says what was wrong.
std::optional<std::vector<uint8_t>> readOpened(int fd, size_t cap, std::string& why) {
    struct stat st {};
    // Asks about the open descriptor, not the path, so the checks hold for the very file that is
    // read even if the path has since been given to another.
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        why = kindOf(st.st_mode);
        return std::nullopt;
    }
    // Checked before the buffer is allocated; a file of exactly cap bytes passes.
    if (static_cast<unsigned long long>(st.st_size) > cap) {
        why = tooLarge(cap);
        return std::nullopt;
    }
    std::vector<uint8_t> data(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < data.size()) {
        ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;  // shrank while being read
        got += static_cast<size_t>(n);
    }
    // Trims the unread tail when the file shrank; bytes added after the fstat() are not read.
    data.resize(got);
    return data;
}

}  // namespace

std::optional<std::vector<uint8_t>> FileUtils::readFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string why;
    auto data = readOpened(fd, kMaxReadBytes, why);
    ::close(fd);
    return data;
}

std::string FileUtils::setAside(const std::string& path, const std::string& suffix) {
    std::string aside = path + suffix;
    struct stat st {};
    // rename() would replace a file at the target name, so a free one is looked for first. lstat()
    // also counts a dangling link as taken. With "a.aside" in use, the next try is "a.aside-2".
    for (int n = 2; ::lstat(aside.c_str(), &st) == 0; ++n)
        aside = path + suffix + "-" + std::to_string(n);
    return std::rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
}

namespace {

constexpr const char* kAsideSuffix = ".aside";

void setAsideKept(const std::string& path, const std::string& why) {
    const std::string aside = FileUtils::setAside(path, kAsideSuffix);
    if (!aside.empty())
        log("FileUtils: %s is %s; set aside as %s and taken as absent", path.c_str(), why.c_str(),
            aside.c_str());
    else
        log("FileUtils: %s is %s and could not be set aside (%s); taken as absent", path.c_str(),
            why.c_str(), std::strerror(errno));
}

}  // namespace

bool FileUtils::keptFileIsThere(const std::string& path) {
    struct stat st {};
    // lstat() sees a link itself instead of its target, so a link fails the regular-file test
    // below and is set aside.
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode)) {
        setAsideKept(path, kindOf(st.st_mode));
        return false;
    }
    if (static_cast<unsigned long long>(st.st_size) > kMaxKeptBytes) {
        setAsideKept(path, tooLarge(kMaxKeptBytes));
        return false;
    }
    return true;
}

std::optional<std::vector<uint8_t>> FileUtils::readKeptFile(const std::string& path) {
    if (!keptFileIsThere(path)) return std::nullopt;
    // O_NOFOLLOW makes the open fail with ELOOP if a link has taken the name since the check
    // above.
    int fd = FileSystemCalls::current().open(path.c_str(),
                                             O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0);
    if (fd < 0) {
        // Refused for good (or a link put there since): out of the way. A passing trouble
        // (no descriptors left, an I/O error) leaves the file where it is for a later try.
        if (errno == EACCES || errno == EPERM || errno == ELOOP)
            setAsideKept(path, std::string("unreadable: ") + std::strerror(errno));
        return std::nullopt;
    }
    std::string why;
    auto data = readOpened(fd, kMaxKeptBytes, why);
    ::close(fd);
    // Changed under our feet into something else is set aside; a read error is passing.
    if (!data) keptFileIsThere(path);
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
const FileSystemCalls* currentCalls = nullptr;
}

const FileSystemCalls& FileSystemCalls::current() {
    return currentCalls ? *currentCalls : posix();
}

void FileSystemCalls::setCurrent(const FileSystemCalls* calls) {
    // Only the pointer is kept, so the table must stay alive until another one is set.
    currentCalls = calls;
}

namespace {

bool writeAll(const FileSystemCalls& calls, int fd, const uint8_t* p, size_t left) {
    while (left > 0) {
        // A write may take only part: with 10 bytes left and 4 taken, the next call starts 4
        // further on with 6 left. Zero counts as failure, as retrying it could loop forever.
        long n = calls.write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// The temporary file holds the complete new content, on disk, before it replaces the old one.
// Whatever stands at the temporary name is a killed write's leftover, or in the way: a link
// there would otherwise be written through, to wherever it points, and a folder would stop
// every later write of the file.
void clearTemporaryName(const FileSystemCalls& calls, const std::string& tmp) {
    struct stat st {};
    if (::lstat(tmp.c_str(), &st) != 0) return;
    if (!S_ISDIR(st.st_mode))
        calls.unlink(tmp.c_str());
    else if (std::string aside = FileUtils::setAside(tmp, ".aside"); !aside.empty())
        log("FileUtils: a folder stood at %s; set aside as %s", tmp.c_str(), aside.c_str());
}

bool writeTemporary(const FileSystemCalls& calls, const std::string& tmp, const void* data,
                    size_t size) {
    clearTemporaryName(calls, tmp);
    // O_EXCL makes the open fail if something has come back to the name since it was cleared.
    int fd = calls.open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAll(calls, fd, static_cast<const uint8_t*>(data), size);
    ok = ok && calls.fsync(fd) == 0;
    // close() stands first so that the descriptor is released even after a failed write or sync,
    // and its own error also counts as failure.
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
    // "/a/save.dat" is written by way of "/a/.save.dat.tmp", and a bare "save.dat" by way of
    // "./.save.dat.tmp". The folder must be the same because rename() cannot move a file between
    // file systems.
    std::string tmp = (fs::path(dir) / ("." + target.filename().string() + ".tmp")).string();
    // The rename runs only after the temporary file has been written, synced and closed without
    // error; otherwise the target is left untouched.
    if (!writeTemporary(calls, tmp, data, size) || calls.rename(tmp.c_str(), path.c_str()) != 0) {
        log("FileUtils: writing %s failed: %s", path.c_str(), std::strerror(errno));
        // Comes after the log line, since unlink() may change errno.
        calls.unlink(tmp.c_str());
        return false;
    }
    if (!syncDirectory(calls, dir)) {
        log("FileUtils: %s written but its folder could not be synced: %s", path.c_str(),
            std::strerror(errno));
        // Here false does not mean the old content is still there: the rename is done, but it
        // might not survive a crash.
        return false;
    }
    return true;
}

}  // namespace gust
