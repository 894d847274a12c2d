// Property-list XML of any kind, read as a value tree and as a particle description.
#include <string>
#include <string_view>

#include "data/PropertyList.h"
#include "fx/ParticleEmitter.h"
#include "fx/ParticleFile.h"

namespace {
// Calls all four scalar getters on each node whatever its kind, so mismatched conversions get
// exercised too, then recurses into dictionary and array children.
void walk(const gust::Value& v) {
    (void)v.asString();
    (void)v.asInteger();
    (void)v.asReal();
    (void)v.asData();
    for (const auto& [key, child] : v.asDict()) walk(child);
    for (const auto& child : v.asArray()) walk(child);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto v = gust::parsePropertyList({reinterpret_cast<const char*>(data), size}, &error);
    if (!v) return 0;
    walk(*v);
    // Well-formed XML need not describe particles, so a failed conversion simply ends the run.
    if (auto config = gust::particleConfigFromValue(*v, &error)) {
        gust::Random random;
        // The emitter gets a pointer to random, which is declared first and so outlives it.
        gust::ParticleEmitter emitter(*config, &random);
        emitter.reset();
        for (int f = 0; f < 3; ++f) emitter.update(1.f / 60, {0, 0});
    }
    return 0;
}
