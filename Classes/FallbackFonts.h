#pragma once
// The fonts labels fall back to for characters their own font lacks. The game's label fonts are
// bold cartoon faces; the pack brings bold faces for Arabic, Devanagari and Chinese/Japanese/
// Korean so that signs and panel titles (20 to 30 points) read as well in every offered language.
#include <string>
#include <vector>

// The pack's bold fallback fonts that are present, in the order they are tried.
std::vector<std::string> packFallbackFonts();
// Labels fall back to the pack's bold faces first, then to the engine's default fallbacks.
void useBoldFallbackFonts();
