/*
 * Makes the effects from short recipes and then hands the voice prompts to writeVoices. The
 * recipes in synth() add tones and filtered noise into one sample buffer, each at its own start
 * time, so layers overlap and mix. Noise comes from fixed seeds, so a recipe gives the same
 * samples on each run and the encoder's cache keeps matching. writeSounds() shares the effects out
 * to a pool of threads, joins them, and only then starts the voices with the same encoder.
 */
#include "Sounds.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#include "SoundEncoder.h"
#include "Voices.h"
#include "Wav.h"

namespace assetgen {
namespace {
constexpr int kRate = kSampleRate;
constexpr double kPi = 3.14159265358979323846;

// Names are written out exactly as they stand, spaces included: "WIND .mp3" and "wind.mp3" are two
// files with one recipe. The second column must match a branch in synth(), or the sound becomes
// the fallback beep.
const std::vector<SoundSpec> kSounds = {
    // effects
    {"TAP BUTTON.mp3", "click"},
    {"Other button.mp3", "click2"},
    {"object tap sparkle.mp3", "sparkle"},
    {"SPARKLE 1.mp3", "sparkle"},
    {"particle 1.mp3", "chime"},
    {"particle 2.mp3", "fanfare"},
    {"CUT.mp3", "snip"},
    {"CORNER TAP APPLY.mp3", "pop"},
    {"cream.mp3", "squish"},
    {"STICK PUT.mp3", "thunk"},
    {"PAINT.mp3", "brush"},
    {"ERASER.mp3", "rub"},
    {"Shapes Entry.mp3", "whoosh"},
    {"HOLE .mp3", "pop"},
    {"KNOT.mp3", "zip"},
    {"KNOT 2.mp3", "zip2"},
    {"WIND .mp3", "wind"},
    {"wind.mp3", "wind"},
    {"kids run.mp3", "footsteps"},
    {"mother father left.mp3", "birds"},
    {"JOY STICK MOVE - KIDS RUN .mp3", "footsteps_fast"},
    {"number trace.mp3", "trace"},
    {"when other kite cut.mp3", "snap"},
    {"when user kite cut.mp3", "fall"},
    {"CAT UP.mp3", "meow"},
    {"FOX TAP.mp3", "yip"},
    {"RACOON TAP.mp3", "chitter"},
    {"CHEER AFTER FINISH PUZZLE.mp3", "cheer"},
    {"MAIN SCREEN.mp3", "tune"},
    {"BREEZLE.mp3", "jingle"},
};

// Voice prompts and praise, with the time after which the game cuts each (0: never). Their
// words, in every offered language, are in VoiceTable.txt.
const std::vector<VoicePrompt> kVoices = {
    {"SELECT THE PAPER YOU LOVE .mp3", 2.48},
    {"SELECT THE SHAPE OF YOUR KITE .mp3", 2.48},
    {"ITS TIME TO CUT THE PAPER IN CORRECT SHAPE .mp3", 2.48},
    {"APPLY THE GLUE ON HE LINE .mp3", 0},
    {"TIME TO PUT THE STICK ON IT .mp3", 0},
    {"PUT THE CELLOTAP ON THE KITE .mp3", 0},
    {"ITS TIME TO DECORATE A LOVELY KITE .mp3", 2.8},
    {"LETS FINISH ALL THE WORK OF THE KITE BEFORE FLYING IT .mp3", 3.6},
    {"TURN IT UP SIDE DOWN .mp3", 1.54},
    {"MAKE HOLES ON THE KITE .mp3", 1.67},
    {"TAKE A PRECISE MEASUREMENT .mp3", 2.03},
    {"TIE A KNOT .mp3", 1.07},
    {"PUT ON THE STRING.mp3", 1.51},
    {"THREAD GOES IN THE HOLE.mp3", 0},
    {"NOW YOUR KITE IS READY TO FLY HIGH.mp3", 2.55},
    {"ITS A LOVELY SUNNY DAY AND AMMA AND HARRY WANTS TO FLY A KITE THEY ARE HERE IN THE PARK WITH "
     "THEIR PARENTS.mp3",
     7},
    {"LOOK HE IS SO EXCEITED .mp3", 3},
    {"BOY UPSET .mp3", 3},
    {"HO I AM LOVING IT .mp3", 2.5},
    {"ITS SO MUCH FUN .mp3", 3},
    {"KITE STUCK UP IN TREE.mp3", 0},
    {"GOOD 1.mp3", 0},
    {"AMAZING .mp3", 0},
    {"GREAT CREATIVITY .mp3", 0},
    {"HA HA .mp3", 0},
    {"HO TERRIFIC .mp3", 0},
    {"LOVED IT .mp3", 0},
    {"MARVELOUS .mp3", 0},
    {"SO CUTE .mp3", 0},
    {"SWEET .mp3", 0},
    {"THATS AWESOME.mp3", 0},
    {"VERY DIFFERENT .mp3", 0},
    {"WOW .mp3", 0},
    {"SPLENDED.mp3", 0},
    {"WOO HOOO.mp3", 0},
    {"OH WOW THATS AWESOME.mp3", 0},
    {"SO GOOD.mp3", 0},
    {"YOU ARE AWESOME IN FLYING THE KITE.mp3", 0},
    {"OH OUR KITE GOT CUT.mp3", 0},
    {"OH TRY HARD.mp3", 0},
    {"LETS FLY OUR KITE HIGH AND CUT ALL THE OTHER KITES.mp3", 0},
    {"HEY KIDS LETS FLY KITE AND ENJOY THE DAY.mp3", 0},
    {"Phase1_CTK_Appretioation1.mp3", 0},
    {"Phase1_CTK_Appretioation2.mp3", 0},
    {"Phase1_CTK_Appretioation3.mp3", 0},
    {"Phase1_CTK_Appretioation4.mp3", 0},
    {"Phase1_CTK_Appretioation5.mp3", 0},
    {"Phase1_CTK_Appretioation6.mp3", 0},
    {"Phase1_CTK_Appretioation7.mp3", 0},
    {"Phase1_CTK_Appretioation8.mp3", 0},
    {"Phase1_CTK_Appretioation9.mp3", 0},
    {"Phase1_CTK_Appretioation10.mp3", 0},
};

// ---- synthesis ----
double env(double t, double attack, double decay) {
    // Rises in a straight line from 0 to 1 during the attack, then falls exponentially. decay is
    // the time in seconds to drop to about 37%: with attack 0.004 and decay 0.12, the level at
    // 0.124 s is exp(-1), or 0.37.
    return t < attack ? t / attack : std::exp(-(t - attack) / decay);
}
// Adds a note that glides from f0 to f1 Hz over dur seconds. Waves: 0 is a sine, 1 a square at
// half height, any other value a triangle.
void tone(Samples& s, double start, double dur, double f0, double f1, double amp, double decay,
          int wave = 0) {
    size_t a = size_t(start * kRate), n = size_t(dur * kRate);
    // The buffer only ever grows, filled with silence, so a later layer never cuts off an earlier
    // one and the order of the calls does not affect the length.
    if (s.size() < a + n) s.resize(a + n, 0.f);
    double ph = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate, f = f0 + (f1 - f0) * (t / dur);
        // The phase is summed sample by sample because the frequency changes on the way. Computing
        // sin(2 * pi * f * t) from the current f would make the glide run past f1.
        ph += 2 * kPi * f / kRate;
        // asin(sin(ph)) runs in straight lines between -pi/2 and pi/2, and the factor 2/pi scales
        // that to -1..1.
        double v = wave == 0   ? std::sin(ph)
                   : wave == 1 ? (std::fmod(ph / kPi, 2.0) < 1 ? 1 : -1) * 0.5
                               : 2 / kPi * std::asin(std::sin(ph));
        // Brings the last 5 ms down to zero (0.005 * 200 = 1), since a slow decay would otherwise
        // stop at an audible level and click.
        double fade = std::min(1.0, (dur - t) * 200);
        s[a + i] += float(v * amp * env(t, 0.004, decay) * fade);
    }
}
// Adds a burst of noise. smooth sets a low-pass filter: 1 would leave the noise as it is, while
// small values such as 0.01 keep only a low rumble and also make it quieter.
void noise(Samples& s, double start, double dur, double amp, double decay, double smooth,
           unsigned seed) {
    size_t a = size_t(start * kRate), n = size_t(dur * kRate);
    if (s.size() < a + n) s.resize(a + n, 0.f);
    unsigned r = seed * 747796405u + 1;
    double lp = 0;
    for (size_t i = 0; i < n; ++i) {
        // A linear congruential generator that relies on unsigned overflow wrapping around. Its
        // state comes from the seed alone, so threads share nothing.
        r = r * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones of such a generator, and maps the other 24
        // to -1..1.
        double w = (r >> 8) / double(1 << 24) * 2 - 1;
        lp += (w - lp) * smooth;
        double t = double(i) / kRate, fade = std::min(1.0, (dur - t) * 100);
        s[a + i] += float(lp * amp * env(t, 0.01, decay) * fade);
    }
}
// Semitones are counted from A at 440 Hz: 12 gives 880 Hz, 3 about 523 Hz and -21 about 131 Hz.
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
        // Six notes start 50 ms apart but last 0.35 s each, so they ring into one another. They
        // climb three semitones at a time, from note(15) to note(30).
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
            // A different seed for each burst keeps the two snips from being identical.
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
        // A decay of 100 s keeps the level almost flat: after 4 s it is still exp(-0.04), about
        // 96%.
        noise(s, 0, 4.0, 0.25, 100, 0.01, 10);
    } else if (r == "footsteps" || r == "footsteps_fast") {
        double step = r == "footsteps" ? 0.32 : 0.2;
        // At 0.2 s a step the fast recipe gets 16 steps, i from 0 to 15, because 16 * 0.2 is no
        // longer below 3.2.
        for (int i = 0; i * step < 3.2; ++i) {
            noise(s, i * step, 0.07, 0.4, 0.02, 0.2, 11 + i);
            tone(s, i * step, 0.06, 140, 90, 0.3, 0.02);
        }
        // Fills up with silence after the last step, so that the next step would fall on the beat
        // if the sound were repeated.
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
        // The rising and the falling glide overlap from 0.3 s to 0.6 s, which blends them into one
        // call.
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
        // The last melody note starts at 15.5 s and ends at 15.95 s, so the resize below adds
        // silence and cuts nothing off.
        for (int i = 0; i < 32; ++i)
            tone(s, i * 0.5, 0.45, note(melody[i] + 3), note(melody[i] + 3), 0.22, 0.3, 2);
        // Each bass value fills one bar of 2 s with four short beats. The offset of -21 against
        // the melody's +3 puts the bass two octaves lower for the same number.
        for (int b = 0; b < 8; ++b)
            for (int k = 0; k < 4; ++k)
                tone(s, b * 2.0 + k * 0.5, 0.3, note(bass[b] - 21), note(bass[b] - 21), 0.18, 0.15);
        s.resize(size_t(16 * kRate), 0.f);
    }
    // A recipe that no branch knows has left the buffer empty: a short 880 Hz beep stands in, so
    // the file still holds a sound.
    if (s.empty()) tone(s, 0, 0.3, 880, 880, 0.3, 0.1);
    return s;
}

}  // namespace

