#pragma once
// Shrink-to-fit for a text label: when the text is wider than the box, the font size becomes
// the whole part of size x box width / text width, so that it fits. The box height is not
// used, and a text that fits is left alone.
#include "core/Types.h"

namespace gust {
class Label;
}

void wrapText(gust::Label* label, const gust::Size& box);
