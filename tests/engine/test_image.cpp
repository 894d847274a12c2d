/*
 * Checks that pictures survive PNG encoding, decoding, saving and loading, and that the memory
 * behind them is reused correctly. The helpers make the input: patterned pictures, a bare header
 * built by hand, and files that libpng writes in formats or with row filters chosen by the test.
 * Those bytes go to Image::decodePng or to the faster png::decodeCommon, and the pixels are
 * compared with what went in. The PixelMemory tests work on state shared by the whole process, so
 * each empties it and sets its own limit before measuring.
 */
#include "TestDirs.h"
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <filesystem>
#include <thread>

#include "platform/FileUtils.h"
#include "render/Image.h"
#include "render/PngReader.h"

using namespace gust;

namespace {

Image sample(int w, int h) {
    // Each channel follows a different formula, so swapped rows, columns or channels show up in a
    // comparison. Values wrap at 8 bits: pixel (2, 3) is {74, 159, 66, 215}, while at x = 36 red
    // is 1332 mod 256 = 52. Alpha varies with x, which gives the tests partly transparent pixels.
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(
                x, y,
                {uint8_t(x * 37), uint8_t(y * 53), uint8_t(x * y * 11), uint8_t(255 - x * 20)});
    return img;
}

// Most significant byte first, as PNG stores its numbers: 13 becomes 0, 0, 0, 13.
void putU32(std::vector<uint8_t>& v, uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(uint8_t(x >> s));
}

// A PNG signature and a well-formed IHDR chunk claiming the given size, no image data.
std::vector<uint8_t> headerOnly(uint32_t w, uint32_t h) {
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> chunk{'I', 'H', 'D', 'R'};
    putU32(chunk, w);
    putU32(chunk, h);
    chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
    // The length field counts only the chunk's data, 4 + 4 + 5 = 13 bytes, and not the four
    // letters of its type.
    putU32(out, 13);
    out.insert(out.end(), chunk.begin(), chunk.end());
    // The checksum covers the type and the data, 17 bytes here, but not the length. It has to be
    // right, or a reader would reject the file for its checksum before looking at the claimed
    // size.
    putU32(out, uint32_t(crc32(0, chunk.data(), uInt(chunk.size()))));
    return out;
}

// A file of another colour type, depth or interlacing, written by libpng: two pixels per row
// given as samples of the file's own format.
struct ForeignPng {
    int colorType, depth, interlace;
    std::vector<uint8_t> samples;  // all rows, packed as the file stores them
    // The row size is worked out as the sample count divided by h, so h must not be zero and every
    // row must take the same number of bytes.
    int w, h;
};

// Owns libpng's two write structures and collects the file in memory. The members are initialised
// in order, so info can be made from png; if png could not be created, info stays null, and
// callers need to test only info.
struct LibpngWriter {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<uint8_t> bytes;
    ~LibpngWriter() { png_destroy_write_struct(&png, &info); }
    static void append(png_structp png, png_bytep data, png_size_t n) {
        // The pointer is the one given to png_set_write_fn, so the writer must stay at the same
        // address until writing ends.
        auto* self = static_cast<LibpngWriter*>(png_get_io_ptr(png));
        self->bytes.insert(self->bytes.end(), data, data + n);
    }
};

std::vector<uint8_t> writeForeign(const ForeignPng& f) {
    LibpngWriter w;
    // An empty result stands for failure; the tests assert that there are bytes before decoding
    // them.
    if (!w.info || setjmp(png_jmpbuf(w.png))) return {};
    png_structp png = w.png;
    png_infop info = w.info;
    png_set_write_fn(png, &w, LibpngWriter::append, nullptr);
    png_set_IHDR(png, info, f.w, f.h, f.depth, f.colorType, f.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (f.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[2] = {{10, 20, 30}, {200, 100, 50}};
        // There is one alpha value for two palette entries: entry 0 gets 128, and entry 1, having
        // none, is opaque.
        png_byte alpha[1] = {128};
        png_set_PLTE(png, info, palette, 2);
        png_set_tRNS(png, info, alpha, 1, nullptr);
    }
    // Marks the gray value 7 as transparent, so a pixel of 7 reads back with alpha 0 and one of 90
    // with alpha 255. The 4-bit gray case is left without a transparent value.
    if (f.colorType == PNG_COLOR_TYPE_GRAY && f.depth == 8) {
        png_color_16 transparent{};
        transparent.gray = 7;
        png_set_tRNS(png, info, nullptr, 0, &transparent);
    }
    png_write_info(png, info);
    std::vector<png_bytep> rows(f.h);
    // Works for packed samples as well: two 4-bit pixels share one byte, so that file's row is 1
    // byte, while the 2 by 2 RGBA file has 16 / 2 = 8.
    size_t rowBytes = f.samples.size() / f.h;
    for (int y = 0; y < f.h; ++y) rows[y] = const_cast<png_bytep>(&f.samples[rowBytes * y]);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    // The explicit move is needed because a member of a local object is not moved automatically on
    // return.
    return std::move(w.bytes);
}

// 8-bit RGB(A) written by libpng with one row filter (or all) and IDAT chunks of `chunkSize`.
std::vector<uint8_t> writeFiltered(const Image& img, bool alpha, int filters, size_t chunkSize) {
    LibpngWriter w;
    if (!w.info || setjmp(png_jmpbuf(w.png))) return {};
    png_set_write_fn(w.png, &w, LibpngWriter::append, nullptr);
    png_set_IHDR(w.png, w.info, img.width(), img.height(), 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(w.png, PNG_FILTER_TYPE_BASE, filters);
    // libpng writes an IDAT chunk each time this buffer fills, so a size of 64 splits the picture
    // data over many chunks.
    png_set_compression_buffer_size(w.png, chunkSize);
    png_write_info(w.png, w.info);
    // Image rows always have four bytes per pixel; for an RGB file this makes libpng skip the
    // fourth.
    if (!alpha) png_set_filler(w.png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < img.height(); ++y)
        png_write_row(w.png, reinterpret_cast<png_const_bytep>(img.row(y)));
    png_write_end(w.png, nullptr);
    return std::move(w.bytes);
}

}  // namespace

// The fast reader (libdeflate and our own unfiltering) on every row filter, RGB and RGBA, one
// and many IDAT chunks: the pixels come back exactly.
TEST(Image, FastReaderUndoesEveryRowFilter) {
    Image img = sample(37, 23);
    // An RGB file stores no alpha and reads back as 255, so the expected picture for those cases
    // is this copy with alpha forced to 255.
    Image opaque = img;
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x) {
            Color4B c = opaque.pixel(x, y);
            c.a = 255;
            opaque.setPixel(x, y, c);
        }
    // The last entry lets libpng choose a filter for each row, which mixes them within one file.
    const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB,   PNG_FILTER_UP,
                           PNG_FILTER_AVG,  PNG_FILTER_PAETH, PNG_ALL_FILTERS};
    for (bool alpha : {true, false})
        for (int f : filters)
            for (size_t chunk : {size_t(1) << 16, size_t(64)}) {
                SCOPED_TRACE(testing::Message()
                             << "alpha " << alpha << " filter " << f << " chunk " << chunk);
                auto bytes = writeFiltered(alpha ? img : opaque, alpha, f, chunk);
                ASSERT_FALSE(bytes.empty());
                auto fast = png::decodeCommon(bytes.data(), bytes.size());
                ASSERT_TRUE(fast);
                EXPECT_TRUE(*fast == (alpha ? img : opaque));
                // A flipped bit anywhere leaves the file to libpng, which reports it.
                bytes[bytes.size() / 2] ^= 0x10;
                EXPECT_FALSE(png::decodeCommon(bytes.data(), bytes.size()));
            }
}

