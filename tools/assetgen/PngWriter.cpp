/*
 * Encodes RGBA pixels as a PNG in memory, then replaces the file on disk only if its bytes differ.
 * writePng gathers libpng's output through appendBytes and hands it to writeFile, which also takes
 * text. Failures come back as false.
 */
#include "PngWriter.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace assetgen {
namespace {
void appendBytes(png_structp png, png_bytep data, png_size_t len) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + len);
}
void noFlush(png_structp) {}
}  // namespace

bool writeFile(const std::string& path, const void* data, size_t size) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    // Sizes are compared first, so the old content is read only when it could match; an identical
    // file stays untouched and counts as success.
    if (fs::exists(path, ec) && fs::file_size(path, ec) == size) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> old((std::istreambuf_iterator<char>(in)), {});
        if (old.size() == size && std::memcmp(old.data(), data, size) == 0) return true;
    }
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(static_cast<const char*>(data), std::streamsize(size));
        if (!out) return false;
    }
    // The block above has closed the stream, flushing its buffer before the rename.
    fs::rename(tmp, path, ec);
    return !ec;
}
bool writeFile(const std::string& path, const std::string& text) {
    return writeFile(path, text.data(), text.size());
}

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp, so a failure in the png calls below lands here and frees
    // both structs.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &bytes, appendBytes, noFlush);
    png_set_compression_level(png, 9);  // smaller downloads for the web page, same pixels
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed at 4 bytes a pixel: with w = 100, row 2 starts at byte 800. The caller must
    // supply at least w * h * 4 bytes.
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + size_t(y) * w * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return writeFile(path, bytes.data(), bytes.size());
}

}  // namespace assetgen
