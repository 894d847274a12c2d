// breezle-shots: the gallery's small pictures and the end-to-end checks' colour counts.
//
//   breezle-shots shrink WIDTH HEIGHT IN.png OUT.png
//       OUT is IN averaged down to WIDTH x HEIGHT, without alpha when IN is opaque.
//   breezle-shots count IN.png R G B TOL X0 Y0 X1 Y1 [X0 Y0 X1 Y1 ...]
//       For each box, given in design points (1024 x 768, y up, scaled to the picture's size),
//       prints how many of its pixels are opaque (alpha 128 or more) and lie within TOL of the
//       colour R G B in every channel.
//   breezle-shots compare REFERENCE.png OTHER.png [DIFF.png]
//       Prints "psnr DB flat-max-diff N flat-pixels M": how far OTHER is from REFERENCE (the
//       same picture drawn by another renderer), see Compare.h. DIFF shows where they differ
//       (the difference four times over, on black).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Compare.h"
#include "Shrink.h"
#include "render/Image.h"

namespace {

constexpr double kDesignWidth = 1024, kDesignHeight = 768;

int usage() {
    std::fputs(
        "usage: breezle-shots shrink WIDTH HEIGHT IN.png OUT.png\n"
        "       breezle-shots count IN.png R G B TOL X0 Y0 X1 Y1 [X0 Y0 X1 Y1 ...]\n"
        "       breezle-shots compare REFERENCE.png OTHER.png [DIFF.png]\n",
        stderr);
    return 2;
}

std::optional<long> number(const char* s) {
    char* end = nullptr;
    const long v = std::strtol(s, &end, 10);
    if (end == s || *end || v < -100000 || v > 100000) return std::nullopt;
    return v;
}

std::optional<gust::Image> load(const std::string& path) {
    std::string error;
    std::optional<gust::Image> image = gust::Image::loadPng(path, &error);
    if (!image) std::fprintf(stderr, "breezle-shots: %s: %s\n", path.c_str(), error.c_str());
    return image;
}

int shrinkCommand(const std::vector<std::string>& a) {
    if (a.size() != 4) return usage();
    const auto w = number(a[0].c_str()), h = number(a[1].c_str());
    if (!w || !h || *w < 1 || *h < 1) return usage();
    const std::optional<gust::Image> from = load(a[2]);
    if (!from) return 1;
    const gust::Image small = shots::shrink(*from, int(*w), int(*h));
    std::string error;
    if (!small.savePng(a[3], !small.isOpaque(), &error)) {
        std::fprintf(stderr, "breezle-shots: %s: %s\n", a[3].c_str(), error.c_str());
        return 1;
    }
    return 0;
}

int compareCommand(const std::vector<std::string>& a) {
    if (a.size() != 2 && a.size() != 3) return usage();
    const std::optional<gust::Image> reference = load(a[0]), other = load(a[1]);
    if (!reference || !other) return 1;
    const shots::Difference d = shots::compare(*reference, *other);
    if (!d.sameSize) {
        std::fprintf(stderr, "breezle-shots: %s and %s differ in size\n", a[0].c_str(),
                     a[1].c_str());
        return 1;
    }
    std::printf("psnr %.2f flat-max-diff %d flat-pixels %ld\n", d.psnr, d.flatMaxDiff,
                d.flatPixels);
    if (a.size() == 3) {
        gust::Image diff(reference->width(), reference->height());
        for (int y = 0; y < diff.height(); ++y)
            for (int x = 0; x < diff.width(); ++x) {
                gust::Color4B p = reference->pixel(x, y), q = other->pixel(x, y);
                auto amplified = [](int u, int v) {
                    return uint8_t(std::min(255, 4 * std::abs(u - v)));
                };
                diff.setPixel(x, y,
                              {amplified(p.r, q.r), amplified(p.g, q.g), amplified(p.b, q.b), 255});
            }
        std::string error;
        if (!diff.savePng(a[2], false, &error)) {
            std::fprintf(stderr, "breezle-shots: %s: %s\n", a[2].c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}

long countIn(const gust::Image& image, const long* colour, long tol, const long* box) {
    const double sx = image.width() / kDesignWidth, sy = image.height() / kDesignHeight;
    const int x0 = int(box[0] * sx), x1 = int(box[2] * sx);
    const int y0 = int(image.height() - box[3] * sy), y1 = int(image.height() - box[1] * sy);
    long n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
            const gust::Color4B c = image.pixel(x, y);
            n += c.a >= 128 && std::labs(c.r - colour[0]) <= tol &&
                 std::labs(c.g - colour[1]) <= tol && std::labs(c.b - colour[2]) <= tol;
        }
    return n;
}

int countCommand(const std::vector<std::string>& a) {
    if (a.size() < 9 || (a.size() - 5) % 4) return usage();
    std::vector<long> v;
    for (size_t i = 1; i < a.size(); ++i) {
        const auto n = number(a[i].c_str());
        if (!n) return usage();
        v.push_back(*n);
    }
    const std::optional<gust::Image> image = load(a[0]);
    if (!image) return 1;
    for (size_t b = 4; b < v.size(); b += 4)
        std::printf("%ld\n", countIn(*image, v.data(), v[3], v.data() + b));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "shrink") return shrinkCommand(args);
    if (command == "count") return countCommand(args);
    if (command == "compare") return compareCommand(args);
    return usage();
}
