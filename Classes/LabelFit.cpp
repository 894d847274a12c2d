/*
 * Shrinks a label's font in proportion to its overrun.
 */
#include "LabelFit.h"

#include <cmath>

#include "render/Label.h"

void wrapText(gust::Label* label, const gust::Size& box) {
    if (!label || box.width <= 0) return;
    float rendered = label->getRenderedWidth();
    if (rendered <= box.width) return;
    // Size 30 rendered 400 wide for a 300 box gives 22.5, so 22.
    float size = std::floor(label->getFontSize() * box.width / rendered);
    label->setFontSize(std::max(size, 1.0f));
}