TEST(Image, NewImageIsTransparentBlackAndBoundsAreSafe) {
    Image img(3, 2);
    EXPECT_EQ(img.pixel(2, 1), (Color4B{0, 0, 0, 0}));
    img.setPixel(5, 5, {1, 2, 3, 4});  // ignored
    // Reading outside the picture gives a default colour instead of touching memory, just as the
    // write above has no effect.
    EXPECT_EQ(img.pixel(-1, 0), (Color4B{}));
    EXPECT_TRUE(Image(0, 5).empty());
    // That would be 10,000,000,000 pixels, more than a 32-bit count can hold.
    EXPECT_TRUE(Image(100000, 100000).empty());  // refused, nothing allocated
}

TEST(Image, PngRoundTripKeepsEveryByteWithAlpha) {
    Image img = sample(13, 7);
    auto bytes = img.encodePng(true);
    std::string error;
    auto back = Image::decodePng(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(back) << error;
    // Exact equality also covers partly transparent pixels, so their colours must not be
    // multiplied by alpha on the way.
    EXPECT_EQ(*back, img);
}

TEST(Image, PngWithoutAlphaReadsBackOpaque) {
    Image img = sample(9, 4);
    auto bytes = img.encodePng(false);
    auto back = Image::decodePng(bytes.data(), bytes.size());
    ASSERT_TRUE(back);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) {
            Color4B want = img.pixel(x, y);
            // Dropping alpha leaves the colours as they were, without blending: {74, 159, 66, 215}
            // comes back as {74, 159, 66, 255}.
            want.a = 255;
            EXPECT_EQ(back->pixel(x, y), want) << x << "," << y;
        }
}

