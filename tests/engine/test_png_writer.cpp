#include "TestDirs.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/FileUtils.h"
#include "platform/Random.h"
#include "render/Image.h"
#include "render/PngFilter.h"

using namespace gust;

namespace {

// Left half noise (it hardly compresses, so big pictures span several IDAT chunks), right half
// smooth gradients with a run of fully transparent pixels, as a kite picture has.
Image testPicture(int w, int h, uint32_t seed) {
    Random rng;
    rng.seed(seed);
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t n = rng.next();
            Color4B c =
                x < w / 2 ? Color4B{uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)}
                          : Color4B{uint8_t(x), uint8_t(y * 3), uint8_t(x + y),
                                    uint8_t(x % 7 == 0 ? 0 : 255 - y)};
            img.setPixel(x, y, c);
        }
    return img;
}

// What an RGB file must hold: the picture with its alpha dropped.
std::vector<uint8_t> expectedBytes(const Image& img, bool withAlpha) {
    std::vector<uint8_t> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Color4B c = img.pixel(x, y);
            out.insert(out.end(), {c.r, c.g, c.b});
            if (withAlpha) out.push_back(c.a);
        }
    return out;
}

Image opaque(Image img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Color4B c = img.pixel(x, y);
            c.a = 255;
            img.setPixel(x, y, c);
        }
    return img;
}

std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t bigEndian(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

bool havePython() {
    return std::system("python3 -c 'import zlib, struct' >/dev/null 2>&1") == 0;
}

}  // namespace

// Rows with every byte value in every neighbour position, at lengths that leave each possible
// remainder after the sixteen-byte steps.
TEST(PngFilter, Sse2RowsMatchScalarRows) {
    Random rng;
    rng.seed(91);
    for (int bpp : {3, 4})
        for (size_t pixels : {1, 2, 3, 4, 5, 6, 7, 8, 11, 16, 17, 33, 100, 1024}) {
            size_t n = pixels * bpp;
            std::vector<uint8_t> row(n), prev(n), scalar(n), simd(n);
            for (int trial = 0; trial < 20; ++trial) {
                for (size_t i = 0; i < n; ++i) {
                    // Extremes as often as middles: the predictor's distances reach 510.
                    uint32_t r = rng.next();
                    row[i] = r % 3 == 0 ? uint8_t(r >> 8) : (r & 8 ? 255 : 0);
                    prev[i] = r % 5 == 0 ? uint8_t(r >> 16) : (r & 16 ? 255 : 0);
                }
                png::paethFilterRowScalar(row.data(), prev.data(), scalar.data(), n, bpp);
                png::paethFilterRowSse2(row.data(), prev.data(), simd.data(), n, bpp);
                ASSERT_EQ(scalar, simd) << "bpp " << bpp << ", " << pixels << " pixels";
            }
        }
}

// Every file is read back by libpng (our reader) and by an independent reader in Python that
// checks each chunk's CRC and undoes the row filters itself.
TEST(PngWriter, RgbAndRgbaFilesReadBackExactly) {
    const bool python = havePython();
    std::string dir = gust::test::scratchDir("png_writer").string() + "/";
    struct Size {
        int w, h;
    } sizes[] = {{1, 1}, {3, 7}, {1024, 768}};
    for (auto [w, h] : sizes)
        for (bool withAlpha : {true, false}) {
            std::string name =
                std::to_string(w) + "x" + std::to_string(h) + (withAlpha ? "-rgba" : "-rgb");
            SCOPED_TRACE(name);
            Image img = testPicture(w, h, uint32_t(w * 31 + h));
            auto bytes = img.encodePng(withAlpha);
            ASSERT_FALSE(bytes.empty());

            std::string error;
            auto back = Image::decodePng(bytes.data(), bytes.size(), &error);
            ASSERT_TRUE(back) << error;
            EXPECT_TRUE(*back == (withAlpha ? img : opaque(img)));

            if (!python) continue;
            std::string png = dir + name + ".png", raw = dir + name + ".raw";
            ASSERT_TRUE(FileUtils::writeFileAtomic(png, bytes.data(), bytes.size()));
            std::string cmd = "python3 '" TEST_DATA_DIR "/read_png.py' '" + png + "' '" + raw + "'";
            ASSERT_EQ(std::system(cmd.c_str()), 0);
            auto decoded = readAll(raw);
            ASSERT_GE(decoded.size(), 12u);
            EXPECT_EQ(bigEndian(&decoded[0]), uint32_t(w));
            EXPECT_EQ(bigEndian(&decoded[4]), uint32_t(h));
            EXPECT_EQ(bigEndian(&decoded[8]), withAlpha ? 4u : 3u);
            EXPECT_TRUE(std::vector<uint8_t>(decoded.begin() + 12, decoded.end()) ==
                        expectedBytes(img, withAlpha));
        }
    if (!python) GTEST_SKIP() << "python3 is needed for the independent read-back";
}

TEST(PngWriter, EmptyPicturesGiveNoFile) {
    EXPECT_TRUE(Image().encodePng().empty());
    EXPECT_TRUE(Image(0, 3).encodePng(false).empty());
}
