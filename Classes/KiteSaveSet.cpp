/*
 * Makes several files in the writable folder change as one, using second names and an undo
 * journal. begin() prepares both before the caller writes, then either commit() drops them or
 * rollBack() restores from them. open_ and names_ describe the one save open in this process;
 * recover() needs neither, since putBack() works from the journal on disk.
 */
#include "KiteSaveSet.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "platform/FileUtils.h"
#include "platform/Log.h"

using gust::FileUtils;
using gust::log;
namespace fs = std::filesystem;

namespace KiteSaveSet {

namespace {

bool open_ = false;
std::vector<std::string> names_;

std::string folder() {
    return FileUtils::shared().getWritablePath();
}
std::string keptName(const std::string& name) {
    return "." + name + ".old";
}
bool isKeptName(const std::string& file) {
    // The dot and ".old" take five characters, so a longer name has something between them:
    // ".a.old" passes, "..old" does not.
    return file.size() > 5 && file[0] == '.' && file.ends_with(".old");
}

// Flushes the folder's own entries, so that renames and removals made in it reach the disk in the
// order the callers need.
void syncFolder(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A second name for `from` that survives `from` being replaced: a hard link, else a copy.
bool keep(const std::string& from, const std::string& to) {
    std::error_code ec;
    // link() fails if the target name exists, so a leftover from an earlier save goes first.
    if (FileUtils::keptFileIsThere(to)) fs::remove(to, ec);  // anything else is set aside
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    auto bytes = FileUtils::readKeptFile(from);
    return bytes && FileUtils::writeFileAtomic(to, bytes->data(), bytes->size());
}

// Journal lines: "1 NAME" for a file that was there, "0 NAME" for one that was not.
bool readJournal(const std::string& path, std::vector<std::pair<bool, std::string>>& entries) {
    auto bytes = FileUtils::readKeptFile(path);
    if (!bytes) return false;
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    std::string line;
    while (std::getline(in, line)) {
        // The shortest valid line has three characters, such as "1 a"; malformed lines are skipped
        // and the rest still count.
        if (line.size() < 3 || (line[0] != '0' && line[0] != '1') || line[1] != ' ') continue;
        const std::string name = line.substr(2);
        // Only plain file names of the folder itself.
        if (name.find('/') != std::string::npos || name == "." || name == "..") continue;
        entries.emplace_back(line[0] == '1', name);
    }
    return true;
}

// Kept names that are no file of ours (a folder, say) are set aside instead.
void removeKeptNames(const std::string& dir) {
    std::error_code ec;
    std::vector<std::string> kept;
    // Paths are gathered first so that nothing is removed while the folder is being walked.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (isKeptName(it->path().filename().string())) kept.push_back(it->path().string());
    for (const std::string& path : kept)
        if (FileUtils::keptFileIsThere(path)) fs::remove(path, ec);
}

}  // namespace

bool isOpen() {
    return open_;
}

bool begin(const std::vector<std::string>& names) {
    // A call during an open save joins it; the names passed are not looked at.
    if (open_) return true;
    const std::string dir = folder();
    std::string journal;
    for (const std::string& name : names) {
        const bool there = FileUtils::keptFileIsThere(dir + name);
        if (there && !keep(dir + name, dir + keptName(name))) {
            log("KiteSaveSet: the kite is not saved (%s cannot be kept aside)", name.c_str());
            removeKeptNames(dir);
            return false;
        }
        journal += std::string(there ? "1 " : "0 ") + name + "\n";
    }
    // Written last, once each existing file has its second name. Until then the originals are
    // untouched, so a failure only has to clear the second names.
    if (!FileUtils::writeFileAtomic(dir + kJournal, journal.data(), journal.size())) {
        log("KiteSaveSet: the journal cannot be written; the kite is not saved");
        removeKeptNames(dir);
        return false;
    }
    names_ = names;
    open_ = true;
    return true;
}

void commit() {
    if (!open_) return;
    open_ = false;
    const std::string dir = folder();
    std::error_code ec;
    // Removing the journal is what makes the new files final. It is synced before the second names
    // go, so a crash cannot bring back a journal whose second names are already deleted.
    fs::remove(dir + kJournal, ec);
    syncFolder(dir);
    for (const std::string& name : names_) fs::remove(dir + keptName(name), ec);
}

namespace {

// Puts back what the journal lists; false when there was no journal.
bool putBack(const std::string& dir) {
    const std::string journal = dir + kJournal;
    std::vector<std::pair<bool, std::string>> entries;
    const bool found = readJournal(journal, entries);
    if (found) {
        std::error_code ec;
        for (const auto& [there, name] : entries) {
            const std::string kept = dir + keptName(name);
            // A file whose second name is gone stays as it is, so a restore that was itself
            // interrupted can run again.
            if (there && FileUtils::keptFileIsThere(kept))
                fs::rename(kept, dir + name, ec);
            else if (!there)
                fs::remove(dir + name, ec);
        }
        // The restored files are synced before the journal goes; a crash in between just repeats
        // the restore.
        syncFolder(dir);
        fs::remove(journal, ec);
        syncFolder(dir);
    }
    // Renaming between two hard links of the same file does nothing, so a file that was never
    // rewritten still has its second name here.
    removeKeptNames(dir);
    return found;
}

}  // namespace

void rollBack(const char* why) {
    if (!open_) return;
    open_ = false;
    putBack(folder());
    log("KiteSaveSet: the kite is not saved (%s); the earlier pictures stay", why);
}

void recover(const std::string& dir) {
    open_ = false;
    if (dir.empty()) return;
    if (putBack(dir)) log("KiteSaveSet: a kite save was cut short; the earlier pictures are back");
}

}  // namespace KiteSaveSet
