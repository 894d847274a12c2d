/*
 * Draws pictures and filled shapes with OpenGL as triangles gathered into batches. A picture goes
 * through bind, which brings its pixels onto the GPU, then use, which gives it a texture unit in
 * the open batch, and ends as six vertices in vertices_; shapes take the same path with a white
 * texel. flush applies the batch's blend, mask, scissor and textures and draws what waits, so code
 * that changes the target or those settings flushes first. create needs the host's context to be
 * current, setFrame places the surface in the window, and finish closes a frame. Without GL
 * headers the same methods have empty bodies.
 */
#include "render/GlRenderBackend.h"

#if __has_include(<GLES3/gl3.h>)
#include <GLES3/gl3.h>
// Chooses between the real backend and the empty one at the end, so a platform without the ES 3
// header still builds.
#define GUST_GL_HEADERS 1
#endif

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/Log.h"
#include "render/Texture.h"

namespace gust {

#ifdef GUST_GL_HEADERS

// Every GL entry point the backend calls, loaded through the host's loader so that the same
// code runs on an ES context, a desktop core context and WebGL without linking a GL library.
// clang-format off
#define GUST_GL_FUNCTIONS(X) \
    X(ActiveTexture) \
    X(AttachShader) \
    X(BindAttribLocation) \
    X(BindBuffer) \
    X(BindTexture) \
    X(BindVertexArray) \
    X(BlendFunc) \
    X(BufferData) \
    X(Clear) \
    X(ClearColor) \
    X(ColorMask) \
    X(CompileShader) \
    X(CreateProgram) \
    X(CreateShader) \
    X(DeleteBuffers) \
    X(DeleteProgram) \
    X(DeleteShader) \
    X(DeleteTextures) \
    X(DeleteVertexArrays) \
    X(Disable) \
    X(DrawArrays) \
    X(Enable) \
    X(EnableVertexAttribArray) \
    X(GenBuffers) \
    X(GenTextures) \
    X(GenVertexArrays) \
    X(GenerateMipmap) \
    X(GetError) \
    X(GetIntegerv) \
    X(GetProgramInfoLog) \
    X(GetProgramiv) \
    X(GetShaderInfoLog) \
    X(GetShaderiv) \
    X(GetString) \
    X(GetUniformLocation) \
    X(LinkProgram) \
    X(PixelStorei) \
    X(ReadPixels) \
    X(Scissor) \
    X(ShaderSource) \
    X(TexImage2D) \
    X(TexParameteri) \
    X(Uniform1i) \
    X(Uniform2f) \
    X(UseProgram) \
    X(VertexAttribPointer) \
    X(Viewport)
// clang-format on

struct GlFunctions {
// decltype takes the exact pointer type from the header declaration without using the function
// itself, so no GL library has to be linked.
#define GUST_GL_MEMBER(name) decltype(&::gl##name) name = nullptr;
    GUST_GL_FUNCTIONS(GUST_GL_MEMBER)
#undef GUST_GL_MEMBER

