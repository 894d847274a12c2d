#pragma once
// Property-list XML files (text tables, particle descriptions) read into a tree of values. A
// file that is missing or malformed gives nullopt and one line in `error` saying what went
// wrong and where; nothing throws.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gust {

class Value {
public:
    enum class Type { Error, Dict, Array, String, Integer, Real, Bool, Date, Data };
    using Dict = std::map<std::string, Value, std::less<>>;
    using Array = std::vector<Value>;
    using Bytes = std::vector<uint8_t>;
    struct Date {
        int64_t secondsSinceEpoch = 0;  // UTC, 1970-01-01T00:00:00Z is 0
    };

    Value() : Value(Error{"no value"}) {}
    static Value error(std::string message) { return Value(Error{std::move(message)}); }
    static Value dict(Dict d = {}) { return Value(std::move(d)); }
    static Value array(Array a = {}) { return Value(std::move(a)); }
    static Value string(std::string s) { return Value(std::move(s)); }
    static Value integer(int64_t i) { return Value(i); }
    static Value real(double r) { return Value(r); }
    static Value boolean(bool b) { return Value(b); }
    static Value date(int64_t secondsSinceEpoch) { return Value(Date{secondsSinceEpoch}); }
    static Value data(Bytes bytes) { return Value(std::move(bytes)); }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isError() const { return type() == Type::Error; }
    bool isDict() const { return type() == Type::Dict; }
    bool isArray() const { return type() == Type::Array; }
    bool isString() const { return type() == Type::String; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Real; }

    // Empty unless this is an error.
    const std::string& errorMessage() const;

    // Typed reads: a value of another type gives the fallback. Integers and reals read as
    // each other; numeric strings are not converted.
    const std::string& asString() const;  // "" when not a string
    int64_t asInteger(int64_t fallback = 0) const;
    double asReal(double fallback = 0) const;
    bool asBool(bool fallback = false) const;
    int64_t asDateSeconds(int64_t fallback = 0) const;
    const Bytes& asData() const;  // empty when not data

    // Containers. Looking up a missing key or index gives an error value naming it.
    size_t size() const;  // entries of a dict or an array, 0 otherwise
    const Value& operator[](std::string_view key) const;
    const Value& operator[](size_t index) const;
    const Value* find(std::string_view key) const;
    const Dict& asDict() const;    // empty when not a dict
    const Array& asArray() const;  // empty when not an array

private:
    struct Error {
        std::string message;
    };
    using Storage =
        std::variant<Error, Dict, Array, std::string, int64_t, double, bool, Date, Bytes>;
    template <class T>
    explicit Value(T v) : v_(std::move(v)) {}

    Storage v_;
};

// Reads a file by name (looked up along the asset search path) or by absolute path.
std::optional<Value> readPropertyList(const std::string& nameOrPath, std::string* error = nullptr);
// Parses a document held in memory.
std::optional<Value> parsePropertyList(std::string_view xml, std::string* error = nullptr);

}  // namespace gust
