// The renderer and the PNG reader and writer against pixman and libpng on the reference scenes
// (bench/AnchorScenes.h), like for like: the same pictures, placements, blend modes and pixels,
// pixman given premultiplied a8r8g8b8 images (the format its fast paths are written for). Both
// sides run in one process on one pinned core, interleaved rep by rep (the order swapped every
// rep), each rep timed on its own after warm-ups with untimed set-up; the table shows medians.
//
//     bench_peer [--reps N] [--cpu N] [--dump FILE] [--only WORD]
//
// --only runs the measures whose name holds WORD (for profiling one of them); --dump writes the PNG
// picture's raw RGBA bytes, to compare with the reference's own.
#include <pixman.h>
#include <png.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AnchorScenes.h"
#include "render/PremultipliedCache.h"
#include "render/Rasterizer.h"

using namespace gust;
using anchors::kH;
using anchors::kW;

namespace {

// Times the renderer and the PNG code against pixman and libpng, and checks that both sides
// produce matching pictures. main builds each scene twice, as Pictures with forward transforms for
// the Rasterizer and as premultiplied pixman images with inverse transforms. Each measure then
// goes through interleave, which times the two sides in turn, and row, which prints the medians.
// The busy frame has to run first, because its pixman result is also the picture for the PNG
// measures. Failed picture checks are counted and decide the exit status; missed speed goals do
// not.
double now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

struct Spread {
    double median, min, max;
};
// Takes the samples by value because sorting reorders them. They must not be empty. With 31
// samples the median is t[15], the true middle; an even number gives the upper of the two middle
// ones.
Spread spread(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return {t[t.size() / 2], t.front(), t.back()};
}

struct Pair {
    Spread ours, peer;
};

// setup(true) before every run of ours, setup(false) before the peer's, untimed; the two
// alternate which goes first.
template <class Setup, class Ours, class Peer>
Pair interleave(int reps, Setup setup, Ours ours, Peer peer) {
    // The clock is read after setup returns, so restoring a target is never charged to either
    // side.
    auto timed = [&](auto& f, bool isOurs) {
        setup(isOurs);
        double t0 = now();
        f();
        return now() - t0;
    };
    // Three discarded runs of each side warm up caches and let buffers reach their final size.
    for (int i = 0; i < 3; ++i) timed(ours, true), timed(peer, false);
    std::vector<double> a, b;
    for (int i = 0; i < reps; ++i) {
        // Even reps run ours first and odd reps the peer, so neither side profits from a fixed
        // place in the order.
        if (i % 2) {
            b.push_back(timed(peer, false));
            a.push_back(timed(ours, true));
        } else {
            a.push_back(timed(ours, true));
            b.push_back(timed(peer, false));
        }
    }
    return {spread(a), spread(b)};
}

void row(const char* measure, const Pair& p, const char* peerName, const char* goal,
         const char* note = "") {
    // Times are in seconds, hence the factor 1e3 for milliseconds. A ratio below 1 means ours was
    // faster; the goal is printed text and is not compared with it.
    std::printf("| %-44s | %8.3f | %8.3f | %-16s | %5.2f | %-8s | %s\n", measure,
                p.ours.median * 1e3, p.peer.median * 1e3, peerName, p.ours.median / p.peer.median,
                goal, note);
}

// --- pixman side: premultiplied a8r8g8b8, as the reference gives it -------------------------
std::vector<uint32_t> premultipliedArgb(const Image& im) {
    std::vector<uint32_t> out(size_t(im.width()) * im.height());
    const uint8_t* p = im.data();
    for (size_t i = 0; i < out.size(); ++i, p += 4) {
        uint32_t a = p[3];
        // Adding 127 before dividing rounds to nearest: 201 at alpha 128 gives (25728 + 127) / 255
        // = 101, where plain division would give 100.
        uint32_t r = (p[0] * a + 127) / 255, g = (p[1] * a + 127) / 255, b = (p[2] * a + 127) / 255;
        // The format is defined on a 32-bit word with alpha in the top byte, so it is built with
        // shifts and not byte by byte.
        out[i] = a << 24 | r << 16 | g << 8 | b;
    }
    return out;
}
Image straightFromArgb(const uint32_t* d, int w, int h) {
    Image im(w, h);
    for (int i = 0; i < w * h; ++i) {
        uint32_t v = d[i], a = v >> 24;
        uint8_t* p = im.data() + size_t(i) * 4;
        p[3] = uint8_t(a);
        for (int c = 0; c < 3; ++c) {
            uint32_t ch = (v >> (16 - 8 * c)) & 255;
            // Undoes the premultiplication with rounding: 101 at alpha 128 gives (25755 + 64) /
            // 128 = 201. The shift is 16, 8, 0 for red, green, blue. Alpha 0 has no colour left to
            // recover and would divide by zero, so it becomes black; the min covers a channel
            // larger than its alpha.
            p[c] = a ? uint8_t(std::min<uint32_t>(255, (ch * 255 + a / 2) / a)) : 0;
        }
    }
    return im;
}
// The bytes of a premultiplied result in r, g, b, a order (what GL's DST_ALPHA, ZERO stores).
Image rawFromArgb(const uint32_t* d, int w, int h) {
    // Unlike straightFromArgb this leaves the colours multiplied by alpha and changes only the
    // byte order.
    Image im(w, h);
    for (int i = 0; i < w * h; ++i) {
        uint32_t v = d[i];
        uint8_t* p = im.data() + size_t(i) * 4;
        p[0] = uint8_t(v >> 16);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v);
        p[3] = uint8_t(v >> 24);
    }
    return im;
}

