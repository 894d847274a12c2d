/*
 * Fits a picture into a small checkerboard tile, then lays such tiles out in a grid with a name
 * and a pixel size under each and saves the sheet as one PNG. The caller makes the tiles first;
 * they are matched to the pictures by index, so both lists need the same order.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>

#include "PngWriter.h"
#include "Text.h"

namespace assetgen {
namespace {
constexpr int kCellW = 130, kCellH = 118, kThumbW = 120, kThumbH = 90, kCols = 20;
}

Canvas thumbnail(const Canvas& pic) {
    // The smaller ratio fits both sides, and the cap at 1 keeps small pictures from being
    // enlarged: 480 x 320 gives min(0.25, 0.28) = 0.25, so 120 x 80 with 5 pixels free above and
    // below.
    double s = std::min(double(kThumbW) / pic.width(), double(kThumbH) / pic.height());
    s = std::min(s, 1.0);
    Canvas out(kThumbW, kThumbH);
    out.fillAll(Paint(PaintFn([](double x, double y) {
        return (int(x / 8) + int(y / 8)) % 2 ? rgb(205, 205, 205) : rgb(240, 240, 240);
    })));
    out.draw(pic, (kThumbW - pic.width() * s) / 2, (kThumbH - pic.height() * s) / 2, s);
    return out;
}

bool writeContactSheet(const std::string& path, const std::vector<Picture>& pics,
                       const std::vector<Canvas>& thumbs) {
    // Rounds up, so 21 pictures take 2 rows.
    int rows = int((pics.size() + kCols - 1) / kCols);
    Canvas sheet(kCols * kCellW, rows * kCellH);
    sheet.fillAll(rgb(255, 255, 255));
    for (size_t i = 0; i < pics.size(); ++i) {
        int cx = int(i % kCols) * kCellW, cy = int(i / kCols) * kCellH;
        sheet.draw(thumbs[i], cx + 5, cy + 3, 1);
        std::string name = pics[i].name;
        if (name.size() > 4) name.resize(name.size() - 4);
        TextStyle st;
        st.size = 11;
        st.maxWidth = kCellW - 4;
        st.color = rgb(30, 30, 30);
        st.bold = false;
        drawText(sheet, name, {cx + kCellW / 2.0, cy + 101.0}, st);
        st.size = 9;
        st.color = rgb(110, 110, 110);
        drawText(sheet, std::to_string(pics[i].w) + "x" + std::to_string(pics[i].h),
                 {cx + kCellW / 2.0, cy + 112.0}, st);
    }
    return writePng(path, sheet.width(), sheet.height(), sheet.toRgba8());
}

}  // namespace assetgen
