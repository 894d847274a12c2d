/*
 * Writes effect data as text: particle settings as plist files, and jointed figures as skeleton
 * JSON, each with an atlas that lists its pictures. A figure is built up in a Skel, a bone before
 * the slots that hang on it, then the animations, made with small keyframe helpers; toJson and
 * atlasFor turn the result into text. Bones and slots are tied together by name, so a channel's
 * target has to match a name in the same skeleton. writeEffects runs everything and goes on after
 * a failed write, so a false result means that at least one write failed.
 */
#include "Effects.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "PngWriter.h"

namespace assetgen {
namespace {

// ---------------------------------------------------------------- particles
struct ParticleSpec {
    const char* file;
    std::string body;  // the dictionary's entries
};

// Counts such as capacity 60 go out under the real tag too. The stream's default format keeps six
// significant digits and drops trailing zeros.
std::string num(const char* key, double v) {
    std::ostringstream o;
    o << "  <key>" << key << "</key><real>" << v << "</real>\n";
    return o.str();
}
// The entries are unlabelled, so their order carries the meaning: the lists below have two numbers
// for gravity and spawnSpread and four for the colours.
std::string vec(const char* key, std::initializer_list<double> v) {
    std::ostringstream o;
    o << "  <key>" << key << "</key><array>";
    for (double x : v) o << "<real>" << x << "</real>";
    o << "</array>\n";
    return o.str();
}
// Key and value go in as they are, so they must be free of characters that XML reserves, such as
// an ampersand.
std::string str(const char* key, const char* v) {
    return std::string("  <key>") + key + "</key><string>" + v + "</string>\n";
}

// A key that an entry leaves out is simply absent from its file, as the texture is for
// SkyParticle.plist. The short bursts give a total, which stays within their capacity (40 of 60 in
// the first), while PhaseCompleteParticle.plist and SkyParticle.plist give a rate instead.
std::vector<ParticleSpec> particles() {
    return {
        // small sparkle where something was placed
        {"eventPartical1.plist",
         num("duration", 0.3) + num("capacity", 60) + num("total", 40) + num("life", 0.7) +
             num("lifeSpread", 0.2) + num("speed", 160) + num("speedSpread", 60) +
             num("direction", 90) + num("directionSpread", 180) + vec("gravity", {0, -120}) +
             num("sizeStart", 22) + num("sizeEnd", 4) + vec("colorStart", {1, 0.9, 0.3, 1}) +
             vec("colorStartSpread", {0, 0.1, 0.3, 0}) + vec("colorEnd", {1, 0.5, 0.8, 0}) +
             num("spinEnd", 180) + str("texture", "particle_star.png") + str("blend", "additive")},
        // the big celebration from the top of the screen
        {"PhaseCompleteParticle.plist",
         num("duration", 1.5) + num("capacity", 400) + num("rate", 220) + num("life", 3.0) +
             num("lifeSpread", 0.8) + vec("spawnSpread", {480, 10}) + num("speed", 120) +
             num("speedSpread", 60) + num("direction", 270) + num("directionSpread", 30) +
             vec("gravity", {0, -60}) + num("sizeStart", 26) + num("sizeStartSpread", 8) +
             num("sizeEnd", 18) + vec("colorStart", {0.7, 0.6, 0.6, 1}) +
             vec("colorStartSpread", {0.3, 0.4, 0.4, 0}) + vec("colorEnd", {1, 1, 1, 0.2}) +
             num("spinStart", 0) + num("spinStartSpread", 180) + num("spinEnd", 360) +
             num("spinEndSpread", 180) + str("texture", "particle_confetti.png")},
        // slow drifting specks of light in the sky, for ever
        {"SkyParticle.plist",
         num("duration", -1) + num("capacity", 60) + num("rate", 8) + num("life", 6) +
             num("lifeSpread", 2) + vec("spawnSpread", {500, 300}) + num("speed", 12) +
             num("speedSpread", 6) + num("direction", 0) + num("directionSpread", 30) +
             num("sizeStart", 10) + num("sizeStartSpread", 4) + num("sizeEnd", 4) +
             vec("colorStart", {1, 1, 1, 0.7}) + vec("colorEnd", {1, 1, 0.8, 0})},
        // a ring of stars around a tapped play button or level
        {"play_particle.plist", num("duration", 0.4) + num("capacity", 80) + num("total", 60) +
                                    num("life", 0.8) + num("lifeSpread", 0.2) + num("speed", 220) +
                                    num("speedSpread", 40) + num("direction", 90) +
                                    num("directionSpread", 180) + num("sizeStart", 26) +
                                    num("sizeEnd", 6) + vec("colorStart", {1, 0.85, 0.2, 1}) +
                                    vec("colorEnd", {1, 1, 1, 0}) + num("spinEnd", 270) +
                                    str("texture", "particle_star.png") + str("blend", "additive")},
        // leaves blown off a tapped tree
        {"leafBlower.plist",
         num("duration", 0.5) + num("capacity", 40) + num("total", 24) + num("life", 1.6) +
             num("lifeSpread", 0.4) + num("speed", 140) + num("speedSpread", 60) +
             num("direction", 90) + num("directionSpread", 70) + vec("gravity", {20, -220}) +
             num("sizeStart", 24) + num("sizeStartSpread", 6) + num("sizeEnd", 20) +
             vec("colorStart", {0.6, 0.9, 0.4, 1}) + vec("colorStartSpread", {0.2, 0.1, 0.1, 0}) +
             vec("colorEnd", {0.8, 0.7, 0.3, 0}) + num("spinStartSpread", 180) +
             num("spinEnd", 360) + str("texture", "particle_leaf.png")},
        // sparkles on a sticker or tail that was just put on the kite
        {"toolComplete123.plist",
         num("duration", 0.6) + num("capacity", 80) + num("total", 50) + num("life", 0.9) +
             num("lifeSpread", 0.3) + vec("spawnSpread", {60, 60}) + num("speed", 60) +
             num("speedSpread", 40) + num("direction", 90) + num("directionSpread", 180) +
             num("sizeStart", 20) + num("sizeEnd", 2) + vec("colorStart", {1, 1, 0.6, 1}) +
             vec("colorEnd", {1, 0.6, 1, 0}) + num("spinEnd", 180) +
             str("texture", "particle_star.png") + str("blend", "additive")},
    };
}

bool writeParticles(const std::string& out) {
    bool ok = true;
    for (const auto& p : particles()) {
        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
            p.body + "</dict>\n</plist>\n";
        // The write stands before && so that it runs even when an earlier file failed; with ok
        // first, one failure would skip the files after it.
        ok = writeFile(out + "/" + p.file, text) && ok;
    }
    return ok;
}

// ---------------------------------------------------------------- skeletons
// A small writer for the skeleton JSON: keeps the key order fixed, so the bytes are stable.
struct Json {
    std::ostringstream o;
    bool first = true;
};

// Position and turn are relative to the parent, and length runs along the bone's own x axis. An
// empty parent marks a root. With y up, positive turns go clockwise: in person() a turn of 90
// points a leg down, and -90 points the torso up.
struct Bone {
    std::string name, parent;
    double x, y, turn, length;
};
struct Slot {
    std::string name, bone, picture;
    double x, y, turn, w, h;
};
// One animated property of one bone or slot. toJson writes pictures when property is "picture" and
// keys otherwise, so the other list stays empty. In both lists the first element is the time,
// rising from 0 to the animation's duration.
struct Channel {
    std::string target;  // bone or slot name
    bool slot;
    std::string property;
    std::vector<std::vector<double>> keys;  // [t, values...]
    std::vector<std::pair<double, std::string>> pictures;
};
// The channels built here end with a key at exactly this duration. When a duration changes, the
// number passed to each helper has to change with it.
struct Anim {
    std::string name;
    double duration;
    std::vector<Channel> channels;
};
// Bones go in parent first, and a bone before its slots, because both steps read worldTurn. toJson
// keeps the order in which bones, slots and animations were added.
struct Skel {
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::vector<Anim> anims;
    std::map<std::string, double> worldTurn;  // setup world turn per bone
    std::string color;                        // tint of every slot, e.g. "[0.2, 0.2, 0.3, 0.6]"
    void bone(std::string n, std::string parent, double x, double y, double turn, double len) {
        // Turns add up from the root. A parent not yet added would count as 0, since the map
        // creates missing entries, and the pictures below it would come out tilted. In a person
        // the torso has -90 and an arm 180 relative to it, which makes 90 in the world: straight
        // down.
        worldTurn[n] = (parent.empty() ? 0 : worldTurn[parent]) + turn;
        bones.push_back({n, parent, x, y, turn, len});
    }
    // A picture kept upright in the setup pose.
    void slot(std::string n, std::string b, std::string pic, double along, double w, double h,
              double side = 0) {
        // The opposite of the bone's world turn cancels it: on an arm at 90 the picture gets -90
        // and stands upright. along and side are measured in the bone's own axes, so along 330 on
        // that arm lies 330 below the shoulder.
        slots.push_back({n, b, pic, along, side, -worldTurn[b], w, h});
    }
    bool has(const std::string& b) const {
        for (auto& x : bones)
            if (x.name == b) return true;
        return false;
    }
};

std::string f(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4g", v);
    return b;
}

// Names are written without escaping, so they must hold no quotes or backslashes, and s.color is
// pasted in as it stands, so it must already be a JSON value. Each comma depends on the position
// in the list, because JSON allows none after the last entry.
std::string toJson(const Skel& s) {
    std::ostringstream o;
    o << "{\n  \"bones\": [\n";
    for (size_t i = 0; i < s.bones.size(); ++i) {
        const Bone& b = s.bones[i];
        o << "    {\"name\": \"" << b.name << "\"";
        if (!b.parent.empty()) o << ", \"parent\": \"" << b.parent << "\"";
        o << ", \"at\": [" << f(b.x) << ", " << f(b.y) << "], \"turn\": " << f(b.turn)
          << ", \"length\": " << f(b.length) << "}" << (i + 1 < s.bones.size() ? "," : "") << "\n";
    }
    o << "  ],\n  \"slots\": [\n";
    for (size_t i = 0; i < s.slots.size(); ++i) {
        const Slot& sl = s.slots[i];
        o << "    {\"name\": \"" << sl.name << "\", \"bone\": \"" << sl.bone
          << "\", \"picture\": \"" << sl.picture << "\", \"at\": [" << f(sl.x) << ", " << f(sl.y)
          << "], \"turn\": " << f(sl.turn) << ", \"size\": [" << f(sl.w) << ", " << f(sl.h) << "]"
          << (s.color.empty() ? "" : ", \"color\": " + s.color) << "}"
          << (i + 1 < s.slots.size() ? "," : "") << "\n";
    }
    o << "  ],\n  \"animations\": [\n";
    for (size_t i = 0; i < s.anims.size(); ++i) {
        const Anim& a = s.anims[i];
        o << "    {\"name\": \"" << a.name << "\", \"duration\": " << f(a.duration)
          << ", \"channels\": [";
        for (size_t c = 0; c < a.channels.size(); ++c) {
            const Channel& ch = a.channels[c];
            o << (c ? ",\n      " : "\n      ") << "{\"" << (ch.slot ? "slot" : "bone") << "\": \""
              << ch.target << "\", \"property\": \"" << ch.property << "\", \"keys\": [";
            // A picture key is [time, name]. Any other key is a list of numbers: the time, then
            // one value for turn or two for move and scale.
            if (ch.property == "picture") {
                for (size_t k = 0; k < ch.pictures.size(); ++k)
                    o << (k ? ", " : "") << "[" << f(ch.pictures[k].first) << ", \""
                      << ch.pictures[k].second << "\"]";
            } else {
                for (size_t k = 0; k < ch.keys.size(); ++k) {
                    o << (k ? ", " : "") << "[";
                    for (size_t v = 0; v < ch.keys[k].size(); ++v)
                        o << (v ? ", " : "") << f(ch.keys[k][v]);
                    o << "]";
                }
            }
            o << "]}";
        }
        o << "\n    ]}" << (i + 1 < s.anims.size() ? "," : "") << "\n";
    }
    o << "  ]\n}\n";
    return o.str();
}

// Keyframe helpers: a swing of a bone's turn, a bob of its position, a pulse of its scale.
Channel swing(const std::string& bone, double amp, double dur, double phase = 0, int cycles = 1) {
    Channel c{bone, false, "turn", {}, {}};
    for (int i = 0; i <= 8 * cycles; ++i) {
        double t = dur * i / (8.0 * cycles);
        c.keys.push_back({t, amp * std::sin(2 * 3.14159265358979 * (i / 8.0 + phase))});
    }
    return c;
}
// Equal keys at both ends pin the angle for the whole animation.
Channel holdTurn(const std::string& bone, double deg, double dur) {
    return {bone, false, "turn", {{0, deg}, {dur, deg}}, {}};
}
// The absolute value of the sine keeps the height between 0 and h, back at 0 between hops. A key
// holds time, x and y, and x stays 0. Two hops in 0.5 have their tops at 0.125 and 0.375, just
// when legs swung once in the same time are furthest apart.
Channel bob(const std::string& bone, double h, double dur, int hops = 1) {
    Channel c{bone, false, "move", {}, {}};
    for (int i = 0; i <= 8 * hops; ++i)
        c.keys.push_back(
            {dur * i / (8.0 * hops), 0, h * std::abs(std::sin(3.14159265358979 * i / 8.0))});
    return c;
}
// Only the second scale factor changes, to 1.04 at half time and back to 1, so the part stretches
// in one direction.
Channel breathe(const std::string& bone, double dur) {
    return {bone, false, "scale", {{0, 1, 1}, {dur / 2, 1.0, 1.04}, {dur, 1, 1}}, {}};
}
// Switches the mouth every 0.15, open on even steps, and adds a closed key so that the animation
// ends with the mouth shut. A dur of 1.0 gives int(6.67) = 6 switches, the last at 0.75, then the
// closing key at 1.0. The target is the plain name "mouth", so a skeleton with prefixed slots has
// to rename it, as childrenSkeleton does.
Channel talk(double dur) {
    Channel c{"mouth", true, "picture", {}, {}};
    for (int i = 0; i < int(dur / 0.15); ++i)
        c.pictures.push_back({i * 0.15, i % 2 ? "sk_mouth_closed.png" : "sk_mouth_open.png"});
    c.pictures.push_back({dur, "sk_mouth_closed.png"});
    return c;
}

// What a named animation does with a person (legs, arms, torso, head).
Anim personAnim(const std::string& name, const std::string& p, double unit) {
    Anim a{name, 1.0, {}};
    auto has = [&](const char* w) { return name.find(w) != std::string::npos; };
    std::string lower;
    for (char c : name) lower += char(std::tolower(c));
    auto low = [&](const char* w) { return lower.find(w) != std::string::npos; };
    if (low("run")) {
        a.duration = 0.5;
        // Half a cycle separates the two legs, and each arm swings against the leg on its own
        // side. The hip rises twice per cycle, once for each step.
        a.channels = {swing(p + "legL", 35, 0.5), swing(p + "legR", 35, 0.5, 0.5),
                      swing(p + "armL", 40, 0.5, 0.5), swing(p + "armR", 40, 0.5),
                      bob(p + "hip", unit * 0.05, 0.5, 2)};
    } else if (low("walk")) {
        a.duration = 0.8;
        a.channels = {swing(p + "legL", 22, 0.8), swing(p + "legR", 22, 0.8, 0.5),
                      swing(p + "armL", 18, 0.8, 0.5), swing(p + "armR", 18, 0.8),
                      bob(p + "hip", unit * 0.02, 0.8, 2)};
        // Unlike the other tests, this one is case-sensitive, as it looks at the name before
        // lowering.
        if (has("Happy")) a.channels.push_back(swing(p + "head", 6, 0.8, 0, 2));
    } else if (low("jump") || (low("up") && !low("sad")) || low("tap") || low("happy")) {
        // Sad_Up_Eb contains "up" too; the "sad" check in the condition sends it on to the sad
        // branch.
        a.duration = 0.7;
        a.channels = {bob(p + "hip", unit * 0.18, 0.7), holdTurn(p + "armL", 130, 0.7),
                      holdTurn(p + "armR", -130, 0.7)};
    } else if (low("sad")) {
        a.duration = 1.2;
        a.channels = {holdTurn(p + "head", 14, 1.2), swing(p + "torso", 3, 1.2),
                      holdTurn(p + "armR", -120, 1.2)};
    } else if (low("think")) {
        a.duration = 1.0;
        a.channels = {holdTurn(p + "armR", -150, 1.0), swing(p + "head", 8, 1.0)};
        if (low("lipsing")) a.channels.push_back(talk(1.0));
    } else if (low("lipsing") || low("speak") || low("laughing") || low("smile")) {
        a.duration = 1.2;
        a.channels = {swing(p + "head", 5, 1.2, 0, 2), talk(1.2)};
        if (low("laughing")) a.channels.push_back(bob(p + "hip", unit * 0.03, 1.2, 4));
    } else if (low("step")) {  // waving hello
        a.duration = 1.0;
        a.channels = {holdTurn(p + "armL", 150, 1.0), swing(p + "armLow", 25, 1.0, 0, 2),
                      swing(p + "head", 4, 1.0)};
    } else if (low("dance")) {
        a.duration = 1.0;
        a.channels = {swing(p + "torso", 10, 1.0), swing(p + "armL", 60, 1.0),
                      swing(p + "armR", 60, 1.0, 0.5), bob(p + "hip", unit * 0.04, 1.0, 2)};
    } else {  // idle, with a blink of the head
        a.duration = 2.0;
        a.channels = {breathe(p + "torso", 2.0), swing(p + "head", 3, 2.0),
                      swing(p + "armL", 4, 2.0), swing(p + "armR", 4, 2.0, 0.5)};
    }
    return a;
}

// A person standing on the skeleton's origin, `unit` tall; `p` prefixes the bone names so that
// two people can share a skeleton.
void person(Skel& s, const std::string& who, const std::string& p, double unit, double x) {
    // The numbers below belong to a figure 2000 high, so unit 420 gives u = 0.21 and a hip at
    // 172.2. Hip height and leg length are both 820, which puts the feet at y = 0; change them
    // together. Torso and head add 700 and 500, about 2000 in all.
    double u = unit / 2000;
    s.bone(p + "hip", "root", x, 820 * u, 0, 0);
    s.bone(p + "legL", p + "hip", -90 * u, 0, 90, 820 * u);
    s.bone(p + "legR", p + "hip", 90 * u, 0, 90, 820 * u);
    s.bone(p + "torso", p + "hip", 0, 0, -90, 700 * u);
    s.bone(p + "head", p + "torso", 700 * u, 0, 0, 500 * u);
    // The torso points up, so its x axis is height and its y axis points left: 230 puts armL on
    // the left and -230 puts armR on the right. The turn of 180 folds the arms down along the
    // body.
    s.bone(p + "armL", p + "torso", 620 * u, 230 * u, 180, 330 * u);
    s.bone(p + "armLow", p + "armL", 330 * u, 0, 0, 330 * u);
    s.bone(p + "armR", p + "torso", 620 * u, -230 * u, 180, 660 * u);
    // Pictures are placed by their centre and run a little past the bone: a leg picture 860 long,
    // centred at 410 on a bone of 820, sticks out 20 at both ends and overlaps the joint. The left
    // limbs come before the body in the list and the mouth after the head, an order that toJson
    // keeps.
    s.slot(p + "legL", p + "legL", "sk_" + who + "_leg.png", 410 * u, 170 * u, 860 * u);
    s.slot(p + "armL", p + "armL", "sk_" + who + "_arm.png", 330 * u, 140 * u, 700 * u);
    s.slot(p + "legR", p + "legR", "sk_" + who + "_leg.png", 410 * u, 170 * u, 860 * u);
    s.slot(p + "body", p + "torso", "sk_" + who + "_body.png", 330 * u, 560 * u, 760 * u);
    s.slot(p + "head", p + "head", "sk_" + who + "_head.png", 260 * u, 560 * u, 600 * u);
    s.slot(p == "" ? "mouth" : p + "mouth", p + "head", "sk_mouth_closed.png", 120 * u, 140 * u,
           80 * u);
    s.slot(p + "armR", p + "armR", "sk_" + who + "_arm.png", 330 * u, 140 * u, 700 * u);
}

// These names reach the files exactly as spelled, so Idle_Eb and Idle_EB are separate animations
// with the same motion. Check a new name against the keyword order in personAnim, or it may land
// in an unexpected branch.
const std::vector<std::string> kPersonAnims = {"Idle",
                                               "Idle_Eb",
                                               "Idle_EB",
                                               "Walk",
                                               "Walk_Eb",
                                               "Run_Eb",
                                               "Run_with_kite_Look_back_Eb",
                                               "Walk_With_Firki_Happy_Eb",
                                               "Sad_Up_Eb",
                                               "Happy_Eb",
                                               "Jump",
                                               "Laughing_Eb",
                                               "Up",
                                               "Think_Step_1",
                                               "Think_Step_2_lipsing",
                                               "Think_Step_2",
                                               "Think_Step_3",
                                               "Speak_Idle",
                                               "Lipsing",
                                               "Smile",
                                               "Step_1",
                                               "Step_2",
                                               "Step_2_2",
                                               "Tap"};

Skel personSkeleton(const std::string& who, double unit) {
    Skel s;
    s.bone("root", "", 0, 0, 0, 0);
    person(s, who, "", unit, 0);
    // The offset equals the length of armR set in person(), so the bone sits at the arm's end and
    // follows its turns. It has no slot of its own here.
    if (who == "boy")
        s.bone("IMAGES", "armR", 660 * unit / 2000, 0, 0, 0);  // the hand that holds the kite
    for (const auto& n : kPersonAnims) s.anims.push_back(personAnim(n, "", unit));
    return s;
}

Skel childrenSkeleton() {
    // The two children side by side, waving and stepping together.
    Skel s;
    s.bone("root", "", 0, 0, 0, 0);
    // Far enough apart that on the main menu the girl stands left of the play button and the
    // boy right of the music button; on the level map they stand by their father and grandmother.
    person(s, "girl", "g_", 420, -450);
    // The prefixes keep the two figures apart: with equal names, a channel could not tell the
    // girl's arm from the boy's.
    person(s, "boy", "b_", 400, 390);
    for (const auto& n : kPersonAnims) {
        // The same name leads both children into the same branch, so their motions have equal
        // length and stay in step; only the hop heights differ with the unit.
        Anim a = personAnim(n, "g_", 420);
        Anim b = personAnim(n, "b_", 400);
        // talk() aims at "mouth", but person() named the slots here g_mouth and b_mouth. Without
        // the rename the channel would match neither.
        for (auto& c : b.channels)
            if (c.slot && c.target == "mouth") c.target = "b_mouth";
        for (auto& c : a.channels)
            if (c.slot && c.target == "mouth") c.target = "g_mouth";
        a.channels.insert(a.channels.end(), b.channels.begin(), b.channels.end());
        a.duration = std::max(a.duration, b.duration);
        s.anims.push_back(a);
    }
    return s;
}

// A four-legged animal seen from the side: body, head, tail and legs.
Skel animalSkeleton(const std::string& who, double unit) {
    // The numbers below are for a unit of 500, so the cat's 470 gives u = 0.94. The legs start at
    // 200 - 40 = 160 and are 170 long, so they end 10 below the origin. The head lies towards
    // positive x and the tail, at -150, points up and back: the animal faces right.
    double u = unit / 500;
    Skel s;
    s.bone("root", "", 0, 0, 0, 0);
    s.bone("body", "root", 0, 200 * u, 0, 300 * u);
    s.bone("head", "body", 170 * u, 90 * u, 0, 150 * u);
    s.bone("tail", "body", -170 * u, 40 * u, -150, 240 * u);
    s.bone("legF", "body", 110 * u, -40 * u, 90, 170 * u);
    s.bone("legB", "body", -110 * u, -40 * u, 90, 170 * u);
    s.slot("tail", "tail", "sk_" + who + "_tail.png", 120 * u, 120 * u, 260 * u);
    s.slot("legB", "legB", "sk_" + who + "_leg.png", 85 * u, 80 * u, 200 * u);
    s.slot("body", "body", "sk_" + who + "_body.png", 0, 420 * u, 240 * u);
    s.slot("legF", "legF", "sk_" + who + "_leg.png", 85 * u, 80 * u, 200 * u);
    s.slot("head", "head", "sk_" + who + "_head.png", 60 * u, 260 * u, 240 * u);
    // The head bone lies flat, so the last argument, -50, moves the mouth below the middle of the
    // head. The plain slot name is the one talk() aims at, so no rename is needed.
    s.slot("mouth", "head", "sk_mouth_closed.png", 80 * u, 50 * u, 30 * u, -50 * u);
    std::vector<std::string> names = {"Idle",
                                      "Idle_Eb",
                                      "Idle_iblink",
                                      "Tap",
                                      "tap",
                                      "Lipsing",
                                      "Sleeping",
                                      "Walking",
                                      "Animation_Step_1",
                                      "Animation_Step_2",
                                      "Animation_Step_3",
                                      "dance",
                                      "jump"};
    for (const auto& n : names) {
        Anim a{n, 1.0, {}};
        std::string l;
        for (char c : n) l += char(std::tolower(c));
        // Apart from the search for "step", these tests compare the whole lower-case name, so Tap
        // and tap become two animations with one motion. Names that match nothing, such as
        // Idle_iblink, get the quiet breathing at the end.
        if (l == "tap" || l == "jump")
            a.channels = {bob("body", 120 * u, 1.0), swing("tail", 30, 1.0, 0, 2)};
        else if (l == "lipsing")
            a.channels = {swing("head", 8, 1.0, 0, 2), talk(1.0)};
        else if (l == "sleeping") {
            a.duration = 2.0;
            a.channels = {holdTurn("head", 25, 2.0), breathe("body", 2.0),
                          holdTurn("tail", 20, 2.0)};
        } else if (l == "walking" || l.find("step") != std::string::npos) {
            // The legs run half a cycle apart through two cycles, and the body rises four times,
            // once for each swing of a leg to either side.
            a.channels = {swing("legF", 25, 1.0, 0, 2), swing("legB", 25, 1.0, 0.5, 2),
                          bob("body", 15 * u, 1.0, 4), swing("tail", 20, 1.0)};
        } else if (l == "dance") {
            a.channels = {swing("body", 10, 1.0, 0, 2), swing("head", 15, 1.0, 0.5, 2),
                          swing("tail", 40, 1.0, 0, 2)};
        } else {
            a.duration = 2.0;
            a.channels = {breathe("body", 2.0), swing("tail", 15, 2.0), swing("head", 4, 2.0)};
        }
        s.anims.push_back(a);
    }
    return s;
}

Skel sunSkeleton() {
    Skel s;
    s.bone("root", "", 0, 0, 0, 0);
    // Rays and face both hang on the root, so the turning rays leave the face upright.
    s.bone("rays", "root", 0, 0, 0, 0);
    s.bone("face", "root", 0, 0, 0, 0);
    s.slot("rays", "rays", "sk_sun_rays.png", 0, 1000, 1000);
    s.slot("face", "face", "sk_sun_face.png", 0, 640, 640);
    // 360 is the same position as 0, so the ten-second loop has no visible seam. Meanwhile the
    // face swells by 5 percent twice, at 2.5 and 7.5.
    Channel spin{"rays", false, "turn", {{0, 0}, {10, 360}}, {}};
    s.anims.push_back({"Idle",
                       10,
                       {spin,
                        {"face",
                         false,
                         "scale",
                         {{0, 1, 1}, {2.5, 1.05, 1.05}, {5, 1, 1}, {7.5, 1.05, 1.05}, {10, 1, 1}},
                         {}}}});
    return s;
}

Skel birdSkeleton() {
    Skel s;
    s.bone("root", "", 0, 0, 0, 0);
    s.bone("body", "root", 0, 0, 0, 0);
    // Both wings point up at -90, where a bone's y axis points left, so the side offsets 20 and
    // -20 below move the pictures outwards. The opposite amplitudes in "Fly" make the wings flap
    // as mirror images.
    s.bone("wingL", "body", -10, 10, -90, 60);
    s.bone("wingR", "body", 10, 10, -90, 60);
    s.slot("wingL", "wingL", "sk_bird_wing.png", 30, 70, 60, 20);
    s.slot("body", "body", "sk_bird_body.png", 0, 100, 60);
    s.slot("wingR", "wingR", "sk_bird_wing.png", 30, 70, 60, -20);
    s.anims.push_back(
        {"Fly", 0.4, {swing("wingL", 40, 0.4), swing("wingR", -40, 0.4), bob("body", 6, 0.4)}});
    return s;
}

// Lists each picture once, in the order of first use, so the text is the same on every run.
std::string atlasFor(const Skel& s) {
    std::vector<std::string> pics;
    for (const auto& sl : s.slots)
        if (std::find(pics.begin(), pics.end(), sl.picture) == pics.end())
            pics.push_back(sl.picture);
    // No slot starts with the open mouth, as only talk() switches to it, so the slots alone would
    // not bring it into the list. Both mouths are added to each atlas, those of the sun and the
    // bird included.
    for (const char* m : {"sk_mouth_open.png", "sk_mouth_closed.png"})
        if (std::find(pics.begin(), pics.end(), std::string(m)) == pics.end()) pics.push_back(m);
    std::string out = "# Pictures this skeleton uses.\n";
    for (const auto& p : pics) out += p + "\n";
    return out;
}

bool writeSkeleton(const std::string& out, const std::string& stem, const Skel& s) {
    // A failed JSON write ends the expression, and the atlas of that skeleton is then not written.
    return writeFile(out + "/" + stem + ".json", toJson(s)) &&
           writeFile(out + "/" + stem + ".atlas", atlasFor(s));
}

}  // namespace

bool writeEffects(const std::string& out) {
    bool ok = writeParticles(out);
    // Heights in skeleton units are chosen with the data scales the scenes load them at.
    const std::pair<const char*, double> people[] = {
        {"girl", 2000}, {"boy", 2000}, {"dada", 2200}, {"gradma", 2000}};
    for (auto [who, unit] : people) {
        Skel s = personSkeleton(who, unit);
        ok = writeSkeleton(out, who, s) && ok;
        // Set only after the first file is out, so the plain version has no color entry. The
        // second file, girl1 for example, has the same bones, slots and animations and differs
        // only in this tint on each slot.
        s.color =
            "[0.15, 0.12, 0.2, 0.55]";  // the double is a soft dark outline behind the character
        ok = writeSkeleton(out, std::string(who) + "1", s) && ok;
    }
    ok = writeSkeleton(out, "main", childrenSkeleton()) && ok;
    ok = writeSkeleton(out, "cut_cat", animalSkeleton("cat", 470)) && ok;
    ok = writeSkeleton(out, "fox", animalSkeleton("fox", 300)) && ok;
    ok = writeSkeleton(out, "raccoon", animalSkeleton("raccoon", 420)) && ok;
    ok = writeSkeleton(out, "sun", sunSkeleton()) && ok;
    ok = writeSkeleton(out, "Bird", birdSkeleton()) && ok;
    return ok;
}

}  // namespace assetgen
