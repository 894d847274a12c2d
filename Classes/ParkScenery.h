#pragma once
// The sky over the park and the park itself, for the walk to the park. The sky (its picture and
// particles, the sun, two clouds, three birds) stands on the screen's own layer; the park layer
// holds the ground pieces, the small trees, the big tree and the kite that gets stuck in it.
// The park layer is the camera: it is scaled and moved as one, never its pieces one by one.
#include <array>
#include <string>

namespace gust {
class Layer;
class Node;
class SkeletonAnimation;
class Sprite;
}  // namespace gust

class ParkScenery {
public:
    static constexpr int kBirds = 3;

    // Builds the sky on `screen` (z-order 0) and the park layer on it (z-order 1); the stuck
    // kite shows `stuckKitePicture`, hidden until the kite gets stuck.
    void build(gust::Layer* screen, const std::string& stuckKitePicture);
    // Starts parsing the sun's and the birds' skeleton files ahead of build().
    static void prefetchSkeletons();

    // From 7 s the camera zooms in to 2 and follows the family for 12 s.
    void startCamera();
    // The birds set off together after one shared random delay, and fly over for ever.
    void startBirds();

    gust::Layer* park() const { return park_; }
    gust::Sprite* stuckKite() const { return stuckKite_; }
    gust::SkeletonAnimation* bird(int i) const { return birds_[i]; }

private:
    void addSky(gust::Layer* screen);
    void addGround();
    void addTrees();
    void addBigTree(const std::string& stuckKitePicture);

    gust::Layer* park_ = nullptr;
    gust::Sprite* stuckKite_ = nullptr;
    std::array<gust::SkeletonAnimation*, kBirds> birds_{};
};
