/*
 * Makes the pack's spoken prompts on several threads, having espeak-ng speak the texts the cache
 * lacks. writeVoices turns the table rows into a flat list of jobs; each worker claims the next
 * index from a shared counter, gets the samples from the cache or from a new take, and hands them
 * to the encoder. The outcome goes into the result at the same index, so the manifest is built
 * from both lists once the threads have joined. A prompt without English words fails the run,
 * while a missing text or voice in another language only leaves that file out.
 */
#include "Voices.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "PngWriter.h"
#include "SoundEncoder.h"
#include "Spawn.h"
#include "TextTable.h"
#include "Wav.h"

namespace assetgen {
namespace {

// Bump when the way a take is made changes, so that the cache speaks everything anew.
constexpr const char* kTakeRecipe = "take-2";
constexpr int kBaseSpeed = 165, kMaxSpeed = 450;

// The espeak-ng voice for each offered language (same order as kTableLanguages). Chinese uses
// the Mandarin voice that reads its characters through the pinyin dictionary; the plain one
// reads the pinyin spellings with English letters.
constexpr const char* kEspeakVoices[] = {
    "en-us", "cmn-latn-pinyin", "fr", "de", "es", "ru", "ko", "ja", "nl", "ar", "hi"};
static_assert(std::size(kEspeakVoices) == kTableLanguages.size());

// Speaks one text into `tmp`, reads it back and deletes the file even after a failure, so that no
// old take is left for the next call. A take without samples counts as failed. The "--" ends the
// options, so a text that begins with a dash is still read as words.
bool speak(const std::string& exe, const std::string& voice, const std::string& text, int speed,
           const std::string& tmp, Samples& out) {
    bool ok = run({exe, "-v", voice + "+f3", "-s", std::to_string(speed), "-p", "60", "-w", tmp,
                   "--", text},
                  "") &&
              readWav(tmp, out);
    std::remove(tmp.c_str());
    return ok && !out.empty();
}

// Cuts the ends that stay below 0.004 of full scale, but keeps up to 200 samples (9 ms) before the
// sound and 400 (18 ms) after it, so that soft starts and fades survive. A take that is silent
// throughout keeps at most its last 200 samples.
void trimSilence(Samples& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::abs(s[a]) < 0.004f) ++a;
    while (b > a && std::abs(s[b - 1]) < 0.004f) --b;
    a = a > 200 ? a - 200 : 0;
    b = std::min(s.size(), b + 400);
    s = Samples(s.begin() + long(a), s.begin() + long(b));
}

double seconds(const Samples& s) {
    return double(s.size()) / kSampleRate;
}

// Speaks at the usual speed, then faster until the take fits the time the game gives it.
bool take(const std::string& exe, const std::string& voice, const std::string& text,
          double maxSeconds, const std::string& tmp, Samples& s, int& speed) {
    speed = kBaseSpeed;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!speak(exe, voice, text, speed, tmp, s)) return false;
        trimSilence(s);
        double len = seconds(s);
        // The retry aims at 0.95 of the limit: with 2 s allowed, a 3 s take at speed 165 leads to
        // int(165 * 3 / 1.9) + 1 = 261. It is reached only above 0.97 of the limit, so the speed
        // rises each time.
        if (maxSeconds <= 0 || len <= maxSeconds * 0.97 || speed >= kMaxSpeed) break;
        speed = std::min(kMaxSpeed, int(speed * len / (maxSeconds * 0.95)) + 1);
    }
    // Done after the last trim, so the silence threshold applies to the level as spoken. A sample
    // of 0.8 would become 1.12 and is held at 1.
    for (float& x : s)
        x = std::clamp(x * 1.4f, -1.f, 1.f);  // espeak speaks softly next to the effects
    return true;
}

Samples chime() {
    Samples s(size_t(0.6 * kSampleRate));
    for (size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kSampleRate;
        s[i] = float(0.25 * std::sin(2 * M_PI * 784 * t) * std::exp(-t / 0.25));
    }
    return s;
}

// One text to speak in one language. `prompt` points into the caller's list, which must stay
// unchanged until the manifest is written.
struct Job {
    const VoicePrompt* prompt;
    size_t language;  // index into kTableLanguages
    std::string text;
    std::string file;  // in the pack, as the game names it (".mp3")
};

// Filled by the one worker that claimed the job; `written` stays false for a skipped job, which
// keeps it out of the manifest.
struct Result {
    bool written = false;
    double seconds = 0;
    int speed = 0;
    bool cached = false;
    std::string file;  // as written into the pack
};

std::string packFile(size_t language, const std::string& soundName) {
    return language == 0
               ? soundName
               : std::string("voices/") + kTableLanguages[language].code + "/" + soundName;
}

// Checks the table against the prompts: every prompt needs a row with its English words.
bool planJobs(const std::vector<VoicePrompt>& prompts, const std::vector<TableRow>& rows,
              std::vector<Job>& jobs) {
    // Points into `rows`, so only the copied texts may outlive this call. If a key occurs twice,
    // the later row wins.
    std::map<std::string, const TableRow*> byName;
    for (const auto& r : rows) byName[r.key] = &r;
    bool ok = true;
    for (const auto& p : prompts) {
        auto it = byName.find(p.name);
        if (it == byName.end() || it->second->texts[0].empty()) {
            std::fprintf(stderr, "assetgen: VoiceTable.txt has no words for %s\n", p.name.c_str());
            ok = false;
            continue;
        }
        for (size_t l = 0; l < kTableLanguages.size(); ++l)
            if (!it->second->texts[l].empty())
                jobs.push_back({&p, l, it->second->texts[l], packFile(l, p.name)});
        // What remains in the map afterwards is the rows no prompt used. Prompt names must be
        // distinct, since a second one would find its row gone.
        byName.erase(it);
    }
    for (const auto& [name, row] : byName)
        std::fprintf(stderr, "assetgen: VoiceTable.txt row %s names no voice prompt\n",
                     name.c_str());
    return ok;
}

