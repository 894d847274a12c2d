// The SDL_mixer backend against SDL's "disk" audio driver, which mixes in real time like a
// sound card and writes what it would have played to a file.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "MixerAudioBackend.h"
#include "audio/SoundEngine.h"
#include "platform/FileUtils.h"
#include "platform/Log.h"

namespace fs = std::filesystem;
using desktop::MixerAudioBackend;

namespace {

// Writes a 440 Hz tone as a mono 16-bit WAV file. For 0.1 s that is 2205 samples or 4410 bytes,
// and the RIFF size field holds 36 more, 4446, for the header fields that follow it.
void writeBeep(const fs::path& path, double seconds) {
    const int rate = 22050;
    std::vector<int16_t> samples(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(12000 * std::sin(i * 2 * M_PI * 440 / rate));
    auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
    std::ofstream o(path, std::ios::binary);
    uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    o.write("RIFF", 4), u32(o, 36 + bytes), o.write("WAVEfmt ", 8), u32(o, 16), u16(o, 1),
        u16(o, 1);
    u32(o, rate), u32(o, rate * 2), u16(o, 2), u16(o, 16), o.write("data", 4), u32(o, bytes);
    o.write(reinterpret_cast<const char*>(samples.data()), bytes);
}

// Gives each test its own folder of sounds and a real mixer backend installed in the shared sound
// engine. Tests act through the engine and then look at the backend or at SDL_mixer itself to see
// what arrived.
class MixerBackend : public ::testing::Test {
protected:
    void SetUp() override {
        // Named after the running test, so tests do not overwrite each other's sounds or
        // recordings.
        dir = fs::path(TEST_BINARY_DIR) / "mixer" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The tests ask for these as .mp3, so they rest on the sound lookup finding the .wav of
        // the same name.
        writeBeep(dir / "BEEP.wav", 0.1);
        writeBeep(dir / "TUNE.wav", 1.0);
        std::ofstream(dir / "BROKEN.wav") << "not a sound";
        raw = dir / "out.raw";
        // Both variables must be set before the backend opens, because SDL reads them when it
        // starts its audio.
        SDL_setenv("SDL_AUDIODRIVER", "disk", 1);
        SDL_setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
        gust::FileUtils::shared().setSearchPaths({dir.string()});
        gust::Log::setStderr(false);
        std::string error;
        auto opened = MixerAudioBackend::open(error);
        // Skipping here leaves out the test body, but TearDown still runs and turns logging to
        // stderr back on.
        if (!opened) GTEST_SKIP() << "SDL has no disk audio driver here: " << error;
        // The plain pointer has to be taken before the next line moves the ownership into the
        // engine.
        backend = opened.get();
        sound().setBackend(std::move(opened));
    }
    void TearDown() override {
        // The engine is reset while SDL is still up, so that whatever it stops or frees on the way
        // does not run after SDL_Quit.
        sound().reset();
        gust::Log::setStderr(true);
        SDL_Quit();
    }
    static gust::SoundEngine& sound() { return gust::SoundEngine::shared(); }

    // Polls like the game loop does until `done`. The audio thread runs in real time, so a
    // loaded machine only takes longer; the limit merely turns a hang into a failure.
    template <class F>
    bool eventually(F done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            // Polling comes before the question, so done sees the state after the backend has
            // caught up with the mixer.
            backend->poll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Counts on signed samples, in which silence is written as zero bytes; one other byte then
    // proves that something was mixed.
    bool rawHasSound() {
        std::ifstream in(raw, std::ios::binary);
        // The extra parentheses keep this from being read as a function declaration.
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        for (char b : bytes)
            if (b != 0) return true;
        return false;
    }

    fs::path dir, raw;
    // Borrowed: the engine owns the backend once SetUp has handed it over.
    MixerAudioBackend* backend = nullptr;
};

}  // namespace

TEST_F(MixerBackend, AOneShotEffectIsHeardAndReportedOverWhenItEnds) {
    unsigned id = sound().playEffect("BEEP.mp3");
    EXPECT_TRUE(backend->hasEffect(id));
    // The beep lasts 0.1 s and is not looped, so its id must vanish without a stop call.
    EXPECT_TRUE(eventually([&] { return !backend->hasEffect(id); }));
    EXPECT_TRUE(rawHasSound());
}

TEST_F(MixerBackend, LoopingEffectsPlayUntilStoppedByTheirId) {
    unsigned a = sound().playEffect("BEEP.mp3", true);
    unsigned b = sound().playEffect("BEEP.mp3", true);
    // Three times the length of the beep, so an effect that did not loop would be over by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    backend->poll();
    EXPECT_TRUE(backend->hasEffect(a));
    EXPECT_TRUE(backend->hasEffect(b));
    // With -1 SDL_mixer counts the busy channels, paused ones included.
    EXPECT_EQ(Mix_Playing(-1), 2);
    sound().stopEffect(a);
    EXPECT_FALSE(backend->hasEffect(a));
    EXPECT_TRUE(backend->hasEffect(b));
    EXPECT_EQ(Mix_Playing(-1), 1);

    sound().pauseAllEffects();
    // Just the second effect is left to pause, as the first was stopped above.
    EXPECT_EQ(Mix_Paused(-1), 1);
    unsigned c = sound().playEffect("BEEP.mp3", true);  // a later effect plays normally
    // Still one: pausing applies to the effects playing at that moment and not to later ones.
    EXPECT_EQ(Mix_Paused(-1), 1);
    sound().resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    sound().stopAllEffects();
    EXPECT_FALSE(backend->hasEffect(b));
    EXPECT_FALSE(backend->hasEffect(c));
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(MixerBackend, MoreEffectsThanChannelsOpenMoreChannels) {
    std::vector<unsigned> ids;
    // SDL_mixer starts with 8 channels by default, so 40 loops at once need the backend to allot
    // more. None may be dropped or cut off to make room.
    for (int i = 0; i < 40; ++i) ids.push_back(sound().playEffect("BEEP.mp3", true));
    for (unsigned id : ids) EXPECT_TRUE(backend->hasEffect(id));
    EXPECT_EQ(Mix_Playing(-1), 40);
}

TEST_F(MixerBackend, VolumesReachTheMixer) {
    sound().playEffect("BEEP.mp3", true);
    sound().setEffectsVolume(0.5f);
    // A volume of -1 asks without changing anything. The mixer's scale ends at MIX_MAX_VOLUME,
    // 128, so 0.5 becomes 64 on the first effect's channel.
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    sound().setBackgroundMusicVolume(0.f);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
}

TEST_F(MixerBackend, MusicPlaysPausesAndStops) {
    sound().playBackgroundMusic("TUNE.mp3");
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    sound().pauseBackgroundMusic();
    // Paused music still counts as playing for SDL_mixer, so the pause has to be asked for
    // separately.
    EXPECT_EQ(Mix_PausedMusic(), 1);
    sound().resumeBackgroundMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    sound().playBackgroundMusic("BEEP.mp3", false);  // replaces the tune
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    sound().stopBackgroundMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(MixerBackend, MissingAndBrokenFilesPlayNothingAndHarmNothing) {
    unsigned missing = sound().playEffect("NOTHING.mp3");
    unsigned broken = sound().playEffect("BROKEN.mp3");
    // Looping is tried as well as a single play, since a loop that never started must not leave an
    // id behind either.
    unsigned brokenLoop = sound().playEffect("BROKEN.mp3", true);
    EXPECT_FALSE(backend->hasEffect(missing));
    EXPECT_FALSE(backend->hasEffect(broken));
    EXPECT_FALSE(backend->hasEffect(brokenLoop));
    // Stopping an id that no longer stands for a sound must do nothing.
    sound().stopEffect(brokenLoop);
    sound().playBackgroundMusic("BROKEN.mp3");
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    sound().playBackgroundMusic("NOTHING.mp3");
    // With no music loaded, pausing and resuming must neither fail nor start anything.
    sound().pauseBackgroundMusic();
    sound().resumeBackgroundMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    // A good file still plays, so the failures above left the backend usable.
    unsigned fine = sound().playEffect("BEEP.mp3", true);
    EXPECT_TRUE(backend->hasEffect(fine));
}

// The generated pack's sounds are MP3: an effect and a localised voice are heard to their end,
// and the tune plays as music.
TEST_F(MixerBackend, ThePacksMp3SoundsPlay) {
    // Replaces the folder of beeps set up by the fixture, so the names below resolve inside the
    // asset folder.
    gust::FileUtils::shared().setSearchPaths({ASSET_DIR});
    // Makes sure the MP3 itself is found, as a .wav under the same name would prove nothing about
    // MP3 decoding.
    ASSERT_EQ(gust::FileUtils::shared().fullPathForSound("CUT.mp3"), ASSET_DIR "/CUT.mp3");
    // The second name has a folder, spaces, and one space right before the extension, which the
    // lookup must keep.
    for (const char* name : {"CUT.mp3", "voices/fr/TIE A KNOT .mp3"}) {
        unsigned id = sound().playEffect(name);
        EXPECT_TRUE(backend->hasEffect(id)) << name;
        EXPECT_TRUE(eventually([&] { return !backend->hasEffect(id); })) << name;
    }
    EXPECT_TRUE(rawHasSound());
    sound().playBackgroundMusic("MAIN SCREEN.mp3");
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}
