// Damaged and hostile input for every loader: a good file is corrupted a few thousand ways
// (bits flipped, bytes changed, cut short, chunks repeated or dropped, odd numbers and tokens
// spliced in) and each result must come back as an error or as something harmless to use.
// Touch sequences and label text get the same treatment. Seeded, so every run sees the same
// cases; a failure names the case so it can be replayed alone.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "FxFixture.h"
#include "Script.h"
#include "TestDirs.h"
#include "core/Transition.h"
#include "core/TouchDispatcher.h"
#include "data/PropertyList.h"
#include "fx/ParticleFile.h"
#include "fx/ParticleSystem.h"
#include "platform/FileUtils.h"
#include "platform/SettingsStore.h"
#include "render/FontCache.h"
#include "render/Image.h"
#include "render/Label.h"
#include "render/Texture.h"
#include "render/TextureCache.h"
#include "skeleton/SkeletonAnimation.h"
#include "skeleton/SkeletonAtlas.h"
#include "skeleton/SkeletonJson.h"

namespace fs = std::filesystem;
using namespace gust;

namespace {

// Numbers that sit at the edges of what the loaders convert: past float, past int, denormal,
// not a number at all.
const std::vector<std::string> kOddNumbers = {
    "0",          "-0",         "-1",
    "1e39",       "-1e39",      "1e300",
    "-1e300",     "1e-45",      "1e-300",
    "3.4e38",     "2147483648", "-2147483649",
    "4294967296", "1e7",        "100000000",
    "0.0000001",  "nan",        "inf",
    "-inf",       "1e999",      "99999999999999999999999999",
    "0x10",       "1.",
};

// Turns a good input into a damaged one: one to four edits picked at random.
class Corruptor {
public:
    // An empty token list limits the edits to the six that work on raw bytes, which is what the
    // PNG test wants. The text formats pass their own tokens, which also turns on token splicing
    // and number replacement.
    Corruptor(uint32_t seed, std::vector<std::string> tokens)
        : rng_(seed), tokens_(std::move(tokens)) {}

    // The input is taken by value, so the caller's good copy stays whole and damage does not build
    // up from case to case. Within one case it does: a later edit works on what the earlier ones
    // left, even if that is empty. The result can also equal the input, for example when the same
    // bit is flipped twice, so callers must accept a success as well as an error.
    std::string operator()(std::string s) {
        for (int k = pick(1, 4); k > 0; --k) editOnce(s);
        return s;
    }
    // Both ends are included. Tests draw from here too, and such a draw moves the stream on, so
    // adding or removing one changes all later cases of that test. The standard does not fix how
    // the distribution maps random bits to numbers, so the cases repeat with one standard library
    // but may differ with another.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    std::mt19937& rng() { return rng_; }

private:
    // An index into n items, or 0 when there are none. Callers that need a place to insert pass n
    // + 1, so the end of the text can be chosen: for n = 3 that gives 0 to 3. The cast means n has
    // to fit an int.
    size_t at(size_t n) { return n == 0 ? 0 : size_t(pick(0, int(n) - 1)); }

    // Cases 6 and 7 are in the draw only when there are tokens, so tokens_ is not indexed while
    // empty. The tests of n guard edits that need a byte to work on. Cutting and inserting need no
    // guard, because at(1) is 0 and that is a valid length and position in an empty string.
    void editOnce(std::string& s) {
        const size_t n = s.size();
        switch (pick(0, tokens_.empty() ? 5 : 7)) {
            case 0:
                if (n) s[at(n)] ^= char(1 << pick(0, 7));
                break;
            case 1:
                if (n) s[at(n)] = char(pick(0, 255));
                break;
            case 2:
                // The new length is between 0 and n, so a cut can empty the text or leave it as it
                // was.
                s.resize(at(n + 1));
                break;
            case 3: {
                std::string junk(size_t(pick(1, 8)), '\0');
                for (char& c : junk) c = char(pick(0, 255));
                s.insert(at(n + 1), junk);
                break;
            }
            case 4:
                // substr makes its own copy before insert moves the bytes, so a string can take in
                // a piece of itself. It also stops at the end of the text, so the copy may be
                // shorter than the length drawn.
                if (n) s.insert(at(n + 1), s.substr(at(n), size_t(pick(1, 64))));
                break;
            case 5:
                if (n) s.erase(at(n), size_t(pick(1, 32)));
                break;
            case 6:
                s.insert(at(n + 1), tokens_[at(tokens_.size())]);
                break;
            default:
                replaceNumber(s);
                break;
        }
    }

    // One number of the text (sign, point and exponent included) becomes an odd one.
    void replaceNumber(std::string& s) {
        // An index past the end answers false, so callers may look ahead without checking. The
        // cast is needed because isdigit is undefined for the negative values that bytes from 0x80
        // up have where char is signed.
        auto digit = [&](size_t i) { return i < s.size() && std::isdigit((unsigned char)s[i]); };
        std::vector<size_t> starts;
        // A number starts at a digit with neither a digit nor a point before it. In "-0.25e2" the
        // 0 is a start and so is the 2 after the e, while the 2 and the 5 after the point are not.
        // So either the whole number or just its exponent can be replaced.
        for (size_t i = 0; i < s.size(); ++i)
            if (digit(i) && (i == 0 || (!digit(i - 1) && s[i - 1] != '.'))) starts.push_back(i);
        if (starts.empty()) return;
        size_t a = starts[at(starts.size())];
        if (a > 0 && s[a - 1] == '-') --a;
        // Taking "-0.25e2" from its 0, a steps back to the minus and b runs to the end, so all
        // seven characters go. Signs count as part of a number, so starting at the 2024 of
        // "2024-03-01T12" takes the whole date up to the T. The text may end up longer or shorter
        // than before.
        size_t b = a + 1;
        while (b < s.size() && (digit(b) || std::strchr(".eE+-", s[b]))) ++b;
        s.replace(a, b - a, kOddNumbers[at(kOddNumbers.size())]);
    }

