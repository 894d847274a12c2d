#include "Sounds.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "PngWriter.h"

extern char** environ;

namespace assetgen {
namespace {
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
using Samples = std::vector<float>;

const std::vector<SoundSpec> kSounds = {
    // effects
    {"TAP BUTTON.mp3", "", "click", 0},
    {"Other button.mp3", "", "click2", 0},
    {"object tap sparkle.mp3", "", "sparkle", 0},
    {"SPARKLE 1.mp3", "", "sparkle", 0},
    {"particle 1.mp3", "", "chime", 0},
    {"particle 2.mp3", "", "fanfare", 0},
    {"CUT.mp3", "", "snip", 0},
    {"CORNER TAP APPLY.mp3", "", "pop", 0},
    {"cream.mp3", "", "squish", 0},
    {"STICK PUT.mp3", "", "thunk", 0},
    {"PAINT.mp3", "", "brush", 0},
    {"ERASER.mp3", "", "rub", 0},
    {"Shapes Entry.mp3", "", "whoosh", 0},
    {"HOLE .mp3", "", "pop", 0},
    {"KNOT.mp3", "", "zip", 0},
    {"KNOT 2.mp3", "", "zip2", 0},
    {"WIND .mp3", "", "wind", 0},
    {"wind.mp3", "", "wind", 0},
    {"kids run.mp3", "", "footsteps", 0},
    {"mother father left.mp3", "", "birds", 0},
    {"JOY STICK MOVE - KIDS RUN .mp3", "", "footsteps_fast", 0},
    {"number trace.mp3", "", "trace", 0},
    {"when other kite cut.mp3", "", "snap", 0},
    {"when user kite cut.mp3", "", "fall", 0},
    {"CAT UP.mp3", "", "meow", 0},
    {"FOX TAP.mp3", "", "yip", 0},
    {"RACOON TAP.mp3", "", "chitter", 0},
    {"CHEER AFTER FINISH PUZZLE.mp3", "", "cheer", 0},
    {"MAIN SCREEN.mp3", "", "tune", 0},
    {"BREEZLE.mp3", "", "jingle", 0},
    // voices (the words of the file name, spelled for speaking)
    {"SELECT THE PAPER YOU LOVE .mp3", "Select the paper you love!", "", 2.48},
    {"SELECT THE SHAPE OF YOUR KITE .mp3", "Select the shape of your kite!", "", 2.48},
    {"ITS TIME TO CUT THE PAPER IN CORRECT SHAPE .mp3",
     "It's time to cut the paper in the correct shape!", "", 2.48},
    {"APPLY THE GLUE ON HE LINE .mp3", "Apply the glue on the line!", "", 0},
    {"TIME TO PUT THE STICK ON IT .mp3", "Time to put the stick on it!", "", 0},
    {"PUT THE CELLOTAP ON THE KITE .mp3", "Put the tape on the kite!", "", 0},
    {"ITS TIME TO DECORATE A LOVELY KITE .mp3", "It's time to decorate a lovely kite!", "", 2.8},
    {"LETS FINISH ALL THE WORK OF THE KITE BEFORE FLYING IT .mp3",
     "Let's finish all the work of the kite before flying it!", "", 3.6},
    {"TURN IT UP SIDE DOWN .mp3", "Turn it upside down!", "", 1.54},
    {"MAKE HOLES ON THE KITE .mp3", "Make holes on the kite!", "", 1.67},
    {"TAKE A PRECISE MEASUREMENT .mp3", "Take a precise measurement!", "", 2.03},
    {"TIE A KNOT .mp3", "Tie a knot!", "", 1.07},
    {"PUT ON THE STRING.mp3", "Put on the string!", "", 1.51},
    {"THREAD GOES IN THE HOLE.mp3", "The thread goes in the hole!", "", 0},
    {"NOW YOUR KITE IS READY TO FLY HIGH.mp3", "Now your kite is ready to fly high!", "", 2.55},
    {"ITS A LOVELY SUNNY DAY AND AMMA AND HARRY WANTS TO FLY A KITE THEY ARE HERE IN THE PARK WITH "
     "THEIR PARENTS.mp3",
     "It's a lovely sunny day, and Amma and Harry want to fly a kite. They are here in the park "
     "with their parents.",
     "", 7},
    {"LOOK HE IS SO EXCEITED .mp3", "Look, he is so excited!", "", 3},
    {"BOY UPSET .mp3", "Oh no! My kite is stuck!", "", 3},
    {"HO I AM LOVING IT .mp3", "Oh, I am loving it!", "", 2.5},
    {"ITS SO MUCH FUN .mp3", "It's so much fun!", "", 3},
    {"KITE STUCK UP IN TREE.mp3", "Oh! The kite is stuck up in the tree!", "", 0},
    {"GOOD 1.mp3", "Good!", "", 0},
    {"AMAZING .mp3", "Amazing!", "", 0},
    {"GREAT CREATIVITY .mp3", "Great creativity!", "", 0},
    {"HA HA .mp3", "Ha ha!", "", 0},
    {"HO TERRIFIC .mp3", "Oh, terrific!", "", 0},
    {"LOVED IT .mp3", "Loved it!", "", 0},
    {"MARVELOUS .mp3", "Marvelous!", "", 0},
    {"SO CUTE .mp3", "So cute!", "", 0},
    {"SWEET .mp3", "Sweet!", "", 0},
    {"THATS AWESOME.mp3", "That's awesome!", "", 0},
    {"VERY DIFFERENT .mp3", "Very different!", "", 0},
    {"WOW .mp3", "Wow!", "", 0},
    {"SPLENDED.mp3", "Splendid!", "", 0},
    {"WOO HOOO.mp3", "Woo hoo!", "", 0},
    {"OH WOW THATS AWESOME.mp3", "Oh wow, that's awesome!", "", 0},
    {"SO GOOD.mp3", "So good!", "", 0},
    {"YOU ARE AWESOME IN FLYING THE KITE.mp3", "You are awesome at flying the kite!", "", 0},
    {"OH OUR KITE GOT CUT.mp3", "Oh! Our kite got cut!", "", 0},
    {"OH TRY HARD.mp3", "Oh, try hard!", "", 0},
    {"LETS FLY OUR KITE HIGH AND CUT ALL THE OTHER KITES.mp3",
     "Let's fly our kite high and cut all the other kites!", "", 0},
    {"HEY KIDS LETS FLY KITE AND ENJOY THE DAY.mp3",
     "Hey kids, let's fly a kite and enjoy the day!", "", 0},
    {"Phase1_CTK_Appretioation1.mp3", "Great!", "", 0},
    {"Phase1_CTK_Appretioation2.mp3", "Well done!", "", 0},
    {"Phase1_CTK_Appretioation3.mp3", "Super!", "", 0},
    {"Phase1_CTK_Appretioation4.mp3", "Nice cutting!", "", 0},
    {"Phase1_CTK_Appretioation5.mp3", "Wonderful!", "", 0},
    {"Phase1_CTK_Appretioation6.mp3", "Keep going!", "", 0},
    {"Phase1_CTK_Appretioation7.mp3", "Excellent!", "", 0},
    {"Phase1_CTK_Appretioation8.mp3", "Fantastic!", "", 0},
    {"Phase1_CTK_Appretioation9.mp3", "Yay!", "", 0},
    {"Phase1_CTK_Appretioation10.mp3", "You did it!", "", 0},
};

// ---- synthesis ----
double env(double t, double attack, double decay) {
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}
void tone(Samples& s, double start, double dur, double f0, double f1, double amp, double decay,
          int wave = 0) {
    size_t a = size_t(start * kRate), n = size_t(dur * kRate);
    if (s.size() < a + n) s.resize(a + n, 0.f);
    double ph = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate, f = f0 + (f1 - f0) * (t / dur);
        ph += 2 * kPi * f / kRate;
        double v = wave == 0   ? std::sin(ph)
                   : wave == 1 ? (std::fmod(ph / kPi, 2.0) < 1 ? 1 : -1) * 0.5
                               : 2 / kPi * std::asin(std::sin(ph));
        double fade = std::min(1.0, (dur - t) * 200);
        s[a + i] += float(v * amp * env(t, 0.004, decay) * fade);
    }
}
void noise(Samples& s, double start, double dur, double amp, double decay, double smooth,
           unsigned seed) {
    size_t a = size_t(start * kRate), n = size_t(dur * kRate);
    if (s.size() < a + n) s.resize(a + n, 0.f);
    unsigned r = seed * 747796405u + 1;
    double lp = 0;
    for (size_t i = 0; i < n; ++i) {
        r = r * 1664525u + 1013904223u;
        double w = (r >> 8) / double(1 << 24) * 2 - 1;
        lp += (w - lp) * smooth;
        double t = double(i) / kRate, fade = std::min(1.0, (dur - t) * 100);
        s[a + i] += float(lp * amp * env(t, 0.01, decay) * fade);
    }
}
double note(int semis) {
    return 440.0 * std::pow(2.0, semis / 12.0);
}

Samples synth(const std::string& r) {
    Samples s;
    if (r == "click") {
        tone(s, 0, 0.06, 1400, 900, 0.5, 0.015);
        noise(s, 0, 0.02, 0.2, 0.005, 0.5, 1);
    } else if (r == "click2") {
        tone(s, 0, 0.08, 900, 600, 0.5, 0.02);
    } else if (r == "sparkle") {
        for (int i = 0; i < 6; ++i)
            tone(s, i * 0.05, 0.35, note(15 + i * 3), note(15 + i * 3), 0.18, 0.12);
    } else if (r == "chime") {
        tone(s, 0, 0.6, note(12), note(12), 0.3, 0.2);
        tone(s, 0.08, 0.6, note(19), note(19), 0.25, 0.2);
    } else if (r == "fanfare") {
        int m[4] = {3, 7, 10, 15};
        for (int i = 0; i < 4; ++i) tone(s, i * 0.12, 0.5, note(m[i]), note(m[i]), 0.25, 0.25, 2);
        tone(s, 0.48, 0.9, note(15), note(15), 0.3, 0.4, 2);
    } else if (r == "snip") {
        for (int i = 0; i < 2; ++i) {
            noise(s, i * 0.18, 0.08, 0.5, 0.02, 0.8, 3 + i);
            tone(s, i * 0.18, 0.05, 3000, 2000, 0.15, 0.01);
        }
    } else if (r == "pop") {
        tone(s, 0, 0.12, 700, 200, 0.6, 0.04);
    } else if (r == "squish") {
        noise(s, 0, 0.5, 0.4, 0.2, 0.05, 5);
        tone(s, 0, 0.4, 200, 120, 0.2, 0.2);
    } else if (r == "thunk") {
        tone(s, 0, 0.2, 180, 90, 0.7, 0.06);
        noise(s, 0, 0.05, 0.3, 0.02, 0.3, 6);
    } else if (r == "brush") {
        noise(s, 0, 0.9, 0.35, 0.5, 0.15, 7);
    } else if (r == "rub") {
        for (int i = 0; i < 3; ++i) noise(s, i * 0.15, 0.14, 0.35, 0.08, 0.3, 8 + i);
    } else if (r == "whoosh") {
        noise(s, 0, 0.35, 0.45, 0.15, 0.08, 9);
    } else if (r == "zip") {
        tone(s, 0, 0.25, 300, 1200, 0.35, 0.2, 1);
    } else if (r == "zip2") {
        tone(s, 0, 0.2, 300, 1200, 0.35, 0.2, 1);
        tone(s, 0.25, 0.35, note(12), note(12), 0.3, 0.2);
    } else if (r == "wind") {
        noise(s, 0, 4.0, 0.25, 100, 0.01, 10);
    } else if (r == "footsteps" || r == "footsteps_fast") {
        double step = r == "footsteps" ? 0.32 : 0.2;
        for (int i = 0; i * step < 3.2; ++i) {
            noise(s, i * step, 0.07, 0.4, 0.02, 0.2, 11 + i);
            tone(s, i * step, 0.06, 140, 90, 0.3, 0.02);
        }
        s.resize(size_t(3.2 * kRate), 0.f);
    } else if (r == "birds") {
        for (int i = 0; i < 6; ++i) {
            tone(s, i * 0.55, 0.12, 2400, 3200, 0.15, 0.05);
            tone(s, i * 0.55 + 0.14, 0.1, 3000, 2500, 0.12, 0.05);
        }
        s.resize(size_t(3.5 * kRate), 0.f);
    } else if (r == "trace") {
        tone(s, 0, 0.9, 500, 700, 0.2, 1.0, 2);
    } else if (r == "snap") {
        noise(s, 0, 0.08, 0.6, 0.02, 0.9, 12);
        tone(s, 0.05, 0.6, 900, 300, 0.25, 0.3);
    } else if (r == "fall") {
        tone(s, 0, 1.2, 700, 150, 0.35, 0.8, 2);
    } else if (r == "meow") {
        tone(s, 0, 0.6, 500, 800, 0.3, 0.4, 2);
        tone(s, 0.3, 0.4, 800, 450, 0.3, 0.3, 2);
    } else if (r == "yip") {
        for (int i = 0; i < 2; ++i) tone(s, i * 0.18, 0.12, 900, 1300, 0.35, 0.06, 2);
    } else if (r == "chitter") {
        for (int i = 0; i < 6; ++i) tone(s, i * 0.07, 0.06, 1800, 2200, 0.25, 0.02, 2);
    } else if (r == "cheer") {
        noise(s, 0, 2.2, 0.35, 1.2, 0.2, 13);
        int m[5] = {0, 4, 7, 12, 16};
        for (int i = 0; i < 5; ++i) tone(s, i * 0.1, 1.2, note(m[i]), note(m[i]), 0.15, 0.6, 2);
    } else if (r == "jingle") {
        int m[6] = {0, 4, 7, 12, 7, 12};
        for (int i = 0; i < 6; ++i)
            tone(s, i * 0.22, 0.4, note(m[i] + 3), note(m[i] + 3), 0.3, 0.25, 2);
    } else if (r == "tune") {
        // A cheerful loop of 8 bars at 120 beats per minute, exactly 16 s long so that it loops
        // cleanly.
        const int melody[32] = {0, 4, 7, 4,  5, 9, 12, 9, 7, 4, 0, 4, 2, 5, 7, 11,
                                0, 4, 7, 12, 9, 5, 9,  7, 4, 7, 5, 2, 0, 2, 4, 0};
        const int bass[8] = {0, 5, 0, 7, 0, 5, 7, 0};
        for (int i = 0; i < 32; ++i)
            tone(s, i * 0.5, 0.45, note(melody[i] + 3), note(melody[i] + 3), 0.22, 0.3, 2);
        for (int b = 0; b < 8; ++b)
            for (int k = 0; k < 4; ++k)
                tone(s, b * 2.0 + k * 0.5, 0.3, note(bass[b] - 21), note(bass[b] - 21), 0.18, 0.15);
        s.resize(size_t(16 * kRate), 0.f);
    }
    if (s.empty()) tone(s, 0, 0.3, 880, 880, 0.3, 0.1);
    return s;
}

Samples chime() {
    Samples s;
    tone(s, 0, 0.7, note(7), note(7), 0.25, 0.25);
    tone(s, 0.12, 0.7, note(12), note(12), 0.2, 0.25);
    return s;
}

// ---- files ----
bool writeWav(const std::string& path, const Samples& s) {
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    uint32_t data = uint32_t(s.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32(36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(data);
    for (float v : s) u16(uint16_t(int16_t(std::lround(std::clamp(v, -1.f, 1.f) * 32000))));
    return writeFile(path, b.data(), b.size());
}

// Reads the PCM of a 16-bit mono WAV (what espeak-ng writes).
bool readWav(const std::string& path, Samples& out) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0) return false;
    size_t p = 12;
    while (p + 8 <= b.size()) {
        uint32_t len = b[p + 4] | b[p + 5] << 8 | b[p + 6] << 16 | uint32_t(b[p + 7]) << 24;
        if (std::memcmp(&b[p], "data", 4) == 0) {
            size_t n = std::min<size_t>(len, b.size() - p - 8) / 2;
            out.resize(n);
            for (size_t i = 0; i < n; ++i)
                out[i] = int16_t(b[p + 8 + 2 * i] | b[p + 9 + 2 * i] << 8) / 32768.f;
            return true;
        }
        p += 8 + len + (len & 1);
    }
    return false;
}

std::string espeakPath() {
    for (const char* p : {"/usr/bin/espeak-ng", "/usr/local/bin/espeak-ng"})
        if (access(p, X_OK) == 0) return p;
    return "";
}

// Speaks text into a temporary WAV. The words go to espeak-ng as one argument, never through a
// shell.
bool speak(const std::string& exe, const std::string& text, int speed, const std::string& tmp,
           Samples& out) {
    std::string s = std::to_string(speed);
    std::vector<std::string> args = {exe,  "-v", "en-us+f3", "-s", s,   "-p",
                                     "60", "-w", tmp,        "--", text};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    int rc = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && readWav(tmp, out);
    std::remove(tmp.c_str());
    return ok;
}

void trimSilence(Samples& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::abs(s[a]) < 0.004f) ++a;
    while (b > a && std::abs(s[b - 1]) < 0.004f) --b;
    a = a > 200 ? a - 200 : 0;
    b = std::min(s.size(), b + 400);
    s = Samples(s.begin() + long(a), s.begin() + long(b));
}