    // False, naming the first missing one, when the context lacks an entry point.
    bool load(GlProcLoader loader, std::string* error) {
// The name is pasted behind "gl", so ActiveTexture asks the loader for "glActiveTexture". A new GL
// call needs just one more line in the list above to be declared and loaded.
#define GUST_GL_LOAD(fn)                                    \
    fn = reinterpret_cast<decltype(fn)>(loader("gl" #fn));  \
    if (!fn) {                                              \
        if (error) *error = "the GL context has no gl" #fn; \
        return false;                                       \
    }
        GUST_GL_FUNCTIONS(GUST_GL_LOAD)
#undef GUST_GL_LOAD
        return true;
    }
};

namespace {

// One shader pair for every draw: a texel (a white one for shapes) times the tint, which
// multiplies premultiplied colour. Written for ES 3.0 / WebGL 2; a desktop core context gets
// the same text under its own version line.
constexpr const char* kVertexShader = R"(
uniform vec2 uSurface;
in vec2 aPos;
in vec2 aUv;
in float aLod;
in float aUnit;
in vec4 aTint;
in vec4 aClamp;
out vec2 vUv;
out float vLod;
flat out int vUnit;
out vec4 vTint;
flat out vec4 vClamp;
void main() {
    vUv = aUv;
    vLod = aLod;
    vUnit = int(aUnit + 0.5);
    vTint = aTint;
    vClamp = aClamp;
    gl_Position = vec4(aPos.x / uSurface.x * 2.0 - 1.0, 1.0 - aPos.y / uSurface.y * 2.0, 0.0, 1.0);
}
)";

// ES 3.0 indexes an array of samplers only by constants: one case per unit.
constexpr const char* kFragmentShader = R"(
precision highp float;
uniform sampler2D uTextures[8];
in vec2 vUv;
in float vLod;
flat in int vUnit;
in vec4 vTint;
flat in vec4 vClamp;
out vec4 fragColor;
vec4 texel(vec2 uv) {
    switch (vUnit) {
        case 0: return textureLod(uTextures[0], uv, vLod);
        case 1: return textureLod(uTextures[1], uv, vLod);
        case 2: return textureLod(uTextures[2], uv, vLod);
        case 3: return textureLod(uTextures[3], uv, vLod);
        case 4: return textureLod(uTextures[4], uv, vLod);
        case 5: return textureLod(uTextures[5], uv, vLod);
        case 6: return textureLod(uTextures[6], uv, vLod);
        default: return textureLod(uTextures[7], uv, vLod);
    }
}
void main() {
    fragColor = texel(clamp(vUv, vClamp.xy, vClamp.zw)) * vec4(vTint.rgb, 1.0) * vTint.a;
}
)";

// These numbers are the attribute locations. build uses them both to bind the shader's names and
// to describe the vertex layout, which keeps the two in step.
enum Attribute : unsigned { kPos, kUv, kLod, kUnit, kTint, kClamp };

// Long runs of one batch go out in pieces of this many vertices.
constexpr size_t kMaxBatchVertices = 6 * 4096;

// A texture not drawn for this many frames leaves the GPU (it comes back from memory when it
// is drawn again).
constexpr long kIdleFramesBeforeDrop = 600;

// Source factor SrcAlpha becomes One on premultiplied colour; every other factor stands.
GLenum glFactor(BlendFactor f, bool source) {
    switch (f) {
        case BlendFactor::Zero:
            return GL_ZERO;
        case BlendFactor::One:
            return GL_ONE;
        case BlendFactor::SrcAlpha:
            // The usual pair SrcAlpha and OneMinusSrcAlpha thus becomes One and OneMinusSrcAlpha:
            // the colour already carries its alpha and must not be multiplied by it twice. As a
            // destination factor SrcAlpha keeps its meaning.
            return source ? GL_ONE : GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstAlpha:
            return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha:
            return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

// The mipmap level a draw samples, the reduced copy the software side reads: one halving for
// each doubling of the texels a surface pixel spans along the inverse transform's longer
// axis, none while that is below two.
float mipLevel(const AffineTransform& toSurface) {
    // The two lengths are the texels crossed by one step right and one step down on the surface. A
    // picture drawn at scale 0.25 has an inverse scale of 4, and log2 of 4 gives level 2; at 0.3
    // the span is 3.33 and the level 1; at 0.6 it is 1.67 and the level 0.
    AffineTransform inv = toSurface.inverse();
    double rho = std::max(std::hypot(double(inv.a), double(inv.b)),
                          std::hypot(double(inv.c), double(inv.d)));
    // The 1/256 of slack keeps rounding errors from missing a step: a span of 3.99 still counts as
    // 4. The negated comparison also sends NaN to level 0.
    if (!std::isfinite(rho) || !(rho >= 2 - 1.0 / 256)) return 0.f;
    return float(std::max(1, int(std::floor(std::log2(rho) + 1.0 / 256))));
}

// An outline passes when its turns all go the same way, left or right. Corners on a straight line
// and repeated points give a cross product of 0 and are passed over.
bool isConvex(std::span<const Vec2> p) {
    int sign = 0;
    size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        if (cross == 0) continue;
        int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

// The sign tells the winding and the size is the area: the corners (0,0), (2,0), (2,2), (0,2) give
// +4, and the same corners in reverse order give -4.
float signedArea(std::span<const Vec2> p) {
    float area = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Vec2 &a = p[i], &b = p[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

// The point is outside when it lies to the left of one edge and to the right of another, which
// works for either winding. A point on an edge counts as inside.
bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    auto side = [](Vec2 o, Vec2 u, Vec2 v) {
        return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    };
    float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Ear clipping of a simple polygon into triangles (three points each); empty when the
// outline crosses itself and no ear can be found.
std::vector<Vec2> triangulate(std::span<const Vec2> points) {
    std::vector<Vec2> out;
    // Indexes of the corners not yet cut off, in outline order.
    std::vector<size_t> left(points.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = i;
    // Multiplying by this makes the corner test below read the same for both windings.
    const float orientation = signedArea(points) >= 0 ? 1.f : -1.f;
    // A bound on the rounds. Each round cuts off one corner or gives up, so n corners need n - 3
    // rounds before the last triangle.
    size_t guard = left.size() * left.size();
    while (left.size() > 3 && guard-- > 0) {
        bool clipped = false;
        for (size_t i = 0; i < left.size(); ++i) {
            Vec2 a = points[left[(i + left.size() - 1) % left.size()]], b = points[left[i]],
                 c = points[left[(i + 1) % left.size()]];
            float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            // A corner that bends inwards or lies flat cannot be an ear.
            if (cross * orientation <= 0) continue;
            bool empty = true;
            for (size_t j : left) {
                const Vec2& p = points[j];
                // Points are compared by position, not by index, so a repeated point that
                // coincides with a corner of this triangle does not block the ear.
                if ((p.x == a.x && p.y == a.y) || (p.x == b.x && p.y == b.y) ||
                    (p.x == c.x && p.y == c.y))
                    continue;
                if (insideTriangle(p, a, b, c)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            out.insert(out.end(), {a, b, c});
            // Only the tip of the ear goes; its two neighbours become adjacent. Five corners thus
            // give two ears and a last triangle, nine points in all.
            left.erase(left.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) return {};
    }
    if (left.size() == 3)
        out.insert(out.end(), {points[left[0]], points[left[1]], points[left[2]]});
    return out;
}

GLuint compile(const GlFunctions& gl, GLenum kind, bool es, const char* body, std::string* error) {
    // GLSL wants the version line before everything else, so it goes in as a first string of its
    // own and GL joins the body behind it.
    const char* version = es ? "#version 300 es\n" : "#version 330 core\n";
    const char* parts[2] = {version, body};
    GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 2, parts, nullptr);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    // A longer message is cut to fit, with its ending zero.
    char text[512] = {};
    gl.GetShaderInfoLog(shader, sizeof text, nullptr, text);
    if (error) *error = std::string("a shader does not compile: ") + text;
    gl.DeleteShader(shader);
    return 0;
}

}  // namespace

// When build fails, gl_ has not been set yet, so destroying the half-made backend makes no GL
// calls.
std::unique_ptr<GlRenderBackend> GlRenderBackend::create(GlProcLoader load, std::string* error) {
    std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend());
    if (!backend->build(load, error)) return nullptr;
    return backend;
}

GlRenderBackend::~GlRenderBackend() {
    release();
}

// Checks the context, then makes the program, the vertex layout and the white texture, and sets
// the state that stays fixed. gl_ is filled in last, so the other methods see a table only after
// everything has succeeded. restore runs this again for a new context.
bool GlRenderBackend::build(GlProcLoader load, std::string* error) {
    auto gl = std::make_unique<GlFunctions>();
    if (!load || !gl->load(load, error)) return false;
    const char* version = reinterpret_cast<const char*>(gl->GetString(GL_VERSION));
    version_ = version ? version : "";
    es_ = version_.rfind("OpenGL ES", 0) == 0;
    GLint major = 0;
    gl->GetIntegerv(GL_MAJOR_VERSION, &major);
    // A context older than 3.0 does not know GL_MAJOR_VERSION: the query raises an error and major
    // keeps its 0.
    if (gl->GetError() != GL_NO_ERROR || major < 3) {
        if (error) *error = "the GL context is older than 3.0 (" + version_ + ")";
        return false;
    }
    GLuint vs = compile(*gl, GL_VERTEX_SHADER, es_, kVertexShader, error);
    // The fragment shader is not tried after a failed vertex shader, so error keeps the message of
    // the first failure.
    GLuint fs = vs ? compile(*gl, GL_FRAGMENT_SHADER, es_, kFragmentShader, error) : 0;
    if (!fs) {
        if (vs) gl->DeleteShader(vs);
        return false;
    }
    GLuint program = gl->CreateProgram();
    gl->AttachShader(program, vs);
    gl->AttachShader(program, fs);
    // Locations bound by name take effect at the next link, so these calls must come before
    // LinkProgram.
    gl->BindAttribLocation(program, kPos, "aPos");
    gl->BindAttribLocation(program, kUv, "aUv");
    gl->BindAttribLocation(program, kLod, "aLod");
    gl->BindAttribLocation(program, kUnit, "aUnit");
    gl->BindAttribLocation(program, kTint, "aTint");
    gl->BindAttribLocation(program, kClamp, "aClamp");
    gl->LinkProgram(program);
    // The program keeps attached shaders alive, so they can be given up here and go away together
    // with it.
    gl->DeleteShader(vs);
    gl->DeleteShader(fs);
    GLint linked = 0;
    gl->GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        char text[512] = {};
        gl->GetProgramInfoLog(program, sizeof text, nullptr, text);
        if (error) *error = std::string("the shaders do not link: ") + text;
        gl->DeleteProgram(program);
        return false;
    }
    program_ = program;
    // Uniform calls act on the program in use, so this comes before them. Sampler n is tied to
    // unit n once, and the program remembers it.
    gl->UseProgram(program_);
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        std::string name = "uTextures[" + std::to_string(unit) + "]";
        gl->Uniform1i(gl->GetUniformLocation(program_, name.c_str()), unit);
    }
    surfaceUniform_ = gl->GetUniformLocation(program_, "uSurface");

    gl->GenVertexArrays(1, &vao_);
    // The vertex array object records the layout below together with the buffer each attribute
    // reads. It stays bound, so flush has only to refill the buffer.
    gl->BindVertexArray(vao_);
    gl->GenBuffers(1, &vbo_);
    gl->BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto stride = GLsizei(sizeof(Vertex));
    auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    gl->EnableVertexAttribArray(kPos);
    gl->VertexAttribPointer(kPos, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    gl->EnableVertexAttribArray(kUv);
    gl->VertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
    gl->EnableVertexAttribArray(kLod);
    gl->VertexAttribPointer(kLod, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, lod)));
    gl->EnableVertexAttribArray(kUnit);
    gl->VertexAttribPointer(kUnit, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, unit)));
    gl->EnableVertexAttribArray(kTint);
    // The tint travels as four bytes, and GL_TRUE scales them to the range 0 to 1: 255 arrives as
    // 1.0 and 51 as 0.2.
    gl->VertexAttribPointer(kTint, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            at(offsetof(Vertex, tint)));
    gl->EnableVertexAttribArray(kClamp);
    gl->VertexAttribPointer(kClamp, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, clamp)));

