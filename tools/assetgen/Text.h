#pragma once
// Text on pictures: HarfBuzz shapes a line, FreeType renders its glyphs into a coverage mask.
// The face is chosen from the script of the text so that every offered language draws.
#include <string>

#include "Canvas.h"

namespace assetgen {

struct TextStyle {
    double size = 40;     // pixel size before shrinking to fit
    double maxWidth = 0;  // 0: no limit; otherwise the size shrinks until the line fits
    RGBA color = rgb(255, 255, 255);
    int outline = 0;  // outline radius in pixels, 0 for none
    RGBA outlineColor = rgb(60, 40, 20);
    bool bold = true;
};

// Draws one or more lines ('\n' separated) centred on c.
void drawText(Canvas& cv, const std::string& utf8, P c, const TextStyle& st);

// The font file used for a piece of text (also copied into the pack as fallback fonts).
std::string fontFileFor(const std::string& utf8, bool bold);

}  // namespace assetgen
