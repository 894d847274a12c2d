/*
 * Allocates pictures, scans their alpha and moves them to and from PNG. Constructors and copies
 * take their storage through uninitialized(), which leaves a picture with zero sides when the size
 * is refused. Decoding checks the signature, tries png::decodeCommon, then falls back to libpng in
 * two phases, header and rows, with the size check between them so that no pixel memory is taken
 * for a refused size. A libpng error leaves its text in the PngContext and jumps back into the
 * phase that was running, which returns false.
 */
#include "render/Image.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "platform/FileUtils.h"
#include "render/PngReader.h"
#include "render/PngWriter.h"

namespace gust {

// The zeroing has to be explicit because the pixel allocator leaves new bytes as they come. A
// refused size leaves no bytes, and memset is then skipped.
Image::Image(int width, int height) : Image(uninitialized(width, height)) {
    if (!pixels_.empty()) std::memset(pixels_.data(), 0, pixels_.size());
}

Image::Image(const Image& other) : Image(uninitialized(other.width_, other.height_)) {
    if (!pixels_.empty()) std::memcpy(pixels_.data(), other.pixels_.data(), pixels_.size());
}

Image& Image::operator=(const Image& other) {
    // The copy is built in full before it is moved in, so if its allocation throws, this picture
    // keeps its old pixels.
    if (this != &other) *this = Image(other);
    return *this;
}

Image Image::uninitialized(int width, int height) {
    Image image;
    if (!sizeIsSane(width, height)) return image;
    image.width_ = width;
    image.height_ = height;
    // Widening before the multiplication keeps it out of int arithmetic. At the pixel limit of
    // 2^26 this is 2^28 bytes.
    image.pixels_.resize(size_t(width) * height * 4);
    return image;
}

// The 64-bit parameters let callers pass unchecked sizes, and the sides are tested first so that
// the product cannot overflow. Both limits matter: 16384 x 16384 passes on its sides but has 2^28
// pixels and is refused, while 8192 x 8192 is exactly 2^26 and passes.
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
    // Copying the colour's bytes as they lie in memory gives the same pixel layout on either byte
    // order.
    std::memcpy(&v, &c, 4);
    auto* p = reinterpret_cast<uint32_t*>(pixels_.data());
    std::fill(p, p + size_t(width_) * height_, v);
}

Image Image::flippedVertically() const {
    Image out = uninitialized(width_, height_);
    for (int y = 0; y < height_; ++y) std::memcpy(out.row(y), row(height_ - 1 - y), stride());
    return out;
}

// Looks at every fourth byte from offset 3, the alphas. An empty picture has none and counts as
// opaque.
bool Image::isOpaque() const {
    for (size_t i = 3; i < pixels_.size(); i += 4)
        if (pixels_[i] != 255) return false;
    return true;
}

IntRect Image::visibleBounds() const {
    int x0 = width_, x1 = 0, y0 = height_, y1 = 0;
    for (int y = 0; y < height_; ++y) {
        const uint8_t* line = data() + stride() * size_t(y);
        int left = 0, right = width_;
        while (left < width_ && line[size_t(left) * 4 + 3] == 0) ++left;
        // A fully transparent row must be skipped here: the scan from the right has no bound of
        // its own and stops only because a visible pixel exists.
        if (left == width_) continue;
        while (line[size_t(right - 1) * 4 + 3] == 0) --right;
        x0 = std::min(x0, left);
        x1 = std::max(x1, right);
        y0 = std::min(y0, y);
        // Rows come in rising order, so the last visible one sets the exclusive bottom edge.
        y1 = y + 1;
    }
    // With no visible pixel x0 is still the width and x1 still 0, which gives the empty rectangle.
    return x0 < x1 ? IntRect{x0, y0, x1 - x0, y1 - y0} : IntRect{};
}

namespace {

// The largest rectangle under the histogram `heights` (block rows of opaque blocks standing on
// the current row), as columns [x0, x1) and its height.
struct Bar {
    int x0 = 0, x1 = 0, height = 0;
    long area() const { return long(x1 - x0) * height; }
};
// Each column waits on the stack until a height no greater than its own ends its bar; the bar then
// runs from just after the column below it on the stack up to i. For heights 2, 3, 1 the third
// column closes {1, 2, 3} with area 3 and {0, 2, 2} with area 4, and the end closes {0, 3, 1} with
// area 3, so {0, 2, 2} wins.
Bar largestUnder(const std::vector<int>& heights) {
    Bar best;
    std::vector<int> stack;  // columns of rising heights
    const int n = int(heights.size());
    for (int i = 0; i <= n; ++i) {
        // The extra step past the last column has height 0, which closes every bar still waiting.
        const int h = i < n ? heights[size_t(i)] : 0;
        // Equal heights are popped too. The later column then reaches back over the earlier one,
        // so the full width is still measured.
        while (!stack.empty() && heights[size_t(stack.back())] >= h) {
            const int top = heights[size_t(stack.back())];
            stack.pop_back();
            const int from = stack.empty() ? 0 : stack.back() + 1;
            Bar bar{from, i, top};
            if (bar.area() > best.area()) best = bar;
        }
        stack.push_back(i);
    }
    return best;
}

}  // namespace