bool writeSounds(const SoundOptions& opt) {
    // Encodings get a folder of their own inside the cache. With no cache folder, the scratch
    // files go to the output folder, where write() removes them after encoding.
    SoundEncoder encoder(opt.cacheDir.empty() ? "" : opt.cacheDir + "/mp3",
                         opt.cacheDir.empty() ? opt.outDir : opt.cacheDir);
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::vector<std::thread> pool;
    // Zero jobs still start one thread, otherwise no effect would be written.
    for (unsigned t = 0; t < std::max(1u, opt.jobs); ++t)
        pool.emplace_back([&] {
            // next++ hands each index to exactly one thread. The threads finish in any order,
            // which does not matter because each sound depends on its own row alone.
            for (size_t i; (i = next++) < kSounds.size();) {
                const SoundSpec& sp = kSounds[i];
                // Threads only ever set ok to false, so one failure is kept while the other sounds
                // are still written.
                if (!encoder.write(opt.outDir, sp.name, synth(sp.effect))) ok = false;
            }
        });
    // The threads use local variables by reference, so they must end before this function returns.
    for (auto& t : pool) t.join();
    VoiceOptions voices{opt.outDir, opt.sourceDir, opt.cacheDir, opt.jobs, encoder};
    // writeVoices stands on the left so that it runs even if an effect failed; the other way
    // round, && would skip it.
    ok = writeVoices(kVoices, voices) && ok;
    if (encoder.encodes())
        std::printf("assetgen: sounds in MP3 (%zu encoded, the rest cached)\n",
                    encoder.encodedCount());
    return ok;
}

}  // namespace assetgen
