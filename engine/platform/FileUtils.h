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

    // Both wait for a write of the file still on the write queue (WriteQueue.h).
    static std::optional<std::vector<uint8_t>> readFile(const std::string& path);
    // Written atomically: temporary file in the same folder, fsync, rename, fsync the folder.
    // Either the old or the new content survives a crash at any moment; never a torn file.
    static bool writeFileAtomic(const std::string& path, const void* data, size_t size,
                                const FileSystemCalls& calls = FileSystemCalls::posix());
    static bool createDirectories(const std::string& dir);
    static bool isRegularFile(const std::string& path);  // waits as readFile does

private:
    std::vector<std::string> searchPaths_;
    std::vector<std::string> soundExtensions_{".wav", ".ogg"};
    std::string writablePath_;
};

}  // namespace gust
