/*
 * Draws nodes into a picture in memory, shows that picture in the scene and saves copies of it as
 * PNG files. The renderer and the sprite work on the image of one texture, which is told whenever
 * its pixels may have changed. begin() puts the renderer on the shared stack of current renderers
 * and end() takes it off, so the two must be paired. Both ways of saving start from newImage():
 * one writes before returning, the other hands its copy to the write queue and keeps it findable
 * by path until the write ends.
 */
#include "render/RenderTarget.h"

#include <cstring>
#include <map>
#include <memory>

#include "platform/EventLog.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/WriteQueue.h"
#include "render/SpanKernels.h"

namespace gust {

RenderTarget* RenderTarget::create(int pixelWidth, int pixelHeight) {
    auto* t =
        createAutoreleasedWith<RenderTarget>(&RenderTarget::initWithSize, pixelWidth, pixelHeight);
    if (!t) log("RenderTarget: refused size %d x %d", pixelWidth, pixelHeight);
    return t;
}

bool RenderTarget::initWithSize(int pixelWidth, int pixelHeight) {
    if (!Image::sizeIsSane(pixelWidth, pixelHeight)) return false;
    texture_ = Texture::createWithImage(Image(pixelWidth, pixelHeight));
    texture_->setFlippedOrigin(true);
    texture_->setPremultipliedAlpha(true);
    // The renderer keeps a bare pointer to the texture's image, so texture_ must not be replaced
    // without setting the surface again.
    renderer_.setSurface(&texture_->mutableImage());
    sprite_ = Sprite::createWithTexture(texture_.get());
    sprite_->setFlipY(true);
    setContentSize({float(pixelWidth), float(pixelHeight)});
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void RenderTarget::begin() {
    // A second begin() is ignored, not counted: the first end() closes the drawing.
    if (drawing_) return;
    drawing_ = true;
    texture_->pixelsChanged();  // whatever draws through renderer() until end()
    renderer_.setColorMask(ColorMask::all());
    renderer_.setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
    renderer_.setScissor(std::nullopt);
    Renderer::pushCurrent(&renderer_);
}

void RenderTarget::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

// For example (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5) before the conversion to bytes. The
// renderer's colour mask and scissor still apply.
void RenderTarget::clear(float r, float g, float b, float a) {
    // A straight colour, kept premultiplied like everything drawn.
    renderer_.clear(Color4F{r * a, g * a, b * a, a}.toBytes());
    texture_->pixelsChanged();
}

void RenderTarget::end() {
    if (!drawing_) return;
    drawing_ = false;
    // Draws made straight through renderer() do not notify the texture, so it is told again once
    // they are over.
    texture_->pixelsChanged();
    renderer_.setColorMask(ColorMask::all());
    // This pops whichever renderer is on top, so nested targets must end in the reverse order of
    // their begin().
    Renderer::popCurrent();
}

void RenderTarget::visitNode(Node* node, const AffineTransform& placement) {
    if (!node) return;
    node->visit(renderer_, placement);
    texture_->pixelsChanged();
}

Image RenderTarget::newImage() const {
    const Image& rows = texture_->getImage();
    Image upright = Image::uninitialized(rows.width(), rows.height());
    // Row by row, each unpremultiplied while it is still in the cache.
    for (int y = 0; y < upright.height(); ++y) {
        // With 4 rows, row 0 of the copy comes from row 3 of the target. Only the copy is
        // unpremultiplied, so drawing can go on in the target.
        std::memcpy(upright.row(y), rows.row(rows.height() - 1 - y), upright.stride());
        raster::unpremultiply(upright.row(y), upright.width());
    }
    return upright;
}

namespace {

std::string savePath(const std::string& fileName) {
    // A relative name is appended with no separator added, so the writable path has to end in one.
    return !fileName.empty() && fileName[0] == '/'
               ? fileName
               : FileUtils::shared().getWritablePath() + fileName;
}

Json fileEvent(const std::string& fileName) {
    return {{"op", "write"}, {"name", fileName}};
}

void reportFailure(const std::string& path, bool ok, const std::string& error) {
    if (!ok) log("RenderTarget: cannot save %s: %s", path.c_str(), error.c_str());
}

// Pictures on their way to a file, by full path; touched on the game thread only.
std::map<std::string, std::shared_ptr<const Image>>& picturesBeingSaved() {
    static std::map<std::string, std::shared_ptr<const Image>> pictures;
    return pictures;
}

}  // namespace

bool RenderTarget::saveToFile(const std::string& fileName, bool withAlpha) {
    const std::string path = savePath(fileName);
    // An earlier save of the same file, still on its way, must not land over this one.
    WriteQueue::shared().waitFor(path);
    std::string error;
    bool ok = newImage().savePng(path, withAlpha, &error);
    Json event = fileEvent(fileName);
    event["ok"] = ok;
    EventLog::emit("file", event);
    reportFailure(path, ok, error);
    return ok;
}

void RenderTarget::saveToFileLater(const std::string& fileName, bool withAlpha,
                                   std::function<void(bool ok)> done) {
    const std::string path = savePath(fileName);
    Image picture = newImage();
    if (!withAlpha) {  // as the file will read back
        uint8_t* p = picture.data();
        for (size_t i = 3; i < size_t(picture.width()) * picture.height() * 4; i += 4) p[i] = 255;
    }
    auto shared = std::make_shared<const Image>(std::move(picture));
    // A second save to the same path replaces the entry, so a lookup finds the newest picture.
    picturesBeingSaved()[path] = shared;
    // The event keeps the place of the ask among the others; its outcome is filled in later.
    const int event = EventLog::emitLater("file", fileEvent(fileName));
    // The closures share ownership of the copied picture, so the target may be redrawn or released
    // before the encoding runs.
    WriteQueue::shared().write(
        path,
        [shared, withAlpha](std::vector<uint8_t>& bytes, std::string& error) {
            if (shared->empty()) {
                error = "empty picture";
                return false;
            }
            bytes = shared->encodePng(withAlpha);
            if (bytes.empty()) error = "PNG encoding failed";
            return !bytes.empty();
        },
        [shared, event, path, done = std::move(done)](bool ok, const std::string& error) {
            auto& pictures = picturesBeingSaved();
            // The entry may already belong to a later save of the same path; comparing the
            // pointers leaves that one in place.
            if (auto it = pictures.find(path); it != pictures.end() && it->second == shared)
                pictures.erase(it);
            EventLog::complete(event, {{"ok", ok}});
            reportFailure(path, ok, error);
            if (done) done(ok);
        });
}

// Expects the full path, as savePath() builds it. The map owns the picture, so the pointer should
// not be kept: the end of the save removes the entry.
const Image* RenderTarget::pictureBeingSaved(const std::string& path) {
    auto& pictures = picturesBeingSaved();
    auto it = pictures.find(path);
    return it == pictures.end() ? nullptr : it->second.get();
}

// The target shows its picture upright, centred on its position.
void RenderTarget::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    AffineTransform t = parentTransform * getNodeToParentTransform();
    AffineTransform centre =
        AffineTransform::translation(getAnchorPointInPoints().x, getAnchorPointInPoints().y);
    sprite_->visit(renderer, t * centre);
    // The sprite is not a child, so it is visited by hand above, and first, which puts it beneath
    // the children. The base call gets the parent's transform because it applies this node's own.
    Node::visit(renderer, parentTransform);
}

}  // namespace gust