    // One stream serves a whole test, so case i depends on the draws of the cases before it. To
    // get case i again, the loop has to make the same draws up to that point.
    std::mt19937 rng_;
    std::vector<std::string> tokens_;
};

std::string bytesToString(const std::vector<uint8_t>& v) {
    return {v.begin(), v.end()};
}

// --- PNG ------------------------------------------------------------------------------------

// Recomputes every chunk's CRC, so that damage reaches the chunk readers instead of stopping at
// the checksum.
void fixPngCrcs(std::string& png) {
    // Reads four bytes, highest first, as PNG stores its numbers. The step through uint8_t keeps
    // bytes from 0x80 up from being sign-extended and spilling ones into the higher bytes. The
    // caller must make sure that at + 3 is inside the string.
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
               uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
    };
    // The walk starts after the 8-byte signature. A chunk takes 12 bytes besides its data: 4 of
    // length, 4 of type and 4 of CRC. The loop condition guarantees those 12 are there, so be32
    // stays in bounds, and a file cut shorter than 20 bytes is left as it is.
    for (size_t at = 8; at + 12 <= png.size();) {
        uint32_t len = be32(at);
        // The subtraction cannot wrap, thanks to the loop condition. A chunk that claims more data
        // than remains ends the walk, so it and what follows keep their old bytes, and the reader
        // meets the false length itself.
        if (len > png.size() - at - 12) return;
        // The CRC covers the type and the data but not the length, hence the start at at + 4 and
        // the count of len + 4. It is stored highest byte first, right after the data.
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), len + 4);
        for (int k = 0; k < 4; ++k) png[at + 8 + len + size_t(k)] = char(crc >> (24 - 8 * k));
        at += 12 + len;
    }
}

// Small pictures in the formats a PNG can hold besides our own 8-bit RGBA: grey, grey with
// alpha, palette, 16-bit.
std::string pngInFormat(uint32_t format, int w, int h) {
    // The struct must start zeroed and carry its version before libpng's simplified calls will
    // accept it. PNG_IMAGE_SIZE below reads width, height and format, so those have to be set
    // before the pixel buffer is sized.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = format;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A pattern that wraps at 256, so neighbouring bytes differ: i = 6 gives 233 and i = 7 gives
    // 270 - 256 = 14.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37 + 11);
    std::vector<uint8_t> colormap(256 * 4, 0x80);
    png_alloc_size_t size = 0;
    const void* cmap = (format & PNG_FORMAT_FLAG_COLORMAP) ? colormap.data() : nullptr;
    if (format & PNG_FORMAT_FLAG_COLORMAP) {
        // The picture declares 16 colours, and the remainder keeps every pixel an index from 0 to
        // 15, since an index past the declared colours would be invalid. The colormap buffer is
        // larger than 16 entries need.
        image.colormap_entries = 16;
        for (auto& p : pixels) p %= 16;
    }
    // Called twice on purpose. With no buffer the first call just reports the size needed, which
    // sizes out, and the second call fills it. Both pass 0 for the conversion to 8 bits, so the
    // linear format really is written as 16-bit, and 0 for the row stride, which means tightly
    // packed rows.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, cmap);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, cmap);
    png_image_free(&image);
    return out;
}

// Small pictures, so that a single edit has a fair chance of hitting a header or a chunk length
// and not just pixel data. Colours and alpha change from pixel to pixel without wrapping: the
// largest values are 180, 200 and 64.
std::vector<std::string> pngSeeds() {
    Image rgba(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            rgba.setPixel(x, y, {uint8_t(x * 30), uint8_t(y * 50), 90, uint8_t(40 + x * y)});
    return {
        bytesToString(rgba.encodePng(true)),        bytesToString(rgba.encodePng(false)),
        pngInFormat(PNG_FORMAT_GRAY, 6, 3),         pngInFormat(PNG_FORMAT_GA, 3, 4),
        pngInFormat(PNG_FORMAT_RGB_COLORMAP, 5, 5), pngInFormat(PNG_FORMAT_LINEAR_RGB_ALPHA, 4, 2)};
}

// A decoded picture must be one of a sane size whose bytes can all be read and written again.
void checkDecoded(const Image& image, size_t caseNo) {
    // The size is checked first because the loop below indexes by it. An ASSERT leaves just this
    // helper, so the calling loop goes on to its next case.
    ASSERT_TRUE(Image::sizeIsSane(image.width(), image.height())) << "case " << caseNo;
    unsigned sum = 0;
    // Reads the last pixel of every row, the place where a buffer shorter than its claimed size
    // would be overrun.
    for (int y = 0; y < image.height(); ++y) sum += image.pixel(image.width() - 1, y).a;
    (void)sum;
    // The round trip must give back an equal picture. Both encoded temporaries live until the end
    // of the statement, so the pointer stays valid while decodePng reads from it.
    auto again = Image::decodePng(image.encodePng().data(), image.encodePng().size());
    ASSERT_TRUE(again && *again == image) << "case " << caseNo;
}

TEST(BadInputPng, DamagedFilesAreRefusedOrDecodeToSanePictures) {
    const auto seeds = pngSeeds();
    // If an undamaged seed were refused, the refusals counted below would say nothing about the
    // damage.
    for (const auto& seed : seeds)
        ASSERT_TRUE(Image::decodePng((const uint8_t*)seed.data(), seed.size()));
    Corruptor corrupt(20240301, {});
    int decoded = 0, refused = 0;
    for (size_t i = 0; i < 3000; ++i) {
        std::string bytes = corrupt(seeds[i % seeds.size()]);
        // Three cases in four get their CRCs repaired and reach the chunk readers. The rest keep
        // whatever checksum the damage left, so the checksum path is tested too.
        if (corrupt.pick(0, 3) != 0) fixPngCrcs(bytes);
        std::string error;
        auto image =
            Image::decodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &error);
        if (!image) {
            ++refused;
            // The error string is new in each round, so a message here comes from this refusal and
            // not from an earlier one.
            EXPECT_FALSE(error.empty()) << "case " << i;
            continue;
        }
        ++decoded;
        checkDecoded(*image, i);
    }
    // Both outcomes are reached, so the damage gets past the signature and into the pixels.
    EXPECT_GT(decoded, 50);
    EXPECT_GT(refused, 100);
}

// Headers that claim pictures too large to hold: refused before any pixel memory is taken.
TEST(BadInputPng, HugeOrEmptySizesInTheHeaderAreRefused) {
    std::string seed = bytesToString(Image(2, 2).encodePng());
    struct Case {
        // The sizes fail for different reasons. Two have an empty side, 16384 x 16384 would need 1
        // GiB at four bytes a pixel, and 16385 x 1 needs just 65540 bytes, so a limit on total
        // size alone would hardly refuse it. 0x7FFFFFFF is the largest side PNG allows and
        // 0xFFFFFFFF is past that.
        uint32_t w, h;
    } cases[] = {{0, 2},         {2, 0},     {0x7FFFFFFF, 1},
                 {16384, 16384}, {16385, 1}, {0xFFFFFFFF, 0xFFFFFFFF}};
    for (auto c : cases) {
        std::string bytes = seed;
        for (int k = 0; k < 4; ++k) {
            // The header is the first chunk: 8 bytes of signature, 4 of length and 4 of type put
            // the width at offset 16 and the height at 20. For 16385, which is 0x4001, the bytes
            // written are 00 00 40 01.
            bytes[16 + size_t(k)] = char(c.w >> (24 - 8 * k));
            bytes[20 + size_t(k)] = char(c.h >> (24 - 8 * k));
        }
        // Without new CRCs the edited header would be refused for its checksum, and the size check
        // would go untested.
        fixPngCrcs(bytes);
        EXPECT_FALSE(Image::decodePng((const uint8_t*)bytes.data(), bytes.size()))
            << c.w << "x" << c.h;
    }
}

