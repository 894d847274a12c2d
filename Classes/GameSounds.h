#pragma once
// The sound files and node tags that several screens share. A voice or effect that only one
// screen plays stays with that screen's tables.
namespace GameSound {
inline constexpr const char* Tap = "TAP BUTTON.mp3";
inline constexpr const char* Sparkle = "object tap sparkle.mp3";
inline constexpr const char* PhaseComplete = "particle 2.mp3";
inline constexpr const char* MenuMusic = "MAIN SCREEN.mp3";
}  // namespace GameSound

// Tags the screens give the nodes that tests and shared code look up.
namespace GameTag {
inline constexpr int NextButton = 123;
inline constexpr int Particles = 124;
inline constexpr int Hints = 125;
}  // namespace GameTag
