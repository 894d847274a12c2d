#pragma once
// The fonts labels fall back to for characters their own font lacks. The game's label fonts are
// bold cartoon faces; the pack brings bold faces for Arabic, Devanagari and Chinese/Japanese/
// Korean so that signs and panel titles (20 to 30 points) read as well in every offered language.
// The CJK collection draws many Han characters in the shapes of one region: Chinese labels take
// its Simplified Chinese face, Japanese its Japanese face and Korean its Korean face.
#include <vector>

#include "render/FontCache.h"

// The name of the face of the pack's CJK collection for a language id ("Noto Sans CJK SC").
const char* cjkFaceName(int languageId);
// The pack's bold fallback fonts that are present, in the order they are tried, with the CJK
// face of the language. A collection without that face gives its first face.
std::vector<gust::FontSource> packFallbackFonts(int languageId);
// Labels fall back to the pack's bold faces first, then to the engine's default fallbacks.
// Called at launch and whenever the language changes.
void useBoldFallbackFonts(int languageId);
