#include "platform/SettingsStore.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/EventLog.h"
#include "platform/JsonNumber.h"
#include "platform/Log.h"

namespace gust {
namespace {

using FileJson = nlohmann::json;  // sorted keys: the file reads the same after every flush

// JSON holds text only; bytes that are not UTF-8 become U+FFFD here, at the door, so that the
// value in memory, the event and the file all agree.
std::string asUtf8(const std::string& s) {
    std::string dumped = FileJson(s).dump(-1, ' ', false, FileJson::error_handler_t::replace);
    return FileJson::parse(dumped).get<std::string>();
}

// Takes one stored value from the file; false when it is of no type the store writes.
bool readStored(const FileJson& j, std::variant<bool, int, float, std::string>& out) {
    if (j.is_boolean()) {
        out = j.get<bool>();
    } else if (j.is_number_integer()) {
        auto v = j.get<long long>();
        if (j.is_number_unsigned() && j.get<unsigned long long>() > INT_MAX) return false;
        if (v < INT_MIN || v > INT_MAX) return false;
        out = static_cast<int>(v);
    } else if (j.is_number_float()) {
        // A number no float holds was not written by the store; as infinity it would be
        // saved as null and spoil the next file.
        double d = j.get<double>();
        if (!(std::fabs(d) <= FLT_MAX)) return false;
        out = static_cast<float>(d);
    } else if (j.is_string()) {
        out = j.get<std::string>();
    } else {
        return false;
    }
    return true;
}

template <class JsonT = FileJson>
JsonT toJson(const std::variant<bool, int, float, std::string>& v) {
    return std::visit(
        [](const auto& x) -> JsonT {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, float>)
                return shortestDouble(x);
            else
                return x;
        },
        v);
}

}  // namespace

SettingsStore& SettingsStore::shared() {
    static SettingsStore store;
    return store;
}

void SettingsStore::open(const std::string& dir) {
    dir_ = dir;
    if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
    opened_ = true;
    values_.clear();
    if (!dir_.empty()) load();
}

void SettingsStore::reset() {
    opened_ = false;
    dir_.clear();
    values_.clear();
    calls_ = FileSystemCalls::posix();
}

void SettingsStore::ensureOpen() {
    if (!opened_) open(FileUtils::shared().getWritablePath());
}

void SettingsStore::load() {
    // Nothing there is a fresh install; a folder, a pipe or the like is set aside as absent.
    auto bytes = FileUtils::readKeptFile(filePath());
    if (!bytes) return;
    FileJson doc = FileJson::parse(bytes->begin(), bytes->end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return moveAsideCorrupt("it is not a JSON object");
    std::map<std::string, Stored> values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        Stored v;
        if (!readStored(it.value(), v)) return moveAsideCorrupt("\"" + it.key() + "\" has no type");
        values.emplace(it.key(), std::move(v));
    }
    values_ = std::move(values);
}

// The damaged file is kept for whoever wants to look at it; the store starts empty and the next
// flush writes a good file in its place.
void SettingsStore::moveAsideCorrupt(const std::string& why) {
    std::string path = filePath();
    std::string aside = FileUtils::setAside(path, ".corrupt");
    if (!aside.empty())
        log("SettingsStore: %s is corrupt (%s); moved to %s, starting empty", path.c_str(),
            why.c_str(), aside.c_str());
    else
        log("SettingsStore: %s is corrupt (%s) and could not be moved aside; starting empty",
            path.c_str(), why.c_str());
    values_.clear();
}

const SettingsStore::Stored* SettingsStore::find(const std::string& key) {
    ensureOpen();
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool SettingsStore::has(const std::string& key) {
    return find(key) != nullptr;
}

bool SettingsStore::getBool(const std::string& key, bool defaultValue) {
    const Stored* v = find(key);
    if (!v) return defaultValue;
    if (auto* b = std::get_if<bool>(v)) return *b;
    if (auto* i = std::get_if<int>(v)) return *i != 0;
    if (auto* f = std::get_if<float>(v)) return *f != 0.f;
    return defaultValue;
}

int SettingsStore::getInt(const std::string& key, int defaultValue) {
    const Stored* v = find(key);
    if (!v) return defaultValue;
    if (auto* i = std::get_if<int>(v)) return *i;
    if (auto* b = std::get_if<bool>(v)) return *b ? 1 : 0;
    if (auto* f = std::get_if<float>(v))
        return *f >= float(INT_MIN) && *f < float(INT_MAX) ? static_cast<int>(*f) : defaultValue;
    return defaultValue;
}

float SettingsStore::getFloat(const std::string& key, float defaultValue) {
    const Stored* v = find(key);
    if (!v) return defaultValue;
    if (auto* f = std::get_if<float>(v)) return *f;
    if (auto* i = std::get_if<int>(v)) return static_cast<float>(*i);
    if (auto* b = std::get_if<bool>(v)) return *b ? 1.f : 0.f;
    return defaultValue;
}

std::string SettingsStore::getString(const std::string& key, const std::string& defaultValue) {
    const Stored* v = find(key);
    if (auto* s = v ? std::get_if<std::string>(v) : nullptr) return *s;
    return defaultValue;
}

void SettingsStore::store(const std::string& key, Stored value) {
    ensureOpen();
    std::string k = asUtf8(key);
    EventLog::emit("setting", {{"key", k}, {"value", toJson<Json>(value)}});
    values_.insert_or_assign(std::move(k), std::move(value));
    if (flushOnWrite_) flush();
}

void SettingsStore::setBool(const std::string& key, bool value) {
    store(key, value);
}
void SettingsStore::setInt(const std::string& key, int value) {
    store(key, value);
}
void SettingsStore::setString(const std::string& key, const std::string& value) {
    store(key, asUtf8(value));
}

void SettingsStore::setFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        log("SettingsStore: %s not changed: %f cannot be stored", key.c_str(), value);
        return;
    }
    store(key, value);
}

bool SettingsStore::flush() {
    ensureOpen();
    EventLog::emit("setting", {{"op", "flush"}});
    if (dir_.empty()) {
        log("SettingsStore: no writable folder; settings are kept in memory only");
        return false;
    }
    FileJson doc = FileJson::object();
    for (const auto& [key, value] : values_) doc[key] = toJson(value);
    std::string text = doc.dump(2) + "\n";
    FileUtils::createDirectories(dir_);
    return FileUtils::writeFileAtomic(filePath(), text.data(), text.size(), calls_);
}

}  // namespace gust
