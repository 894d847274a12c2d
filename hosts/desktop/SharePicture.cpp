/*
 * Copies one picture from the writable folder into a Breezle folder under a time-stamped name.
 * Gallery paths are first reduced to a bare file name, then take the same route as names given
 * directly. Failures come back as text in ShareResult::error, with ok left false.
 */
#include "SharePicture.h"

#include <filesystem>

namespace desktop {
namespace fs = std::filesystem;

namespace {

// The format yields 15 characters for a four-digit year, such as 20240131-090507, so it fits the
// buffer with its terminator.
std::string stamp(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

// A std::string can hold a NUL, where system calls would end the path early, so such names are
// refused too.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::string nameInWritableFolder(const std::string& fullPath, const std::string& writableDir) {
    std::error_code ec;
    const fs::path given(fullPath);
    const fs::path folder = given.parent_path();
    // equivalent compares the folders on disk, so a symbolic link or another spelling of
    // writableDir matches. A missing folder sets ec instead of throwing and yields "". With
    // writableDir "/data", "/data/a.png" gives "a.png" and "/data/sub/a.png" gives "".
    if (!given.is_absolute() || folder.empty() ||
        !fs::equivalent(folder, fs::path(writableDir), ec))
        return "";
    std::string name = given.filename().string();
    return isPlainFileName(name) ? name : "";
}

ShareResult copySharedPicture(const std::string& name, const std::string& writableDir,
                              const std::string& picturesDir, std::time_t now) {
    ShareResult r;
    // This must come before the path is joined: an absolute name would replace writableDir
    // altogether.
    if (!isPlainFileName(name)) {
        r.error = "not a plain file name: \"" + name + "\"";
        return r;
    }
    if (picturesDir.empty()) {
        r.error = "no pictures folder (HOME is not set)";
        return r;
    }
    std::error_code ec;
    fs::path source = fs::path(writableDir) / name;
    if (!fs::is_regular_file(source, ec)) {
        r.error = source.string() + " does not exist";
        return r;
    }
    fs::path folder = fs::path(picturesDir) / "Breezle";
    fs::create_directories(folder, ec);
    // create_directories also returns false when the folder already exists, so the outcome is
    // judged by whether a folder is there now.
    if (!fs::is_directory(folder, ec)) {
        r.error = "cannot create " + folder.string();
        return r;
    }
    std::string base = "Breezle-" + stamp(now), ext = source.extension().string();
    for (int n = 1; n < 1000; ++n) {
        fs::path target = folder / (n == 1 ? base + ext : base + "-" + std::to_string(n) + ext);
        // copy_options::none refuses an existing target, so two shares in one second never
        // overwrite each other.
        if (fs::copy_file(source, target, fs::copy_options::none, ec)) {
            r.ok = true;
            r.path = target.string();
            return r;
        }
        // Only a taken name leads to the next number; another failure, such as a full disk, ends
        // the loop at once.
        if (ec != std::errc::file_exists) {
            r.error = "cannot copy to " + target.string() + ": " + ec.message();
            return r;
        }
    }
    r.error = "too many pictures named " + base + " in " + folder.string();
    return r;
}

ShareResult copyGalleryPicture(const std::string& fullPath, const std::string& writableDir,
                               const std::string& picturesDir, std::time_t now) {
    std::string name = nameInWritableFolder(fullPath, writableDir);
    if (name.empty()) {
        ShareResult r;
        r.error = "not a picture of the game's data folder: \"" + fullPath + "\"";
        return r;
    }
    return copySharedPicture(name, writableDir, picturesDir, now);
}

}  // namespace desktop