// Whatever the file holds comes out as 8-bit RGBA.
TEST(Image, OtherColourTypesReadAsRgba) {
    // The expected colours follow from the conversion to 8 bits. The 4-bit byte 0xF0 holds the
    // pixels 15 and 0, and 15 scales to 15 * 17 = 255. A 16-bit sample stored as 1, 0 is 256 and
    // comes out as 1. Gray is repeated in red, green and blue.
    struct Case {
        const char* name;
        ForeignPng file;
        Color4B first, last;  // pixel (0, 0) and the bottom-right pixel
    } cases[] = {
        {"gray with a transparent value",
         {PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, {7, 90, 91, 92}, 2, 2},
         {7, 7, 7, 0},
         {92, 92, 92, 255}},
        {"gray 4-bit",
         {PNG_COLOR_TYPE_GRAY, 4, PNG_INTERLACE_NONE, {0xF0}, 2, 1},
         {255, 255, 255, 255},
         {0, 0, 0, 255}},
        {"gray and alpha",
         {PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, {50, 60, 70, 80}, 2, 1},
         {50, 50, 50, 60},
         {70, 70, 70, 80}},
        {"palette with alpha",
         {PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, {0, 1}, 2, 1},
         {10, 20, 30, 128},
         {200, 100, 50, 255}},
        {"rgb 16-bit",
         {PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_NONE, {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}, 2, 1},
         {1, 2, 3, 255},
         {4, 5, 6, 255}},
        {"rgba interlaced",
         {PNG_COLOR_TYPE_RGBA,
          8,
          PNG_INTERLACE_ADAM7,
          {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
          2,
          2},
         {1, 2, 3, 4},
         {13, 14, 15, 16}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto bytes = writeForeign(c.file);
        ASSERT_FALSE(bytes.empty());
        std::string error;
        auto img = Image::decodePng(bytes.data(), bytes.size(), &error);
        ASSERT_TRUE(img) << error;
        EXPECT_EQ(img->pixel(0, 0), c.first);
        EXPECT_EQ(img->pixel(c.file.w - 1, c.file.h - 1), c.last);
    }
}

TEST(Image, BrokenFilesAreErrorsWithAMessage) {
    auto good = sample(20, 20).encodePng();
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<uint8_t> corrupt = good;
    // Damages every seventh byte between the ends of the file. The signature and header take the
    // first 33 bytes and the closing IEND chunk the last 12, so the file still looks like a PNG
    // from outside.
    for (size_t i = 60; i < corrupt.size() - 12; i += 7) corrupt[i] ^= 0x5A;
    std::vector<uint8_t> garbage{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // The last three cases have a correct header checksum and must fail for other reasons: 60000
    // by 60000 pixels would need 14.4 GB as RGBA, a width of zero is not a picture, and the 4 by 4
    // one has a reasonable size but no pixel data.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"truncated", truncated},
        {"corrupt", corrupt},
        {"not png", garbage},
        {"empty", {}},
        {"huge", headerOnly(60000, 60000)},
        {"zero width", headerOnly(0, 10)},
        {"header only", headerOnly(4, 4)},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Image::decodePng(c.bytes.data(), c.bytes.size(), &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(Image, SaveIsAtomicAndLoadReportsMissingFiles) {
    // The trailing slash is needed because file names are appended directly. The checks for
    // exactly one entry rely on the folder starting out empty.
    std::string dir = gust::test::scratchDir("image_io").string() + "/";
    Image img = sample(6, 6);
    std::string error;
    ASSERT_TRUE(img.savePng(dir + "a.png", true, &error)) << error;
    auto back = Image::loadPng(dir + "a.png", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, img);
    // Only the finished file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    // A second save replaces the file; a failed one leaves it as it was.
    Image other = sample(5, 9);
    ASSERT_TRUE(other.savePng(dir + "a.png", false, &error)) << error;
    // An empty picture cannot be saved. The checks that follow find the 5 by 9 picture still in
    // place, so the failed save did not touch the earlier file.
    EXPECT_FALSE(Image().savePng(dir + "a.png", true, &error));
    back = Image::loadPng(dir + "a.png", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 5);
    EXPECT_EQ(back->pixel(2, 3).r, other.pixel(2, 3).r);
    // The second save was made without alpha, so the pixel is opaque although the original has
    // alpha 215 there.
    EXPECT_EQ(back->pixel(2, 3).a, 255);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    // Saving does not create missing parent folders; it fails.
    EXPECT_FALSE(img.savePng(dir + "no/such/folder/b.png", true, &error));
    EXPECT_FALSE(Image::loadPng(dir + "missing.png", &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
}

TEST(Image, FlipVerticallySwapsRows) {
    Image img = sample(3, 3);
    Image f = img.flippedVertically();
    // With three rows, row 0 trades places with row 2 and row 1 stays.
    EXPECT_EQ(f.pixel(1, 0), img.pixel(1, 2));
    EXPECT_EQ(f.flippedVertically(), img);
}

// Large picture blocks are kept when freed and handed out again (PixelMemory.h).
TEST(PixelMemory, LargeBlocksComeBackCleanAndTheKeptOnesStayBounded) {
    // Blocks left by earlier tests would upset the exact byte counts below.
    PixelMemory::releaseKept();
    PixelMemory::setKeptLimit(size_t(64) << 20);
    const int side = 512;  // 1 MiB: kept
    const uint8_t* first = nullptr;
    {
        Image used(side, side);
        // Fills the block with non-zero bytes, so anything not cleared before its next use would
        // show in visibleBounds.
        used.fill({255, 255, 255, 255});
        // Kept only to compare addresses; the block goes back to PixelMemory when the scope ends,
        // so it must not be read through this pointer.
        first = used.data();
    }
    EXPECT_EQ(PixelMemory::keptBytes(), size_t(side) * side * 4);
    Image fresh(side, side);
    EXPECT_EQ(fresh.data(), first) << "the kept block is used again";
    // A block in use no longer counts as kept: the 1 MiB moved from the kept total to the new
    // picture.
    EXPECT_EQ(PixelMemory::keptBytes(), 0u);
    EXPECT_EQ(fresh.visibleBounds(), IntRect{}) << "a new picture is transparent black";

    // A copy is its own block with the same bytes.
    Image copy = sample(600, 500);
    Image again(copy);
    EXPECT_TRUE(again == copy);
    EXPECT_NE(again.data(), copy.data());
    // Assigns over a picture of another size, 600 by 500 replaced by 512 by 512, so the target
    // cannot simply reuse its old dimensions.
    again = fresh;
    EXPECT_TRUE(again == fresh);

    // Small pictures are not kept; the oldest kept blocks go first past the limit.
    const size_t kept = PixelMemory::keptBytes();
    { Image small(64, 64); }
    // 64 * 64 * 4 is 16 KiB, too small to be kept, so the total does not move.
    EXPECT_EQ(PixelMemory::keptBytes(), kept);
    PixelMemory::setKeptLimit(size_t(3) << 20);
    { Image a(side, side), b(side, side), c(side, side), d(side, side); }
    // Four blocks of 1 MiB were freed against a limit of 3 MiB, so one of them had to go, along
    // with anything kept from before.
    EXPECT_EQ(PixelMemory::keptBytes(), size_t(3) << 20);
    PixelMemory::setKeptLimit(size_t(1) << 20);
    // Lowering the limit takes effect at once, without waiting for the next block to be freed.
    EXPECT_EQ(PixelMemory::keptBytes(), size_t(1) << 20);
    { Image tooLarge(1024, 1024); }  // larger than the whole limit: freed at once
    // The 4 MiB block does not push out the 1 MiB one that was already kept.
    EXPECT_EQ(PixelMemory::keptBytes(), size_t(1) << 20);
    PixelMemory::releaseKept();
    EXPECT_EQ(PixelMemory::keptBytes(), 0u);
    // The limit outlives the test, so it is set back to the value used at the start.
    PixelMemory::setKeptLimit(size_t(64) << 20);
}

TEST(PixelMemory, PicturesMadeAndFreedOnSeveralThreads) {
    PixelMemory::releaseKept();
    PixelMemory::setKeptLimit(size_t(4) << 20);  // blocks kept and dropped all the time
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < 200; ++i) {
                // The widths cycle through 256, 320 and 384, shifted by thread, so the threads ask
                // for blocks of different sizes at the same time. Thread 1 in round 4 gets 256 +
                // 64 * (5 % 3) = 384.
                Image picture(256 + 64 * ((t + i) % 3), 256);
                picture.setPixel(1, 1, {1, 2, 3, 4});
                // A failed ASSERT only returns from this lambda: that worker stops and the others
                // carry on.
                ASSERT_EQ(picture.pixel(0, 0), (Color4B{0, 0, 0, 0}));
                Image copy(picture);
                ASSERT_EQ(copy.pixel(1, 1), (Color4B{1, 2, 3, 4}));
            }
        });
    for (auto& w : workers) w.join();
    // Read after all workers have joined, so the total is settled. Only the upper bound is
    // checked, because the exact amount depends on how the threads interleaved.
    EXPECT_LE(PixelMemory::keptBytes(), size_t(4) << 20);
    PixelMemory::releaseKept();
}
