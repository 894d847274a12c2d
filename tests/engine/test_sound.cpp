/*
 * Plays sounds through SoundEngine and compares what reaches its backend, as JSON text, with the
 * expected calls. The fixture installs a recording backend that also keeps the resolved file
 * paths; the engine owns it, and the tests watch it through a plain pointer that lasts only until
 * the backend is replaced or the engine reset. Tests that need real files point the shared
 * FileUtils at a fresh folder and put the old search paths back afterwards, since later tests use
 * the same object.
 */
#include "audio/SoundEngine.h"

#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "EventRecorder.h"
#include "TestDir.h"
#include "audio/RecordingAudioBackend.h"
#include "platform/FileUtils.h"

using gust::RecordingAudioBackend;
using gust::SoundEngine;

namespace {

// Keeps the paths the engine resolved, which the recording backend does not show.
struct PathSpy : RecordingAudioBackend {
    // Music and effects share this list, in call order. Clearing the recorded calls does not empty
    // it, so index 0 stays the first sound of the test.
    std::vector<std::string> paths;
    void playMusic(const gust::SoundFile& f, bool loop) override {
        paths.push_back(f.path);
        RecordingAudioBackend::playMusic(f, loop);
    }
    void playEffect(unsigned id, const gust::SoundFile& f, bool loop) override {
        paths.push_back(f.path);
        RecordingAudioBackend::playEffect(id, f, loop);
    }
};

// The raw pointer is taken before the backend is moved into the engine, because the unique_ptr is
// empty afterwards.
class Sound : public testing::Test {
protected:
    void SetUp() override {
        auto backend = std::make_unique<PathSpy>();
        spy = backend.get();
        sound.setBackend(std::move(backend));
    }
    // Compares the dumped text, so the order of the fields and the way numbers are written count
    // as well as the values.
    std::vector<std::string> calls() const {
        std::vector<std::string> out;
        for (const auto& c : spy->calls()) out.push_back(c.dump());
        return out;
    }

    SoundEngine sound;
    PathSpy* spy = nullptr;
};

// Ids are gathered in a set, so five entries mean that five plays gave five different ids. Zero is
// kept free for "no sound", which is why stopping it does nothing.
TEST_F(Sound, EffectIdsAreNonZeroAndOnlyLiveIdsCanBeStopped) {
    std::set<unsigned> ids;
    for (int i = 0; i < 5; ++i) ids.insert(sound.playEffect("voice.mp3"));
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids.count(0), 0u);

    unsigned first = *ids.begin();
    spy->clear();
    sound.stopEffect(first);
    sound.stopEffect(first);  // already stopped
    sound.stopEffect(0);
    sound.stopEffect(12345);  // never handed out
    // Of the four stops only the first reaches the backend: the engine drops an id once it is
    // stopped and ignores those it does not hold.
    EXPECT_EQ(calls(), (std::vector<std::string>{R"({"ev":"sound","op":"stop","id":)" +
                                                 std::to_string(first) + "}"}));

    sound.stopAllEffects();
    spy->clear();
    for (unsigned id : ids) sound.stopEffect(id);
    EXPECT_TRUE(spy->calls().empty());

    unsigned ended = sound.playEffect("once.mp3");
    // Once told that an effect has finished by itself, the engine forgets its id, so a late stop
    // sends nothing.
    sound.effectFinished(ended);
    spy->clear();
    sound.stopEffect(ended);
    EXPECT_TRUE(spy->calls().empty());
}

// The same sequence must come out twice, at the backend and in the event log. None of these files
// is found, so each "played" is empty, but the play is still passed on with its id.
TEST_F(Sound, EveryCallIsRecordedAndLoggedWithItsFields) {
    EventRecorder rec;
    sound.playBackgroundMusic("MAIN SCREEN.mp3", true);
    sound.setBackgroundMusicVolume(0.7f);
    sound.pauseBackgroundMusic();
    EXPECT_FALSE(sound.isBackgroundMusicPlaying());
    sound.resumeBackgroundMusic();
    EXPECT_TRUE(sound.isBackgroundMusicPlaying());
    unsigned id = sound.playEffect("CLICK.mp3");
    unsigned loop = sound.playEffect("cut.mp3", true);
    sound.stopEffect(loop);
    // Volumes are held between 0 and 1: 1.5 is recorded as 1.0 and -2 as 0.0, and the getter later
    // returns the held value.
    sound.setEffectsVolume(1.5f);
    sound.setEffectsVolume(-2.f);
    sound.pauseAllEffects();
    sound.resumeAllEffects();
    sound.stopAllEffects();
    sound.stopBackgroundMusic();
    EXPECT_FALSE(sound.isBackgroundMusicPlaying());
    EXPECT_EQ(sound.getEffectsVolume(), 0.f);

    std::string i = std::to_string(id), l = std::to_string(loop);
    const std::vector<std::string> expected = {
        R"({"ev":"music","op":"play","file":"MAIN SCREEN.mp3","loop":true,"played":""})",
        R"({"ev":"volume","which":"music","value":0.7})",
        R"({"ev":"music","op":"pause"})",
        R"({"ev":"music","op":"resume"})",
        R"({"ev":"sound","op":"play","file":"CLICK.mp3","id":)" + i +
            R"(,"loop":false,"played":""})",
        R"({"ev":"sound","op":"play","file":"cut.mp3","id":)" + l + R"(,"loop":true,"played":""})",
        R"({"ev":"sound","op":"stop","id":)" + l + "}",
        R"({"ev":"volume","which":"effects","value":1.0})",
        R"({"ev":"volume","which":"effects","value":0.0})",
        R"({"ev":"sound","op":"pauseAll"})",
        R"({"ev":"sound","op":"resumeAll"})",
        R"({"ev":"sound","op":"stopAll"})",
        R"({"ev":"music","op":"stop"})",
    };
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(rec.dumped(), expected);
}

