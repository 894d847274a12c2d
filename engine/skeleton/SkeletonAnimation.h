#pragma once
// A node that shows a skeleton (engine/skeleton/README.md) and plays its animations on tracks.
#include <memory>
#include <string>
#include <vector>

#include "core/Node.h"
#include "skeleton/AnimationState.h"
#include "skeleton/Skeleton.h"

namespace gust {

class Texture;

class SkeletonAnimation : public Node {
public:
    // `scale` multiplies every length and position of the file. A missing or malformed file
    // gives an empty skeleton that draws nothing (and one log line); the atlas lists the
    // pictures to load up front and may be missing.
    static SkeletonAnimation* createWithFile(const std::string& jsonFile,
                                             const std::string& atlasFile, float scale = 1);
    static SkeletonAnimation* createWithData(std::shared_ptr<const SkeletonData> data);
    // Reads the file now and parses it on the decode pool, so that a later
    // createWithFile(jsonFile, ..., scale) takes the parsed skeleton (waiting for it if the
    // parse is still running) instead of parsing in its own frame. For a screen about to open
    // a scene with many skeletons; the result and any log line are the same as without it.
    static void prefetchFile(const std::string& jsonFile, float scale);

    // An unknown name logs and leaves the track as it was (null is returned).
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTrack(int track = 0);
    void clearTracks();
    const TrackEntry* getCurrent(int track = 0) const { return state_.current(track); }

    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    // 0.5 plays every track at half speed.
    void setTimeScale(float scale);
    float getTimeScale() const { return timeScale_; }

    // Bones and slots of the pose in skeleton space; null for unknown names.
    Bone* findBone(const std::string& name) { return skeleton_.findBone(name); }
    Slot* findSlot(const std::string& name) { return skeleton_.findSlot(name); }
    // Where skeleton space sits in the node's own space (the node's content box holds the
    // setup pose, and the skeleton's origin is at the anchor point).
    Vec2 getSkeletonOrigin() const { return origin_; }

    void setTrackListener(int track, TrackListener listener);
    void setListener(TrackListener listener) { state_.setListener(std::move(listener)); }

    Skeleton& skeleton() { return skeleton_; }
    AnimationState& state() { return state_; }
    bool isEmpty() const { return skeleton_.data().empty(); }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    friend struct RefFactory;
    SkeletonAnimation();
    // Shows `data` (empty when null) and loads the pictures the atlas lists, if one is named.
    bool initWithData(std::shared_ptr<const SkeletonData> data, const std::string& atlasFile);

private:
    void preload(const std::string& atlasFile);
    void fitContentToSetupPose();
    // Poses the bones from the tracks and moves the bone followers after them.
    void refreshPose();
    void updateFollowers();
    Texture* textureFor(size_t slotIndex);
    AffineTransform slotTransform(const Slot& slot, const Texture& texture) const;

    Skeleton skeleton_;
    AnimationState state_;
    float timeScale_ = 1;
    Vec2 origin_;
    // The texture each slot showed last, by picture name, so drawing needs no lookup.
    std::vector<std::pair<std::string, RefPtr<Texture>>> slotTextures_;
};

}  // namespace gust
