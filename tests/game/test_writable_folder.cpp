// The writable folder as the game meets it at a start: whatever stands at the names it opens,
// the game starts, saves its settings and a kite, and starts again. And a kite save that a
// full disk stops at any one of its writes leaves the earlier pictures, all of them.
#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "GameFixture.h"
#include "KiteSaveSet.h"
#include "KiteSnapshot.h"
#include "PictureHelpers.h"
#include "engine/OddEntries.h"

using namespace gust;
namespace fs = std::filesystem;

namespace {

class WritableFolder : public GameFixture {
protected:
    std::string path(const std::string& name) const { return writablePath() + name; }

    // A scene of its own with a red kite on grass, and the kite's outline.
    Sprite* kiteScene() {
        Scene* scene = Scene::create();
        Director::getInstance()->replaceScene(scene);
        frames(1);
        layer = Layer::create();
        scene->addChild(layer);
        Sprite* grass = pictures::solid("grass", 1024, 768, {10, 200, 30, 255});
        grass->setPosition(512, 384);
        layer->addChild(grass);
        Sprite* kite = pictures::solid("kite", 200, 300, {220, 20, 20, 255});
        kite->setPosition(512, 384);
        layer->addChild(kite, 5);
        Sprite* outline = pictures::softMask("outline", 200, 300);
        outline->setPosition(512, 384);
        layer->addChild(outline);
        return outline;
    }
    // One kite save as a phase ends: true when it held.
    // Whether the new set holds once its files have landed.
    bool saveKite(const KiteSnapshotFiles& files) {
        Sprite* outline = kiteScene();
        bool held = false;
        KiteSnapshot::SceneParts parts;
        parts.settled = [&held](bool ok) { held = ok; };
        const bool asked = KiteSnapshot::getOnlyKite(layer, files) &&
                           KiteSnapshot::SaveKite(layer, files, outline, parts) != nullptr;
        writesLand();
        return asked && held;
    }
    // A short mark of each picture of the set, in order (0: no file).
    std::vector<size_t> setBytes(const KiteSnapshotFiles& files) const {
        std::vector<size_t> out;
        for (const char* name : {files.snapshotFile, "Photo_click_0.png", files.clippedFile}) {
            const std::vector<char> bytes = pictures::fileBytes(path(name));
            out.push_back(
                bytes.empty() ? 0 : std::hash<std::string_view>{}({bytes.data(), bytes.size()}));
        }
        return out;
    }
    // Names starting with '.' that the save machinery left, other than temporaries (which the
    // hosts remove at start) and what was set aside (kept for whoever wants to look).
    std::vector<std::string> leftovers() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(writablePath())) {
            const std::string n = e.path().filename().string();
            if (n[0] == '.' && !n.ends_with(".tmp") && n.find(".aside") == std::string::npos)
                out.push_back(n);
        }
        return out;
    }
    Layer* layer = nullptr;
};

// --- what can stand at each name ------------------------------------------------------------

const char* const kNames[] = {
    "settings.json",
    ".kite-save.journal",
    "Image_OnlyKiteSave.png",
    "Photo_click_0.png",
    "Image_Save_Kites.png",
    ".Image_Save_Kites.png.old",
    ".Image_OnlyKiteSave.png.tmp",
};

using OddCase = std::tuple<const char*, oddentries::Entry>;

class WhatStandsThere : public WritableFolder, public ::testing::WithParamInterface<OddCase> {};

