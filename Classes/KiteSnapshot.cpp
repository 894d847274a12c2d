#include "KiteSnapshot.h"

#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <optional>

#include "GameGlobals.h"
#include "KiteSaveSet.h"
#include "ScreenLayout.h"
#include "core/Director.h"
#include "core/Layer.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/WriteQueue.h"
#include "render/RenderTarget.h"
#include "render/Sprite.h"
#include "render/TextureCache.h"

using namespace gust;

namespace {
const Vec2 kOutOfSight{10000, 10000};
constexpr int kShownAgainZ = 1000;
constexpr int kSnapshotSpriteZ = 50;

Size window() {
    return Director::getInstance()->getWinSize();
}
Vec2 windowCentre() {
    return {window().width / 2, window().height / 2};
}

RenderTarget* windowTarget() {
    RenderTarget* target = RenderTarget::create(int(window().width), int(window().height));
    if (target) target->setPosition(windowCentre());
    return target;
}

// The full-window targets should not add to what the cached pictures already hold.
void emptyTextureCache() {
    TextureCache::shared().removeAllTextures();
}

std::string photoName() {
    char name[64];
    std::snprintf(name, sizeof name, "Photo_click_%d.png",
                  SettingsStore::shared().getInt(StoredKey::Photo_main));
    return name;
}

// The snapshot, the photo and the clipped kite change as one (KiteSaveSet.h): the save opens
// with the snapshot and holds once the clipped kite is written. The pictures are drawn in the
// frame but encoded and written on the write queue, so the set is settled when the last of
// them is on disk: committed when all three were written, rolled back (the earlier kite stays,
// as after a kill) when any was not. Until then the texture cache serves them from memory.
struct SaveInFlight {
    int writing = 0;            // pictures of the set not yet written
    bool lastAsked = false;     // nothing more of the set will be written
    const char* why = nullptr;  // the first failure, if any
    std::function<void(bool held)> settled;
};
SaveInFlight inFlight;

void settle() {
    SaveInFlight done = std::move(inFlight);
    inFlight = {};
    if (done.why)
        KiteSaveSet::rollBack(done.why);
    else
        KiteSaveSet::commit();
    if (done.settled) done.settled(!done.why);
}

// No more pictures for this set; it settles once those on their way are written. `why`: the
// set fails for this reason.
void closeSet(const char* why) {
    if (why && !inFlight.why) inFlight.why = why;
    inFlight.lastAsked = true;
    if (inFlight.writing == 0) settle();
}

Sprite* notSaved(const char* why) {
    closeSet(why);
    return nullptr;
}

// An earlier save still being written: waits for it, so that it settles.
void finishSaving() {
    if (KiteSaveSet::isOpen()) WriteQueue::shared().finishAll();
}

// Saves the target's picture in the background, as one of the open set's when there is one.
void saveLater(RenderTarget* target, const std::string& fileName, const char* whyIfNot) {
    if (!KiteSaveSet::isOpen()) return target->saveToFileLater(fileName, true);
    ++inFlight.writing;
    target->saveToFileLater(fileName, true, [whyIfNot](bool ok) {
        if (!ok && !inFlight.why) inFlight.why = whyIfNot;
        if (--inFlight.writing == 0 && inFlight.lastAsked) settle();
    });
}

// The clipped kite as it goes into its file, the decoration's tail over it.
bool saveClipped(Sprite* clipped, const KiteSnapshotFiles& setup, Node* drawnOver) {
    RenderTarget* target = windowTarget();
    if (!target) return false;
    target->begin();
    target->visitNode(clipped);
    if (drawnOver) target->visitNode(drawnOver);
    target->end();
    saveLater(target, setup.clippedFile, "the clipped kite was not written");
    log("%s", KiteSnapshot::writablePathOf(setup.clippedFile).c_str());
    return true;
}
// The saved kites read so far: a scene asks for one several times while it is built (the walk
// three times), and a picture read and checked stays while the cache holds that texture and
// the file on disk is the one it was read from.
struct FileIdentity {
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
};
struct PictureRead {
    const Texture* texture;
    FileIdentity file;
};
std::map<std::string, PictureRead>& picturesRead() {
    static std::map<std::string, PictureRead> read;
    return read;
}

std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool stillTheOneRead(const std::string& path, const FileIdentity& now) {
    auto it = picturesRead().find(path);
    if (it == picturesRead().end()) return false;
    const FileIdentity& then = it->second.file;
    return TextureCache::shared().textureForKey(path) == it->second.texture &&
           then.device == now.device && then.inode == now.inode && then.size == now.size &&
           then.modified.tv_sec == now.modified.tv_sec &&
           then.modified.tv_nsec == now.modified.tv_nsec;
}

}  // namespace

