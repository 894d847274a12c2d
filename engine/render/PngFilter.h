#pragma once
// The Paeth row filter of PNG encoding: each byte minus the predictor chosen from its left,
// upper and upper-left neighbours. On full-window pictures it gives the smallest files of the
// five filters for the cost of one pass, and unlike decoding it has no serial dependency, so it
// runs sixteen bytes at a time. The SSE2 version writes the same bytes as the scalar one;
// tests/engine/test_png_writer.cpp checks that.
#include <cstddef>
#include <cstdint>

namespace gust::png {

// `out` receives `count` filtered bytes (without the filter-type byte). `prev` is the unfiltered
// row above (all zeros for the first row); `bytesPerPixel` is 3 or 4.
using FilterRowFn = void (*)(const uint8_t* row, const uint8_t* prev, uint8_t* out, size_t count,
                             int bytesPerPixel);

void paethFilterRowScalar(const uint8_t* row, const uint8_t* prev, uint8_t* out, size_t count,
                          int bytesPerPixel);
// The scalar version where SSE2 is not available.
void paethFilterRowSse2(const uint8_t* row, const uint8_t* prev, uint8_t* out, size_t count,
                        int bytesPerPixel);
// The fastest version on this machine.
FilterRowFn paethFilterRow();

}  // namespace gust::png