// --- Property lists -----------------------------------------------------------------------

const char* const kPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>title</key><string>Fly &amp; fold</string>
  <key>count</key><integer>42</integer>
  <key>ratio</key><real>-0.25e2</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>when</key><date>2024-03-01T12:30:00Z</date>
  <key>blob</key><data>SGVsbG8sIGtpdGUh</data>
  <key>list</key><array><integer>1</integer><string><![CDATA[a<b]]></string><dict/></array>
  <key>nested</key><dict><key>deep</key><array><array><real>1.5</real></array></array></dict>
</dict>
</plist>
)";

// Opening and closing tags are separate tokens, so splicing in one usually breaks the nesting.
// Others go for character handling: a reference to character zero, one far past the last code
// point, an entity declared in a DOCTYPE, and bytes that are not valid UTF-8. The particle test
// uses this list too.
const std::vector<std::string> kPlistTokens = {"<dict>",    "</dict>",
                                               "<array>",   "</array>",
                                               "<key>",     "</key>",
                                               "<real>",    "</real>",
                                               "<integer>", "<string>",
                                               "<true/>",   "<data>",
                                               "<date>",    "<![CDATA[",
                                               "]]>",       "&amp;",
                                               "&#0;",      "&#xFFFFFFFF;",
                                               "<!--",      "-->",
                                               "<?xml",     "<!DOCTYPE a [<!ENTITY e \"x\">]>",
                                               "&e;",       "\xff\xfe",
                                               "\xc3",      "=",
                                               "\"",        "<plist>",
                                               "</plist>"};

// Every value of the tree is read through every typed accessor.
size_t walk(const Value& v, int depth = 0) {
    // The accessors are called whatever the value's type is, so a wrong type, a missing key and an
    // index far past the end must all give something usable. The count includes the value itself:
    // a dictionary holding one integer gives 2. The function recurses once per level of nesting,
    // so it relies on the parser to bound the depth.
    size_t n = 1;
    (void)v.asString().size();
    (void)v.asInteger();
    (void)v.asReal();
    (void)v.asBool();
    (void)v.asDateSeconds();
    (void)v.asData().size();
    (void)v.errorMessage().size();
    (void)v["missing"].isError();
    (void)v[size_t(1) << 40].isError();
    // The key's length is multiplied by 0, so the key is touched without changing the count.
    for (const auto& [key, child] : v.asDict()) n += walk(child, depth + 1) + key.size() * 0;
    for (const Value& child : v.asArray()) n += walk(child, depth + 1);
    return n;
}

TEST(BadInputPropertyList, DamagedDocumentsGiveErrorsOrWalkableTrees) {
    // A failed parse falls back to a default Value, so this one check covers both a refusal and a
    // root of the wrong type.
    ASSERT_TRUE(parsePropertyList(kPlist).value_or(Value()).isDict());
    Corruptor corrupt(7341, kPlistTokens);
    int errors = 0, trees = 0;
    for (size_t i = 0; i < 3000; ++i) {
        std::string error;
        auto v = parsePropertyList(corrupt(kPlist), &error);
        if (!v) {
            ++errors;
            EXPECT_FALSE(error.empty()) << "case " << i;
        } else {
            ++trees;
            walk(*v);
        }
    }
    // Both outcomes have to be common. A parser that began to refuse or accept nearly everything
    // would fail here, where the checks inside the loop might all still pass.
    EXPECT_GT(errors, 100);
    EXPECT_GT(trees, 100);
}

TEST(BadInputPropertyList, HostileShapesAreRefusedOrBounded) {
    // A hundred thousand arrays opened and not closed, about 700 KB. A parser that recursed
    // without a limit would run out of stack long before it reached the missing end tags.
    const std::string deep = "<plist>" + [] {
        std::string s;
        for (int k = 0; k < 100000; ++k) s += "<array>";
        return s;
    }();
    // Many siblings on one level must still load, so whatever limit stops the deep document must
    // not be a limit on the number of values.
    const std::string wide = "<plist><array>" + [] {
        std::string s;
        for (int k = 0; k < 50000; ++k) s += "<true/>";
        return s;
    }() + "</array></plist>";
    // The rows mark where the line is drawn. 30 February is refused, but a negative year is a
    // date. The long integer is past 64 bits and 1e999 is past double. Padding alone is accepted
    // as data, while a lone A is refused, since one base64 character carries 6 bits and cannot
    // fill a byte.
    struct Case {
        std::string xml;
        bool ok;
    } cases[] = {
        {"", false},
        {std::string(1, '\0'), false},
        {deep, false},
        {wide, true},
        {"<plist><date></date></plist>", false},
        {"<plist><date>   </date></plist>", false},
        {"<plist><date>-999-01-01T00:00:00Z</date></plist>", true},
        {"<plist><date>2024-02-30T00:00:00Z</date></plist>", false},
        {"<plist><integer>99999999999999999999</integer></plist>", false},
        {"<plist><real>1e999</real></plist>", false},
        {"<plist><data>====</data></plist>", true},
        {"<plist><data>A</data></plist>", false},
        {"<plist><dict><key>k</key></dict></plist>", false},
    };
    for (const auto& c : cases) {
        std::string error;
        auto v = parsePropertyList(c.xml, &error);
        // The text is cut to 60 characters so that a failure of the deep or wide row does not
        // flood the log.
        EXPECT_EQ(v.has_value(), c.ok) << c.xml.substr(0, 60) << ": " << error;
        if (v) walk(*v);
    }
}

// --- Particle files -----------------------------------------------------------------------

class BadInputParticles : public test::FxTest {};