struct PixmanPicture {
    // pixman works directly on this buffer without copying it, so pixels must be declared before
    // image and must outlive it. The destructor body releases the image before the vector goes.
    std::vector<uint32_t> pixels;
    pixman_image_t* image;
    explicit PixmanPicture(const Image& im, bool bilinear = true)
        : pixels(premultipliedArgb(im)),
          image(pixman_image_create_bits(PIXMAN_a8r8g8b8, im.width(), im.height(), pixels.data(),
                                         im.width() * 4)) {
        // Without this the image keeps pixman's nearest filter, which is enough for the
        // background, drawn one to one.
        if (bilinear) pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    }
    ~PixmanPicture() { pixman_image_unref(image); }
    // A copy would release the same image twice. Moving is ruled out as well, which is why main
    // keeps these in unique_ptrs.
    PixmanPicture(const PixmanPicture&) = delete;
};

// pixman asks for each destination pixel where it lies in the source, so it needs the inverse of
// the placement that our side gets. The bottom row stays 0, 0, 1, which keeps the mapping affine.
pixman_transform_t pixmanTransform(const anchors::Inverse& m) {
    pixman_f_transform_t f{};
    f.m[0][0] = m.a;
    f.m[0][1] = m.b;
    f.m[0][2] = m.tx;
    f.m[1][0] = m.c;
    f.m[1][1] = m.d;
    f.m[1][2] = m.ty;
    f.m[2][2] = 1;
    pixman_transform_t t;
    pixman_transform_from_pixman_f_transform(&t, &f);
    return t;
}

// Many quads share one image, so the transform is kept here and set on the image just before each
// draw.
struct PixmanQuad {
    pixman_image_t* image;
    pixman_transform_t transform;
    anchors::Box box;
};
void composite(pixman_op_t op, const std::vector<PixmanQuad>& quads, pixman_image_t* dst) {
    for (const PixmanQuad& q : quads) {
        const anchors::Box& b = q.box;
        // A quad wholly outside the window has a clipped box with no width or height left, and
        // nothing to draw.
        if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;
        pixman_image_set_transform(q.image, &q.transform);
        // The box corner is passed as source position too, because the transform expects surface
        // coordinates. With 0, 0 there, the sprite would be sampled as if its box began at the
        // window's corner.
        pixman_image_composite32(op, q.image, nullptr, dst, b.x0, b.y0, 0, 0, b.x0, b.y0,
                                 b.x1 - b.x0, b.y1 - b.y0);
    }
}