TEST_F(Sound, FilesAreFoundUnderAnotherExtensionAndMissingOnesAreLoggedOnce) {
    std::string dir = freshTestDir("sound");
    std::ofstream(dir + "CLICK.wav") << "RIFF";
    auto& files = gust::FileUtils::shared();
    auto paths = files.searchPaths();
    files.setSearchPaths({dir});
    EventRecorder rec;
    sound.playEffect("CLICK.mp3");
    unsigned id = sound.playEffect("gone.mp3");
    sound.playEffect("gone.mp3");
    sound.playBackgroundMusic("gone too.mp3");
    // Put back before the checks, so the shared paths are restored whatever the checks find.
    files.setSearchPaths(paths);

    EXPECT_NE(id, 0u);
    // CLICK.mp3 is found as CLICK.wav. The missing ones reach the backend with an empty path, and
    // the effect among them still gets an id other than zero.
    EXPECT_EQ(spy->paths, (std::vector<std::string>{dir + "CLICK.wav", "", "", ""}));
    int reports = 0;
    // Adds one for each line that names the file. It was played twice but may be reported only
    // once; "gone too.mp3" does not contain the text searched for.
    for (const auto& line : rec.lines) reports += line.find("gone.mp3") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

// The folder hook names the language in use; each play asks it anew. A localised file wins, a
// sound without one plays as named, and the log keeps the asked-for name beside the file played.
TEST_F(Sound, LocalisedFolderIsTriedFirstAndEverythingElseFallsBack) {
    std::string dir = freshTestDir("sound-lang");
    std::filesystem::create_directories(dir + "voices/fr");
    for (const char* f : {"HELLO.wav", "CLICK.wav", "voices/fr/HELLO.wav"})
        std::ofstream(dir + f) << "RIFF";
    auto& files = gust::FileUtils::shared();
    auto paths = files.searchPaths();
    files.setSearchPaths({dir});
    std::string folder = "voices/fr";
    // The hook reads folder by reference, so a new value counts from the next play on without
    // setting the hook again.
    sound.setLocalisedFolderHook([&] { return folder; });

    struct Case {
        std::string language, file, played;
    } cases[] = {
        {"voices/fr", "HELLO.mp3", "voices/fr/HELLO.wav"},
        {"voices/fr/", "HELLO.mp3", "voices/fr/HELLO.wav"},
        {"voices/fr", "CLICK.mp3", "CLICK.wav"},  // no French click: the named one
        {"voices/de", "HELLO.mp3", "HELLO.wav"},  // no German folder at all
        {"", "HELLO.mp3", "HELLO.wav"},
        {"voices/fr", "gone.mp3", ""},
        {"voices/../..", "HELLO.mp3", "HELLO.wav"},  // a folder climbing out is refused
    };
    for (const auto& c : cases) {
        folder = c.language;
        spy->clear();
        sound.playEffect(c.file);
        ASSERT_EQ(spy->calls().size(), 1u);
        const auto& call = spy->calls()[0];
        EXPECT_EQ(call["file"], c.file) << c.language;
        EXPECT_EQ(call["played"], c.played) << c.language << " " << c.file;
    }
    // The log gives the played file relative to the search folder, while the backend receives the
    // full path.
    EXPECT_EQ(spy->paths[0], dir + "voices/fr/HELLO.wav");

    // A new backend keeps the hook; reset drops it.
    sound.setBackend(nullptr);
    // The fixture's PathSpy went with the old backend, so spy must not be used from here on; the
    // calls are read from the engine's own new backend.
    folder = "voices/fr";
    sound.playEffect("HELLO.mp3");
    auto& rec = static_cast<RecordingAudioBackend&>(sound.backend());
    EXPECT_EQ(rec.calls().back()["played"], "voices/fr/HELLO.wav");
    sound.reset();
    sound.playEffect("HELLO.mp3");
    EXPECT_EQ(static_cast<RecordingAudioBackend&>(sound.backend()).calls().back()["played"],
              "HELLO.wav");
    files.setSearchPaths(paths);
}

TEST(SoundEngine, StartsWithARecordingBackendAtFullVolume) {
    SoundEngine sound;
    EXPECT_NE(dynamic_cast<RecordingAudioBackend*>(&sound.backend()), nullptr);
    EXPECT_EQ(sound.getBackgroundMusicVolume(), 1.f);
    EXPECT_EQ(sound.getEffectsVolume(), 1.f);
    sound.setEffectsVolume(0.f);
    sound.playEffect("a.mp3");
    // Reset brings back full volume and an empty record, so neither the muted effects nor the play
    // before it shows afterwards.
    sound.reset();
    EXPECT_EQ(sound.getEffectsVolume(), 1.f);
    EXPECT_TRUE(static_cast<RecordingAudioBackend&>(sound.backend()).calls().empty());
}

}  // namespace
