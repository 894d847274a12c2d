#pragma once
// The family in the park: the girl, the boy, the father and the grandmother, each with a double
// (a soft dark outline) one design point left of and above the character. A double plays what
// its character plays and turns round with it, and is never moved by actions of its own: it is
// put back on its character every frame. The boy carries the kite on his hand's bone; on the
// first run it flies up behind him on its thread.
#include <array>
#include <initializer_list>
#include <string>

#include "core/Types.h"

namespace gust {
class BoneFollower;
class Layer;
class SkeletonAnimation;
class Sprite;
}  // namespace gust

class ParkFamily {
public:
    enum Member { Girl, Boy, Father, Grandmother, kMembers };

    // One animation of a run of animations; `times` plays a one-off several times in turn.
    struct Cue {
        const char* name;
        bool loop = false;
        int times = 1;
    };

    // The family on the park layer (characters at z-order 2, doubles at 1), each playing its
    // walk; the boy's kites show the given pictures.
    void build(gust::Layer* park, const std::string& heldKitePicture,
               const std::string& flyingKitePicture);
    // Starts parsing the family's skeleton files ahead of build().
    static void prefetchSkeletons();

    // The three moves of the walk into the park, 21 s in all.
    void startEntryWalk();
    // The children's happy walk (from their setup pose); the grown-ups walk on.
    void walkHappily();
    // Everyone stands, on the idle loop.
    void standIdle();
    // The run: the children run, the grown-ups walk.
    void runLoops();
    // One step of the run: each character moves on by 15 design points in 0.1 s.
    void stepOn();
    // The kite stuck in the tree: the children sad, the father thinking.
    void showSad();
    // The maze solved: everyone happy, the girl and the grandmother turned back.
    void celebrate();

    // The first run: the kite leaves the boy's hands and flies up behind him.
    void launchKite();
    // The kite stuck: the thread springs back to nothing and the flying kite disappears.
    void loseKite();
    // The freed kite is back in the boy's hands.
    void holdKite();

    // Every frame: the doubles back on their characters, and (while the kite flies) the thread
    // aimed from the boy's hand at the kite and stretched to it.
    void keepDoublesOn();
    void aimThread();

    // Both the character and its double: clear track 0, then the cues in turn.
    void play(Member who, std::initializer_list<Cue> cues);
    // The character and its double turn round (their horizontal scales negated).
    void flip(Member who);

    gust::SkeletonAnimation* character(Member who) const { return characters_[who]; }
    gust::SkeletonAnimation* doubleOf(Member who) const { return doubles_[who]; }
    gust::BoneFollower* heldKite() const { return heldKite_; }
    gust::Sprite* flyingKite() const { return flyingKite_; }
    gust::Sprite* knot() const { return knot_; }
    gust::Sprite* thread() const { return thread_; }

    // Where a double stands, relative to its character.
    static gust::Vec2 doubleOffset();

private:
    void buildKites(const std::string& heldKitePicture, const std::string& flyingKitePicture);
    void turnTheBoyAround();

    std::array<gust::SkeletonAnimation*, kMembers> characters_{};
    std::array<gust::SkeletonAnimation*, kMembers> doubles_{};
    gust::BoneFollower* heldKite_ = nullptr;
    gust::Sprite* flyingKite_ = nullptr;
    gust::Sprite* knot_ = nullptr;
    gust::Sprite* thread_ = nullptr;
};
