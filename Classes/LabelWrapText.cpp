/*
 * Fits a label by measuring it once and setting one smaller font size.
 */
#include "LabelWrapText.h"

#include <cmath>

#include "render/Label.h"

void wrapText(gust::Label* label, const gust::Size& box) {
    if (!label || box.width <= 0) return;
    const float width = label->getRenderedWidth();
    if (width <= box.width) return;
    // Size 20, text 160 wide, box 100: 12.5 becomes 12.
    const float size = std::floor(label->getFontSize() * box.width / width);
    label->setFontSize(std::max(size, 1.f));
}
