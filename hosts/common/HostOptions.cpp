/*
 * Turns a command line into checked settings and readies the folders they name. walkOptions()
 * splits argv into names and values and hands each to the host's callback, which can pass shared
 * names on to parseCommonOption(). The number parsers write their outputs only on success, so a
 * refused value leaves the earlier setting in place. The folder checks return a reason phrased to
 * follow the folder's name in a message.
 */
#include "HostOptions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace host {

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
// "-x", "--name": an option; "-1" or "-.5" are (bad) numbers for the option itself to refuse.
bool looksLikeAnOption(const std::string& v) {
    return v.size() > 1 && v[0] == '-' && !isDigit(v[1]) && v[1] != '.';
}
}  // namespace

bool parseWholeNumber(const std::string& t, unsigned long long max, unsigned long long& out) {
    // The largest 64-bit number has 20 digits, so longer text is refused, even if it is padded
    // with zeros.
    if (t.empty() || t.size() > 20) return false;
    unsigned long long n = 0;
    for (char c : t) {
        if (!isDigit(c)) return false;
        const unsigned d = static_cast<unsigned>(c - '0');
        // Tested before multiplying, so n cannot overflow. With max 8192, "8193" arrives here with
        // n 819 and d 3: (8192 - 3) / 10 is 818, so it is refused, while a last digit of 2 gives
        // 819 and passes.
        if (n > (max - d) / 10) return false;
        n = n * 10 + d;
    }
    out = n;
    return true;
}

bool parseWindowSize(const std::string& s, int& w, int& h) {
    const size_t x = s.find('x');
    unsigned long long a = 0, b = 0;
    // "1024x768" splits into 1024 and 768. A second x or a sign ends up in one of the halves and
    // fails the digit check.
    if (x == std::string::npos || !parseWholeNumber(s.substr(0, x), 8192, a) ||
        !parseWholeNumber(s.substr(x + 1), 8192, b) || a < 16 || b < 16)
        return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

bool parseSeconds(const std::string& t, double max, double& out) {
    const size_t point = t.find('.');
    const std::string whole = t.substr(0, point);
    const std::string part = point == std::string::npos ? "" : t.substr(point + 1);
    // Digits are needed on both sides of a point: "2.5" and "2" pass, ".5" and "2." do not.
    if (whole.empty() || (point != std::string::npos && part.empty())) return false;
    for (char c : whole + part)
        if (!isDigit(c)) return false;
    if (whole.size() > 12) return false;
    // strtod() alone would also take signs, exponents and hex; the checks above have left only
    // digits and one point.
    const double v = std::strtod(t.c_str(), nullptr);
    if (!(v <= max)) return false;
    out = v;
    return true;
}

bool prepareDataFolder(const std::string& dir, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // create_directories() also returns false when the folder already exists, so only an error
    // code counts as failure.
    if (!fs::create_directories(dir, ec) && ec) {
        why = "cannot be created (" + ec.message() + ")";
        return false;
    }
    if (!fs::is_directory(dir, ec)) {
        why = "is not a folder";
        return false;
    }
    // Temporaries of our own atomic writes: ".NAME.tmp" in the folder itself, files or links
    // (a link is removed, never followed).
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const auto type = it->symlink_status(ec).type();
        // More than five characters means there is a name between the leading dot and ".tmp".
        // Folders of that form are left alone.
        if (name.size() > 5 && name[0] == '.' && name.ends_with(".tmp") &&
            (type == fs::file_type::regular || type == fs::file_type::symlink))
            fs::remove(it->path(), ec);
    }
    // The name has the form the sweep above removes, so a probe left by a killed run does not
    // block the exclusive create below.
    const std::string probe = (fs::path(dir) / ".write-test.tmp").string();
    static constexpr char kProbe[] = "breezle\n";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    bool written = fd >= 0 && ::write(fd, kProbe, sizeof kProbe - 1) == sizeof kProbe - 1;
    // The reason is taken before close() and remove(), which may change errno.
    if (!written) why = std::string("cannot be written (") + std::strerror(errno) + ")";
    if (fd >= 0) ::close(fd);
    // Removed only if this call created it; a failed open leaves whatever holds that name.
    if (fd >= 0) fs::remove(probe, ec);
    return written;
}