    // Shapes sample one white texel, so that they share the pictures' shader and batches.
    const uint8_t white[4] = {255, 255, 255, 255};
    gl->GenTextures(1, &white_);
    gl->ActiveTexture(GL_TEXTURE0);
    gl->BindTexture(GL_TEXTURE_2D, white_);
    gl->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl->TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default reducing filter expects mipmaps, and a texture without them would be incomplete
    // and not give its white texel.
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    gl->Enable(GL_BLEND);
    // The scissor test stays on; applyState gives it the whole frame when a draw has no rectangle
    // of its own.
    gl->Enable(GL_SCISSOR_TEST);
    gl->Disable(GL_DEPTH_TEST);
    // Triangles of both windings must show, as outlines and mirrored pictures come in either.
    gl->Disable(GL_CULL_FACE);
    gl_ = std::move(gl);
    batchOpen_ = false;
    return true;
}

// The context must still be current here. The names are set to 0 afterwards, so a second call has
// nothing left to delete.
void GlRenderBackend::release() {
    if (!gl_) return;
    for (auto& [serial, r] : textures_) gl_->DeleteTextures(1, &r.name);
    textures_.clear();
    if (white_) gl_->DeleteTextures(1, &white_);
    if (vbo_) gl_->DeleteBuffers(1, &vbo_);
    if (vao_) gl_->DeleteVertexArrays(1, &vao_);
    if (program_) gl_->DeleteProgram(program_);
    white_ = vbo_ = vao_ = program_ = 0;
}

// Makes no GL calls: the objects went with the old context, and their numbers could name other
// objects in a new one. Waiting vertices are dropped, and without gl_ the drawing methods return
// early until restore succeeds.
void GlRenderBackend::contextLost() {
    textures_.clear();
    white_ = vbo_ = vao_ = program_ = 0;
    vertices_.clear();
    batchOpen_ = false;
    gl_.reset();
}

// The viewport and the surface uniform belong to the lost context, so the last frame is set again.
// Pictures are not uploaded here; the emptied table makes bind upload each one when it is next
// drawn.
bool GlRenderBackend::restore(GlProcLoader load, std::string* error) {
    contextLost();
    if (!build(load, error)) return false;
    setFrame(frame_.x, frame_.y, frame_.width, frame_.height, frame_.windowHeight);
    return true;
}

void GlRenderBackend::setFrame(int x, int y, int width, int height, int windowHeight) {
    // Waiting vertices were placed for the old frame, so they are drawn before it changes.
    flush();
    frame_ = {x, y, width, height, windowHeight};
    if (!gl_) return;
    // GL counts y from the bottom of the window. In a window 720 high, a frame at y 20 with height
    // 600 starts at 720 - 20 - 600 = 100.
    gl_->Viewport(x, windowHeight - y - height, width, height);
    // The vertex shader divides by this size, so it is never 0.
    gl_->Uniform2f(surfaceUniform_, float(std::max(width, 1)), float(std::max(height, 1)));
}

void GlRenderBackend::clearWindow(Color4B c) {
    if (!gl_) return;
    flush();
    // A GL clear respects the scissor and the colour mask. Both are opened so that the bars around
    // the frame are cleared too; the scissor test is switched back on below, and the next flush
    // sets the mask it needs.
    gl_->Disable(GL_SCISSOR_TEST);
    gl_->ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_->ClearColor(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f);
    gl_->Clear(GL_COLOR_BUFFER_BIT);
    gl_->Enable(GL_SCISSOR_TEST);
    batchOpen_ = false;
}

Image GlRenderBackend::readFrame() {
    if (!gl_) return {};
    Image out = Image::uninitialized(frame_.width, frame_.height);
    if (out.empty()) return out;
    // Draws still waiting belong in the picture that is read.
    flush();
    Image upsideDown = Image::uninitialized(frame_.width, frame_.height);
    gl_->PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_->ReadPixels(frame_.x, frame_.windowHeight - frame_.y - frame_.height, frame_.width,
                    frame_.height, GL_RGBA, GL_UNSIGNED_BYTE, upsideDown.data());
    // GL returns the bottom row first. With four rows, row 0 of the result comes from row 3 of
    // what was read.
    for (int y = 0; y < frame_.height; ++y)
        std::memcpy(out.row(y), upsideDown.row(frame_.height - 1 - y), out.stride());
    return out;
}

// --- state and batches --------------------------------------------------------------------

void GlRenderBackend::applyState(const BatchKey& key) {
    const GlFunctions& gl = *gl_;
    // Binds the batch's textures to units in list order, which is what the unit number in each
    // vertex refers to. This also undoes any binding that bind or upload changed while the batch
    // was being filled.
    for (size_t unit = 0; unit < batchTextures_.size(); ++unit) {
        gl.ActiveTexture(GLenum(GL_TEXTURE0 + unit));
        gl.BindTexture(GL_TEXTURE_2D, batchTextures_[unit]);
    }
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BlendFunc(glFactor(key.blend.src, true), glFactor(key.blend.dst, false));
    gl.ColorMask(key.mask.r, key.mask.g, key.mask.b, key.mask.a);
    // Draws are always kept inside the frame, and a scissor rectangle can only narrow that area.
    IntRect area{0, 0, frame_.width, frame_.height};
    if (key.scissor) area = area.intersect(*key.scissor);
    // The rectangle is flipped as in setFrame: window 720, frame y 20, area y 30 and height 100
    // give 570. An empty intersection must not pass a negative size, which GL rejects.
    gl.Scissor(frame_.x + area.x, frame_.windowHeight - frame_.y - area.y - area.height,
               std::max(area.width, 0), std::max(area.height, 0));
}

// Returns the unit the texture has in the open batch, as a float because it travels in the
// vertices. With the same state, textures A, B, A get 0, 1, 0 and share one draw call. Call it
// before adding vertices, since it may flush the ones already waiting.
float GlRenderBackend::use(const DrawState& state, unsigned texture) {
    BatchKey key{state.blend, state.mask, state.scissor};
    // The size is checked before a draw adds its vertices, so a batch can pass the limit by the
    // length of its last draw, and one draw is not split.
    if (batchOpen_ && key == batch_ && vertices_.size() < kMaxBatchVertices) {
        auto at = std::find(batchTextures_.begin(), batchTextures_.end(), texture);
        if (at != batchTextures_.end()) return float(at - batchTextures_.begin());
        if (batchTextures_.size() < size_t(kTextureUnits)) {
            batchTextures_.push_back(texture);
            return float(batchTextures_.size() - 1);
        }
    }
    // The flush still needs the old key and texture list, so it comes before they are replaced.
    flush();
    batch_ = key;
    batchTextures_.assign(1, texture);
    batchOpen_ = true;
    return 0.f;
}

// The batch stays open afterwards with its key and textures, so a draw that follows with the same
// state carries on with the same units.
void GlRenderBackend::flush() {
    if (!gl_ || vertices_.empty()) {
        // Without a context the vertices are dropped, or they would pile up until it returned.
        vertices_.clear();
        return;
    }
    applyState(batch_);
    gl_->BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The buffer gets new storage each time, so the driver need not wait for an earlier draw that
    // still reads the old one.
    gl_->BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)),
                    vertices_.data(), GL_STREAM_DRAW);
    gl_->DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    ++drawCalls_;
    vertices_.clear();
}