// A file that cannot be opened gives an empty string, not an error, so callers have to check that
// what they got is usable before they damage it.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The config runs in the scene for a few frames and is drawn: a bad one may do nothing, but
// never anything worse.
void runParticles(const ParticleConfig& config, Scene* scene) {
    ParticleSystem* system = ParticleSystem::createWithConfig(config);
    system->setPosition({32, 32});
    scene->addChild(system);
    // The particle count is checked once before any frame has run and again after four. If either
    // check fails, the helper returns with the system still in the scene, which is why the loop
    // over damaged files stops on a fatal failure.
    ASSERT_LE(system->getParticleCount(), size_t(ParticleConfig::kMaxCapacity));
    for (int f = 0; f < 4; ++f) Director::getInstance()->mainLoop();
    ASSERT_LE(system->getParticleCount(), size_t(ParticleConfig::kMaxCapacity));
    Image image(64, 64);
    Renderer renderer(&image);
    renderer.drawScene(scene, Size(64, 64));
    // The next case gets a scene without this system, so a failure belongs to one config.
    system->removeFromParentAndCleanup(true);
}

TEST_F(BadInputParticles, DamagedFilesGiveAnErrorOrASystemThatRunsAndDraws) {
    const std::string seeds[] = {readWhole(exampleFile("fx", "sparkle.plist")),
                                 readWhole(exampleFile("fx", "snow.plist"))};
    for (const auto& s : seeds) ASSERT_FALSE(s.empty());
    Corruptor corrupt(99, kPlistTokens);
    int usable = 0;
    for (size_t i = 0; i < 1200; ++i) {
        std::string error;
        auto file = parsePropertyList(corrupt(seeds[i % 2]), &error);
        // There are two places to be refused: the text may not parse, or the parsed tree may not
        // make a config. Both write to the same error string, so one check for a message covers
        // them.
        auto config = file ? particleConfigFromValue(*file, &error) : std::nullopt;
        if (!config) {
            EXPECT_FALSE(error.empty()) << "case " << i;
            continue;
        }
        ++usable;
        // The checks inside runParticles do not know the case number, so the trace adds it to
        // their messages.
        SCOPED_TRACE("case " + std::to_string(i));
        runParticles(*config, scene);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(usable, 100);
}

// Keys at the edges of their ranges, alone and together.
TEST_F(BadInputParticles, ExtremeButAcceptedValuesRunHarmlessly) {
    // Values that are finite as written but go wrong once converted or combined. 1e-40 is denormal
    // as a float, 1e300 is past its range, and a total of 100000000 divided by a duration of 1e-7
    // is 1e15, far above the bound of 1e7 checked below.
    const char* const cases[] = {
        "<key>duration</key><real>1e-40</real><key>total</key><integer>100000000</integer>",
        "<key>duration</key><real>1e-7</real><key>total</key><integer>100000000</integer>",
        "<key>rate</key><real>10000000</real><key>capacity</key><integer>3000</integer>",
        "<key>life</key><real>1e-40</real><key>sizeEnd</key><real>100000</real>",
        "<key>life</key><real>1e6</real><key>speed</key><real>1e9</real><key>radialAccel</key>"
        "<real>1e9</real><key>gravity</key><array><real>1e38</real><real>-1e38</real></array>",
        "<key>colorStartSpread</key><array><real>1e300</real><real>0</real><real>0</real>"
        "<real>0</real></array>",
        "<key>spinEnd</key><real>1e300</real><key>life</key><real>1e-30</real>",
        "<key>spawnSpread</key><array><real>1e300</real><real>1e300</real></array>",
    };
    for (const char* body : cases) {
        SCOPED_TRACE(body);
        auto file = parsePropertyList(std::string("<plist><dict>") + body + "</dict></plist>");
        auto config = file ? particleConfigFromValue(*file) : std::nullopt;
        // A refusal also passes here. What fails is a config that is accepted with an unbounded
        // rate or that misbehaves when run.
        if (!config) continue;
        // The finite check is not covered by the upper bound: minus infinity would pass a test for
        // at most 1e7.
        EXPECT_TRUE(std::isfinite(config->rate) && config->rate <= 1e7f) << config->rate;
        runParticles(*config, scene);
    }
}

// --- Skeletons ----------------------------------------------------------------------------

const std::vector<std::string> kJsonTokens = {"{",
                                              "}",
                                              "[",
                                              "]",
                                              ",",
                                              ":",
                                              "null",
                                              "true",
                                              "\"\"",
                                              "\"root\"",
                                              "\"upper\"",
                                              "\"name\"",
                                              "\"parent\"",
                                              "\"bone\"",
                                              "\"slot\"",
                                              "\"keys\"",
                                              "\"property\"",
                                              "\"duration\"",
                                              "\"picture\"",
                                              "\"\\ud800\"",
                                              "\"\\u0000\"",
                                              "\xff",
                                              "[[[[",
                                              "]]]]",
                                              "{\"a\":",
                                              "1e400"};

// Holds the undamaged example text and keeps its pictures in the shared texture cache for the
// length of one test, so damaged copies that still parse have something to draw.
class BadInputSkeleton : public test::FxTest {
protected:
    void SetUp() override {
        FxTest::SetUp();
        // The example's pictures, so that every slot draws.
        for (const char* name : {"flag_pole.png", "flag_cloth.png", "flag_star.png"}) {
            // addImage takes the picture by move, so each name needs one of its own.
            Image white(2, 2);
            white.fill({255, 255, 255, 255});
            TextureCache::shared().addImage(std::move(white), name);
        }
        seed = readWhole(exampleFile("skeleton", "flag.json"));
    }
    void TearDown() override {
        // The cache is shared by the whole process, so the white pictures must go before another
        // test looks up the same names.
        TextureCache::shared().removeAllTextures();
        FxTest::TearDown();
    }
    // Every animation is played, looping and queued, for a few frames and drawn.
    void play(const SkeletonData& data) {
        // The node gets its own shared copy, so it does not depend on how long the caller's data
        // lives.
        auto shared = std::make_shared<const SkeletonData>(data);
        SkeletonAnimation* node = SkeletonAnimation::createWithData(shared);
        node->setPosition({32, 32});
        scene->addChild(node);
        for (size_t a = 0; a < data.animations.size(); ++a) {
            const std::string& name = data.animations[a].name;
            // Even-numbered animations pass true for looping and odd ones false, so both ways of
            // reaching the end are played. The same name is then queued on another track, and the
            // two run together during the three frames.
            node->setAnimation(0, name, a % 2 == 0);
            node->addAnimation(1, name, true, 0.01f);
            for (int f = 0; f < 3; ++f) Director::getInstance()->mainLoop();
            render(32, 32);
        }
        node->removeFromParentAndCleanup(true);
    }
    std::string seed;
};

TEST_F(BadInputSkeleton, DamagedFilesAreRefusedOrPlayAndDraw) {
    std::string error;
    ASSERT_TRUE(parseSkeletonJson(seed, 1, &error)) << error;
    Corruptor corrupt(31337, kJsonTokens);
    // Scales that would flatten, mirror, overflow or poison every coordinate. They rotate with the
    // case number, so about 333 of the 2000 damaged files meet each one. The parser may refuse a
    // scale, but if it accepts one the result has to play.
    const float scales[] = {1, 0.5f, 0, -2, 1e30f, NAN};
    int played = 0;
    for (size_t i = 0; i < 2000; ++i) {
        std::string text = corrupt(seed);
        std::string why;
        auto data = parseSkeletonJson(text, scales[i % 6], &why);
        // The atlas reader sees the same bytes: any text is a list of names.
        for (const auto& name : parseSkeletonAtlas(text)) EXPECT_FALSE(name.empty());
        if (!data) {
            EXPECT_FALSE(why.empty()) << "case " << i;
            continue;
        }
        ++played;
        SCOPED_TRACE("case " + std::to_string(i) + ": " + text);
        play(*data);
        // After a fatal failure the scene may not be as the next case expects, so the test ends
        // here.
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(played, 50);
}

TEST_F(BadInputSkeleton, HostileShapesAreRefusedOrPlayHarmlessly) {
    const std::string deep(100000, '[');
    // A valid start with one root bone and the outer object still open. Rows that use it add the
    // rest and the closing brace.
    const std::string bones = R"({"bones":[{"name":"root"}],)";
    // An unknown key is ignored, and numbers past float, such as 1e300 and -1e39, are refused. The
    // accepted animations are the risky ones: a single key with a denormal duration, a duration
    // with no channels, and times near the top of the float range, where a sum or a product can
    // overflow.
    struct Case {
        std::string json;
        bool ok;
    } cases[] = {
        {"", false},
        {deep, false},
        {bones + R"("x":1})", true},
        {R"({"bones":[{"name":"root","at":[1e300,0]}]})", false},
        {R"({"bones":[{"name":"root","turn":-1e39}]})", false},
        {bones + R"("animations":[{"name":"a","duration":1e-40,"channels":[
            {"bone":"root","property":"turn","keys":[[0,0]]}]}]})",
         true},
        {bones + R"("animations":[{"name":"a","duration":1e-30,"channels":[]}]})", true},
        {bones + R"("animations":[{"name":"a","duration":3e38,"channels":[
            {"bone":"root","property":"turn","keys":[[0,0],[3e38,1e38]]}]}]})",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json.substr(0, 120));
        std::string error;
        auto data = parseSkeletonJson(c.json, 1, &error);
        EXPECT_EQ(bool(data), c.ok) << error;
        if (data) play(*data);
    }
}

