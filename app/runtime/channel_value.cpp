#include "runtime/channel_value.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace korvane {

std::optional<bool> ChannelValue::asBool() const {
    if (const auto* value = std::get_if<bool>(&data)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<std::int64_t> ChannelValue::asInt() const {
    if (const auto* value = std::get_if<std::int64_t>(&data)) {
        return *value;
    }
    return std::nullopt;
}

std::optional<double> ChannelValue::asDouble() const {
    if (const auto* value = std::get_if<double>(&data)) {
        return *value;
    }
    return std::nullopt;
}

const ChannelValue* ChannelValue::find(std::string_view key) const {
    const auto* map = asMap();
    if (!map) {
        return nullptr;
    }
    const auto found = map->find(std::string(key));
    return found == map->end() ? nullptr : &found->second;
}

bool operator==(const ChannelValue& a, const ChannelValue& b) {
    if (a.data.index() != b.data.index()) {
        return false;
    }
    if (const auto* left = std::get_if<double>(&a.data)) {
        const double right = std::get<double>(b.data);
        return *left == right || (std::isnan(*left) && std::isnan(right));
    }
    return a.data == b.data;
}

namespace {

void appendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void appendDouble(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "nan";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-inf" : "inf";
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    out += text;
    // Keep doubles told apart from ints in the text.
    if (std::string_view(text).find_first_of(".e") == std::string_view::npos) {
        out += ".0";
    }
}

}  // namespace

std::string ChannelValue::toDebugString() const {
    std::string out;
    struct Printer {
        std::string& out;
        void operator()(std::monostate) const { out += "null"; }
        void operator()(bool value) const { out += value ? "true" : "false"; }
        void operator()(std::int64_t value) const { out += std::to_string(value); }
        void operator()(double value) const { appendDouble(out, value); }
        void operator()(const std::string& value) const { appendQuoted(out, value); }
        void operator()(const List& list) const {
            out += '[';
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (i > 0) {
                    out += ", ";
                }
                out += list[i].toDebugString();
            }
            out += ']';
        }
        void operator()(const Map& map) const {
            out += '{';
            bool first = true;
            for (const auto& [key, value] : map) {
                if (!first) {
                    out += ", ";
                }
                first = false;
                appendQuoted(out, key);
                out += ": ";
                out += value.toDebugString();
            }
            out += '}';
        }
    };
    std::visit(Printer{out}, data);
    return out;
}

std::ostream& operator<<(std::ostream& out, const ChannelValue& value) {
    return out << value.toDebugString();
}

}  // namespace korvane
