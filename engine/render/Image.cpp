#include "render/Image.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "platform/FileUtils.h"

namespace gust {

Image::Image(int width, int height) {
    if (!sizeIsSane(width, height)) return;
    width_ = width;
    height_ = height;
    pixels_.assign(size_t(width) * height * 4, 0);
}

bool Image::sizeIsSane(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxPixels;
}

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const uint8_t* p = pixels_.data() + (size_t(y) * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::setPixel(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = pixels_.data() + (size_t(y) * width_ + x) * 4;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::fill(Color4B c) {
    uint32_t v;
    std::memcpy(&v, &c, 4);
    auto* p = reinterpret_cast<uint32_t*>(pixels_.data());
    std::fill(p, p + size_t(width_) * height_, v);
}

Image Image::flippedVertically() const {
    Image out(width_, height_);
    for (int y = 0; y < height_; ++y) std::memcpy(out.row(y), row(height_ - 1 - y), stride());
    return out;
}

bool Image::isOpaque() const {
    for (size_t i = 3; i < pixels_.size(); i += 4)
        if (pixels_[i] != 255) return false;
    return true;
}

// --- reading ---------------------------------------------------------------------------------
namespace {

struct PngContext {
    const uint8_t* bytes = nullptr;
    size_t size = 0, offset = 0;
    char message[200] = "";
};

void onPngError(png_structp png, png_const_charp msg) {
    auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
    std::snprintf(ctx->message, sizeof ctx->message, "%s", msg);
    png_longjmp(png, 1);
}
void onPngWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
    if (count > ctx->size - ctx->offset) png_error(png, "file is truncated");
    std::memcpy(out, ctx->bytes + ctx->offset, count);
    ctx->offset += count;
}

struct ReadGuard {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadGuard() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// libpng reports errors by longjmp, so the two phases below hold no C++ objects of their own.
bool readHeader(png_structp png, png_infop info, png_uint_32* w, png_uint_32* h) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, Image::kMaxSide, Image::kMaxSide);
    png_read_info(png, info);
    *w = png_get_image_width(png, info);
    *h = png_get_image_height(png, info);
    // Every colour type and depth becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t(*w) * 4;
}

bool readRows(png_structp png, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    return true;
}

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

std::optional<Image> Image::decodePng(const uint8_t* bytes, size_t size, std::string* error) {
    if (!bytes || size < 8 || png_sig_cmp(bytes, 0, 8) != 0) {
        setError(error, "not a PNG file");
        return std::nullopt;
    }
    PngContext ctx;
    ctx.bytes = bytes;
    ctx.size = size;
    ReadGuard guard;
    guard.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, onPngError, onPngWarning);
    if (guard.png) guard.info = png_create_info_struct(guard.png);
    if (!guard.info) {
        setError(error, "out of memory");
        return std::nullopt;
    }
    png_set_read_fn(guard.png, &ctx, readFromMemory);
    png_uint_32 w = 0, h = 0;
    if (!readHeader(guard.png, guard.info, &w, &h)) {
        setError(error, ctx.message[0] ? ctx.message : "bad PNG header");
        return std::nullopt;
    }
    if (!sizeIsSane(w, h)) {
        setError(error, "picture too large: " + std::to_string(w) + " x " + std::to_string(h));
        return std::nullopt;
    }
    Image image{int(w), int(h)};
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = reinterpret_cast<png_bytep>(image.row(int(y)));
    if (!readRows(guard.png, rows.data())) {
        setError(error, ctx.message[0] ? ctx.message : "bad PNG data");
        return std::nullopt;
    }
    return image;
}

std::optional<Image> Image::loadPng(const std::string& path, std::string* error) {
    auto bytes = FileUtils::readFile(path);
    if (!bytes) {
        setError(error, "cannot read " + path);
        return std::nullopt;
    }
    std::string why;
    auto image = decodePng(bytes->data(), bytes->size(), &why);
    if (!image) setError(error, path + ": " + why);
    return image;
}

// --- writing ---------------------------------------------------------------------------------
namespace {

// Saving happens on a tap and writes full-window pictures, so speed matters more than the
// last few per cent of size. The Paeth filter on every row with zlib's run-length strategy at
// level 1 measured best of the cheap settings (bench/bench_png.cpp): about a quarter of
// libpng's default time, files a few per cent larger for flat art.
constexpr int kZlibLevel = 1;
constexpr int kRowFilter = PNG_FILTER_PAETH;

void writeToVector(png_structp png, png_bytep data, png_size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}
void flushNothing(png_structp) {}

struct WriteGuard {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteGuard() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

bool writeAll(png_structp png, png_infop info, int w, int h, bool alpha, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, w, h, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kZlibLevel);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kRowFilter);
    png_write_info(png, info);
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);  // drops the fourth byte
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> Image::encodePng(bool withAlpha) const {
    std::vector<uint8_t> out;
    if (empty()) return out;
    PngContext ctx;
    WriteGuard guard;
    guard.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &ctx, onPngError, onPngWarning);
    if (guard.png) guard.info = png_create_info_struct(guard.png);
    if (!guard.info) return out;
    out.reserve(size_t(width_) * height_ + 1024);
    png_set_write_fn(guard.png, &out, writeToVector, flushNothing);
    std::vector<png_bytep> rows(height_);
    for (int y = 0; y < height_; ++y)
        rows[y] = const_cast<png_bytep>(reinterpret_cast<const png_byte*>(row(y)));
    if (!writeAll(guard.png, guard.info, width_, height_, withAlpha, rows.data())) out.clear();
    return out;
}

bool Image::savePng(const std::string& path, bool withAlpha, std::string* error) const {
    if (empty()) {
        setError(error, "empty picture");
        return false;
    }
    std::vector<uint8_t> bytes = encodePng(withAlpha);
    if (bytes.empty()) {
        setError(error, "PNG encoding failed");
        return false;
    }
    if (!FileUtils::writeFileAtomic(path, bytes.data(), bytes.size())) {
        setError(error, "cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace gust