TEST_P(WhatStandsThere, TheGameStartsSavesAndStartsAgain) {
    const auto& [name, entry] = GetParam();
    // Beside this test's own folder: ctest runs the cases side by side, and a file outside
    // shared by them would be rewritten by one while another reads it.
    std::string outside = writablePath();
    outside.back() = '.';
    outside += std::string("outside-") + entry.name;
    {
        oddentries::RefusedOpen refused(entry.kind == oddentries::Kind::Unreadable ? path(name)
                                                                                   : "");
        relaunch(
            LaunchOptions().folder([&] { oddentries::place(entry.kind, path(name), outside); }));
        advance(0.5);
        EXPECT_EQ(runningLayerName(), "SplashScreen") << "the start went through";
    }

    settings().setInt("robust", 7);
    EXPECT_TRUE(settings().flush());
    ASSERT_TRUE(saveKite(kCreateTheKiteSnapshot)) << "the kite is saved";
    for (const char* saved :
         {"settings.json", "Image_OnlyKiteSave.png", "Photo_click_0.png", "Image_Save_Kites.png"})
        EXPECT_TRUE(FileUtils::keptFileIsThere(path(saved))) << saved;
    if (entry.kind == oddentries::Kind::Link) {
        EXPECT_EQ(pictures::fileBytes(outside).size(), std::strlen(oddentries::kOutsideText))
            << "nothing written through the link";
    }

    relaunch(LaunchOptions{});
    EXPECT_EQ(settings().getInt("robust"), 7);
    EXPECT_EQ(KiteSnapshot::kitePicture("Image_Save_Kites.png", "Default_kite.png"),
              path("Image_Save_Kites.png"));
    EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(KeptFiles, WhatStandsThere,
                         ::testing::Combine(::testing::ValuesIn(kNames),
                                            ::testing::ValuesIn(oddentries::kEntries)),
                         [](const auto& test) {
                             std::string n = std::get<0>(test.param);
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n + "_" + std::get<1>(test.param).name;
                         });

// --- a full disk at every write of every save ------------------------------------------------

// Counts every call of the writes and makes call number `failAt` (from 1) fail as a full disk
// does: once, or from then on (the disk stays full).
struct FullDisk {
    long failAt = 0;
    bool staysFull = false;
    long calls = 0;

    bool fails() {
        ++calls;
        bool fail = failAt > 0 && (staysFull ? calls >= failAt : calls == failAt);
        if (fail) errno = ENOSPC;
        return fail;
    }
    FileSystemCalls install() {
        const FileSystemCalls& real = FileSystemCalls::posix();
        return {
            // Reading goes on as ever on a full disk.
            [this, &real](const char* p, int f, unsigned m) {
                return (f & O_ACCMODE) != O_RDONLY && fails() ? -1 : real.open(p, f, m);
            },
            [this, &real](int fd, const void* d, size_t n) -> long {
                if (!fails()) return real.write(fd, d, n);
                real.write(fd, d, n / 2);  // what still fitted
                errno = ENOSPC;
                return -1;
            },
            [this, &real](int fd) { return fails() ? -1 : real.fsync(fd); },
            [this, &real](int fd) {
                bool fail = fails();
                int r = real.close(fd);
                return fail ? -1 : r;
            },
            [this, &real](const char* a, const char* b) {
                return fails() ? -1 : real.rename(a, b);
            },
            [this, &real](const char* p) { return fails() ? -1 : real.unlink(p); },
        };
    }
};

struct SaveCase {
    const char* name;
    KiteSnapshotFiles files;
};

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class FullDiskSweep : public WritableFolder, public ::testing::WithParamInterface<SaveCase> {
protected:
    // Three other pictures under the three names: the kite of an earlier play.
    void putEarlierSet(const KiteSnapshotFiles& files) {
        int shade = 0;
        for (const char* name : {files.snapshotFile, "Photo_click_0.png", files.clippedFile})
            ASSERT_TRUE(Image(8, 8 + shade++).savePng(path(name)));
    }
    // One save with the disk as given; the next start's recovery after it.
    bool saveOn(FullDisk& disk, const KiteSnapshotFiles& files) {
        FileSystemCalls calls = disk.install();
        FileSystemCalls::setCurrent(&calls);
        const bool saved = saveKite(files);
        FileSystemCalls::setCurrent(nullptr);
        KiteSaveSet::recover(writablePath());
        return saved;
    }
};

TEST_P(FullDiskSweep, EveryFailedWriteLeavesTheEarlierSetWhole) {
    const KiteSnapshotFiles& files = GetParam().files;
    putEarlierSet(files);
    const auto earlier = setBytes(files);
    FullDisk clean;
    ASSERT_TRUE(saveOn(clean, files));
    const auto saved = setBytes(files);
    ASSERT_NE(saved, earlier);

    int old = 0, fresh = 0, mixed = 0;
    for (bool staysFull : {false, true}) {
        for (long k = 1; k <= clean.calls; ++k) {
            SCOPED_TRACE(testing::Message() << "call " << k << (staysFull ? " on" : " once"));
            putEarlierSet(files);
            clearRecords();
            FullDisk disk{k, staysFull};
            const bool held = saveOn(disk, files);
            const auto now = setBytes(files);
            (now == earlier ? old : now == saved ? fresh : mixed)++;
            EXPECT_EQ(now, held ? saved : earlier) << "what the game was told is what is there";
            EXPECT_EQ(logCount("the kite is not saved"), held ? 0 : 1);
            EXPECT_EQ(leftovers(), std::vector<std::string>{});
        }
    }
    EXPECT_EQ(mixed, 0);
    std::printf(
        "full-disk sweep, %s save: %ld calls, %ld failures injected: %d earlier sets, "
        "%d new sets, %d mixed\n",
        GetParam().name, clean.calls, 2 * clean.calls, old, fresh, mixed);
}

INSTANTIATE_TEST_SUITE_P(KiteSave, FullDiskSweep,
                         ::testing::Values(SaveCase{"sticks", kCreateTheKiteSnapshot},
                                           SaveCase{"decoration", kDecorationSnapshot},
                                           SaveCase{"knot", kKnotSnapshot}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
