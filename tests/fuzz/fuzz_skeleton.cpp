// Skeleton JSON of any kind: an error, or data whose animations can be posed at any time.
#include <memory>
#include <string>
#include <string_view>

#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonAtlas.h"
#include "skeleton/SkeletonJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A view over the fuzzer's bytes, not a copy; both parsers below read the same input, one as
    // an atlas, one as JSON.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)gust::parseSkeletonAtlas(text);
    std::string error;
    auto parsed = gust::parseSkeletonJson(text, 1, &error);
    if (!parsed) return 0;
    auto shared = std::make_shared<const gust::SkeletonData>(std::move(*parsed));
    // Skeleton and state are built once from the same data, so each animation starts from whatever
    // the previous one left.
    gust::Skeleton skeleton(shared);
    gust::AnimationState state(shared);
    for (const auto& animation : shared->animations) {
        state.setAnimation(0, animation.name, true);
        // Three steps of 1/60 s, 0.05 s per animation.
        for (int f = 0; f < 3; ++f) {
            state.update(1.f / 60);
            state.apply(skeleton);
            skeleton.updateWorldTransforms();
        }
    }
    return 0;
}