// --- Settings file ------------------------------------------------------------------------

const char* const kSettings = R"({
  "fuzz:flag": true,
  "fuzz:count": 12,
  "fuzz:volume": 0.75,
  "fuzz:name": "Pip \u00e9",
  "fuzz:big": 2147483647
}
)";

// The damaged file opens (as itself or as an empty store), and what is written next survives a
// reopen: a bad file never takes later saves down with it.
void checkSettingsFile(const std::string& dir, const std::string& text, size_t caseNo) {
    std::error_code ec;
    // Files from the case before must go, above all one set aside as corrupt, which would make the
    // last checks below fail for the wrong case. dir has to end in a slash, because file names are
    // simply appended to it.
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
    // The stream is a temporary, so it is closed and its bytes written by the end of this
    // statement, before the store opens the file.
    std::ofstream(dir + SettingsStore::kFileName, std::ios::binary) << text;
    FileSystemCalls calls = FileSystemCalls::posix();
    calls.fsync = [](int) { return 0; };  // the disk's durability is not under test here
    {
        // The inner block ends this store before the second one opens, so the value read back has
        // to come from the file. The replaced calls are set before open, so they are in place for
        // whatever open itself writes.
        SettingsStore store;
        store.setFileSystemCalls(calls);
        store.open(dir);
        for (const char* key :
             {"fuzz:flag", "fuzz:count", "fuzz:volume", "fuzz:name", "fuzz:big"}) {
            // Each key is read as each type, so text is asked for as a number and the other way
            // round, whatever type the damage left.
            store.getBool(key);
            store.getInt(key);
            store.getFloat(key);
            store.getString(key);
        }
        // This key is not in the good file, so a 7 found after reopening can only have come from
        // this save.
        store.setInt("fuzz:after", 7);
        ASSERT_TRUE(store.flush()) << "case " << caseNo;
    }
    // What the damaged file was moved aside to is not what is checked next.
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().filename() != SettingsStore::kFileName) fs::remove(e.path(), ec);
    SettingsStore again;
    again.open(dir);
    EXPECT_EQ(again.getInt("fuzz:after"), 7) << "case " << caseNo << ": " << text;
    // Files set aside by the first open were removed just above, so one that exists now was made
    // by the second open.
    EXPECT_FALSE(fs::exists(dir + SettingsStore::kFileName + ".corrupt"))
        << "case " << caseNo << ": a flushed file read back as corrupt";
    EXPECT_TRUE(std::isfinite(again.getFloat("fuzz:volume"))) << "case " << caseNo;
}

TEST(BadInputSettings, DamagedFilesOpenAndLaterSavesSurvive) {
    Log::setStderr(false);
    const std::string dir = test::scratchDir("bad_settings").string() + "/";
    Corruptor corrupt(4242, kJsonTokens);
    for (size_t i = 0; i < 400; ++i) {
        checkSettingsFile(dir, corrupt(kSettings), i);
        // This breaks out of the loop and does not return, so that logging to stderr is switched
        // back on below.
        if (HasFatalFailure()) break;
    }
    Log::setStderr(true);
}

TEST(BadInputSettings, NumbersPastFloatAndIntAreHandled) {
    Log::setStderr(false);
    const std::string dir = test::scratchDir("bad_settings_numbers").string() + "/";
    // The case number is 0 for all of these, so the text in the failure message tells them apart.
    // They include numbers beyond float in both directions, the largest unsigned and the lowest
    // signed 64-bit integers, an empty file, a byte order mark and half of a surrogate pair.
    for (const char* text :
         {R"({"fuzz:volume": 1e39})", R"({"fuzz:volume": -1e300})", R"({"fuzz:volume": 1e-300})",
          R"({"fuzz:count": 18446744073709551615})", R"({"fuzz:count": -9223372036854775808})", "",
          "\xef\xbb\xbf{}", R"({"fuzz:name": "\ud800"})"}) {
        checkSettingsFile(dir, text, 0);
    }
    Log::setStderr(true);
}

