#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>
#include "runtime/host_api.h"

namespace korvane {

// The plain value carried by the host and window channels: null, bool, int64,
// double, UTF-8 string, list or string-keyed map. A default-made value is null.
//
// Equality is structural and typed: the int 1 and the double 1.0 differ. Doubles
// compare by value, except that NaN equals NaN, so that a value always equals
// itself after a trip through a codec.
class KORVANE_HOST_API ChannelValue {
public:
    using List = std::vector<ChannelValue>;
    using Map = std::map<std::string, ChannelValue>;

    ChannelValue() = default;
    ChannelValue(std::nullptr_t) {}
    ChannelValue(bool value) : data(value) {}
    // Any integer that fits int64 without change (so not uint64, whose upper
    // half would silently turn negative).
    template <std::integral T>
    requires(!std::same_as<T, bool> && (std::signed_integral<T> || sizeof(T) < sizeof(std::int64_t)))
        ChannelValue(T value)
        : data(static_cast<std::int64_t>(value)) {}
    ChannelValue(double value) : data(value) {}
    ChannelValue(const char* value) : data(std::string(value)) {}
    ChannelValue(std::string_view value) : data(std::string(value)) {}
    ChannelValue(std::string value) : data(std::move(value)) {}
    ChannelValue(List value) : data(std::move(value)) {}
    ChannelValue(Map value) : data(std::move(value)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(data); }
    bool isBool() const { return std::holds_alternative<bool>(data); }
    bool isInt() const { return std::holds_alternative<std::int64_t>(data); }
    bool isDouble() const { return std::holds_alternative<double>(data); }
    bool isString() const { return std::holds_alternative<std::string>(data); }
    bool isList() const { return std::holds_alternative<List>(data); }
    bool isMap() const { return std::holds_alternative<Map>(data); }

    // The value when it holds that type; no conversion between types.
    std::optional<bool> asBool() const;
    std::optional<std::int64_t> asInt() const;
    std::optional<double> asDouble() const;
    const std::string* asString() const { return std::get_if<std::string>(&data); }
    const List* asList() const { return std::get_if<List>(&data); }
    List* asList() { return std::get_if<List>(&data); }
    const Map* asMap() const { return std::get_if<Map>(&data); }
    Map* asMap() { return std::get_if<Map>(&data); }

    // The entry `key` of a map value; null when this is no map or has no such key.
    const ChannelValue* find(std::string_view key) const;

    // A compact text for logs and test output, JSON-like: null, true, 42, 1.5,
    // "text", [1, 2], {"key": "value"}. Not a serialisation format.
    std::string toDebugString() const;

    friend bool operator==(const ChannelValue& a, const ChannelValue& b);

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, List, Map> data;
};

KORVANE_HOST_API bool operator==(const ChannelValue& a, const ChannelValue& b);
KORVANE_HOST_API std::ostream& operator<<(std::ostream& out, const ChannelValue& value);

}  // namespace korvane
