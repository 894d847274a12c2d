/*
 * Reads XML property lists into a tree of Value objects and gives forgiving access to it. Both
 * entry points parse the text with pugixml, and readDocument finds the top value; readElement then
 * picks a reader by element name, and arrays and dicts call it again for their contents. A fault
 * travels upwards as an error Value, gaining the item or key it passed through at each level,
 * until `reported` turns it into nullopt and a message. The accessors do not fail on a wrong type:
 * they return a fallback, an empty object or a shared error value.
 */
#include "data/PropertyList.h"

#include <charconv>
#include <chrono>
#include <cstdio>

#include <pugixml.hpp>

#include "data/Base64.h"
#include "platform/FileUtils.h"

namespace gust {

// --- Value ------------------------------------------------------------------------------------

namespace {
// One lasting error object, so that the index operators can return a reference even when there is
// nothing to refer to.
const Value& missingValue() {
    static const Value v = Value::error("no such entry");
    return v;
}
}  // namespace

const std::string& Value::errorMessage() const {
    static const std::string none;
    auto* e = std::get_if<Error>(&v_);
    return e ? e->message : none;
}

// The empty static gives the reference something to point to when the value is not a string;
// numbers are not turned into text. asData, asDict and asArray work the same way.
const std::string& Value::asString() const {
    static const std::string none;
    auto* s = std::get_if<std::string>(&v_);
    return s ? *s : none;
}

int64_t Value::asInteger(int64_t fallback) const {
    if (auto* i = std::get_if<int64_t>(&v_)) return *i;
    // A real is cut towards zero, so -2.7 gives -2. The limits lie just inside the int64_t range,
    // because casting a double beyond it is undefined; a NaN fails both comparisons and gives the
    // fallback.
    if (auto* r = std::get_if<double>(&v_))
        return *r >= -9.2e18 && *r <= 9.2e18 ? static_cast<int64_t>(*r) : fallback;
    return fallback;
}

double Value::asReal(double fallback) const {
    if (auto* r = std::get_if<double>(&v_)) return *r;
    // Integers beyond 2^53 may be rounded, as a double cannot hold each of them.
    if (auto* i = std::get_if<int64_t>(&v_)) return static_cast<double>(*i);
    return fallback;
}

// Strict: a number such as 1 is not taken for true but gives the fallback.
bool Value::asBool(bool fallback) const {
    auto* b = std::get_if<bool>(&v_);
    return b ? *b : fallback;
}

int64_t Value::asDateSeconds(int64_t fallback) const {
    auto* d = std::get_if<Date>(&v_);
    return d ? d->secondsSinceEpoch : fallback;
}

const Value::Bytes& Value::asData() const {
    static const Bytes none;
    auto* b = std::get_if<Bytes>(&v_);
    return b ? *b : none;
}

const Value::Dict& Value::asDict() const {
    static const Dict none;
    auto* d = std::get_if<Dict>(&v_);
    return d ? *d : none;
}

const Value::Array& Value::asArray() const {
    static const Array none;
    auto* a = std::get_if<Array>(&v_);
    return a ? *a : none;
}

// Counts the entries of a dict or array; any other kind, a string included, gives 0.
size_t Value::size() const {
    if (auto* d = std::get_if<Dict>(&v_)) return d->size();
    if (auto* a = std::get_if<Array>(&v_)) return a->size();
    return 0;
}

// Null means either that the key is absent or that this is not a dict. The pointer leads into this
// value's own dict, so it must not outlive it.
const Value* Value::find(std::string_view key) const {
    auto* d = std::get_if<Dict>(&v_);
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

// Lookups can be chained without checks: if "a" is missing, v["a"]["b"] asks the shared error
// value, which is no dict, and gets the same error value back.
const Value& Value::operator[](std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : missingValue();
}

const Value& Value::operator[](size_t index) const {
    auto* a = std::get_if<Array>(&v_);
    return a && index < a->size() ? (*a)[index] : missingValue();
}

// --- Reader -----------------------------------------------------------------------------------

namespace {

// Deeper trees than this are not text tables or particle files; refusing them keeps a hostile
// file from exhausting the stack.
constexpr int kMaxDepth = 256;

// The result is a view into the caller's characters, so the text must stay alive while it is used.
std::string_view trimmed(std::string_view s) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// All character data of an element, CDATA sections included.
std::string textOf(const pugi::xml_node& node) {
    pugi::xml_node first = node.first_child();
    // The usual case, a single run of text. Otherwise the pieces are joined, as a comment or CDATA
    // section splits the text: "a<!-- x -->b" gives "ab".
    if (!first.next_sibling() && first.type() == pugi::node_pcdata) return first.value();
    std::string text;
    for (auto child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    return text;
}

Value badContent(const pugi::xml_node& node, std::string_view text) {
    return Value::error("<" + std::string(node.name()) + "> holds \"" + std::string(text) + "\"");
}

// <integer> and <real>: the whole text, spaces around it aside, must be the number.
template <class T>
Value readNumber(const pugi::xml_node& node) {
    // Kept in a named string because `s` and the error message below still look into it.
    std::string text = textOf(node);
    std::string_view s = trimmed(text);
    T v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A number that stops early or does not fit is refused, not shortened: "3.5" as an integer
    // stops at the point, and "12 px" stops at the space.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return badContent(node, s);
    if constexpr (std::is_same_v<T, double>)
        return Value::real(v);
    else
        return Value::integer(v);
}

// Dates are written as 2024-03-01T12:30:00Z (UTC).
Value readDate(const pugi::xml_node& node) {
    std::string text = textOf(node);
    std::string s(trimmed(text));
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    char tail = 0;
    int n = std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%c", &y, &mo, &d, &h, &mi, &sec, &tail);
    // The seventh conversion succeeds only if something follows the Z, making n 7. A missing Z
    // leaves n at 6, since literals are not counted, so the last character is checked as well.
    if (n != 6 || s.back() != 'Z') return badContent(node, s);
    namespace ch = std::chrono;
    ch::year_month_day day{ch::year(y), ch::month(unsigned(mo)), ch::day(unsigned(d))};
    // ok() refuses days that are not in the calendar, such as 2023-02-29. Second 60 is let through
    // for leap seconds and counts as the first second of the next minute.
    if (!day.ok() || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 60)
        return badContent(node, s);
    auto days = ch::sys_days(day).time_since_epoch().count();
    // 1970-01-02T00:00:10Z is day 1, so it gives 86400 + 10 = 86410.
    return Value::date(int64_t(days) * 86400 + h * 3600 + mi * 60 + sec);
}

Value readData(const pugi::xml_node& node) {
    std::string text = textOf(node);
    auto bytes = decodeBase64(text);
    if (!bytes) return Value::error("<data> is not valid base64");
    return Value::data(std::move(*bytes));
}

// Declared ahead because arrays and dicts read their contents through it while it calls their
// readers.
Value readElement(const pugi::xml_node& node, int depth);

Value readArray(const pugi::xml_node& node, int depth) {
    Value::Array items;
    size_t count = 0;
    // Counts every child node, comments or stray text included, so this is an upper bound that
    // spares the vector from growing.
    for (auto child = node.first_child(); child; child = child.next_sibling()) ++count;
    items.reserve(count);
    for (auto child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        Value v = readElement(child, depth + 1);
        // The first bad item fails the whole array. The number of items read so far is its index,
        // counted from 0.
        if (v.isError())
            return Value::error("item " + std::to_string(items.size()) + ": " + v.errorMessage());
        items.push_back(std::move(v));
    }
    return Value::array(std::move(items));
}

// A dict is a run of <key> elements, each followed by its value element.
Value readDict(const pugi::xml_node& node, int depth) {
    Value::Dict entries;
    auto child = node.first_child();
    // Steps over text and other nodes that are not elements; it returns the node itself when that
    // is already an element, and a null node at the end.
    auto nextElement = [](pugi::xml_node n) {
        while (n && n.type() != pugi::node_element) n = n.next_sibling();
        return n;
    };
    for (child = nextElement(child); child; child = nextElement(child.next_sibling())) {
        if (std::string_view(child.name()) != "key")
            return Value::error("<dict> holds <" + std::string(child.name()) +
                                "> where a <key> belongs");
        std::string key = textOf(child);
        // Moves on to the value, so that the loop's own step then goes from the value to the next
        // key.
        child = nextElement(child.next_sibling());
        if (!child) return Value::error("key \"" + key + "\" has no value");
        Value v = readElement(child, depth + 1);
        if (v.isError()) return Value::error("key \"" + key + "\": " + v.errorMessage());
        // When a key occurs twice, the later value wins.
        entries.insert_or_assign(std::move(key), std::move(v));
    }
    return Value::dict(std::move(entries));
}

Value readElement(const pugi::xml_node& node, int depth) {
    // The top value is at depth 0 and each array or dict adds one, so 256 levels below the top are
    // still read. The check comes before any reader is called, which bounds the recursion.
    if (depth > kMaxDepth) return Value::error("nested deeper than " + std::to_string(kMaxDepth));
    std::string_view name = node.name();
    if (name == "dict") return readDict(node, depth);
    if (name == "array") return readArray(node, depth);
    // Text is kept as written, with the spaces around it, unlike numbers and dates.
    if (name == "string") return Value::string(textOf(node));
    if (name == "integer") return readNumber<int64_t>(node);
    if (name == "real") return readNumber<double>(node);
    if (name == "true") return Value::boolean(true);
    if (name == "false") return Value::boolean(false);
    if (name == "date") return readDate(node);
    if (name == "data") return readData(node);
    return Value::error("unknown element <" + std::string(name) + ">");
}

Value readDocument(const pugi::xml_document& doc) {
    pugi::xml_node root = doc.document_element();
    if (!root) return Value::error("no root element");
    // The <plist> wrapper is optional: any other root is read as the value itself.
    if (std::string_view(root.name()) != "plist") return readElement(root, 0);
    pugi::xml_node top;
    for (auto child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        if (top) return Value::error("<plist> holds more than one value");
        top = child;
    }
    if (!top) return Value::error("<plist> is empty");
    return readElement(top, 0);
}

// Whitespace-only strings (" ") are text too; the default would drop them.
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata_single;

// The parse result is checked first, so a document that pugixml could not parse in full is not
// read at all.
Value fromParse(const pugi::xml_parse_result& result, const pugi::xml_document& doc) {
    if (!result)
        return Value::error(std::string("XML error: ") + result.description() + " at offset " +
                            std::to_string(result.offset));
    return readDocument(doc);
}

// The tree, or nullopt with the fault (after `where`, when given) in `error`.
std::optional<Value> reported(Value v, std::string* error, const std::string& where = {}) {
    // Faults inside the tree have already come up to the top value, so testing that one is enough.
    if (!v.isError()) return v;
    if (error) *error = where.empty() ? v.errorMessage() : where + ": " + v.errorMessage();
    return std::nullopt;
}

}  // namespace

std::optional<Value> parsePropertyList(std::string_view xml, std::string* error) {
    pugi::xml_document doc;
    // load_buffer works on its own copy, so the caller's text is left unchanged.
    auto result = doc.load_buffer(xml.data(), xml.size(), kParseFlags);
    return reported(fromParse(result, doc), error);
}

std::optional<Value> readPropertyList(const std::string& nameOrPath, std::string* error) {
    std::string path = FileUtils::shared().fullPathForFilename(nameOrPath);
    // With no path found, the message names what the caller asked for; later faults name the
    // resolved path.
    if (path.empty()) return reported(Value::error("file not found"), error, nameOrPath);
    auto bytes = FileUtils::readFile(path);
    if (!bytes) return reported(Value::error("cannot be read"), error, path);
    pugi::xml_document doc;
    // Parses within `bytes`, changing them, and the document keeps pointing into them. They must
    // therefore outlive `doc`, which holds because they are declared before it; the returned tree
    // has its own strings.
    auto result = doc.load_buffer_inplace(bytes->data(), bytes->size(), kParseFlags);
    return reported(fromParse(result, doc), error, path);
}

}  // namespace gust