// --- Headless script ------------------------------------------------------------------------

const char* const kScript = R"(# a tour of every command
at 0.5
tap 100 200
wait 0.25
down 10 20 1
move 15 25 1
up 15 25 1
drag 0 0 100 100 0.5
path 0.3 0 0 10 10 20 0
back
background
foreground
surface
java openUrl https://example.org
shot first
quit
)";

// Commands carry a trailing space, so one spliced in front of numbers can become a real command.
// The slash and dot tokens go for the names given to shot. The zero byte is built by count,
// because the literal "\0" would convert to an empty string.
const std::vector<std::string> kScriptTokens = {"\n",
                                                "#",
                                                " ",
                                                "\t",
                                                "\r",
                                                "at ",
                                                "wait ",
                                                "drag ",
                                                "path ",
                                                "tap ",
                                                "down ",
                                                "quit\n",
                                                "shot ",
                                                "java ",
                                                "../",
                                                ".",
                                                std::string(1, '\0'),
                                                "1e308 ",
                                                "-1 "};

// A script either names its first bad line or compiles to events in time order that a run can
// replay in bounded memory.
void checkScript(const std::string& text, size_t caseNo) {
    headless::ScriptError error;
    auto script = headless::parseScript(text, &error);
    if (!script) {
        EXPECT_FALSE(error.message.empty()) << "case " << caseNo;
        // Lines count from 1, so a line left at 0 would mean that the parser did not say where it
        // stopped.
        EXPECT_GE(error.line, 1) << "case " << caseNo;
        return;
    }
    EXPECT_LT(script->events.size(), size_t(1) << 20) << "case " << caseNo;
    long last = 0;
    for (const auto& e : script->events) {
        // last begins at 0, so this also refuses a negative frame on the first event. Events may
        // share a frame but may not go back.
        EXPECT_GE(e.frame, last) << "case " << caseNo;
        EXPECT_TRUE(std::isfinite(e.x) && std::isfinite(e.y)) << "case " << caseNo;
        if (e.kind == headless::EventKind::Shot) {
            // The name may hold no slash and may not begin with a dot, so a spliced "../" cannot
            // lead a shot out of its directory.
            EXPECT_TRUE(e.name.find('/') == std::string::npos && !e.name.starts_with("."))
                << "case " << caseNo << ": shot " << e.name;
        }
        last = e.frame;
    }
    EXPECT_GE(script->endFrame, last) << "case " << caseNo;
}

TEST(BadInputScript, DamagedScriptsNameTheirBadLineOrCompileInOrder) {
    ASSERT_TRUE(headless::parseScript(kScript, nullptr));
    Corruptor corrupt(8086, kScriptTokens);
    for (size_t i = 0; i < 4000; ++i) checkScript(corrupt(kScript), i);
}

TEST(BadInputScript, HugeTimesAndCoordinatesAreRefused) {
    // Each line has a number too large for a time or a coordinate. The third spreads it over two
    // waits, so that the running total matters as well as the single value.
    const char* const refused[] = {
        "wait 1e300\n",        "at 1e300\n",         "wait 1e18\nwait 1e18\n",
        "drag 0 0 1 1 1e12\n", "path 1e9 0 0 1 1\n", "down 1e39 0\n",
        "tap 0 -1e300\n",      "move 0 0 1e10\n",    "down 0 0 -1e300\n",
    };
    for (const char* text : refused) {
        headless::ScriptError error;
        EXPECT_FALSE(headless::parseScript(text, &error)) << text;
        // Parses the text again to check that the refusal carries a message and a line number.
        checkScript(text, 0);
    }
}

// --- Touches --------------------------------------------------------------------------------

// A node that claims some of the touches that begin on it and checks that what it hears next
// is about a touch it holds.
class Claimer : public Node, public TouchClaimer {
public:
    static Claimer* create(std::mt19937* rng) {
        auto* c = new Claimer(rng);
        c->init();
        c->autorelease();
        return c;
    }
    // Takes about half of the touches offered. The id is recorded before disrupt, because disrupt
    // can remove this node or replace the scene, and a cancel that arrives during that must
    // already find the touch held.
    bool claimTouchBegan(Touch* touch) override {
        if ((*rng_)() % 2) return false;
        held_.insert(touch->getID());
        disrupt();
        return true;
    }
    void claimedTouchMoved(Touch* t) override { expectHeld(t, false); }
    void claimedTouchEnded(Touch* t) override { expectHeld(t, true); }
    void claimedTouchCancelled(Touch* t) override { expectHeld(t, true); }

private:
    explicit Claimer(std::mt19937* rng) : rng_(rng) {}
    // An end or a cancel gives the id up, so a second one for the same claim fails, while a later
    // claim may use the id again. disrupt comes last because it may take this node out of the
    // tree, and no member is used after it.
    void expectHeld(Touch* t, bool last) {
        EXPECT_TRUE(held_.count(t->getID())) << "touch " << t->getID() << " was never claimed";
        if (last) held_.erase(t->getID());
        disrupt();
    }
    // What a game's handler may do in the middle of delivery.
    void disrupt() {
        // One call in four disturbs something: the node removes itself, toggles its visibility or
        // replaces the running scene. The dispatcher is still in the middle of its delivery and
        // has to cope with that.
        switch ((*rng_)() % 12) {
            case 0:
                removeFromParentAndCleanup(true);
                break;
            case 1:
                setVisible(!isVisible());
                break;
            case 2:
                Director::getInstance()->replaceScene(Scene::create());
                break;
            default:
                break;
        }
    }
    // Borrowed from the test and shared with the other nodes, so one seed decides both the touches
    // sent and how the handlers react.
    std::mt19937* rng_;
    std::set<int> held_;
};

