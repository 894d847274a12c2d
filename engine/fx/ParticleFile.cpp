/*
 * Connects property-list values to the particle parser. A dictionary is wrapped in a
 * ValueKeySource, which parseParticleConfig queries key by key; loadParticleFile puts file reading
 * in front and falls back to an empty config.
 */
#include "fx/ParticleFile.h"

#include "data/PropertyList.h"
#include "platform/Log.h"

namespace gust {
namespace {

// The particle keys as read from a property-list dictionary.
class ValueKeySource : public ParticleKeySource {
public:
    explicit ValueKeySource(const Value& dict) : dict_(dict) {}

    Kind kind(const std::string& key) const override {
        const Value* v = dict_.find(key);
        if (!v) return Kind::Missing;
        if (v->isNumber()) return Kind::Number;
        if (v->isString()) return Kind::String;
        if (v->isArray()) return Kind::Array;
        // Booleans, dates and data end up here, so the parser reports them as the wrong type and
        // not as missing.
        return Kind::Other;
    }
    double number(const std::string& key) const override { return dict_[key].asReal(); }
    std::string text(const std::string& key) const override { return dict_[key].asString(); }
    // An item that is not a number keeps its slot: [1, "a"] gives two items, the second empty, so
    // the parser can tell a bad item from a wrong count.
    std::vector<std::optional<double>> numbers(const std::string& key) const override {
        std::vector<std::optional<double>> out;
        for (const Value& item : dict_[key].asArray())
            out.push_back(item.isNumber() ? std::optional<double>(item.asReal()) : std::nullopt);
        return out;
    }

private:
    const Value& dict_;
};

}  // namespace

std::optional<ParticleConfig> particleConfigFromValue(const Value& dict, std::string* error) {
    // Tested before the type, so that the value's own message is passed on.
    if (dict.isError()) {
        if (error) *error = dict.errorMessage();
        return std::nullopt;
    }
    if (!dict.isDict()) {
        if (error) *error = "the top level is not a dictionary";
        return std::nullopt;
    }
    return parseParticleConfig(ValueKeySource(dict), error);
}

ParticleConfig loadParticleFile(const std::string& fileName) {
    std::string error;
    auto file = readPropertyList(fileName, &error);
    // Conversion is skipped when reading failed, which leaves the reader's message in `error` for
    // the log line.
    auto config = file ? particleConfigFromValue(*file, &error) : std::nullopt;
    if (config) return *config;
    log("particles: \"%s\" is not a usable particle file (%s); the system stays empty",
        fileName.c_str(), error.c_str());
    return ParticleConfig::empty();
}

}  // namespace gust
