#include "TestDirs.h"
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>

#include "platform/FileUtils.h"
#include "render/Image.h"

using namespace gust;

namespace {

Image sample(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(
                x, y,
                {uint8_t(x * 37), uint8_t(y * 53), uint8_t(x * y * 11), uint8_t(255 - x * 20)});
    return img;
}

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
    putU32(out, 13);
    out.insert(out.end(), chunk.begin(), chunk.end());
    putU32(out, uint32_t(crc32(0, chunk.data(), uInt(chunk.size()))));
    return out;
}

}  // namespace

TEST(Image, NewImageIsTransparentBlackAndBoundsAreSafe) {
    Image img(3, 2);
    EXPECT_EQ(img.pixel(2, 1), (Color4B{0, 0, 0, 0}));
    img.setPixel(5, 5, {1, 2, 3, 4});  // ignored
    EXPECT_EQ(img.pixel(-1, 0), (Color4B{}));
    EXPECT_TRUE(Image(0, 5).empty());
    EXPECT_TRUE(Image(100000, 100000).empty());  // refused, nothing allocated
}

TEST(Image, PngRoundTripKeepsEveryByteWithAlpha) {
    Image img = sample(13, 7);
    auto bytes = img.encodePng(true);
    std::string error;
    auto back = Image::decodePng(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(back) << error;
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
            want.a = 255;
            EXPECT_EQ(back->pixel(x, y), want) << x << "," << y;
        }
}

TEST(Image, BrokenFilesAreErrorsWithAMessage) {
    auto good = sample(20, 20).encodePng();
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    std::vector<uint8_t> corrupt = good;
    for (size_t i = 60; i < corrupt.size() - 12; i += 7) corrupt[i] ^= 0x5A;
    std::vector<uint8_t> garbage{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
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
    std::string dir = gust::test::scratchDir("image_io").string() + "/";
    Image img = sample(6, 6);
    std::string error;
    ASSERT_TRUE(img.savePng(dir + "a.png", true, &error)) << error;
    auto back = Image::loadPng(dir + "a.png", &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(*back, img);
    // Only the finished file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    EXPECT_FALSE(img.savePng(dir + "no/such/folder/b.png", true, &error));
    EXPECT_FALSE(Image::loadPng(dir + "missing.png", &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos);
}

TEST(Image, FlipVerticallySwapsRows) {
    Image img = sample(3, 3);
    Image f = img.flippedVertically();
    EXPECT_EQ(f.pixel(1, 0), img.pixel(1, 2));
    EXPECT_EQ(f.flippedVertically(), img);
}