Samples voice(const SoundSpec& v, const std::string& exe, const std::string& tmp) {
    if (exe.empty()) return chime();
    int speed = 165;
    Samples s;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!speak(exe, v.voice, speed, tmp, s)) return chime();
        trimSilence(s);
        double len = double(s.size()) / kRate;
        if (v.maxSeconds <= 0 || len <= v.maxSeconds * 0.97) break;
        speed = std::min(400, int(speed * len / (v.maxSeconds * 0.95)) + 1);
    }
    for (float& x : s) x *= 1.4f;  // espeak speaks softly next to the effects
    return s;
}

}  // namespace

const std::vector<SoundSpec>& soundTable() {
    return kSounds;
}

bool writeSounds(const std::string& outDir, unsigned jobs) {
    std::string exe = espeakPath();
    if (exe.empty()) std::fprintf(stderr, "assetgen: espeak-ng not installed, voices are chimes\n");
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < jobs; ++t)
        pool.emplace_back([&, t] {
            std::string tmp = outDir + "/.voice" + std::to_string(t) + ".wav";
            for (size_t i; (i = next++) < kSounds.size();) {
                const SoundSpec& sp = kSounds[i];
                Samples s = sp.voice.empty() ? synth(sp.effect) : voice(sp, exe, tmp);
                std::string stem = sp.name.substr(0, sp.name.size() - 4);
                if (!writeWav(outDir + "/" + stem + ".wav", s)) ok = false;
            }
        });
    for (auto& t : pool) t.join();
    return ok;
}

}  // namespace assetgen