std::string manifest(const std::vector<Job>& jobs, const std::vector<Result>& results) {
    std::ostringstream m;
    m << "# Every spoken prompt of the pack: language | espeak-ng voice | seconds | the game cuts "
         "it at (0: never) | speed (words per minute) | file\n";
    // Goes in job order, so the lines do not depend on which thread finished first.
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (!results[i].written) continue;
        char line[64];
        std::snprintf(line, sizeof line, "%.2f | %.2f | %d", results[i].seconds,
                      jobs[i].prompt->maxSeconds, results[i].speed);
        m << kTableLanguages[jobs[i].language].code << " | " << kEspeakVoices[jobs[i].language]
          << " | " << line << " | " << results[i].file << "\n";
    }
    return m.str();
}

}  // namespace

bool writeVoices(const std::vector<VoicePrompt>& prompts, const VoiceOptions& opt) {
    std::string table;
    if (!readTableFile(opt.sourceDir + "/VoiceTable.txt", table)) return false;
    std::vector<Job> jobs;
    bool ok = planJobs(prompts, readTableRows(table, "VoiceTable.txt"), jobs);

    std::string exe = findProgram({"/usr/bin/espeak-ng", "/usr/local/bin/espeak-ng"});
    if (exe.empty())
        std::fprintf(stderr,
                     "assetgen: espeak-ng not installed: English voices are chimes, other "
                     "languages fall back to them\n");
    std::string scratch = opt.cacheDir.empty() ? opt.outDir : opt.cacheDir;
    std::filesystem::create_directories(scratch);
    const std::string version = exe.empty() ? "" : programVersion(exe, scratch + "/.version");
    SoundEncoder& encoder = opt.encoder;

    // A language whose voice espeak-ng lacks is skipped as a whole: it falls back to English.
    std::vector<std::atomic<bool>> voiceMissing(kTableLanguages.size());
    // Sized before the threads start and never resized, so workers can fill their own slots
    // without a lock.
    std::vector<Result> results(jobs.size());
    std::atomic<size_t> next{0}, spoken{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, opt.jobs); ++t)
        pool.emplace_back([&, t] {
            // Each thread has its own scratch file, or parallel takes would overwrite each other.
            std::string tmp = scratch + "/.take" + std::to_string(t) + ".wav";
            for (size_t i; (i = next++) < jobs.size();) {
                const Job& j = jobs[i];
                Result& r = results[i];
                Samples s;
                const char* voice = kEspeakVoices[j.language];
                std::ostringstream key;
                // Everything that shapes the samples belongs in the key. The time limit is there
                // because it decides the speed; the sound's name is not, so a renamed prompt keeps
                // its take.
                key << kTakeRecipe << '\n'
                    << version << '\n'
                    << voice << '\n'
                    << j.text << '\n'
                    << j.prompt->maxSeconds;
                std::string cached =
                    opt.cacheDir.empty() ? "" : opt.cacheDir + "/" + hex(fnv1a(key.str()));
                // Cached samples are already trimmed and amplified, so they skip take(). The
                // lookup comes first, so a kept take is used even after its language was marked
                // missing.
                if (!cached.empty() && readWav(cached + ".wav", s)) {
                    r.speed = std::atoi(readAll(cached + ".speed").c_str());
                    r.cached = true;
                } else if (exe.empty() || voiceMissing[j.language] ||
                           !take(exe, voice, j.text, j.prompt->maxSeconds, tmp, s, r.speed)) {
                    if (j.language != 0) {
                        // The exchange lets only the first thread that fails in this language
                        // print the message.
                        if (!exe.empty() && !voiceMissing[j.language].exchange(true))
                            std::fprintf(stderr,
                                         "assetgen: espeak-ng cannot speak %s (%s): it "
                                         "falls back to English\n",
                                         kTableLanguages[j.language].code, voice);
                        continue;
                    }
                    // The chime is not put in the cache, so a later run tries the real words
                    // again.
                    s = chime();
                } else {
                    ++spoken;
                    if (!cached.empty() && writeWav(cached + ".wav", s))
                        writeFile(cached + ".speed", std::to_string(r.speed));
                }
                r.seconds = seconds(s);
                // All workers share this encoder, so its write() must allow calls from several
                // threads at once.
                r.written = encoder.write(opt.outDir, j.file, s, &r.file);
                if (!r.written) {
                    std::fprintf(stderr, "assetgen: cannot write %s\n", j.file.c_str());
                    failed = true;
                }
                // Only a warning: a prompt that is still too long does not fail the run.
                if (j.prompt->maxSeconds > 0 && r.seconds > j.prompt->maxSeconds)
                    std::fprintf(stderr,
                                 "assetgen: %s is %.2f s even at speed %d (cut at %.2f s)\n",
                                 j.file.c_str(), r.seconds, r.speed, j.prompt->maxSeconds);
            }
        });
    for (auto& t : pool) t.join();

    std::printf("assetgen: %zu voice prompts in %zu languages (%zu spoken, the rest cached)\n",
                jobs.size(), kTableLanguages.size(), spoken.load());
    // The write stands before `&& ok` so that the manifest is written even when the table had
    // gaps.
    ok = writeFile(opt.outDir + "/voices/manifest.txt", manifest(jobs, results)) && ok;
    return ok && !failed;
}

}  // namespace assetgen