// --- our side --------------------------------------------------------------------------------
struct Picture {
    // opaque is computed from this member after the picture has been moved in, so the order of the
    // two matters. The cache is mutable because drawing takes a const Picture, and it stays with
    // the picture so that repeated draws can share it.
    Image image;
    bool opaque;
    mutable PremultipliedCache premultiplied;
    explicit Picture(Image im) : image(std::move(im)), opaque(image.isOpaque()) {}
};

struct OurQuad {
    const Picture* picture;
    AffineTransform toSurface;
};

void drawOurs(Rasterizer& r, const Picture& p, const AffineTransform& t) {
    // The draw holds pointers into the Picture, which must therefore outlive the drawImage call.
    ImageDraw d;
    d.image = &p.image;
    d.source = {0, 0, p.image.width(), p.image.height()};
    d.opaque = p.opaque;
    d.premultiplied = &p.premultiplied;
    d.toSurface = t;
    r.drawImage(d);
}
void drawAll(Rasterizer& r, const std::vector<OurQuad>& quads, BlendFunc blend) {
    // Set once for the whole list, as it stays in force between draws; each caller must name its
    // own blend.
    r.setBlendFunc(blend);
    for (const OurQuad& q : quads) drawOurs(r, *q.picture, q.toSurface);
}

// The reference's check of "the same scene": RGB within 8 on all but 0.5 % of the pixels and a
// mean difference under 1.
bool sameScene(const char* what, const Image& a, const Image& b) {
    long bad = 0;
    double sum = 0;
    for (size_t i = 0; i < size_t(kW) * kH; ++i) {
        // A pixel counts once, by its worst colour channel, while sum collects each channel's
        // difference. Alpha is left out.
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            int d = std::abs(int(a.data()[i * 4 + c]) - int(b.data()[i * 4 + c]));
            worst = std::max(worst, d);
            sum += d;
        }
        bad += worst > 8;
    }
    // The window has 786432 pixels, so at most 3932 may be off by more than 8. The mean is taken
    // over the three colour channels.
    double frac = double(bad) / (kW * kH), mad = sum / (3.0 * kW * kH);
    bool ok = frac < 0.005 && mad < 1.0;
    std::printf("# check %-28s %.3f%% of pixels off by > 8, mean diff %.3f: %s\n", what, frac * 100,
                mad, ok ? "same" : "DIFFERENT");
    return ok;
}
// Every byte (or only alpha) within 3 on all but 0.1 % of the pixels.
bool sameBytes(const char* what, const Image& a, const Image& b, bool alphaOnly) {
    size_t bad = 0, n = size_t(kW) * kH;
    for (size_t i = 0; i < n; ++i)
        for (int c = alphaOnly ? 3 : 0; c < 4; ++c)
            if (std::abs(int(a.data()[i * 4 + c]) - int(b.data()[i * 4 + c])) > 3) {
                // The break counts a pixel once, however many of its bytes differ.
                ++bad;
                break;
            }
    // n / 1000 is 786 in whole numbers, so 785 differing pixels still pass and 786 do not.
    bool ok = bad < n / 1000;
    std::printf("# check %-28s %zu pixels off by > 3: %s\n", what, bad, ok ? "same" : "DIFFERENT");
    return ok;
}

// --- libpng side -----------------------------------------------------------------------------
void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    v->insert(v->end(), data, data + n);
}
// Memory needs no flushing, but a null here would make libpng install its default flush, which
// takes the io pointer for a FILE.
void noFlush(png_structp) {}

