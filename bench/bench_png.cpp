// Saving and loading a full-window picture: our PNG writer and reader against libpng at its
// default settings, in the same run. Two pictures: a busy scene and a clipped kite on a
// transparent background (what a kite save writes).
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "BenchScenes.h"
#include "render/Rasterizer.h"

using namespace gust;

namespace {

// Builds two pictures once, then times encoding and decoding them with gust's Image and with
// libpng. The libpng side works purely in memory: callbacks append to a byte vector when writing
// and advance a cursor through one when reading. The pictures and the encoded input are prepared
// before the timed loops, so only the codec work is measured. The encoders also report file size,
// because speed alone would hide a weaker compression.
constexpr int kW = 1024, kH = 768;

Image scenePicture() {
    Image img = bench::makeBackground(kW, kH);
    Rasterizer r(&img);
    Image disc = bench::makeSoftDisc(128, {230, 120, 40, 255});
    for (auto& p : bench::busyFramePlacements(kW, kH, 60, true)) {
        float a = degreesToRadians(p.rotationDeg), c = std::cos(a) * p.scale,
              s = std::sin(a) * p.scale;
        // The right-hand translation acts first: texel (64, 64), the middle of the 128-pixel disc,
        // moves to the origin, is rotated and scaled there, and lands on p.
        ImageDraw d{
            &disc,
            {0, 0, 128, 128},
            true,
            false,
            {255, 255, 255, 255},
            AffineTransform{c, s, -s, c, p.x, p.y} * AffineTransform::translation(-64, -64)};
        r.drawImage(d);
    }
    return img;
}

// Cuts the scene to a kite shape through alpha. The polygon first writes alpha 255 inside the
// kite; the scene is then multiplied by the alpha already there, so it shows where that is 255 and
// vanishes where it is 0. The polygon has to come first.
Image kitePicture() {
    Image img(kW, kH);
    Rasterizer r(&img);
    Image scene = scenePicture();
    Vec2 kite[4] = {{512, 120}, {700, 330}, {512, 660}, {324, 330}};
    r.setBlendFunc(BlendFunc::DISABLE);
    r.fillPolygon(kite, {255, 255, 255, 255});
    r.setBlendFunc({BlendFactor::DstAlpha, BlendFactor::Zero});
    r.drawImage({&scene, {0, 0, kW, kH}, false, true, {255, 255, 255, 255}, {}});
    return img;
}

// Both pictures are built on the first call and live until the program ends, so the returned
// reference stays valid. Callers fetch it before their timed loop to keep the drawing out of the
// result.
const Image& picture(int which) {
    static Image scene = scenePicture(), kite = kitePicture();
    return which == 0 ? scene : kite;
}

// --- the peer: libpng with nothing but the defaults ------------------------------------------
void toVector(png_structp png, png_bytep data, png_size_t n) {
    auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    v->insert(v->end(), data, data + n);
}
// Nothing is buffered, so there is nothing to flush. Passing null instead would make libpng use
// its own flush, which treats the io pointer as a FILE.
void noFlush(png_structp) {}

std::vector<uint8_t> libpngDefaultEncode(const Image& img) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here with a nonzero value; the structs are then freed
    // and an empty vector signals failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, toVector, noFlush);
    png_set_IHDR(png, info, img.width(), img.height(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < img.height(); ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(img.row(y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A read position in a borrowed byte vector, which must outlive the decoding.
struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};
void fromVector(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
}

bool libpngDecode(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& pixels) {
    Reader reader{&bytes};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, fromVector);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Four bytes per pixel matches the 8-bit RGBA that libpngDefaultEncode writes; no conversion
    // is requested for other formats. A 1024 x 768 picture takes 3,145,728 bytes.
    pixels.resize(size_t(w) * h * 4);
    for (png_uint_32 y = 0; y < h; ++y)
        png_read_row(png, pixels.data() + size_t(y) * w * 4, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

void BM_PngEncode_Ours(benchmark::State& state) {
    const Image& img = picture(int(state.range(0)));
    size_t size = 0;
    for (auto _ : state) size = img.encodePng(true).size();
    state.counters["bytes"] = double(size);
    // Below 1 means a smaller file than libpng's. The comparison encode runs once, after the
    // timing.
    state.counters["vs_default"] = double(size) / double(libpngDefaultEncode(img).size());
}
BENCHMARK(BM_PngEncode_Ours)->Arg(0)->Arg(1)->ArgName("kite")->Unit(benchmark::kMillisecond);

void BM_PngEncode_LibpngDefault(benchmark::State& state) {
    const Image& img = picture(int(state.range(0)));
    size_t size = 0;
    for (auto _ : state) size = libpngDefaultEncode(img).size();
    state.counters["bytes"] = double(size);
}
BENCHMARK(BM_PngEncode_LibpngDefault)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("kite")
    ->Unit(benchmark::kMillisecond);

// Both readers read the same file: the one libpng's defaults wrote.
void BM_PngDecode_Ours(benchmark::State& state) {
    auto bytes = libpngDefaultEncode(picture(int(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(Image::decodePng(bytes.data(), bytes.size()));
}
BENCHMARK(BM_PngDecode_Ours)->Arg(0)->Arg(1)->ArgName("kite")->Unit(benchmark::kMillisecond);

void BM_PngDecode_Libpng(benchmark::State& state) {
    auto bytes = libpngDefaultEncode(picture(int(state.range(0))));
    // Kept outside the loop so that later iterations reuse the storage instead of allocating it
    // again.
    std::vector<uint8_t> pixels;
    for (auto _ : state) benchmark::DoNotOptimize(libpngDecode(bytes, pixels));
}
BENCHMARK(BM_PngDecode_Libpng)->Arg(0)->Arg(1)->ArgName("kite")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
