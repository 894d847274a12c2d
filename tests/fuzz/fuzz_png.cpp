// PNG bytes of any kind: an error, or a sane picture that encodes and decodes to itself.
#include <cstdlib>

#include "render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = gust::Image::decodePng(data, size);
    if (!image) return 0;
    if (!gust::Image::sizeIsSane(image->width(), image->height())) std::abort();
    std::vector<uint8_t> again = image->encodePng();
    auto back = gust::Image::decodePng(again.data(), again.size());
    if (!back || !(*back == *image)) std::abort();
    return 0;
}