class RestlessLayer : public Layer {
public:
    static RestlessLayer* create(std::mt19937* rng) {
        auto* l = new RestlessLayer(rng);
        l->init();
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    void ccTouchesBegan(const TouchSet& s) override { hear(s); }
    void ccTouchesMoved(const TouchSet& s) override { hear(s); }
    void ccTouchesEnded(const TouchSet& s) override { hear(s); }

private:
    explicit RestlessLayer(std::mt19937* rng) : rng_(rng) {}
    // The touches are checked before anything is disturbed, since the changes below may end the
    // very delivery the set belongs to. Five outcomes in sixteen change something.
    void hear(const TouchSet& set) {
        for (Touch* t : set) {
            EXPECT_TRUE(t != nullptr);
            (void)t->getLocation();
        }
        switch ((*rng_)() % 16) {
            case 0:
                removeFromParentAndCleanup(true);
                break;
            case 1:
                setTouchEnabled(false);
                break;
            case 2:
                // The parent can already be gone, because an earlier handler may have removed this
                // layer. The new layer gets a z order from -2 to 2, so it can land before or
                // behind the ones still waiting for this touch.
                getParent() ? (void)getParent()->addChild(RestlessLayer::create(rng_),
                                                          int((*rng_)() % 5) - 2)
                            : void();
                break;
            case 3:
                Director::getInstance()->replaceScene(
                    TransitionFade::create(0.05f, Scene::create()));
                break;
            case 4:
                Director::getInstance()->replaceScene(Scene::create());
                break;
            default:
                break;
        }
    }
    std::mt19937* rng_;
};

class BadInputTouches : public test::EngineTest {};

TEST_F(BadInputTouches, RandomSequencesDuringSceneChangesAreDeliveredSafely) {
    std::mt19937 rng(1234);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Besides plain points these hold values just inside 1024 x 768, far outside it, and not
    // finite, so hit tests get input for which comparisons do not behave as usual.
    const float kCoords[] = {0, 512, -1, 1e9f, -1e9f, NAN, INFINITY, 1023.9f, 767.9f};
    const int kIds[] = {0, 1, 2, 3, -1, INT_MIN, INT_MAX};
    // Layers go in first and claimers are then hung under one of the scene's children. Removing a
    // layer in the middle of delivery therefore also takes away any claimers below it.
    auto populate = [&](Scene* s) {
        for (int k = pick(1, 4); k > 0; --k) s->addChild(RestlessLayer::create(&rng), pick(-2, 2));
        for (int k = pick(0, 3); k > 0; --k) {
            Claimer* c = Claimer::create(&rng);
            Node* parent = s->getChildrenCount()
                               ? s->getChildren()[size_t(pick(0, int(s->getChildrenCount()) - 1))]
                               : s;
            parent->addChild(c, pick(-1, 1));
        }
    };
    populate(scene);
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    Scene* lastSeen = Director::getInstance()->getRunningScene();
    for (int step = 0; step < 6000; ++step) {
        // The set may be empty, and it may list the same id more than once.
        std::vector<TouchPoint> points(size_t(pick(0, 3)));
        for (auto& p : points) {
            // Four times in five the id comes from 0 to 3, so that begins, moves and ends often
            // meet the same finger. Otherwise it comes from the list with the negative and extreme
            // ids.
            p.id = pick(0, 4) ? pick(0, 3) : kIds[pick(0, 6)];
            p.x = pick(0, 3) ? float(pick(0, 1023)) : kCoords[pick(0, 8)];
            p.y = pick(0, 3) ? float(pick(0, 767)) : kCoords[pick(0, 8)];
        }
        // 16 of the 20 values are touches, four for each phase, picked without regard to what came
        // before, so an end without a begin is common. One value is the back key, one cancels
        // everything and two run a frame.
        int what = pick(0, 19);
        if (what < 16) {
            dispatcher->handleTouches(TouchPhase(what % 4), points);
        } else if (what == 16) {
            dispatcher->handleBackKey();
        } else if (what == 17) {
            dispatcher->cancelAll();
        } else {
            Director::getInstance()->mainLoop();
        }
        // Seven is the number of different ids that can be sent: 0 to 3, -1, INT_MIN and INT_MAX.
        // A higher count would mean one finger held twice.
        ASSERT_LE(dispatcher->activeTouchCount(), 7u) << "step " << step;
        // A new scene forgets every finger; give it something to touch.
        Scene* running = Director::getInstance()->getRunningScene();
        if (running != lastSeen) {
            EXPECT_EQ(dispatcher->activeTouchCount(), 0u) << "step " << step;
            lastSeen = running;
            // Nothing is added while a transition runs. When the next scene takes over, the
            // pointer changes again and that scene is filled then.
            if (!Director::getInstance()->isInTransition()) populate(running);
        }
        if (HasFatalFailure()) return;
    }
}

// A finger listed twice in one set is one finger: its end reaches its claimer once, and a
// layer's set holds it once.
TEST_F(BadInputTouches, AnIdRepeatedInOneSetCountsOnce) {
    // Claims finger 3 and leaves finger 4 to the layer, so one set of touches tests both ways of
    // delivery.
    struct Counter : Node, TouchClaimer {
        int ends = 0;
        bool claimTouchBegan(Touch* t) override { return t->getID() == 3; }
        void claimedTouchEnded(Touch*) override { ++ends; }
    };
    struct Listener : Layer {
        std::vector<size_t> sizes;
        void ccTouchesEnded(const TouchSet& s) override { sizes.push_back(s.size()); }
    };
    RefPtr<Counter> claimer(new Counter);
    // The RefPtr holds a reference of its own, so the one that came with new is given back here.
    // Without this the object would outlive the test.
    claimer->release();
    RefPtr<Listener> layer(new Listener);
    layer->release();
    layer->init();
    layer->setTouchEnabled(true);
    scene->addChild(layer.get());
    scene->addChild(claimer.get());
    TouchDispatcher* d = Director::getInstance()->getTouchDispatcher();
    d->handleTouches(TouchPhase::Began, {{3, 1, 1}, {4, 2, 2}});
    // Both fingers are listed twice. Finger 3 goes to its claimer, so the layer should hear one
    // set holding finger 4 alone, which is why the expected list has a single entry of 1.
    d->handleTouches(TouchPhase::Ended, {{3, 1, 1}, {3, 1, 1}, {4, 2, 2}, {4, 2, 2}});
    EXPECT_EQ(claimer->ends, 1);
    EXPECT_EQ(layer->sizes, std::vector<size_t>{1});
    EXPECT_EQ(d->activeTouchCount(), 0u);
}

// --- Label text -----------------------------------------------------------------------------

void appendUtf8(std::string& s, uint32_t cp) {
    // Encodes even what UTF-8 forbids (surrogates, past U+10FFFF) to see it refused.
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        // Two bytes carry 5 and 6 bits: U+00E9 becomes C3 A9.
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Surrogates come this way too and get no special treatment: U+D800 becomes ED A0 80,
        // which a strict decoder must refuse.
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        // The mask keeps three bits for the first byte, so it stays between F0 and F7. 0x110000,
        // one past the last code point, becomes F4 90 80 80.
        s += char(0xF0 | ((cp >> 18) & 0x07));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
}

// Text a player will never type but a broken table might hold.
std::string oddText(std::mt19937& rng, size_t length) {
    auto pick = [&](uint32_t lo, uint32_t hi) {
        return std::uniform_int_distribution<uint32_t>(lo, hi)(rng);
    };
    // Controls, a soft hyphen, combining marks, right-to-left letters, joiners and direction
    // marks, surrogates, and values at and past the end of Unicode. The draw below uses the fixed
    // range 0 to 31, so it has to change along with the number of entries.
    const uint32_t kAwkward[] = {0x0,      0x7,      0x9,      0xA,    0xD,    0x1B,   0x7F,
                                 0x85,     0xAD,     0x300,    0x301,  0x5D0,  0x627,  0x644,
                                 0x94D,    0x200B,   0x200D,   0x200E, 0x200F, 0x202E, 0x2028,
                                 0x3000,   0xD800,   0xDFFF,   0xFEFF, 0xFFFD, 0xFFFF, 0x1F600,
                                 0x10FFFF, 0x110000, 0x1FFFFF, 0x4E00};
    std::string s;
    // length counts bytes, not characters. The last piece can add up to four bytes, so the text
    // may be as much as three longer than asked. A length of 0 gives an empty string.
    while (s.size() < length) {
        switch (pick(0, 4)) {
            case 0:
                s += char(pick(0, 255));
                break;  // any byte
            case 1:
                appendUtf8(s, kAwkward[pick(0, 31)]);
                break;  // awkward characters
            case 2:
                appendUtf8(s, pick(0, 0x10FFFF));
                break;  // any code point
            case 3:
                s += char(pick(0x20, 0x7E));
                break;  // plain text
            default:
                // One to three copies of a single byte from 0xC0 to 0xFF, with no continuation
                // bytes of their own, so decoding has to recover in the middle of a character.
                s += std::string(pick(1, 3), char(0xC0 | pick(0, 0x3F)));
                break;  // cut sequences
        }
    }
    return s;
}

class BadInputLabel : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dir_ = test::scratchDir("bad_label_fonts");
        // Tests built on this need the DejaVu font installed at this path. copy_file throws if it
        // is missing or if the target already exists, so the scratch directory must start out
        // without it.
        fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir_ / "DejaVuSans.ttf");
        FileUtils::shared().setSearchPaths({dir_.string()});
        // Cleared after the search path is set, so fonts cached by an earlier test are not used in
        // place of a lookup in this directory.
        FontCache::shared().clear();
    }
    void TearDown() override {
        FileUtils::shared().setSearchPaths({});
        FontCache::shared().clear();
        EngineTest::TearDown();
    }
    // The label is laid out, drawn into its picture and shown in the scene.
    void show(Label* label) {
        scene->addChild(label);
        Size size = label->getRenderedSize();
        EXPECT_TRUE(std::isfinite(size.width) && std::isfinite(size.height));
        // A label may have no texture. If it has one, the width must lie between 1 and 8192,
        // however large the text, font size or box.
        if (Texture* t = label->getTexture()) {
            EXPECT_GT(t->getPixelsWide(), 0);
            EXPECT_LE(t->getPixelsWide(), 8192);
        }
        Image frame(64, 48);
        Renderer(&frame).drawScene(scene, Size(64, 48));
        // The first test below changes and shows the same label again after this, so the scene's
        // reference must not be the last one to it.
        label->removeFromParentAndCleanup(true);
    }
    fs::path dir_;
};

