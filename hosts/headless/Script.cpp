/*
 * Compiles the text of an input script into a flat list of events, each tied to a frame number.
 * parseScript reads a line at a time, checks its words and has the Compiler append events at its
 * cursor, the frame reached so far. The cursor never moves back, which keeps the list in frame
 * order for the session that plays it in one pass. Parsing stops at the first bad line.
 */
#include "Script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string_view>

namespace headless {

// Rounds to the nearest frame: 0.5 s gives 30, 0.01 s gives 1 and 0.005 s gives 0, so a very short
// wait may not advance at all.
long framesFor(double seconds) {
    return std::lround(seconds / kStep);
}

// The names match the script's own command words and are what the event log shows as an input's
// kind.
const char* eventKindName(EventKind kind) {
    switch (kind) {
        case EventKind::Down:
            return "down";
        case EventKind::Move:
            return "move";
        case EventKind::Up:
            return "up";
        case EventKind::Back:
            return "back";
        case EventKind::Background:
            return "background";
        case EventKind::Foreground:
            return "foreground";
        case EventKind::Surface:
            return "surface";
        case EventKind::Java:
            return "java";
        case EventKind::Shot:
            return "shot";
        case EventKind::Quit:
            return "quit";
    }
    return "?";
}

namespace {

// Bounds that keep a run finite and its events in memory: no coordinate or time is anywhere
// near them in a real script.
constexpr double kMaxNumber = 1e9;
constexpr double kMaxScriptSeconds = 24 * 3600;  // the whole script
// At 60 frames a second this is at most 36000 moves for one command. The limit on the whole script
// is checked only after a command has added its events, so this one bounds how much a single line
// can add.
constexpr double kMaxStrokeSeconds = 600;        // one drag or path, one event a frame

// "12", "-3", "0.25": an optional minus, digits, and an optional point with digits after it.
// Nothing else (no exponent, hex, "inf", or a stray byte after the number).
bool isPlainDecimal(const std::string& w) {
    size_t i = w.starts_with("-") ? 1 : 0;
    const size_t digitsFrom = i;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i;
    // No digit before the point: "-" and ".5" are refused here, and "5." by the last check.
    if (i == digitsFrom) return false;
    if (i == w.size()) return true;
    if (w[i] != '.') return false;
    const size_t fractionFrom = ++i;
    while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i;
    return i == w.size() && i > fractionFrom;
}

// Takes the rest of the line. A line with no more words succeeds with an empty list, so each
// command checks the count itself.
bool readNumbers(std::istringstream& in, std::vector<double>& out) {
    std::string word;
    while (in >> word) {
        if (!isPlainDecimal(word) || word.size() > 40) return false;
        char* end = nullptr;
        double v = std::strtod(word.c_str(), &end);
        // strtod follows the locale's decimal point; if it stops early at the '.', the word is
        // refused rather than read as a shorter number.
        if (end == word.c_str() || *end != '\0' || !std::isfinite(v)) return false;
        if (std::fabs(v) > kMaxNumber) return false;
        out.push_back(v);
    }
    return true;
}

// A word as it can be read in a message: bytes outside printable ASCII as \xNN.
std::string shown(const std::string& word) {
    std::string out;
    // The unsigned type matters: bytes from 0x80 up could be negative as plain char and would then
    // print as longer hex values.
    for (unsigned char ch : word) {
        if (ch >= 0x20 && ch < 0x7f) {
            out += static_cast<char>(ch);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", ch);
            out += hex;
        }
    }
    return out;
}

// The bound keeps the later cast to int in range. It is strict, so a touch id of exactly a billion
// is refused although readNumbers() accepts it.
bool isWholeNumber(double v) {
    return std::floor(v) == v && std::fabs(v) < 1e9;
}

// Holds the script being built and the frame at which the next event lands. add() does not move
// the cursor, so commands such as two "down" lines with different ids share a frame unless a wait
// stands between them.
class Compiler {
public:
    Script script;
    long cursor = 0;

