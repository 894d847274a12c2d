/*
 * Turns PCM samples into one sound file of the pack: an MP3 made by lame, or a WAV if the
 * constructor found no lame. The constructor fixes the program path and its version text, which
 * later becomes part of each cache key. write() hashes the WAV bytes, takes a cached encoding if
 * it can read one, and otherwise encodes through scratch files and stores the result.
 */
#include "SoundEncoder.h"

#include <cstdio>
#include <filesystem>

#include "PngWriter.h"
#include "Spawn.h"

namespace assetgen {
namespace {
namespace fs = std::filesystem;

// Variable bit rate around 56 kbit/s for 22050 Hz mono: speech and the effects stay clear.
// Bump the recipe when these change, so that the cache encodes everything anew.
constexpr const char* kRecipe = "mp3-1 -m m -V 5 --noreplaygain";

// Cuts at the last dot only, so "HOLE .mp3" becomes "HOLE .wav" with its space kept.
std::string withExtension(const std::string& name, const char* ext) {
    return name.substr(0, name.rfind('.')) + ext;
}
}  // namespace

SoundEncoder::SoundEncoder(std::string cacheDir, std::string scratchDir)
    : cacheDir_(std::move(cacheDir)), scratchDir_(std::move(scratchDir)) {
    lame_ = findProgram({"/usr/bin/lame", "/usr/local/bin/lame"});
    fs::create_directories(scratchDir_);
    if (!cacheDir_.empty()) fs::create_directories(cacheDir_);
    if (lame_.empty())
        std::fprintf(stderr, "assetgen: lame not installed: the pack's sounds are WAV files\n");
    else
        version_ = programVersion(lame_, scratchDir_ + "/.lame-version");
}

bool SoundEncoder::encode(const std::string& wav, const std::string& mp3) const {
    return run({lame_, "--quiet", "-m", "m", "-V", "5", "--noreplaygain", wav, mp3}, "");
}

bool SoundEncoder::write(const std::string& outDir, const std::string& name, const Samples& s,
                         std::string* written) {
    std::vector<uint8_t> pcm = wavBytes(s);
    const std::string out = outDir + "/" + name;
    std::error_code ec;
    if (lame_.empty()) {
        if (written) *written = withExtension(name, ".wav");
        fs::remove(out, ec);
        return writeFile(outDir + "/" + withExtension(name, ".wav"), pcm.data(), pcm.size());
    }
    if (written) *written = name;
    fs::remove(withExtension(out, ".wav"), ec);

    // The hash of recipe and version seeds the hash of the WAV bytes, so a change in any of the
    // three leads to another cache file.
    const std::string key = hex(
        fnv1a(std::string(pcm.begin(), pcm.end()), fnv1a(std::string(kRecipe) + '\n' + version_)));
    const std::string cached = cacheDir_.empty() ? "" : cacheDir_ + "/" + key + ".mp3";
    std::string mp3 = cached.empty() ? "" : readAll(cached);
    if (mp3.empty()) {
        // The counter gives each call its own scratch names, .encode0, .encode1 and so on, so
        // parallel calls do not overwrite each other's files.
        const std::string tmp = scratchDir_ + "/.encode" + std::to_string(temporaries_++);
        bool ok =
            writeFile(tmp + ".wav", pcm.data(), pcm.size()) && encode(tmp + ".wav", tmp + ".mp3");
        mp3 = ok ? readAll(tmp + ".mp3") : "";
        fs::remove(tmp + ".wav", ec);
        fs::remove(tmp + ".mp3", ec);
        if (mp3.empty()) {
            std::fprintf(stderr, "assetgen: lame could not encode %s\n", name.c_str());
            return false;
        }
        ++encoded_;
        if (!cached.empty()) writeFile(cached, mp3);
    }
    return writeFile(out, mp3);
}

}  // namespace assetgen
