#include "render/RenderTarget.h"

#include "platform/EventLog.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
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
    renderer_.setSurface(&texture_->mutableImage());
    sprite_ = Sprite::createWithTexture(texture_.get());
    sprite_->setFlipY(true);
    setContentSize({float(pixelWidth), float(pixelHeight)});
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void RenderTarget::begin() {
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

void RenderTarget::clear(float r, float g, float b, float a) {
    // A straight colour, kept premultiplied like everything drawn.
    renderer_.clear(Color4F{r * a, g * a, b * a, a}.toBytes());
    texture_->pixelsChanged();
}

void RenderTarget::end() {
    if (!drawing_) return;
    drawing_ = false;
    texture_->pixelsChanged();
    renderer_.setColorMask(ColorMask::all());
    Renderer::popCurrent();
}

void RenderTarget::visitNode(Node* node, const AffineTransform& placement) {
    if (!node) return;
    node->visit(renderer_, placement);
    texture_->pixelsChanged();
}

Image RenderTarget::newImage() const {
    Image upright = texture_->getImage().flippedVertically();
    for (int y = 0; y < upright.height(); ++y)
        raster::unpremultiply(upright.row(y), upright.width());
    return upright;
}

bool RenderTarget::saveToFile(const std::string& fileName, bool withAlpha) {
    std::string path = !fileName.empty() && fileName[0] == '/'
                           ? fileName
                           : FileUtils::shared().getWritablePath() + fileName;
    std::string error;
    bool ok = newImage().savePng(path, withAlpha, &error);
    EventLog::emit("file", {{"op", "write"}, {"name", fileName}, {"ok", ok}});
    if (!ok) log("RenderTarget: cannot save %s: %s", path.c_str(), error.c_str());
    return ok;
}

// The target shows its picture upright, centred on its position.
void RenderTarget::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible()) return;
    AffineTransform t = parentTransform * getNodeToParentTransform();
    AffineTransform centre =
        AffineTransform::translation(getAnchorPointInPoints().x, getAnchorPointInPoints().y);
    sprite_->visit(renderer, t * centre);
    Node::visit(renderer, parentTransform);
}

}  // namespace gust