TEST_F(BadInputLabel, OddTextSizesAndBoxesLayOutAndDraw) {
    std::mt19937 rng(555);
    const float kSizes[] = {12, 30, 0, -5, 1e9f, NAN, INFINITY, 0.001f};
    const float kBoxes[] = {0, 40, 1, -10, 1e9f, NAN, INFINITY};
    // Just the first name exists in the search path. The others are empty, missing, a path that
    // climbs out of the directory, and a byte that is not valid UTF-8. The remainders in the
    // create call are the lengths of these arrays and must change with them.
    const char* const kFonts[] = {"DejaVuSans.ttf", "", "missing.ttf", "../../etc/passwd", "\xff"};
    for (size_t i = 0; i < 60; ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        std::string text = oddText(rng, std::uniform_int_distribution<size_t>(0, 80)(rng));
        Label* label = Label::create(text, kFonts[rng() % 5], kSizes[rng() % 8],
                                     Size(kBoxes[rng() % 7], kBoxes[rng() % 7]),
                                     TextHAlignment(rng() % 3), TextVAlignment(rng() % 3));
        // Even an unusable font, size or box has to give a label, not null.
        ASSERT_NE(label, nullptr);
        // One label in three also gets a stroke, with a width from the same odd sizes, so it may
        // be negative, huge or not a number.
        if (rng() % 3 == 0) label->enableStroke({0, 0, 0}, kSizes[rng() % 8]);
        show(label);
        // Changes after the first layout take the same paths again.
        label->setString(oddText(rng, 20));
        label->setFontSize(kSizes[rng() % 8]);
        show(label);
    }
}

TEST_F(BadInputLabel, HugeTextIsCutToABoundedPicture) {
    std::mt19937 rng(556);
    // Different ways to be huge: one very long word, thousands of empty lines, a letter with 5000
    // accents on it, right-to-left text mixed with digits, random text, and bytes that cannot be
    // decoded.
    const std::string cases[] = {
        std::string(30000, 'W'),
        std::string(5000, '\n'),
        "a" +
            [] {
                std::string s;
                for (int k = 0; k < 5000; ++k) s += "\xcc\x81";
                return s;
            }(),
        [] {
            std::string s;
            for (int k = 0; k < 2000; ++k) s += "\xd8\xa7\xd9\x84 1 ";
            return s;
        }(),
        oddText(rng, 10000),
        std::string(10000, '\xff'),
    };
    // Wrapped into a box and on one line: one picture gets too tall, the other too wide.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        // Odd cases wrap in a box 300 wide and even ones have no box. So the 30000 letters without
        // a break grow sideways, while the 5000 line breaks, at roughly 24 a line, would come to
        // about 120000 in height if nothing cut them.
        show(i % 2 ? Label::create(cases[i], "DejaVuSans.ttf", 24, Size(300, 0),
                                   TextHAlignment::Center)
                   : Label::create(cases[i], "DejaVuSans.ttf", 24));
    }
}

}  // namespace