std::vector<uint8_t> libpngEncode(const Image& im, int level) {
    std::vector<uint8_t> out;
    // 4 MiB is more than the 3145728 raw bytes of a window picture, so appending normally needs no
    // regrowth inside the timed run.
    out.reserve(4 << 20);
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    // libpng reports errors by jumping back to this point; the structs are then freed and an empty
    // vector tells the caller that encoding failed.
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_write_struct(&p, &info);
        return {};
    }
    png_set_write_fn(p, &out, appendBytes, noFlush);
    png_set_compression_level(p, level);
    // The header must be set before png_write_info writes it, and the rows can follow only after
    // that.
    png_set_IHDR(p, info, im.width(), im.height(), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(p, info);
    // Only row pointers are gathered, so the pixels are not copied. libpng's interface wants them
    // non-const even for writing.
    std::vector<png_bytep> rows(im.height());
    for (int y = 0; y < im.height(); y++)
        rows[y] = const_cast<png_bytep>(reinterpret_cast<const uint8_t*>(im.row(y)));
    png_write_image(p, rows.data());
    png_write_end(p, nullptr);
    png_destroy_write_struct(&p, &info);
    return out;
}

struct ReadState {
    const std::vector<uint8_t>* bytes;
    size_t at;
};
void readBytes(png_structp p, png_bytep d, png_size_t n) {
    auto* s = static_cast<ReadState*>(png_get_io_ptr(p));
    // png_error does not return: it jumps to the setjmp in libpngDecode, so the copy below never
    // reads past the end.
    if (s->at + n > s->bytes->size()) png_error(p, "read past end");
    std::memcpy(d, s->bytes->data() + s->at, n);
    s->at += n;
}
// Returns false on a libpng error. px is kept by the caller between reps, so after the first one
// the resize finds its memory already there.
bool libpngDecode(const std::vector<uint8_t>& b, std::vector<uint8_t>& px) {
    png_structp p = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    ReadState st{&b, 0};
    if (setjmp(png_jmpbuf(p))) {
        png_destroy_read_struct(&p, &info, nullptr);
        return false;
    }
    png_set_read_fn(p, &st, readBytes);
    png_read_info(p, info);
    int w = int(png_get_image_width(p, info)), h = int(png_get_image_height(p, info));
    // Four bytes a pixel fit the 8-bit RGBA files that libpngEncode writes. No conversion is
    // requested from libpng, so a file of another format would not match this layout.
    px.resize(size_t(w) * h * 4);
    std::vector<png_bytep> rows(h);
    for (int y = 0; y < h; y++) rows[y] = px.data() + size_t(y) * w * 4;
    png_read_image(p, rows.data());
    png_read_end(p, nullptr);
    png_destroy_read_struct(&p, &info, nullptr);
    return true;
}

void pinToCpu(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    // The 0 means the calling thread. A failure is only reported, and the measures then run
    // unpinned.
    if (sched_setaffinity(0, sizeof set, &set) != 0) std::perror("sched_setaffinity");
}

}  // namespace

