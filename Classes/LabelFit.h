#pragma once
// Shrink-to-fit for titles on fixed-size strips: a translation longer than the strip gets a
// smaller font instead of spilling over it.
#include "core/Types.h"

namespace gust {
class Label;
}

// If the label's rendered width exceeds the box width, its font size becomes the whole part of
// font size x box width / rendered width; otherwise it is left alone. The box height is unused.
void wrapText(gust::Label* label, const gust::Size& box);
