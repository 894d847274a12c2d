/*
 * Builds SkeletonData from JSON text and turns the names in it into indexes. parseSkeletonJson
 * runs the readers for bones, slots and animations in that order, because slots refer to bones and
 * channels to both, and a name is looked up in what is already stored. Small helpers read one
 * value each and take a `where` text that names the place in the file. The first problem throws a
 * Fault, which ends the whole parse, so a partly read skeleton is not returned.
 */
#include "skeleton/SkeletonJson.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace gust {
namespace {

using json = nlohmann::json;

// A fault in the file: caught at the top and turned into the one log line.
struct Fault {
    std::string what;
};

[[noreturn]] void fail(const std::string& what) {
    throw Fault{what};
}

float number(const json& v, const std::string& where) {
    if (!v.is_number()) fail(where + " is not a number");
    double d = v.get<double>();
    if (!std::isfinite(d)) fail(where + " is not a finite number");
    // The size is tested as a double, before the cast, because converting a value outside float's
    // range is undefined: 1e39 is a fault here.
    if (std::fabs(d) > std::numeric_limits<float>::max()) fail(where + " is out of range");
    return static_cast<float>(d);
}

// Only an absent key gives the fallback; one that is present but null or of the wrong type is a
// fault.
float numberOr(const json& obj, const char* key, float fallback, const std::string& where) {
    auto it = obj.find(key);
    return it == obj.end() ? fallback : number(*it, where + "." + key);
}

Vec2 pairOr(const json& obj, const char* key, Vec2 fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    std::string w = where + "." + key;
    if (!it->is_array() || it->size() != 2) fail(w + " is not a pair of numbers");
    return {number((*it)[0], w), number((*it)[1], w)};
}

std::string name(const json& obj, const std::string& where) {
    auto it = obj.find("name");
    if (it == obj.end() || !it->is_string() || it->get<std::string>().empty())
        fail(where + " has no name");
    return it->get<std::string>();
}

const json& arrayOrEmpty(const json& root, const char* key) {
    // Static because a reference to it is returned. In the other case the reference points into
    // `root`, which must outlive its use.
    static const json empty = json::array();
    auto it = root.find(key);
    if (it == root.end()) return empty;
    if (!it->is_array()) fail(std::string("\"") + key + "\" is not an array");
    return *it;
}

const json& object(const json& v, const std::string& where) {
    if (!v.is_object()) fail(where + " is not an object");
    return v;
}

// Walks the array `key` of named objects: each must be an object with a name not seen before;
// `read` gets it with its name and a description for fault messages.
template <class Exists, class Read>
void forEachNamed(const json& root, const char* key, const char* kind, Exists exists, Read read) {
    const json& items = arrayOrEmpty(root, key);
    for (size_t i = 0; i < items.size(); ++i) {
        // The fault text starts with the index, as in `bone 2`, and changes to the name once that
        // is known. `exists` sees only the items stored so far, so `read` must store each item for
        // a later duplicate to be found.
        std::string where = std::string(kind) + " " + std::to_string(i);
        const json& item = object(items[i], where);
        std::string itemName = name(item, where);
        where = std::string(kind) + " \"" + itemName + "\"";
        if (exists(itemName)) fail(where + " is listed twice");
        read(item, std::move(itemName), where);
    }
}

// Bones are stored in file order and a parent is searched among those already stored, so a
// parent's index is lower than its child's. Bones can then be handled front to back, and neither a
// loop nor a bone that is its own parent can occur.
void readBones(const json& root, float scale, SkeletonData& out) {
    if (arrayOrEmpty(root, "bones").empty()) fail("the skeleton has no bones");
    auto exists = [&](const std::string& n) { return out.findBone(n) >= 0; };
    forEachNamed(root, "bones", "bone", exists,
                 [&](const json& b, std::string n, const std::string& where) {
                     BoneData d;
                     d.name = std::move(n);
                     if (auto p = b.find("parent"); p != b.end() && !p->is_null()) {
                         if (!p->is_string()) fail(where + " has a parent that is not a name");
                         d.parent = out.findBone(p->get<std::string>());
                         if (d.parent < 0) fail(where + " has an unknown or later parent");
                     }
                     // Only positions and lengths take the file's scale; the turn is an angle and
                     // the bone's own scale a ratio, so both stay as written.
                     d.at = pairOr(b, "at", {}, where) * scale;
                     d.turn = numberOr(b, "turn", 0, where);
                     d.scale = pairOr(b, "scale", {1, 1}, where);
                     d.length = numberOr(b, "length", 0, where) * scale;
                     out.bones.push_back(std::move(d));
                 });
}

std::string pictureName(const json& v, const std::string& where) {
    if (v.is_null()) return {};
    if (!v.is_string()) fail(where + " is not a picture name");
    return v.get<std::string>();
}

Color4F colorFrom(const json& v, size_t first, const std::string& where) {
    if (!v.is_array() || v.size() != first + 4) fail(where + " is not a colour");
    float c[4];
    for (size_t k = 0; k < 4; ++k) c[k] = number(v[first + k], where);
    return {c[0], c[1], c[2], c[3]};
}

int boneByName(const SkeletonData& data, const json& obj, const std::string& where) {
    auto it = obj.find("bone");
    if (it == obj.end() || !it->is_string()) fail(where + " names no bone");
    int bone = data.findBone(it->get<std::string>());
    if (bone < 0) fail(where + " names an unknown bone");
    return bone;
}

void readSlots(const json& root, float scale, SkeletonData& out) {
    auto exists = [&](const std::string& n) { return out.findSlot(n) >= 0; };
    forEachNamed(root, "slots", "slot", exists,
                 [&](const json& s, std::string n, const std::string& where) {
                     SlotData d;
                     d.name = std::move(n);
                     d.bone = boneByName(out, s, where);
                     if (auto p = s.find("picture"); p != s.end())
                         d.picture = pictureName(*p, where);
                     d.at = pairOr(s, "at", {}, where) * scale;
                     d.turn = numberOr(s, "turn", 0, where);
                     d.scale = pairOr(s, "scale", {1, 1}, where);
                     d.pivot = pairOr(s, "pivot", {0.5f, 0.5f}, where);
                     // An absent size must stay unset, which selects the picture's own size;
                     // without this test the zero fallback would make it 0 by 0.
                     if (s.contains("size")) {
                         Vec2 size = pairOr(s, "size", {}, where) * scale;
                         d.size = Size{size.x, size.y};
                     }
                     if (auto c = s.find("color"); c != s.end())
                         d.color = colorFrom(*c, 0, where + ".color");
                     out.slots.push_back(std::move(d));
                 });
}

// `values` is how many entries follow the time in a key, so readKey can check the array's length
// before it reads them.
struct PropertyInfo {
    const char* name;
    ChannelProperty property;
    size_t values;
};
constexpr PropertyInfo kProperties[] = {
    {"turn", ChannelProperty::Turn, 1},   {"move", ChannelProperty::Move, 2},
    {"scale", ChannelProperty::Scale, 2}, {"picture", ChannelProperty::Picture, 1},
    {"color", ChannelProperty::Color, 4},
};

const PropertyInfo& propertyOf(const json& c, const std::string& where) {
    auto it = c.find("property");
    if (it == c.end() || !it->is_string()) fail(where + " has no property");
    for (const auto& p : kProperties)
        if (it->get<std::string>() == p.name) return p;
    fail(where + " has an unknown property");
}

// A key is an array of a time and then the property's values. The move key [0.25, 0, 6] has 1 + 2
// entries, and at scale 1.2 its first two values become 0 and 7.2. Turn, scale and colour values
// are not lengths, so the file's scale leaves them alone.
Keyframe readKey(const json& k, const PropertyInfo& info, float scale, const std::string& where) {
    if (!k.is_array() || k.size() != info.values + 1) fail(where + " has the wrong size");
    Keyframe key;
    key.time = number(k[0], where);
    if (key.time < 0) fail(where + " has a negative time");
    if (info.property == ChannelProperty::Picture) {
        key.picture = pictureName(k[1], where);
        return key;
    }
    for (size_t i = 0; i < info.values; ++i) key.v[i] = number(k[i + 1], where);
    if (info.property == ChannelProperty::Move) {
        key.v[0] *= scale;
        key.v[1] *= scale;
    }
    return key;
}

Channel readChannel(const json& c, const SkeletonData& data, float scale,
                    const std::string& where) {
    object(c, where);
    // The property is settled first, since it decides whether the target is looked up among the
    // slots or the bones, and how long each key must be.
    const PropertyInfo& info = propertyOf(c, where);
    Channel ch;
    ch.property = info.property;
    if (ch.targetsSlot()) {
        auto s = c.find("slot");
        if (s == c.end() || !s->is_string()) fail(where + " names no slot");
        ch.target = data.findSlot(s->get<std::string>());
        if (ch.target < 0) fail(where + " names an unknown slot");
    } else {
        ch.target = boneByName(data, c, where);
    }
    if (auto i = c.find("interp"); i != c.end()) {
        if (*i == "step")
            ch.interp = Interp::Step;
        else if (*i != "linear")
            fail(where + " has an unknown interp");
    }
    // Picture names cannot be blended, so the channel is stepped even if the file says linear.
    if (ch.property == ChannelProperty::Picture) ch.interp = Interp::Step;
    auto keys = c.find("keys");
    if (keys == c.end() || !keys->is_array() || keys->empty()) fail(where + " has no keys");
    for (size_t k = 0; k < keys->size(); ++k) {
        Keyframe key = readKey((*keys)[k], info, scale, where + " key " + std::to_string(k));
        // Equal times are accepted and make a jump; only a step back is a fault, since the search
        // by time needs sorted keys.
        if (!ch.keys.empty() && key.time < ch.keys.back().time)
            fail(where + " has keys out of order");
        ch.keys.push_back(std::move(key));
    }
    return ch;
}

void readAnimations(const json& root, float scale, SkeletonData& out) {
    auto exists = [&](const std::string& n) { return out.findAnimation(n) != nullptr; };
    forEachNamed(root, "animations", "animation", exists,
                 [&](const json& a, std::string n, const std::string& where) {
                     AnimationData d;
                     d.name = std::move(n);
                     const json& channels = arrayOrEmpty(a, "channels");
                     float lastKey = 0;
                     for (size_t c = 0; c < channels.size(); ++c) {
                         d.channels.push_back(readChannel(channels[c], out, scale,
                                                          where + " channel " + std::to_string(c)));
                         // Keys within a channel are sorted, so its last key is its latest. With
                         // channels ending at 0.5 and 1 the default duration is 1; with no
                         // channels it is 0.
                         lastKey = std::max(lastKey, d.channels.back().keys.back().time);
                     }
                     d.duration = numberOr(a, "duration", lastKey, where);
                     if (d.duration < 0) fail(where + " has a negative duration");
                     out.animations.push_back(std::move(d));
                 });
}

}  // namespace

std::optional<SkeletonData> parseSkeletonJson(std::string_view text, float scale,
                                              std::string* error) {
    auto fault = [error](std::string why) {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // With exceptions turned off, bad JSON comes back as a discarded value, which is why it is
    // tested here and not caught below.
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        return fault("not valid JSON");
    }
    // A NaN or infinite scale would spread into the positions and lengths.
    if (!std::isfinite(scale)) scale = 1;
    try {
        if (!root.is_object()) fail("the top level is not an object");
        SkeletonData data;
        readBones(root, scale, data);
        readSlots(root, scale, data);
        readAnimations(root, scale, data);
        return data;
    } catch (const Fault& f) {
        return fault(f.what);
    } catch (const std::exception& e) {
        // Fault does not derive from std::exception, so this handler takes other errors, such as
        // those thrown by the JSON library or a failed allocation.
        return fault(e.what());
    }
}

}  // namespace gust