bool checkAssetFolder(const std::string& dir, std::string& why) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        why = fs::exists(dir, ec) ? "is not a folder" : "does not exist";
        return false;
    }
    if (!fs::is_regular_file(fs::path(dir) / kPackMark, ec)) {
        why = std::string("holds no asset pack (no ") + kPackMark + ")";
        return false;
    }
    return true;
}

// Must match the names parseCommonOption() handles: walkOptions() uses this set to decide that a
// name takes a value.
const std::set<std::string>& commonValueOptions() {
    static const std::set<std::string> names = {"--assets",        "--data", "--lang",
                                                "--analytics-url", "--seed", "--window"};
    return names;
}

bool walkOptions(int argc, char** argv, const char* program, const std::set<std::string>& flags,
                 const std::set<std::string>& valued, UsagePrinter usage, const OptionTaker& take,
                 int& exitCode) {
    // Failure is the default, so the error paths just return false; only help and version set 0.
    // The code has a meaning only when the walk returns false.
    exitCode = 2;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h" || a == "--version") {
            if (a == "--version")
                std::printf("%s %s\n", program, programVersion());
            else
                usage(stdout);
            std::fflush(stdout);
            exitCode = 0;
            return false;
        }
        if (flags.count(a)) {
            if (!take(a, "")) return false;
            continue;
        }
        if (!valued.count(a) && !commonValueOptions().count(a)) {
            std::fprintf(stderr, "%s: unknown option %s\n", program, a.c_str());
            usage(stderr);
            return false;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "%s: %s needs a value\n", program, a.c_str());
            usage(stderr);
            return false;
        }
        // Moves i past the value, so the loop does not read it as the next name.
        std::string v = argv[++i];
        // A lone "-" passes as a value. So does "-1", which for --seed then gets the message about
        // whole numbers.
        if (looksLikeAnOption(v)) {
            std::fprintf(stderr, "%s: %s needs a value, not the option %s\n", program, a.c_str(),
                         v.c_str());
            return false;
        }
        if (!take(a, v)) return false;
    }
    return true;
}

const char* programVersion() {
    return BREEZLE_VERSION;
}

void resolveFolders(CommonOptions& o) {
    for (std::string* folder : {&o.assets, &o.data}) {
        // An empty folder stays empty rather than turning into the working folder.
        if (folder->empty() || (*folder)[0] == '/') continue;
        std::error_code ec;
        std::filesystem::path absolute = std::filesystem::absolute(*folder, ec);
        // From /home/me, "packs/../art" becomes /home/me/art. If the working folder cannot be
        // found, the path stays as given.
        if (!ec) *folder = absolute.lexically_normal().string();
    }
}

OptionResult parseCommonOption(const char* program, const std::string& a, const std::string& v,
                               CommonOptions& o) {
    if (a == "--assets")
        o.assets = v;
    else if (a == "--data")
        o.data = v;
    else if (a == "--lang")
        o.lang = v;
    else if (a == "--analytics-url")
        o.analyticsUrl = v;
    else if (a == "--seed") {
        unsigned long long s = 0;
        if (!parseWholeNumber(v, 0xFFFFFFFFull, s)) {
            std::fprintf(stderr, "%s: --seed takes a whole number from 0 to 4294967295\n", program);
            return OptionResult::Bad;
        }
        // The limit passed above fits 32 bits, so the cast loses nothing.
        o.seed = static_cast<unsigned>(s);
    } else if (a == "--window") {
        if (!parseWindowSize(v, o.windowWidth, o.windowHeight)) {
            std::fprintf(stderr, "%s: --window takes WIDTHxHEIGHT (16 to 8192)\n", program);
            return OptionResult::Bad;
        }
    } else {
        return OptionResult::NotCommon;
    }
    return OptionResult::Taken;
}

}  // namespace host
