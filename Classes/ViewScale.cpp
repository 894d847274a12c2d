/*
 * Stretches a layer vertically by a percentage that arrives as text. receive parses the text,
 * stores the value in ScalePixels and raises IsScaleWithAnimation; step, meant to run every frame,
 * sees the flag, starts one animation and lowers it. init applies the stored value at once
 * instead. The sign chooses the edge that stays put, the size gives the percentage.
 */
#include "ViewScale.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "GameGlobals.h"
#include "actions/Actions.h"
#include "platform/Log.h"

namespace ViewScale {
namespace {

constexpr float kAnimationSeconds = 0.5f;

// Positive scales keep the top edge, negative ones the bottom edge.
gust::Vec2 anchorFor(float s) {
    return s >= 0 ? gust::Vec2{0.5f, 1.0f} : gust::Vec2{0.5f, 0.0f};
}

}  // namespace

void init(gust::Node* layer, Variant variant) {
    if (!layer) return;
    const float s = ScalePixels;
    if (variant == Variant::Logging) gust::log("CALL INIT");
    layer->setAnchorPoint(anchorFor(s));
    if (s >= 0) {
        // A value of 80 gives 0.8.
        layer->setScaleY(s / 100.f);
    } else if (variant == Variant::Logging) {
        // The logging variant adds three hundredths here: -80 gives 0.83, where the other gives
        // 0.8.
        float scale = (3.f - s) / 100.f;
        layer->setScaleY(scale);
        gust::log("My Scaleing Done 1 %f", scale);
    } else {
        layer->setScaleY(-s / 100.f);
    }
    // The value has just been applied, so step must not animate to it again.
    IsScaleWithAnimation = false;
}

void step(gust::Node* layer, Variant variant) {
    if (!layer || !IsScaleWithAnimation) return;
    const float s = ScalePixels;
    const float target = std::fabs(s) / 100.f;
    layer->setAnchorPoint(anchorFor(s));
    layer->runAction(gust::ScaleTo::create(kAnimationSeconds, 1.0f, target));
    // Without this a new ScaleTo would start on every frame. The flag is global, so the first
    // layer stepped uses it up.
    IsScaleWithAnimation = false;
    if (variant == Variant::Logging) gust::log("My Scaleing Done %d %f", s >= 0 ? 4 : 3, target);
}

void scheduleEveryFrame(gust::Node* layer, std::function<void()> perFrame) {
    if (!layer) return;
    layer->schedule([fn = std::move(perFrame)](float) { fn(); }, "ScaleMyView");
}

std::optional<int> parseScaleNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Needed because from_chars takes a minus sign itself: "--5" would otherwise pass as 5.
    // Characters after the digits are ignored, so " -12px" gives -12.
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    long long magnitude = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), magnitude);
    (void)end;
    // Digits too many for a long long end here.
    if (ec != std::errc{}) return std::nullopt;
    long long n = negative ? -magnitude : magnitude;
    // n + 1 must fit too.
    if (n < -2147483647LL || n > 2147483646LL) return std::nullopt;
    return static_cast<int>(n);
}

void receive(const std::string& text) {
    std::optional<int> n = parseScaleNumber(text);
    if (!n) {
        gust::log("ScaleMyView: \"%s\" is not a number; keeping the scale at %f",
                  text.substr(0, 64).c_str(), ScalePixels);
        return;
    }
    IsScaleWithAnimation = true;
    // One is added to the number received: "79" is stored as 80, "-81" as -80, and "-1" as 0,
    // which flattens the layer.
    ScalePixels = static_cast<float>(*n + 1);
    gust::log("%d View Scale", *n);
}

}  // namespace ViewScale
