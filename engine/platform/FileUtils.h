#pragma once
// Where files come from (the asset search path) and where the game may write (the writable
// folder, created on demand).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gust {

// The system calls an atomic write is made of. Tests replace single calls to make a write fail
// (or stop dead, as in a power cut) at any step and check what is left on disk.
struct FileSystemCalls {
    std::function<int(const char* path, int flags, unsigned mode)> open;
    std::function<long(int fd, const void* data, size_t size)> write;
    std::function<int(int fd)> fsync;
    std::function<int(int fd)> close;
    std::function<int(const char* from, const char* to)> rename;
    std::function<int(const char* path)> unlink;
    static const FileSystemCalls& posix();
    // The calls every write and every read of a kept file goes through unless it is handed
    // others: posix() until a test puts its own in place (nullptr: posix() again).
    static const FileSystemCalls& current();
    static void setCurrent(const FileSystemCalls* calls);
};

class FileUtils {
public:
    static FileUtils& shared();

    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Absolute paths are returned as they are; relative names are looked up along the search
    // path. Returns "" when nothing is found. Names that climb out of a search folder ("..")
    // are refused.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

    // Sounds are asked for by their original names ("CLICK.mp3"); the pack may hold them under
    // another extension. Tries the name as given, then the same stem with each extension of
    // soundExtensions().
    std::string fullPathForSound(const std::string& name) const;
    // A path found along the search path, given relative to the search folder it lies in (as
    // it would be asked for); other paths are returned as they are.
    std::string relativeToSearchPath(const std::string& path) const;
    void setSoundExtensions(std::vector<std::string> exts) { soundExtensions_ = std::move(exts); }
    const std::vector<std::string>& soundExtensions() const { return soundExtensions_; }

    void setWritablePath(const std::string& dir);  // ends with '/'
    std::string getWritablePath() const;           // creates the folder on first use

    // A regular file's bytes (links followed), up to kMaxReadBytes. Opened without blocking,
    // so a pipe or a device in its place gives nothing at once instead of a hang.
    static std::optional<std::vector<uint8_t>> readFile(const std::string& path);

    // Files the game keeps in its writable folder (settings, saved pictures, the save journal)
    // are regular files of at most kMaxKeptBytes, never reached through a link. Whatever else
    // stands at such a name (a folder, a pipe, a device, a link, a file too large or one that
    // cannot be opened) is set aside as "NAME.aside" with one log line and counts as absent,
    // so that it can neither stop the game nor stand in the way of the next save.
    // True when a kept file is there.
    static bool keptFileIsThere(const std::string& path);
    // The kept file's bytes; nothing when it is absent or was set aside.
    static std::optional<std::vector<uint8_t>> readKeptFile(const std::string& path);
    // Renames whatever stands at `path` to the first free name of path + suffix, path +
    // suffix + "-2", ...; gives that name, or "" when the rename failed.
    static std::string setAside(const std::string& path, const std::string& suffix);

    static constexpr size_t kMaxReadBytes = size_t(512) << 20;
    static constexpr size_t kMaxKeptBytes = size_t(64) << 20;

    // Written atomically: temporary file in the same folder, fsync, rename, fsync the folder.
    // Either the old or the new content survives a crash at any moment; never a torn file.
    // Whatever stands at the temporary name (ours, left by a killed process) is removed first
    // (a folder set aside), and the temporary is created afresh, never written through a link.
    static bool writeFileAtomic(const std::string& path, const void* data, size_t size,
                                const FileSystemCalls& calls = FileSystemCalls::current());
    static bool createDirectories(const std::string& dir);
    static bool isRegularFile(const std::string& path);

private:
    std::vector<std::string> searchPaths_;
    std::vector<std::string> soundExtensions_{".wav", ".ogg"};
    std::string writablePath_;
};

}  // namespace gust
