#include "runtime/bounded_json.h"

#include <cmath>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace korvane::json {
namespace {

// Builds the value through nlohmann's public SAX interface, counting depth.
// Containers are filled in place: a child is always the last element of its
// parent, and only the innermost open container grows, so the pointers on
// the stack stay valid.
template <class Json>
class BoundedBuilder {
public:
    BoundedBuilder(Json& result, ParseError& failure, int limit) : root(result), error(failure), depthLimit(limit) {}

    bool null() { return place(Json(nullptr)); }
    bool boolean(bool value) { return place(Json(value)); }
    bool number_integer(typename Json::number_integer_t value) { return place(Json(value)); }
    bool number_unsigned(typename Json::number_unsigned_t value) { return place(Json(value)); }
    bool number_float(typename Json::number_float_t value, const typename Json::string_t& /*text*/) {
        return place(Json(value));
    }
    bool string(typename Json::string_t& value) { return place(Json(std::move(value))); }
    bool binary(typename Json::binary_t& value) { return place(Json::binary(std::move(value))); }

    bool start_object(std::size_t /*size*/) { return open(Json::value_t::object); }
    bool key(typename Json::string_t& value) {
        pendingKey = std::move(value);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t /*size*/) { return open(Json::value_t::array); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t position, const std::string& /*lastToken*/, const nlohmann::json::exception& e) {
        error.kind = ParseError::Kind::Syntax;
        error.offset = position;
        error.id = e.id;
        return false;
    }

private:
    Json* place(Json&& value) {
        if (stack.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& parent = *stack.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        Json& slot = parent[pendingKey];
        slot = std::move(value);
        return &slot;
    }

    bool open(typename Json::value_t type) {
        if (static_cast<int>(stack.size()) >= depthLimit) {
            error.kind = ParseError::Kind::TooDeep;
            error.depthLimit = depthLimit;
            return false;
        }
        stack.push_back(place(Json(type)));
        return true;
    }

    bool close() {
        stack.pop_back();
        return true;
    }

    Json& root;
    ParseError& error;
    int depthLimit;
    std::vector<Json*> stack;
    typename Json::string_t pendingKey;
};

template <class Json>
std::optional<Json> parseBounded(std::string_view text, ParseError* error, int depthLimit) noexcept {
    ParseError local;
    ParseError& failure = error ? *error : local;
    failure = {};
    try {
        Json result;
        BoundedBuilder<Json> builder(result, failure, depthLimit);
        if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
            return std::nullopt;
        }
        return result;
    } catch (const std::bad_alloc&) {
        failure = ParseError{};
    } catch (const std::exception&) {
        failure = ParseError{};
    }
    return std::nullopt;
}

template <class Json>
std::optional<std::int64_t> int64Of(const Json& value) noexcept {
    if (value.is_number_unsigned()) {
        const auto raw = value.template get<std::uint64_t>();
        if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(raw);
    }
    if (value.is_number_integer()) {
        return value.template get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double real = std::trunc(value.template get<double>());
        // Outside [-2^63, 2^63) the cast would be undefined.
        if (!std::isfinite(real) || real < -9223372036854775808.0 || real >= 9223372036854775808.0) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(real);
    }
    return std::nullopt;
}

}  // namespace

std::string ParseError::describe() const {
    if (kind == Kind::TooDeep) {
        return "JSON nested deeper than " + std::to_string(depthLimit) + " levels";
    }
    return "JSON syntax error " + std::to_string(id) + " at byte " + std::to_string(offset);
}

std::optional<nlohmann::json> parse(std::string_view text, ParseError* error, int depthLimit) noexcept {
    return parseBounded<nlohmann::json>(text, error, depthLimit);
}

std::optional<nlohmann::ordered_json> parseOrdered(std::string_view text, ParseError* error, int depthLimit) noexcept {
    return parseBounded<nlohmann::ordered_json>(text, error, depthLimit);
}

std::optional<std::int64_t> toInt64(const nlohmann::json& value) noexcept {
    return int64Of(value);
}

std::optional<std::int64_t> toInt64(const nlohmann::ordered_json& value) noexcept {
    return int64Of(value);
}

std::string dump(const nlohmann::json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string dump(const nlohmann::ordered_json& value, int indent) {
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace korvane::json
