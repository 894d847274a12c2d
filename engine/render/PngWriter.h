#pragma once
// Writes 8-bit RGB or RGBA pictures as PNG files: Paeth-filtered rows compressed in one piece
// by libdeflate, in the plain chunk layout (IHDR, IDAT, IEND) every PNG reader accepts.
// Saving happens on a tap and writes full-window pictures, so this is several times faster
// than libpng's defaults for files only a few per cent larger (bench/bench_png.cpp).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gust::png {

// `rgba` holds `height` packed rows of `width` RGBA pixels. Without alpha the fourth byte of
// each pixel is dropped. An empty result means the picture could not be encoded (no pixels,
// or no memory).
std::vector<uint8_t> encodeRgba8(const uint8_t* rgba, int width, int height, bool withAlpha);

}  // namespace gust::png