    void add(EventKind kind, int line, float x = 0, float y = 0, int id = 0) {
        ScriptEvent e;
        e.frame = cursor;
        e.kind = kind;
        e.x = x;
        e.y = y;
        e.id = id;
        e.line = line;
        script.events.push_back(e);
    }
    // A finger going down at the first point and up at the last, one move a frame between.
    void stroke(const std::vector<std::pair<float, float>>& pts, double seconds, int line) {
        // Distance travelled up to each point; for (0,0), (100,0), (100,50) it is 0, 100, 150.
        // along() uses it to move at an even speed however the points are spaced.
        std::vector<double> lengths{0};
        for (size_t i = 1; i < pts.size(); ++i)
            lengths.push_back(lengths.back() + std::hypot(pts[i].first - pts[i - 1].first,
                                                          pts[i].second - pts[i - 1].second));
        // At least one frame, so that even a stroke of 0 seconds has its down and up in different
        // frames. From (0,0) to (100,0) in 0.05 s, n is 3 and the moves are at x = 33.3, 66.7 and
        // 100.
        long n = std::max(1L, framesFor(seconds));
        add(EventKind::Down, line, pts[0].first, pts[0].second);
        for (long k = 1; k <= n; ++k) {
            ++cursor;
            auto [x, y] = along(pts, lengths, static_cast<double>(k) / n);
            add(EventKind::Move, line, x, y);
        }
        // The last move reaches the end point; the finger lifts there in the same frame.
        add(EventKind::Up, line, pts.back().first, pts.back().second);
    }
    // The point a fraction f of the way along the line. With lengths 0, 100, 150 and f = 0.8 the
    // distance wanted is 120: the second segment holds it, 20 of its 50 units in, so t is 0.4.
    static std::pair<float, float> along(const std::vector<std::pair<float, float>>& pts,
                                         const std::vector<double>& lengths, double f) {
        double total = lengths.back();
        // All points coincide, so there is no distance to share out.
        if (total <= 0) return pts.back();
        double want = f * total;
        for (size_t i = 1; i < pts.size(); ++i) {
            // The last segment is taken whatever the comparison says, in case rounding puts the
            // distance just past the total.
            if (want <= lengths[i] || i + 1 == pts.size()) {
                double seg = lengths[i] - lengths[i - 1];
                double t = seg > 0 ? std::clamp((want - lengths[i - 1]) / seg, 0.0, 1.0) : 1.0;
                return {
                    static_cast<float>(pts[i - 1].first + (pts[i].first - pts[i - 1].first) * t),
                    static_cast<float>(pts[i - 1].second +
                                       (pts[i].second - pts[i - 1].second) * t)};
            }
        }
        return pts.back();
    }
};

}  // namespace

std::optional<Script> parseScript(const std::string& text, ScriptError* error) {
    Compiler c;
    // Left in place, the mark would stick to the first word and make it an unknown command.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::istringstream lines(
        std::string(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text));
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& msg) {
        if (error) *error = {lineNo, msg};
        return std::nullopt;
    };
    while (std::getline(lines, raw)) {
        ++lineNo;
        // A '#' starts a comment anywhere in the line, even inside a word, so a callback's
        // argument cannot contain one. Blank lines are skipped but still counted, which keeps
        // reported line numbers right.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream in(raw);
        std::string cmd;
        if (!(in >> cmd)) continue;
        if (c.script.hasQuit) return fail("nothing may follow quit");

        // These two take words, so they are handled before the rest of the line is read as
        // numbers. They leave the cursor alone and can skip the length check at the end of the
        // loop.
        if (cmd == "java" || cmd == "shot") {
            std::string name, arg, extra;
            if (!(in >> name)) return fail(cmd + " needs a name");
            if (cmd == "java") in >> arg;  // a shot is named by one word alone
            if (in >> extra) return fail("too many words for " + cmd);
            // The name becomes a file name inside the shots folder, so it must not lead to another
            // one.
            if (cmd == "shot" && (name.find('/') != std::string::npos || name.starts_with(".")))
                return fail("a shot name may not contain '/' or start with '.'");
            c.add(cmd == "java" ? EventKind::Java : EventKind::Shot, lineNo);
            c.script.events.back().name = name;
            c.script.events.back().arg = arg;
            continue;
        }

        std::vector<double> v;
        if (!readNumbers(in, v))
            return fail("'" + cmd + "' takes plain decimal numbers only, none beyond a billion");
        auto want = [&](size_t lo, size_t hi) { return v.size() >= lo && v.size() <= hi; };

        if (cmd == "at") {
            if (!want(1, 1) || v[0] < 0) return fail("at needs one time in seconds, not negative");
            long f = framesFor(v[0]);
            // The same frame is allowed, an earlier one is not. After "at 2" and a tap the cursor
            // is at 121, so a second "at 2" fails.
            if (f < c.cursor) return fail("at goes back in time");
            c.cursor = f;
        } else if (cmd == "wait") {
            if (!want(1, 1) || v[0] < 0)
                return fail("wait needs one duration in seconds, not negative");
            c.cursor += framesFor(v[0]);
        } else if (cmd == "down" || cmd == "move" || cmd == "up") {
            if (!want(2, 3) || (v.size() == 3 && !isWholeNumber(v[2])))
                return fail(cmd + " needs X Y and an optional whole-number touch id");
            EventKind k = cmd == "down"   ? EventKind::Down
                          : cmd == "move" ? EventKind::Move
                                          : EventKind::Up;
            c.add(k, lineNo, float(v[0]), float(v[1]), v.size() == 3 ? int(v[2]) : 0);
        } else if (cmd == "tap") {
            if (!want(2, 2)) return fail("tap needs X Y");
            // The finger stays down for one frame, so the game steps once between the press and
            // the release.
            c.add(EventKind::Down, lineNo, float(v[0]), float(v[1]));
            ++c.cursor;
            c.add(EventKind::Up, lineNo, float(v[0]), float(v[1]));
        } else if (cmd == "drag") {
            if (!want(5, 5) || v[4] < 0) return fail("drag needs X1 Y1 X2 Y2 SECONDS");
            if (v[4] > kMaxStrokeSeconds) return fail("a drag lasts at most 600 seconds");
            c.stroke({{float(v[0]), float(v[1])}, {float(v[2]), float(v[3])}}, v[4], lineNo);
        } else if (cmd == "path") {
            // One time and then pairs make an odd count, and five is the least: the time and two
            // points. This also gives stroke() the points it needs.
            if (v.size() < 5 || v.size() % 2 == 0 || v[0] < 0)
                return fail("path needs SECONDS and at least two X Y points");
            if (v[0] > kMaxStrokeSeconds) return fail("a path lasts at most 600 seconds");
            std::vector<std::pair<float, float>> pts;
            for (size_t i = 1; i + 1 < v.size(); i += 2)
                pts.emplace_back(float(v[i]), float(v[i + 1]));
            c.stroke(pts, v[0], lineNo);
        } else if (cmd == "back" || cmd == "background" || cmd == "foreground" ||
                   cmd == "surface" || cmd == "quit") {
            if (!v.empty()) return fail(cmd + " takes no arguments");
            EventKind k = cmd == "back"         ? EventKind::Back
                          : cmd == "background" ? EventKind::Background
                          : cmd == "foreground" ? EventKind::Foreground
                          : cmd == "surface"    ? EventKind::Surface
                                                : EventKind::Quit;
            c.add(k, lineNo);
            if (k == EventKind::Quit) c.script.hasQuit = true;
        } else {
            return fail("unknown command '" + shown(cmd) + "'");
        }
        if (double(c.cursor) * kStep > kMaxScriptSeconds)
            return fail("the script runs past 24 hours");
    }
    // Includes a wait at the end of the script, which therefore lengthens the run although it adds
    // no event.
    c.script.endFrame = c.cursor;
    // The script is a member of a local object, so without the explicit move it would be copied
    // with all its events.
    return std::move(c.script);
}

}  // namespace headless
