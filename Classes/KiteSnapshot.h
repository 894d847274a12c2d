#pragma once
// The player's kite travels between phases as picture files in the writable folder. A phase
// that finishes its kite takes a snapshot of its whole layer, clips it to the kite's outline
// and saves the clipped kite; later phases load it, or fall back to a stock picture.
//
// The three pictures of one save (snapshot, photo, clipped kite) change together: a process
// killed part-way leaves the earlier three or the new three (KiteSaveSet.h). They are drawn
// in the frame and written in the background (RenderTarget::saveToFileLater): the set holds
// once all three are on disk, and a failed write puts the earlier three back. Meanwhile the
// next scene gets them from memory (the texture cache), or waits for the whole file.
//
// The sticks, decoration and knot phases share this one implementation; what differs between
// them is a KiteSnapshotFiles and a few nodes they pass in.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace gust {
class Layer;
class Node;
class Sprite;
}  // namespace gust

struct KiteSnapshotFiles {
    const char* snapshotFile;  // the whole layer as it is on screen
    const char* clippedFile;   // the kite alone on a transparent background
    int clippedZOrder;         // where the clipped kite sits in the scene
};

inline constexpr KiteSnapshotFiles kCreateTheKiteSnapshot{"Image_OnlyKiteSave.png",
                                                          "Image_Save_Kites.png", 100};
inline constexpr KiteSnapshotFiles kDecorationSnapshot{"Image_OnlyKiteSave.png",
                                                       "Image_Save_Kites.png", 100};
inline constexpr KiteSnapshotFiles kKnotSnapshot{"Image_OnlyKiteSave1.png", "Image_Save_Kites1.png",
                                                 0};

namespace KiteSnapshot {

// What a scene adds to the shared steps.
struct SceneParts {
    // Hidden while the snapshot is drawn, then shown again at z-order 1000 (the knot phase's
    // guide dots and its sixth thread).
    std::vector<gust::Node*> hiddenWhileSnapping;
    // Runs after the snapshot is loaded back and before it is clipped.
    std::function<void()> beforeClipping;
    // Drawn into the clipped file over the clipped kite (the decoration's tail).
    gust::Node* drawnOverClip = nullptr;
    // Runs once the clipped file is asked for, with the clipped sprite now in the scene.
    std::function<void(gust::Sprite* clipped)> afterSaving;
    // Runs once the save has settled: whether the new kite is the one on disk.
    std::function<void(bool held)> settled;
};

std::string writablePathOf(const std::string& fileName);

// Saves `layer` with all its children, unscaled by any view scaling, as the snapshot file.
// False when no save could be started (nothing is written then).
bool getOnlyKite(gust::Layer* layer, const KiteSnapshotFiles& setup, const SceneParts& parts = {});

// The part of `image` that lies under `mask`, multiplied by the mask's alpha, as a new sprite
// of the mask's size placed where the mask was. Both inputs are moved out of sight. Also
// written as "Photo_click_<n>.png" (n: the stored "Photo_main").
gust::Sprite* maskedSpriteWithSprite(gust::Sprite* image, gust::Sprite* mask, float dx, float dy);

// Loads the snapshot back, clips it with `kiteMask`, adds the clipped kite to `layer` at the
// window centre and saves it as the clipped file. Returns the clipped sprite (null when
// no snapshot was taken for this save or the kite could not be clipped).
gust::Sprite* SaveKite(gust::Layer* layer, const KiteSnapshotFiles& setup, gust::Sprite* kiteMask,
                       const SceneParts& parts = {});

// The readers' rule: the saved picture is used only when it can be read as a picture and the
// phase was reached by playing through (isFromLevel is not 1). Gives the saved file's full
// path, or `stockPicture`.
std::string kitePicture(const std::string& savedFile, const std::string& stockPicture);
// Starts decoding the saved pictures a scene will ask kitePicture for, so that they are decoded
// side by side rather than one after the other (a picture still in memory needs none).
void readAhead(std::initializer_list<const char*> savedFiles);

}  // namespace KiteSnapshot