namespace KiteSnapshot {

std::string writablePathOf(const std::string& fileName) {
    return FileUtils::shared().getWritablePath() + fileName;
}

bool getOnlyKite(Layer* layer, const KiteSnapshotFiles& setup, const SceneParts& parts) {
    if (!layer) return false;
    emptyTextureCache();
    RenderTarget* target = windowTarget();
    if (!target) return false;
    finishSaving();  // an earlier save still on its way settles first: sets never mix
    if (!KiteSaveSet::begin({setup.snapshotFile, photoName(), setup.clippedFile})) return false;
    for (Node* n : parts.hiddenWhileSnapping) n->setVisible(false);
    const float scaleX = layer->getScaleX(), scaleY = layer->getScaleY();
    layer->setScale(1);
    target->begin();
    target->visitNode(layer);
    target->end();
    layer->setScale(scaleX, scaleY);
    for (Node* n : parts.hiddenWhileSnapping) {
        n->setLocalZOrder(kShownAgainZ);
        n->setVisible(true);
    }
    saveLater(target, setup.snapshotFile, "the snapshot was not written");
    return true;
}

Sprite* maskedSpriteWithSprite(Sprite* image, Sprite* mask, float dx, float dy) {
    if (!image || !mask || !mask->getTexture()) return nullptr;
    const Vec2 m = mask->getPosition();
    const Size big = image->getContentSize(), small = mask->getContentSize();
    // The part of the image that lay under the mask on screen comes to lie over the mask.
    image->setPosition(big.width / 2 - m.x + small.width / 2 - dx,
                       big.height / 2 - m.y + small.height / 2 + dy);
    mask->setPosition(small.width / 2, small.height / 2);
    emptyTextureCache();
    RenderTarget* target = RenderTarget::create(int(small.width), int(small.height));
    if (!target) return nullptr;
    // The mask as it is, then the image times the mask's alpha.
    mask->setBlendFunc(BlendFunc::DISABLE);
    mask->getTexture()->setAliasTexParameters();
    target->begin();
    target->visitNode(mask);
    image->setBlendFunc({BlendFactor::DstAlpha, BlendFactor::Zero});
    target->visitNode(image);
    target->end();

    const std::string name = photoName();
    // Inside a kite save the photo is one of its pictures: without it the save is off.
    saveLater(target, name, "the clipped photo was not written");
    log("%s", writablePathOf(name).c_str());

    Sprite* clipped = Sprite::createWithTexture(target->getTexture());
    clipped->setFlippedY(true);
    image->setPosition(kOutOfSight);
    mask->setPosition(kOutOfSight);
    clipped->setPosition(m);
    return clipped;
}

Sprite* SaveKite(Layer* layer, const KiteSnapshotFiles& setup, Sprite* kiteMask,
                 const SceneParts& parts) {
    // No snapshot was taken for this save: the file there is an earlier kite's.
    if (!KiteSaveSet::isOpen() || inFlight.lastAsked) return nullptr;
    inFlight.settled = parts.settled;
    if (!layer || !kiteMask) return notSaved("no scene or kite outline");
    const std::string snapshotPath = writablePathOf(setup.snapshotFile);
    // Always the picture just taken (from memory while its file is written), never an older
    // picture of the same name.
    TextureCache::shared().removeTextureForKey(snapshotPath);
    Texture* picture = TextureCache::shared().addImage(snapshotPath);
    if (TextureCache::shared().isMissing(picture))
        return notSaved("the snapshot cannot be read back");
    Sprite* snapshot = Sprite::createWithTexture(picture);
    snapshot->setScale(POSX(), POSY());
    snapshot->setPosition(windowCentre());
    layer->addChild(snapshot, kSnapshotSpriteZ);
    snapshot->setPosition(kOutOfSight);
    if (parts.beforeClipping) parts.beforeClipping();

    Sprite* clipped = maskedSpriteWithSprite(snapshot, kiteMask, 0, 0);
    if (!clipped) return notSaved("the kite could not be clipped");
    clipped->setScale(POSX(), POSY());
    clipped->setPosition(windowCentre());
    if (!saveClipped(clipped, setup, parts.drawnOverClip))
        return notSaved("the clipped kite was not written");
    closeSet(nullptr);  // holds once the three pictures are on disk
    layer->addChild(clipped, setup.clippedZOrder);
    if (parts.afterSaving) parts.afterSaving(clipped);
    return clipped;
}

namespace {

struct SavedRead {
    std::string path;
    Texture* picture = nullptr;
};

// Starts reading the saved picture, unless the cache holds it as read from this very file; the
// decoding is not waited for. Nothing where the stock picture is used.
std::optional<SavedRead> startReading(const std::string& savedFile, bool fromMemory) {
    if (isFromLevel == 1) return std::nullopt;
    const std::string path = writablePathOf(savedFile);
    // A picture still on its way to the file is there already: the cache has it in memory.
    const bool inMemory = RenderTarget::pictureBeingSaved(path) != nullptr;
    if (inMemory && !fromMemory) return std::nullopt;
    if (!inMemory && !FileUtils::keptFileIsThere(path)) return std::nullopt;
    TextureCache& cache = TextureCache::shared();
    const std::optional<FileIdentity> file = inMemory ? std::nullopt : identityOf(path);
    if (file && stillTheOneRead(path, *file)) return SavedRead{path, cache.textureForKey(path)};
    // Read afresh (a later phase may have rewritten it), ahead of the scene's other pictures.
    cache.removeTextureForKey(path);
    Texture* picture = cache.addImageFirst(path);
    if (file)
        picturesRead()[path] = {picture, *file};
    else
        picturesRead().erase(path);
    return SavedRead{path, picture};
}

}  // namespace

void readAhead(std::initializer_list<const char*> savedFiles) {
    for (const char* savedFile : savedFiles) startReading(savedFile, false);
}

std::string kitePicture(const std::string& savedFile, const std::string& stockPicture) {
    const std::optional<SavedRead> read = startReading(savedFile, true);
    if (!read) return stockPicture;
    // Waited for. A file that opens but is no picture would show as the missing-picture
    // placeholder.
    if (TextureCache::shared().isMissing(read->picture)) {
        picturesRead().erase(read->path);
        log("%s is not a readable picture; using %s", read->path.c_str(), stockPicture.c_str());
        return stockPicture;
    }
    return read->path;
}

}  // namespace KiteSnapshot
