#include "shared/helpers/login/form_encoding.h"

#include "runtime/utf8.h"

#include <algorithm>

namespace korvane {

std::string formEncode(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            out += c;
        } else if (byte == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 0x0F];
        }
    }
    return out;
}

std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [key, value] : fields) {
        if (!out.empty()) {
            out += '&';
        }
        out += formEncode(key) + "=" + formEncode(value);
    }
    return out;
}

namespace {

std::string formDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 &&
                   hexDigitValue(text[i + 2]) >= 0) {
            out += char(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> parseForm(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find('&', at), text.size());
        const std::string_view piece = text.substr(at, end - at);
        if (!piece.empty()) {
            const std::size_t equals = piece.find('=');
            std::string key = formDecode(piece.substr(0, equals));
            std::string value = equals == std::string_view::npos ? std::string() : formDecode(piece.substr(equals + 1));
            bool replaced = false;
            for (auto& field : fields) {
                if (field.first == key) {
                    field.second = std::move(value);
                    replaced = true;
                    break;
                }
            }
            if (!replaced) {
                fields.emplace_back(std::move(key), std::move(value));
            }
        }
        at = end + 1;
    }
    return fields;
}

}  // namespace korvane
