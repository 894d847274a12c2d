/*
 * Puts a ParticleEmitter on screen as a scene node. The create functions turn a file, a value or a
 * ready config into an initialised node whose emitter is already reset. The per-frame update is
 * scheduled by onEnter or resetSystem and unscheduled once the emitter is spent, and draw turns
 * each living particle into one textured, tinted quad. The node holds its own reference to the
 * texture.
 */
#include "fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "data/PropertyList.h"
#include "fx/ParticleFile.h"
#include "platform/Log.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"

namespace gust {
namespace {

constexpr const char* kDotKey = "gust:particle-dot";

// A white disc that fades out towards its rim: the particle of files that name no picture.
Texture* softDot() {
    TextureCache& cache = TextureCache::shared();
    // The picture is built once and afterwards found in the cache by its key.
    if (Texture* t = cache.textureForKey(kDotKey)) return t;
    constexpr int n = 32;
    Image image(n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Maps pixel centres to -1..1 across the image: x = 0 gives -0.96875 and x = 31 gives
            // 0.96875.
            float dx = (x + 0.5f - n / 2.f) / (n / 2.f), dy = (y + 0.5f - n / 2.f) / (n / 2.f);
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.f - d, 0.f, 1.f);
            // Squaring softens the fade: halfway to the rim, a is 0.5 and the stored alpha is 64,
            // not 128. The colour stays white, not multiplied by alpha.
            image.setPixel(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(a * a * 255))});
        }
    }
    return cache.addImage(std::move(image), kDotKey);
}

uint8_t toByte(float v) {
    // Clamped before the cast, as a value outside 0..255 would not fit a byte.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createWithConfig(loadParticleFile(plistFile));
}

ParticleSystem* ParticleSystem::createWithValue(const Value& dict) {
    std::string error;
    auto config = particleConfigFromValue(dict, &error);
    if (!config) log("particles: not a usable particle description (%s)", error.c_str());
    // A bad description still gives a node, one that emits nothing.
    return createWithConfig(config.value_or(ParticleConfig::empty()));
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    return createAutoreleasedWith<ParticleSystem>(&ParticleSystem::initWithConfig, config);
}

ParticleSystem::~ParticleSystem() {
    if (texture_) texture_->release();
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config) {
    emitter_.setConfig(config);
    positionType_ = config.positionType;
    blend_ = config.blend == ParticleBlend::Additive ? BlendFunc::ADDITIVE
                                                     : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    // A config without capacity can never draw, so no texture is loaded for it.
    if (config.capacity > 0) {
        setTexture(config.texture.empty() ? softDot()
                                          : TextureCache::shared().addImage(config.texture));
    }
    // Has to follow setConfig, which leaves the emitter inactive.
    emitter_.reset();
    return true;
}

void ParticleSystem::setTexture(Texture* texture) {
    // Retained before the old one is released, so setting the same texture again cannot destroy
    // it.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void ParticleSystem::resetSystem() {
    emitter_.reset();
    // A node that is not running is left alone; onEnter schedules it later.
    if (isRunning() && !emitter_.isSpent()) scheduleUpdate();
}

void ParticleSystem::stopSystem() {
    // Updates stay scheduled until the last living particle has died.
    emitter_.stop();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    if (!emitter_.isSpent()) scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    Vec2 origin = getNodeToWorldTransform().apply({0, 0});
    emitter_.update(dt, origin);
    if (!emitter_.isSpent()) return;
    // Spent: nothing more to do each frame until the system is reset.
    unscheduleUpdate();
    // Kept last, because removal may destroy this node.
    if (autoRemove_ && getParent()) removeFromParentAndCleanup(true);
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform) {
    if (emitter_.count() == 0 || !texture_) return;
    bool free = positionType_ == ParticlePositionType::Free;
    AffineTransform worldToNode = free ? getWorldToNodeTransform() : AffineTransform{};
    for (const Particle& p : emitter_.particles()) {
        // Brings the birth place into the node's present space, so free particles stay behind when
        // the node moves: after a plain move of 10 to the right, the shift is (-10, 0). Relative
        // particles get no shift and follow the node.
        Vec2 shift = free ? worldToNode.apply(p.origin) : Vec2{};
        drawParticle(renderer, transform, p, shift);
    }
}

void ParticleSystem::drawParticle(Renderer& renderer, const AffineTransform& toSurface,
                                  const Particle& p, Vec2 shift) const {
    if (p.size <= 0 || p.color.a <= 0) return;
    const float tw = static_cast<float>(texture_->getPixelsWide());
    const float th = static_cast<float>(texture_->getPixelsHigh());
    Vec2 centre = p.pos + shift;
    float r = degreesToRadians(-p.spin);  // clockwise spin
    float c = std::cos(r), s = std::sin(r);
    // Each axis is scaled on its own, so the quad is p.size by p.size whatever the texture's
    // proportions.
    float kx = p.size / tw, ky = p.size / th;
    // Centre, turn, scale to the particle's size, with the texture's middle at the origin.
    AffineTransform quad{c * kx, s * kx, -s * ky, c * ky, 0, 0};
    // Finds where the turned and scaled corner lands, then offsets the quad so its middle sits on
    // the particle. Without spin, a 32-pixel texture at size 16 has its corner at (-8, -8) from
    // the centre.
    Vec2 corner = quad.apply({-tw / 2, -th / 2});
    quad.tx = centre.x + corner.x;
    quad.ty = centre.y + corner.y;
    const Color3B& tint = getDisplayedColor();
    float opacity = getDisplayedOpacity() / 255.f;
    Color4B color{toByte(p.color.r * tint.r / 255.f), toByte(p.color.g * tint.g / 255.f),
                  toByte(p.color.b * tint.b / 255.f), toByte(p.color.a * opacity)};
    // A faint particle can round down to alpha 0 even though its own alpha was above 0.
    if (color.a == 0) return;
    renderer.drawTexture(*texture_, Rect(0, 0, tw, th), toSurface * quad, blend_, color);
}

}  // namespace gust
