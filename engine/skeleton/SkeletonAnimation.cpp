/*
 * Puts a skeleton on screen as a node: JSON is parsed, or taken from an earlier prefetch, into
 * shared data that both the pose and the animation state are built on. Each frame update() moves
 * the tracks on, poses the skeleton, works out its world transforms and moves the followers, in
 * that order, because each step reads the result of the one before. draw() then paints the slots
 * from that pose, fetching pictures through the texture cache as slots change them.
 */
#include "skeleton/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <future>
#include <map>
#include <sstream>

#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "render/DecodePool.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "skeleton/BoneFollower.h"
#include "skeleton/SkeletonAtlas.h"
#include "skeleton/SkeletonJson.h"

namespace gust {
namespace {

struct Parsed {
    std::shared_ptr<const SkeletonData> data;  // null: not a usable skeleton
    std::string error = "the file is missing";
};

// Runs on the pool for a prefetch and on the game thread otherwise. Without bytes the default
// error text stands, which loadData() then logs.
Parsed parseFile(const std::optional<std::vector<uint8_t>>& bytes, float scale) {
    Parsed out;
    if (!bytes) return out;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (auto data = parseSkeletonJson(text, scale, &out.error))
        out.data = std::make_shared<const SkeletonData>(std::move(*data));
    return out;
}

std::optional<std::vector<uint8_t>> readJson(const std::string& jsonFile) {
    std::string path = FileUtils::shared().fullPathForFilename(jsonFile);
    return path.empty() ? std::nullopt : FileUtils::readFile(path);
}

// Parses asked for ahead (prefetchFile), by file and data scale; each is taken by the first
// createWithFile that matches. Only the game thread touches the map; the pool fills `result`
// before `done` is ready.
struct Prefetch {
    std::shared_ptr<Parsed> result;
    std::shared_future<void> done;
};
std::map<std::pair<std::string, float>, Prefetch>& prefetches() {
    static std::map<std::pair<std::string, float>, Prefetch> pending;
    return pending;
}

// Each prefetch serves one call: the entry leaves the map, so the parsed data can be moved out
// once the wait is over. The scale must match exactly; without a match the file is read and parsed
// here and now.
Parsed takePrefetched(const std::string& jsonFile, float scale) {
    auto& pending = prefetches();
    auto it = pending.find({jsonFile, scale});
    if (it == pending.end()) return parseFile(readJson(jsonFile), scale);
    Prefetch p = std::move(it->second);
    pending.erase(it);
    p.done.wait();
    return std::move(*p.result);
}

std::shared_ptr<const SkeletonData> loadData(const std::string& jsonFile, float scale) {
    Parsed parsed = takePrefetched(jsonFile, scale);
    if (parsed.data) return parsed.data;
    log("skeleton: \"%s\" is not a usable skeleton file (%s); it stays empty", jsonFile.c_str(),
        parsed.error.c_str());
    // An empty skeleton in place of null lets the node be created and used as usual.
    return std::make_shared<const SkeletonData>();
}

uint8_t toByte(float v) {
    // Rounds, so 0.5 becomes 127.5 and then 128; the clamp keeps the result within a byte.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

}  // namespace

SkeletonAnimation* SkeletonAnimation::createWithFile(const std::string& jsonFile,
                                                     const std::string& atlasFile, float scale) {
    return createAutoreleasedWith<SkeletonAnimation>(&SkeletonAnimation::initWithData,
                                                     loadData(jsonFile, scale), atlasFile);
}

void SkeletonAnimation::prefetchFile(const std::string& jsonFile, float scale) {
    auto& pending = prefetches();
    if (pending.count({jsonFile, scale})) return;
    auto result = std::make_shared<Parsed>();
    // The file is read on the calling thread and only the parsing goes to the pool. The lambda
    // holds both pointers, so bytes and result live until it has run.
    auto bytes = std::make_shared<std::optional<std::vector<uint8_t>>>(readJson(jsonFile));
    std::shared_future<void> done =
        DecodePool::shared().run([result, bytes, scale] { *result = parseFile(*bytes, scale); });
    pending[{jsonFile, scale}] = {result, done};
}

SkeletonAnimation* SkeletonAnimation::createWithData(std::shared_ptr<const SkeletonData> data) {
    return createAutoreleasedWith<SkeletonAnimation>(&SkeletonAnimation::initWithData,
                                                     std::move(data), std::string());
}

// Skeleton and AnimationState need data that is not null, so both start on empty data until
// initWithData() replaces it.
SkeletonAnimation::SkeletonAnimation()
    : skeleton_(std::make_shared<const SkeletonData>()),
      state_(std::make_shared<const SkeletonData>()) {}

bool SkeletonAnimation::initWithData(std::shared_ptr<const SkeletonData> data,
                                     const std::string& atlasFile) {
    if (!data) data = std::make_shared<const SkeletonData>();
    skeleton_ = Skeleton(data);
    state_ = AnimationState(data);
    // One place per slot, needed before fitContentToSetupPose(), which goes through textureFor().
    slotTextures_.assign(data->slots.size(), {});
    preload(atlasFile);
    fitContentToSetupPose();
    return true;
}

void SkeletonAnimation::preload(const std::string& atlasFile) {
    if (atlasFile.empty() || isEmpty()) return;
    auto pictures = readSkeletonAtlas(atlasFile);
    if (!pictures) {
        log("skeleton: atlas \"%s\" is missing; pictures load when first drawn", atlasFile.c_str());
        return;
    }
    for (const std::string& picture : *pictures) TextureCache::shared().addImage(picture);
}

// The content box is the setup pose's extent, with the skeleton's origin at the anchor, so
// that bounding-box hit tests see the drawn figure.
void SkeletonAnimation::fitContentToSetupPose() {
    bool any = false;
    Rect box;
    for (size_t i = 0; i < skeleton_.slots().size(); ++i) {
        Texture* t = textureFor(i);
        if (!t) continue;
        Rect r = slotTransform(skeleton_.slots()[i], *t)
                     .applyToRect({0, 0, float(t->getPixelsWide()), float(t->getPixelsHigh())});
        box = any ? box.unionWith(r) : r;
        any = true;
    }
    // slotTransform() adds origin_, so it may change only after the boxes are measured. With a
    // left edge of -20 and a width of 50, origin_.x is 20 and the anchor 0.4, which puts the
    // skeleton's origin at the node's position.
    origin_ = {-box.getMinX(), -box.getMinY()};
    setContentSize(box.size);
    float w = box.size.width, h = box.size.height;
    setAnchorPoint({w > 0 ? origin_.x / w : 0.f, h > 0 ? origin_.y / h : 0.f});
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    return state_.setAnimation(track, name, loop);
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop,
                                            float delay) {
    return state_.addAnimation(track, name, loop, delay);
}

void SkeletonAnimation::clearTrack(int track) {
    state_.clearTrack(track);
}
void SkeletonAnimation::clearTracks() {
    state_.clearTracks();
}

void SkeletonAnimation::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void SkeletonAnimation::setBonesToSetupPose() {
    skeleton_.setBonesToSetupPose();
    // Done at once so that followers take up the setup pose; the next update() writes the animated
    // values over it again.
    skeleton_.updateWorldTransforms();
    updateFollowers();
}

void SkeletonAnimation::setSlotsToSetupPose() {
    skeleton_.setSlotsToSetupPose();
}

void SkeletonAnimation::setTimeScale(float scale) {
    // Zero freezes the tracks, since AnimationState::update() ignores a step that is not positive;
    // a negative scale is treated as zero, and an infinite or NaN one as 1.
    timeScale_ = std::isfinite(scale) ? std::max(0.f, scale) : 1.f;
}

void SkeletonAnimation::setTrackListener(int track, TrackListener listener) {
    state_.setListener(track, std::move(listener));
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    if (!isEmpty()) scheduleUpdate();
    // Poses at once, so that an animation set before entering shows without waiting for an update.
    refreshPose();
}

void SkeletonAnimation::update(float dt) {
    RefPtr<SkeletonAnimation> keep(this);  // a listener may remove the node
    state_.update(dt * timeScale_);
    refreshPose();
}

void SkeletonAnimation::refreshPose() {
    state_.apply(skeleton_);
    skeleton_.updateWorldTransforms();
    updateFollowers();
}

void SkeletonAnimation::updateFollowers() {
    for (Node* child : children_)
        if (auto* follower = dynamic_cast<BoneFollower*>(child)) follower->followBone();
}

Texture* SkeletonAnimation::textureFor(size_t slotIndex) {
    const std::string& picture = skeleton_.slots()[slotIndex].picture;
    auto& [name, texture] = slotTextures_[slotIndex];
    if (picture.empty()) return nullptr;
    // The cache is asked just when the slot's picture changes. An empty name keeps the remembered
    // texture, so showing the same picture again needs no lookup.
    if (!texture || name != picture) {
        name = picture;
        texture = TextureCache::shared().addImage(picture);
    }
    return texture.get();
}

// Slot space to node space: the bone, then the slot's place on it, then the picture's size
// and pivot.
AffineTransform SkeletonAnimation::slotTransform(const Slot& slot, const Texture& texture) const {
    const SlotData& d = *slot.data;
    float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    Size size = d.size.value_or(Size{tw, th});
    float r = degreesToRadians(-d.turn);
    float c = std::cos(r), s = std::sin(r);
    // Scales pixels to the wanted size: a 64 pixel picture with size 32 and scale 1 gets 0.5. With
    // pivot 0.5 the shift is -32 pixels, so it spans -16 to 16 around the slot's place.
    float kx = d.scale.x * (tw > 0 ? size.width / tw : 0.f);
    float ky = d.scale.y * (th > 0 ? size.height / th : 0.f);
    AffineTransform place{c * kx, s * kx, -s * ky, c * ky, d.at.x, d.at.y};
    AffineTransform pivot = AffineTransform::translation(-d.pivot.x * tw, -d.pivot.y * th);
    return AffineTransform::translation(origin_.x, origin_.y) * slot.bone->world * place * pivot;
}

void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& transform) {
    const Color3B& tint = getDisplayedColor();
    float opacity = getDisplayedOpacity() / 255.f;
    auto& slots = skeleton_.slots();
    for (size_t i = 0; i < slots.size(); ++i) {
        const Slot& slot = slots[i];
        // Tested before textureFor(), so an invisible slot does not load its picture.
        if (slot.color.a <= 0) continue;
        Texture* texture = textureFor(i);
        if (!texture) continue;
        // Slot colour runs 0 to 1, the node's tint 0 to 255: alpha 0.5 under opacity 128 gives
        // 0.251, stored as 64.
        Color4B color{toByte(slot.color.r * tint.r / 255.f), toByte(slot.color.g * tint.g / 255.f),
                      toByte(slot.color.b * tint.b / 255.f), toByte(slot.color.a * opacity)};
        if (color.a == 0) continue;
        Rect rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()));
        renderer.drawTexture(*texture, rect, transform * slotTransform(slot, *texture),
                             BlendFunc::ALPHA_NON_PREMULTIPLIED, color);
    }
}

}  // namespace gust