void GlRenderBackend::clear(Color4B c, const DrawState& state) {
    if (!gl_) return;
    flush();
    // A clear samples nothing, so applyState is left no textures to bind. The mask and the scissor
    // do limit what is cleared; blending has no effect on it.
    batchTextures_.clear();
    applyState({state.blend, state.mask, state.scissor});
    // The bytes as given, as the software side writes them.
    gl_->ClearColor(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f);
    gl_->Clear(GL_COLOR_BUFFER_BIT);
    batchOpen_ = false;
}

void GlRenderBackend::finish() {
    flush();
    // Closing the batch makes the next frame start a new texture list, so it cannot reuse a unit
    // whose texture dropUnused is about to delete.
    batchOpen_ = false;
    // The idle check runs on every 60th frame, so a texture may stay a little past its limit: last
    // drawn at frame 5, it is still there at the check of frame 600 (595 idle) and goes at 660.
    if (++frames_ % 60 == 0) dropUnused();
}

// Counts the batches sent since the last call and starts again from 0. Clears are not counted.
long GlRenderBackend::takeDrawCount() {
    long n = drawCalls_;
    drawCalls_ = 0;
    return n;
}

// --- textures -----------------------------------------------------------------------------

GlRenderBackend::Resident* GlRenderBackend::upload(const Texture& texture, Resident& r) {
    const GlFunctions& gl = *gl_;
    // Opaque pixels are the same before and after premultiplying, so they share the flag of
    // pictures that are stored premultiplied.
    const Image& pixels = texture.premultipliedCache()->get(
        texture.getImage(), texture.isOpaque() || texture.hasPremultipliedAlpha());
    if (!r.name) gl.GenTextures(1, &r.name);
    gl.BindTexture(GL_TEXTURE_2D, r.name);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Filling an existing name replaces its pixels and size, while the name stays the same for the
    // batches that use it.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width(), pixels.height(), 0, GL_RGBA,
                  GL_UNSIGNED_BYTE, pixels.data());
    r.smooth = texture.isSmooth();
    GLint filter = r.smooth ? GL_LINEAR : GL_NEAREST;
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    r.version = texture.pixelsVersion();
    // Levels made from the old pixels no longer fit. The plain reducing filter set above does
    // without them until bind makes new ones.
    r.mipmaps = false;
    return &r;
}

