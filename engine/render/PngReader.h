#pragma once
// The fast way in for the PNG files pictures usually are: 8-bit RGBA or RGB, not interlaced,
// without a transparency chunk. Inflating is libdeflate's, the row filters are undone here
// (SSE2 for RGBA). Anything else, and any file that does not check out (a bad CRC, a short or
// overlong image stream), is left to libpng, which reads every kind and reports the errors.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "render/Image.h"

namespace gust::png {

// The picture, or nothing when libpng should read the file instead.
std::optional<Image> decodeCommon(const uint8_t* bytes, size_t size);

// Undoes one row's filter in place of `out`: `filtered` is the row without its type byte,
// `prev` the unfiltered row above (null for the first row).
void unfilterRow(int type, const uint8_t* filtered, const uint8_t* prev, uint8_t* out, size_t count,
                 int bytesPerPixel);

}  // namespace gust::png