int main(int argc, char** argv) {
    int reps = 31, cpu = sched_getcpu();
    std::string dump, only;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // At least one rep is needed, as spread cannot take an empty list; text that is not a
        // number gives 0 and so becomes 1.
        if (a == "--reps" && i + 1 < argc) reps = std::max(1, std::atoi(argv[++i]));
        if (a == "--cpu" && i + 1 < argc) cpu = std::atoi(argv[++i]);
        if (a == "--dump" && i + 1 < argc) dump = argv[++i];
        if (a == "--only" && i + 1 < argc) only = argv[++i];
        // Options of the other benchmark programs (make bench passes them to all) are ignored.
    }
    pinToCpu(cpu);
    // Looks for the --only text inside the short word of each section, so PN selects the PNG part.
    // An empty text is found in every word, which runs them all.
    auto want = [&](const char* measure) { return std::strstr(measure, only.c_str()) != nullptr; };
    std::printf(
        "# one core (cpu %d), %d reps a measure, ours and the peer interleaved rep by rep"
        " in this process;\n# medians in ms; ratio = ours / peer; pixman %s, libpng %s\n",
        cpu, reps, pixman_version_string(), png_get_libpng_ver(nullptr));
    std::printf("| %-44s | %8s | %8s | %-16s | %5s | %-8s |\n", "measure", "ours", "peer",
                "peer is", "ratio", "goal");
    int fails = 0;

    Picture background(anchors::background()), glow(anchors::glow());
    // The quads below store pointers to these elements, so the vector must be complete before they
    // are made and must not grow afterwards.
    std::vector<Picture> kites;
    for (int i = 0; i < 4; ++i) kites.emplace_back(anchors::kiteSprite(i));
    anchors::Scene scene = anchors::scene();

    PixmanPicture pBackground(background.image, false), pGlow(glow.image);
    std::vector<std::unique_ptr<PixmanPicture>> pKites;
    for (auto& k : kites) pKites.push_back(std::make_unique<PixmanPicture>(k.image));

    std::vector<OurQuad> sprites, sprites0, particles;
    std::vector<PixmanQuad> pSprites, pSprites0, pParticles;
    for (const anchors::Quad& q : scene.sprites) {
        // The same sprite with only its angle removed, so the two lists differ in nothing but
        // rotation.
        anchors::Quad q0 = q;
        q0.angleDeg = 0;
        sprites.push_back({&kites[q.texture], anchors::forwardFor(q, 128, 128)});
        sprites0.push_back({&kites[q.texture], anchors::forwardFor(q0, 128, 128)});
        pixman_image_t* img = pKites[q.texture]->image;
        pSprites.push_back(
            {img, pixmanTransform(anchors::inverseFor(q, 128, 128)), anchors::boxFor(q, 128, 128)});
        pSprites0.push_back({img, pixmanTransform(anchors::inverseFor(q0, 128, 128)),
                             anchors::boxFor(q0, 128, 128)});
    }
    for (const anchors::Quad& p : scene.particles) {
        // The scene gives a glow's top-left corner, while the transforms work from centres: a
        // corner at x = 100.25 becomes a centre at 116.25.
        anchors::Quad q = anchors::atTopLeft(p.cx, p.cy, 32, 32);
        particles.push_back({&glow, anchors::forwardFor(q, 32, 32)});
        pParticles.push_back({pGlow.image, pixmanTransform(anchors::inverseFor(q, 32, 32)),
                              anchors::boxFor(q, 32, 32)});
    }

    // --- the busy frame ----------------------------------------------------------------------
    Image frame(kW, kH);
    Rasterizer ours(&frame);
    std::vector<uint32_t> pFrame(size_t(kW) * kH);
    pixman_image_t* pDst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, pFrame.data(), kW * 4);
    auto oursFrame = [&] {
        // The background overwrites the whole frame with blending off, so each rep starts from the
        // same pixels and no setup is needed.
        ours.setBlendFunc(BlendFunc::DISABLE);
        drawOurs(ours, background, AffineTransform::identity());
        drawAll(ours, sprites, BlendFunc::ALPHA_NON_PREMULTIPLIED);
        drawAll(ours, particles, BlendFunc::ADDITIVE);
    };
    auto pixmanFrame = [&] {
        pixman_image_composite32(PIXMAN_OP_SRC, pBackground.image, nullptr, pDst, 0, 0, 0, 0, 0, 0,
                                 kW, kH);
        composite(PIXMAN_OP_OVER, pSprites, pDst);
        composite(PIXMAN_OP_ADD, pParticles, pDst);
    };
    // Not subject to --only, since the check below and the PNG section need its result.
    row("busy 1024 x 768 frame",
        interleave(
            reps, [](bool) {}, oursFrame, pixmanFrame),
        "pixman", "<= 0.4", "background + 60 rotated sprites + 200 glows");
    fails += !sameScene("busy frame", frame, straightFromArgb(pFrame.data(), kW, kH));
    // Taken now, before the following measures draw further onto the same pixman frame.
    Image pixmanPicture = straightFromArgb(pFrame.data(), kW, kH);

    if (want("unrotated"))
        row("the same 60 sprites unrotated, scaled",
            interleave(
                reps, [](bool) {},
                [&] { drawAll(ours, sprites0, BlendFunc::ALPHA_NON_PREMULTIPLIED); },
                [&] { composite(PIXMAN_OP_OVER, pSprites0, pDst); }),
            "pixman", "<= 1.0");
    if (want("glows"))
        row("the 200 glows alone (sub-pixel, additive)",
            interleave(
                reps, [](bool) {}, [&] { drawAll(ours, particles, BlendFunc::ADDITIVE); },
                [&] { composite(PIXMAN_OP_ADD, pParticles, pDst); }),
            "pixman", "");

    // --- erase: the brush stamped 500 times into the alpha of a picture -----------------------
    if (want("erase")) {
        Picture brush(anchors::brush());
        Image target(kW, kH);
        std::vector<uint32_t> pPicture = premultipliedArgb(background.image),
                              pTarget(pPicture.size());
        std::vector<uint32_t> pBrushPx = premultipliedArgb(brush.image);
        pixman_image_t* pd =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, pTarget.data(), kW * 4);
        pixman_image_t* pb =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64, pBrushPx.data(), 64 * 4);
        // Erasing wears the target's alpha down, so each run needs a fresh copy; later reps would
        // otherwise stamp on alpha that is already gone. Only the side about to run is restored.
        auto reset = [&](bool isOurs) {
            if (isOurs)
                std::memcpy(target.data(), background.image.data(), size_t(kW) * kH * 4);
            else
                std::memcpy(pTarget.data(), pPicture.data(), pTarget.size() * 4);
        };
        Rasterizer r(&target);
        auto oursErase = [&] {
            // Keeps 1 - brush alpha of the target: 255 under a brush alpha of 128 becomes 127. The
            // mask limits this to alpha, so the straight colours stay as they were.
            r.setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
            r.setColorMask(ColorMask::alphaOnly());
            for (int i = 0; i < anchors::kStamps; ++i) {
                int x, y;
                anchors::stampAt(i, x, y);
                drawOurs(r, brush, AffineTransform::translation(float(x), float(y)));
            }
            r.setColorMask(ColorMask::all());
        };
        auto pixmanErase = [&] {
            for (int i = 0; i < anchors::kStamps; ++i) {
                int x, y;
                anchors::stampAt(i, x, y);
                // OUT_REVERSE scales all four premultiplied channels by 1 - brush alpha, which is
                // the same erase as ours in the other representation. That is why only alpha is
                // compared afterwards.
                pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, pb, nullptr, pd, 0, 0, 0, 0, x, y,
                                         64, 64);
            }
        };
        row("erase, 500 stamps of a 64 x 64 brush", interleave(reps, reset, oursErase, pixmanErase),
            "pixman OUT_REV", "<= 1.0", "alpha-only mask; pixman: premultiplied brush");
        fails +=
            !sameBytes("erase (alpha)", target, straightFromArgb(pTarget.data(), kW, kH), true);
        pixman_image_unref(pd);
        pixman_image_unref(pb);
    }

    // --- clip: the window's picture times the alpha of a kite mask ---------------------------
    if (want("clip")) {
        Image mask = anchors::kiteMask(), target(kW, kH);
        std::vector<uint32_t> pPicture = premultipliedArgb(background.image),
                              pMask = premultipliedArgb(mask), pTarget(pMask.size());
        pixman_image_t* ps =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, pPicture.data(), kW * 4);
        pixman_image_t* pd =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, pTarget.data(), kW * 4);
        // The mask is the target itself, and the clip draws over it, so it is copied back before
        // each run.
        auto reset = [&](bool isOurs) {
            if (isOurs)
                std::memcpy(target.data(), mask.data(), size_t(kW) * kH * 4);
            else
                std::memcpy(pTarget.data(), pMask.data(), pTarget.size() * 4);
        };
        Rasterizer r(&target);
        auto oursClip = [&] {
            // Multiplies the incoming picture by the alpha already in the target and drops the old
            // colour: red 100 where the mask has 128 is stored as 50.
            r.setBlendFunc({BlendFactor::DstAlpha, BlendFactor::Zero});
            drawOurs(r, background, AffineTransform::identity());
        };
        auto pixmanClip = [&] {
            pixman_image_composite32(PIXMAN_OP_IN, ps, nullptr, pd, 0, 0, 0, 0, 0, 0, kW, kH);
        };
        row("alpha clip of the window", interleave(reps, reset, oursClip, pixmanClip), "pixman IN",
            "<= 1.0", "(DST_ALPHA, ZERO) onto the mask");
        // Our result holds colours already multiplied by the mask, so pixman's bytes are compared
        // as they are; dividing by alpha would make the soft edge differ.
        fails += !sameBytes("clip", target, rawFromArgb(pTarget.data(), kW, kH), false);
        pixman_image_unref(ps);
        pixman_image_unref(pd);
    }

    // --- frame clear -------------------------------------------------------------------------
    if (want("clear"))
        row("frame clear",
            interleave(
                reps, [](bool) {},
                [&] {
                    // The same colour as the 0xFF000000 given to pixman_fill, whose stride counts
                    // 32-bit words and is therefore kW and not kW * 4.
                    ours.clear({0, 0, 0, 255});
                },
                [&] { pixman_fill(pFrame.data(), kW, 32, 0, 0, kW, kH, 0xFF000000u); }),
            "pixman_fill", "<= 1.0", "opaque black");

    // --- PNG: the pixman frame with a transparent 96-pixel border -----------------------------
    if (want("PNG")) {
        Image picture = pixmanPicture;
        // Leaves an inner picture of 832 x 576, so the codecs meet both flat and detailed areas.
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++)
                if (x < 96 || y < 96 || x >= kW - 96 || y >= kH - 96) picture.setPixel(x, y, {});
        // With no --dump the file is never opened. The dump is written only when this section
        // runs, so --only must not exclude it.
        if (FILE* f = dump.empty() ? nullptr : std::fopen(dump.c_str(), "wb")) {
            std::fwrite(picture.data(), 1, size_t(kW) * kH * 4, f);
            std::fclose(f);
        }
        // Both decoders read this one file, so neither gains from its own encoder's choices.
        std::vector<uint8_t> file = libpngEncode(picture, 6), pixels;
        Image decoded;
        // 31 reps become 63 here, and 16 for the encoders below.
        Pair dec = interleave(
            reps * 2 + 1, [](bool) {},
            [&] { decoded = *Image::decodePng(file.data(), file.size()); },
            [&] { libpngDecode(file, pixels); });
        row("PNG decode, the reference picture", dec, "libpng", "<= 0.65",
            "the file libpng level 6 wrote");
        // PNG is lossless, so this check allows no tolerance, unlike the drawing checks. It looks
        // at what the last rep left in decoded and pixels.
        bool same = decoded == picture && pixels.size() == size_t(kW) * kH * 4 &&
                    std::memcmp(pixels.data(), picture.data(), pixels.size()) == 0;
        std::printf("# check PNG decode: %s\n", same ? "both exact" : "DIFFERENT");
        fails += !same;

        std::vector<uint8_t> ourFile, theirFile;
        Pair enc = interleave(
            reps / 2 + 1, [](bool) {}, [&] { ourFile = picture.encodePng(true); },
            [&] { theirFile = libpngEncode(picture, 6); });
        char note[96];
        std::snprintf(note, sizeof note, "size %zu vs %zu bytes (%.2f x)", ourFile.size(),
                      theirFile.size(), double(ourFile.size()) / double(theirFile.size()));
        row("PNG encode, the reference picture", enc, "libpng level 6", "keep", note);
        // Decoded with our own reader; an empty result counts as a failed round trip and is not
        // dereferenced.
        auto back = Image::decodePng(ourFile.data(), ourFile.size());
        bool lossless = back && *back == picture;
        std::printf("# check PNG encode round trip: %s\n", lossless ? "exact" : "DIFFERENT");
        fails += !lossless;
    }
    pixman_image_unref(pDst);
    // Only the picture checks count here, so a slow but correct run still exits with 0.
    return fails ? 1 : 0;
}