// Returns the GL name of a picture after bringing its pixels, filter and, if asked, reduced copies
// up to date. Indexing the table adds an empty entry for a picture not seen before, and its name
// of 0 leads to the first upload.
unsigned GlRenderBackend::bind(const Texture& texture, bool needMipmaps) {
    Resident& r = textures_[texture.serial()];
    if (!r.name || r.version != texture.pixelsVersion() || r.smooth != texture.isSmooth()) {
        // The batch waiting to be drawn may still need the old pixels.
        if (std::find(batchTextures_.begin(), batchTextures_.end(), r.name) != batchTextures_.end())
            flush();
        upload(texture, r);
    }
    if (needMipmaps && r.smooth && !r.mipmaps) {
        // Reduced copies are made on the GPU once the first reduced draw asks for them.
        gl_->BindTexture(GL_TEXTURE_2D, r.name);
        gl_->GenerateMipmap(GL_TEXTURE_2D);
        // Blends linearly within one level and does not mix levels, which suits the whole numbers
        // mipLevel returns. Draws at level 0 keep reading the full picture.
        gl_->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        r.mipmaps = true;
    }
    // Marks the picture as used in this frame, which restarts its idle count.
    r.lastUsed = frames_;
    return r.name;
}

// Runs from finish, after the flush, so no waiting vertex refers to a texture deleted here. A
// picture drawn again later gets a new entry in bind.
void GlRenderBackend::dropUnused() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frames_ - it->second.lastUsed > kIdleFramesBeforeDrop) {
            gl_->DeleteTextures(1, &it->second.name);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// --- drawing ------------------------------------------------------------------------------

void GlRenderBackend::drawTexture(const TextureDraw& draw, const DrawState& state) {
    if (!gl_ || !draw.texture || draw.source.empty() || draw.tint.a == 0) return;
    const Texture& t = *draw.texture;
    const float tw = float(t.getPixelsWide()), th = float(t.getPixelsHigh());
    if (tw <= 0 || th <= 0) return;
    // Pictures that are not smooth are sampled from the full size at every scale, so they never
    // ask for mipmaps.
    float lod = t.isSmooth() ? mipLevel(draw.toSurface) : 0.f;
    unsigned name = bind(t, lod > 0);
    // GL gives no name when it cannot make a texture, as after losing its context; the draw is
    // then skipped.
    if (!name) return;
    const float unit = use(state, name);

    // The sampling limits below lie half a texel inside the rectangle, at the centres of its outer
    // texels, where linear filtering takes nothing from beyond. For x 64 and width 32 in a picture
    // 256 wide they are 64.5 / 256 and 95.5 / 256.
    const IntRect& s = draw.source;
    const float w = float(s.width), h = float(s.height);
    // Samples stay inside the source rectangle (a frame of an atlas shows none of its
    // neighbours), as the software side clamps to it.
    const float clamp[4] = {(s.x + 0.5f) / tw, (s.y + 0.5f) / th, (s.x + w - 0.5f) / tw,
                            (s.y + h - 0.5f) / th};
    // x and y count texels from the corner of the source rectangle. toSurface places them on the
    // surface, while the offset of the rectangle goes only into the texture coordinates: x 32 in a
    // source starting at 64 of 256 gives u = 96 / 256 = 0.375.
    auto corner = [&](float x, float y) {
        Vec2 p = draw.toSurface.apply({x, y});
        Vertex v{p.x,
                 p.y,
                 (s.x + x) / tw,
                 (s.y + y) / th,
                 lod,
                 unit,
                 {draw.tint.r, draw.tint.g, draw.tint.b, draw.tint.a},
                 {clamp[0], clamp[1], clamp[2], clamp[3]}};
        return v;
    };
    Vertex a = corner(0, 0), b = corner(w, 0), c = corner(w, h), d = corner(0, h);
    // Two triangles that share the diagonal from a to c cover the rectangle, also when the
    // transform turns or skews it.
    vertices_.insert(vertices_.end(), {a, b, c, a, c, d});
}

void GlRenderBackend::addTriangles(std::span<const Vec2> points, Color4B c,
                                   const DrawState& state) {
    // Taken before the vertices are added, because use may flush and start a new batch. All shapes
    // share the white texture, so they can join a batch of pictures with the same state.
    const float unit = use(state, white_);
    for (const Vec2& p : points)
        vertices_.push_back({p.x, p.y, 0.5f, 0.5f, 0.f, unit, {c.r, c.g, c.b, c.a}, {0, 0, 1, 1}});
}

// Joins the first point to each following edge, so n points give n - 2 triangles: five points make
// three triangles, nine vertices. Needs at least three points, or the unsigned subtraction below
// wraps round; both callers see to that.
void GlRenderBackend::addFan(std::span<const Vec2> points, Color4B c, const DrawState& state) {
    std::vector<Vec2> triangles;
    triangles.reserve((points.size() - 2) * 3);
    for (size_t i = 1; i + 1 < points.size(); ++i)
        triangles.insert(triangles.end(), {points[0], points[i], points[i + 1]});
    addTriangles(triangles, c, state);
}

void GlRenderBackend::fillPolygon(std::span<const Vec2> points, Color4B c, const DrawState& state) {
    if (!gl_ || points.size() < 3 || c.a == 0) return;
    // A convex outline is fully covered by a fan, which spares it the slower ear search.
    if (isConvex(points)) return addFan(points, c, state);
    std::vector<Vec2> triangles = triangulate(points);
    if (triangles.empty()) return addFan(points, c, state);  // crosses itself: near enough
    addTriangles(triangles, c, state);
}

void GlRenderBackend::fillCapsule(Vec2 a, Vec2 b, float radius, Color4B c, const DrawState& state) {
    // Written as a negation so that a NaN radius is refused as well.
    if (!gl_ || !(radius > 0) || c.a == 0) return;
    // A half circle around each end, joined: a convex outline, fine enough that its corners
    // stay within a tenth of a pixel of the round.
    const float kPi = 3.14159265f;
    // Steps in each half circle: radius 10 gives acos(0.99) = 0.1415, and pi over that is 22.2, so
    // 23 steps. For a radius below 0.1 the inner max keeps the argument from going negative, which
    // gives 2 steps, raised to 4. Large radii stop at 64.
    int steps =
        std::clamp(int(std::ceil(kPi / std::acos(std::max(0.f, 1 - 0.1f / radius)))), 4, 64);
    float dx = b.x - a.x, dy = b.y - a.y;
    // A quarter turn from the direction a to b, so that the arc around a runs over the side facing
    // away from b. With b to the right of a it goes from 90 to 270 degrees, and the arc around b
    // from 270 to 450. When both points coincide, the arcs form a full circle.
    float start = (dx == 0 && dy == 0) ? 0.f : std::atan2(dy, dx) + kPi / 2;
    std::vector<Vec2> outline;
    outline.reserve(size_t(steps + 1) * 2);
    for (int end = 0; end < 2; ++end) {
        Vec2 centre = end == 0 ? a : b;
        float from = start + (end == 0 ? 0.f : kPi);
        // Both ends of the arc are included, steps + 1 points for each half. The straight sides
        // need no points of their own: they are the edges from one arc to the next.
        for (int i = 0; i <= steps; ++i) {
            float angle = from + kPi * float(i) / float(steps);
            outline.push_back(
                {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
        }
    }
    addFan(outline, c, state);
}

#else  // no GL headers: the backend cannot be made

// Empty but complete, since a unique_ptr to it cannot be destroyed while the type is only
// declared.
struct GlFunctions {};

// Reports failure for every loader, so callers need no build switch of their own. The bodies below
// do nothing and return empty values; they are there for the linker.
std::unique_ptr<GlRenderBackend> GlRenderBackend::create(GlProcLoader, std::string* error) {
    if (error) *error = "this build has no GL support";
    return nullptr;
}
GlRenderBackend::~GlRenderBackend() = default;
void GlRenderBackend::setFrame(int, int, int, int, int) {}
void GlRenderBackend::clearWindow(Color4B) {}
Image GlRenderBackend::readFrame() {
    return {};
}
void GlRenderBackend::contextLost() {}
bool GlRenderBackend::restore(GlProcLoader, std::string*) {
    return false;
}
void GlRenderBackend::clear(Color4B, const DrawState&) {}
void GlRenderBackend::finish() {}
void GlRenderBackend::fillPolygon(std::span<const Vec2>, Color4B, const DrawState&) {}
void GlRenderBackend::fillCapsule(Vec2, Vec2, float, Color4B, const DrawState&) {}
void GlRenderBackend::drawTexture(const TextureDraw&, const DrawState&) {}
long GlRenderBackend::takeDrawCount() {
    return 0;
}

#endif

}  // namespace gust