// Reduces the picture to blocks that are opaque or not, then asks for each block row which
// rectangle of opaque blocks standing on it is largest. Opaque areas that do not fill whole blocks
// are missed, so the result may be smaller than the true largest.
IntRect Image::opaqueInterior() const {
    if (empty()) return {};
    if (isOpaque()) return {0, 0, width_, height_};
    constexpr int kBlock = 16;
    const int columns = (width_ + kBlock - 1) / kBlock, rows = (height_ + kBlock - 1) / kBlock;
    std::vector<int> heights(static_cast<size_t>(columns), 0);
    std::vector<uint8_t> opaque(static_cast<size_t>(columns));
    IntRect best;
    for (int by = 0; by < rows; ++by) {
        std::fill(opaque.begin(), opaque.end(), uint8_t{1});
        const int y1 = std::min(height_, (by + 1) * kBlock);
        for (int y = by * kBlock; y < y1; ++y) {
            const uint8_t* line = data() + stride() * size_t(y);
            for (int bx = 0; bx < columns; ++bx) {
                if (!opaque[size_t(bx)]) continue;
                const int x1 = std::min(width_, (bx + 1) * kBlock);
                uint8_t all = 255;
                // The AND stays 255 only if every alpha in this line of the block is 255.
                for (int x = bx * kBlock; x < x1; ++x) all &= line[size_t(x) * 4 + 3];
                opaque[size_t(bx)] = all == 255;
            }
        }
        // Counts the unbroken opaque blocks ending at this row; one block that is not opaque
        // restarts its column at 0.
        for (int bx = 0; bx < columns; ++bx)
            heights[size_t(bx)] = opaque[size_t(bx)] ? heights[size_t(bx)] + 1 : 0;
        Bar bar = largestUnder(heights);
        // Blocks on the right and bottom edges may be partial, so the result is clipped. In a
        // picture 40 wide, block columns 1 to 2 give x 16 and width 32, cut to 24.
        IntRect r = IntRect{bar.x0 * kBlock, (by + 1 - bar.height) * kBlock,
                            (bar.x1 - bar.x0) * kBlock, bar.height * kBlock}
                        .intersect({0, 0, width_, height_});
        if (long(r.width) * r.height > long(best.width) * best.height) best = r;
    }
    return best;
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
    // The handler must not return to libpng, so the message is saved first and control jumps to
    // the latest setjmp.
    png_longjmp(png, 1);
}
void onPngWarning(png_structp, png_const_charp) {}

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
    // Since offset stays within size, the subtraction cannot wrap, whereas offset + count could.
    // png_error does not return, so the copy below is not reached.
    if (count > ctx->size - ctx->offset) png_error(png, "file is truncated");
    std::memcpy(out, ctx->bytes + ctx->offset, count);
    ctx->offset += count;
}

// Frees the libpng structs on every way out of decodePng, including when only the first was
// created.
struct ReadGuard {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadGuard() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// libpng reports errors by longjmp, so the two phases below hold no C++ objects of their own.
bool readHeader(png_structp png, png_infop info, png_uint_32* w, png_uint_32* h) {
    if (setjmp(png_jmpbuf(png))) return false;
    // This limits each side only; the pixel count is checked by decodePng once the header is read.
    png_set_user_limits(png, Image::kMaxSide, Image::kMaxSide);
    png_read_info(png, info);
    *w = png_get_image_width(png, info);
    *h = png_get_image_height(png, info);
    // Every colour type and depth becomes 8-bit RGBA. Only the steps a file needs are asked
    // for, so 8-bit RGBA files (what we write) are read with no per-row transform at all.
    const int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE || depth < 8 || png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (depth == 16) png_set_strip_16(png);
    if (!(type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
    if (!(type & PNG_COLOR_MASK_ALPHA)) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Rows are written straight into the picture, so any other row size would run past a row or
    // leave part of it unfilled.
    return png_get_rowbytes(png, info) == size_t(*w) * 4;
}

bool readRows(png_structp png, png_bytep* rows) {
    // A new jump target is needed because the one set in readHeader died when that function
    // returned.
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    // Reading on to the end means that damage after the pixel data can also fail the picture.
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
    // An empty result here is not yet an error: libpng gets the same bytes and decides.
    if (auto image = png::decodeCommon(bytes, size)) return image;
    PngContext ctx;
    // The context serves both the error handler and the reader, and is declared before the guard
    // so that it outlives the libpng structs.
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
    // libpng decodes directly into the picture through these pointers, with no second buffer.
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
std::vector<uint8_t> Image::encodePng(bool withAlpha) const {
    if (empty()) return {};
    return png::encodeRgba8(data(), width_, height_, withAlpha);
}

bool Image::savePng(const std::string& path, bool withAlpha, std::string* error) const {
    // Reported separately because encodePng also returns no bytes for an empty picture, which
    // would look like an encoding failure below.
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
