#pragma once
// Vertical view scaling: the Java part may squeeze the running screen to make room for a
// banner. It sends a number n; ScalePixels becomes n + 1 percent, positive keeping the top
// edge in place, negative the bottom edge. The running scene animates to the new scale in the
// next frame (0.5 s); a scene that starts later takes it at once.
//
// Every scaled scene has two members that call this one implementation with its variant
// (GameScreen provides them from the screen's start-up values), and at the end of its
// initialisation schedules ScaleMyView() every frame (for instance with
// ViewScale::scheduleEveryFrame) and calls ScaleMyView_Init().
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Node.h"

namespace ViewScale {

enum class Variant {
    Standard,
    Logging,  // logs its steps and starts three points larger when the bottom edge is fixed
};

// Takes the last scale at once (anchor and vertical scale) and clears the pending request.
void init(gust::Node* layer, Variant variant);
// When a new scale is pending: starts the 0.5 s scale action and clears the request.
void step(gust::Node* layer, Variant variant);
// Schedules `perFrame` on `layer` every frame under the key "ScaleMyView".
void scheduleEveryFrame(gust::Node* layer, std::function<void()> perFrame);

// Reads the number the Java part sends: optional white space and sign, then decimal digits up
// to the first other character. Nothing when the text does not start with a number or the
// number does not fit an int.
std::optional<int> parseScaleNumber(std::string_view text);

// The native callback's body: records the new scale for the scenes. A text that is not a number
// is logged and ignored, so the screens keep the last good scale.
void receive(const std::string& text);

}  // namespace ViewScale
