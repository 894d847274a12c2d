#pragma once
// The persistent key-value store: a few typed values (bool, int, float, string) that survive a
// restart. Kept in memory; flush() writes them to one small JSON file in the writable folder.
// A key that was never written reads as the default the caller gives (the type's default when
// none is given). Game thread only.
#include <map>
#include <string>
#include <variant>

#include "platform/FileUtils.h"

namespace gust {

class SettingsStore {
public:
    static constexpr const char* kFileName = "settings.json";

    static SettingsStore& shared();

    // Reads the store from `dir` (the writable folder when never called). A missing file is an
    // empty store; a corrupt one is moved aside, logged and read as empty.
    void open(const std::string& dir);
    // Forgets everything in memory; the next use opens the writable folder again.
    void reset();

    // Whether `key` holds a value (of any type).
    bool has(const std::string& key);
    bool getBool(const std::string& key, bool defaultValue = false);
    int getInt(const std::string& key, int defaultValue = 0);
    float getFloat(const std::string& key, float defaultValue = 0.f);
    std::string getString(const std::string& key, const std::string& defaultValue = "");

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);

    // Writes every value atomically; false when the file could not be written (the previous
    // file is then still whole on disk).
    bool flush();

    std::string filePath() const { return dir_.empty() ? "" : dir_ + kFileName; }
    // Every write is flushed at once: for hosts whose process may end without notice (a
    // browser tab being closed).
    void setFlushOnWrite(bool on) { flushOnWrite_ = on; }
    // Tests swap in failing system calls to interrupt a flush at any step.
    void setFileSystemCalls(const FileSystemCalls& calls) { calls_ = calls; }

private:
    using Stored = std::variant<bool, int, float, std::string>;

    void ensureOpen();
    void load();
    void moveAsideCorrupt(const std::string& why);
    const Stored* find(const std::string& key);
    void store(const std::string& key, Stored value);

    bool opened_ = false;
    bool flushOnWrite_ = false;
    std::string dir_;
    std::map<std::string, Stored> values_;
    FileSystemCalls calls_ = FileSystemCalls::posix();
};

}  // namespace gust
