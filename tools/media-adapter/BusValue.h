/*
 * Holds one D-Bus value as a tagged record: kind tells which field counts, and the of... factories
 * set both together while the other fields keep their defaults. Reads by key go through lookup or
 * operator[], which answer a miss with a reference to a shared empty value, so nested reads can be
 * chained without a check at each step.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A D-Bus value as the adapter keeps it: the basic types, text lists and string-keyed maps
// (a{sv}, nested); anything else is kept as Other so a player's odd property costs nothing.
struct BusValue;
using BusMap = std::map<std::string, BusValue, std::less<>>;

struct BusValue {
    enum class Kind { None, Other, Bool, Signed, Unsigned, Double, Text, ObjectPath, TextList, Map };
    Kind kind = Kind::None;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double real = 0;
    std::string text; // Text and ObjectPath
    std::vector<std::string> texts;
    // Null unless ofMap filled it. The pointer lets BusValue contain a map of itself while still
    // incomplete, and const lets copies share one map.
    std::shared_ptr<const BusMap> map;

    // Other counts as valid: something arrived, though its content was not kept.
    bool isValid() const { return kind != Kind::None; }
    const BusValue &operator[](std::string_view key) const;

    static BusValue ofText(std::string v)
    {
        BusValue b;
        b.kind = Kind::Text;
        b.text = std::move(v);
        return b;
    }
    static BusValue ofPath(std::string v)
    {
        BusValue b;
        b.kind = Kind::ObjectPath;
        b.text = std::move(v);
        return b;
    }
    static BusValue ofTexts(std::vector<std::string> v)
    {
        BusValue b;
        b.kind = Kind::TextList;
        b.texts = std::move(v);
        return b;
    }
    static BusValue ofSigned(std::int64_t v)
    {
        BusValue b;
        b.kind = Kind::Signed;
        b.integer = v;
        return b;
    }
    static BusValue ofUnsigned(std::uint64_t v)
    {
        BusValue b;
        b.kind = Kind::Unsigned;
        b.unsignedInteger = v;
        return b;
    }
    static BusValue ofDouble(double v)
    {
        BusValue b;
        b.kind = Kind::Double;
        b.real = v;
        return b;
    }
    static BusValue ofBool(bool v)
    {
        BusValue b;
        b.kind = Kind::Bool;
        b.boolean = v;
        return b;
    }
    static BusValue ofMap(BusMap v)
    {
        BusValue b;
        b.kind = Kind::Map;
        b.map = std::make_shared<const BusMap>(std::move(v));
        return b;
    }
};

// The value under key, or an invalid value.
inline const BusValue &lookup(const BusMap &map, std::string_view key)
{
    // Static, so the reference outlives the call; a hit lives only as long as its map entry.
    static const BusValue none;
    // The transparent std::less<> compares with a string_view without building a string.
    const auto it = map.find(key);
    return it == map.end() ? none : it->second;
}

inline const BusValue &BusValue::operator[](std::string_view key) const
{
    static const BusValue none;
    // Any value without a map yields the empty one, so value["a"]["b"] is invalid rather than a
    // crash.
    return map ? lookup(*map, key) : none;
}
