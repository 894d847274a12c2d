#pragma once
// What else than a good file can stand at a name in the writable folder, made on demand: the
// table that the kept-file tests of the engine and of the game walk through.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/FileUtils.h"

namespace oddentries {

enum class Kind { Folder, Pipe, Link, DanglingLink, LinkLoop, Empty, Huge, Unreadable };

struct Entry {
    Kind kind;
    const char* name;
    bool setAside;  // the rule moves it out of the way (an empty file is a file, only useless)
};

inline constexpr Entry kEntries[] = {
    {Kind::Folder, "folder", true},      {Kind::Pipe, "pipe", true},
    {Kind::Link, "link", true},          {Kind::DanglingLink, "dangling_link", true},
    {Kind::LinkLoop, "link_loop", true}, {Kind::Empty, "empty", false},
    {Kind::Huge, "huge", true},          {Kind::Unreadable, "unreadable", true},
};

inline constexpr const char* kOutsideText = "a file outside the folder";

// Puts `kind` at `path`. A link points at `outside` (written with kOutsideText), so a test can
// check that nothing was written through it.
inline void place(Kind kind, const std::string& path, const std::string& outside) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::remove_all(path, ec);
    switch (kind) {
        case Kind::Folder:
            fs::create_directories(path + "/inside", ec);
            break;
        case Kind::Pipe:
            ::mkfifo(path.c_str(), 0644);
            break;
        case Kind::Link:
            std::ofstream(outside) << kOutsideText;
            fs::create_symlink(outside, path, ec);
            break;
        case Kind::DanglingLink:
            fs::create_symlink(path + ".nowhere", path, ec);
            break;
        case Kind::LinkLoop:
            fs::create_symlink(fs::path(path).filename(), path, ec);
            break;
        case Kind::Empty:
            std::ofstream{path};
            break;
        case Kind::Huge:
            std::ofstream{path};
            fs::resize_file(path, gust::FileUtils::kMaxKeptBytes + 1, ec);  // sparse: no disk used
            break;
        case Kind::Unreadable:
            std::ofstream(path) << "an old kite";
            ::chmod(path.c_str(), 0);
            break;
    }
}

// Root reads a file of mode 0 all the same; for root the refusal comes from the open instead,
// as it would for anyone else. Installed while it lives.
class RefusedOpen {
public:
    explicit RefusedOpen(std::string path) : path_(std::move(path)) {
        calls_ = gust::FileSystemCalls::posix();
        calls_.open = [this](const char* p, int flags, unsigned mode) {
            if (path_ == p && (flags & O_ACCMODE) == O_RDONLY) {
                errno = EACCES;
                return -1;
            }
            return gust::FileSystemCalls::posix().open(p, flags, mode);
        };
        if (::geteuid() == 0) gust::FileSystemCalls::setCurrent(&calls_);
    }
    ~RefusedOpen() { gust::FileSystemCalls::setCurrent(nullptr); }
    RefusedOpen(const RefusedOpen&) = delete;
    RefusedOpen& operator=(const RefusedOpen&) = delete;

private:
    std::string path_;
    gust::FileSystemCalls calls_;
};

// The disk is full for one file: its temporary (a path ending in `tail`) cannot be created.
// Installed while it lives.
class FullFor {
public:
    explicit FullFor(std::string tail) : tail_(std::move(tail)) {
        calls_ = gust::FileSystemCalls::posix();
        calls_.open = [this](const char* p, int flags, unsigned mode) {
            if ((flags & O_CREAT) && std::string(p).ends_with(tail_)) {
                errno = ENOSPC;
                return -1;
            }
            return gust::FileSystemCalls::posix().open(p, flags, mode);
        };
        gust::FileSystemCalls::setCurrent(&calls_);
    }
    ~FullFor() { gust::FileSystemCalls::setCurrent(nullptr); }
    FullFor(const FullFor&) = delete;
    FullFor& operator=(const FullFor&) = delete;

private:
    std::string tail_;
    gust::FileSystemCalls calls_;
};

inline bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace oddentries
