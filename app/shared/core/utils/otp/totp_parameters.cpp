#include "shared/core/utils/otp/totp_parameters.h"

#include "runtime/utf8.h"
#include "secret_bytes.h"
#include "shared/core/utils/otp/base32_helper.h"
#include "shared/helpers/base64_helper.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace korvane {

namespace {

std::string percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Escapes were validated over the whole URI before splitting.
            out.push_back(static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2])));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    if (!utf8::isValid(out)) {
        wipeString(out);
        throw TotpUrlFormatError("Invalid URL encoding: percent-decoded text is not UTF-8");
    }
    return out;
}

void checkEscapes(std::string_view url) {
    for (std::size_t i = 0; i < url.size(); ++i) {
        if (url[i] != '%') {
            continue;
        }
        if (i + 2 >= url.size() || hexDigitValue(url[i + 1]) < 0 || hexDigitValue(url[i + 2]) < 0) {
            throw TotpUrlFormatError("Invalid URL encoding at offset " + std::to_string(i));
        }
    }
}

struct UriParts {
    std::string_view path;
    std::string_view query;
};

// RFC 3986 reference split: [scheme:][//authority]path[?query][#fragment].
UriParts splitUri(std::string_view url) {
    UriParts parts;
    std::string_view rest = url.substr(0, url.find('#'));
    const auto colon = rest.find(':');
    if (colon != std::string_view::npos && colon > 0) {
        const auto scheme = rest.substr(0, colon);
        bool isScheme = (scheme[0] >= 'A' && scheme[0] <= 'Z') || (scheme[0] >= 'a' && scheme[0] <= 'z');
        for (const char c : scheme) {
            const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                 c == '+' || c == '-' || c == '.';
            isScheme = isScheme && allowed;
        }
        if (isScheme) {
            rest.remove_prefix(colon + 1);
        }
    }
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const auto end = rest.find_first_of("/?");
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    const auto question = rest.find('?');
    parts.path = rest.substr(0, question);
    if (question != std::string_view::npos) {
        parts.query = rest.substr(question + 1);
    }
    return parts;
}

std::optional<std::string> firstPathSegment(std::string_view path) {
    if (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    if (path.empty()) {
        return std::nullopt;
    }
    return percentDecode(path.substr(0, path.find('/')), false);
}

// The query's parameters. One of them is the secret, so every value is wiped
// when it is replaced and when the parameters go, however the reading ends.
struct QueryParameters {
    std::map<std::string, std::string> values;

    QueryParameters() = default;
    QueryParameters(const QueryParameters&) = delete;
    QueryParameters& operator=(const QueryParameters&) = delete;
    ~QueryParameters() {
        for (auto& entry : values) {
            wipeString(entry.second);
        }
    }

    void set(std::string name, std::string value) {
        std::string& slot = values[std::move(name)];
        wipeString(slot);
        slot = std::move(value);
    }

    const std::string* find(const char* name) const {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : &found->second;
    }
};

// Later duplicates win; an element with an empty name is skipped.
void readQuery(std::string_view query, QueryParameters& result) {
    while (true) {
        const auto amp = query.find('&');
        const auto element = query.substr(0, amp);
        const auto equals = element.find('=');
        if (equals == std::string_view::npos) {
            if (!element.empty()) {
                result.set(percentDecode(element, true), std::string());
            }
        } else if (equals != 0) {
            result.set(percentDecode(element.substr(0, equals), true), percentDecode(element.substr(equals + 1), true));
        }
        if (amp == std::string_view::npos) {
            break;
        }
        query.remove_prefix(amp + 1);
    }
}

// A decimal integer with optional sign and surrounding white space, as the
// tolerant integer readers of the entry forms accept it.
std::optional<int> parseDecimal(std::string_view text) {
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string_view totpAlgorithmName(TotpAlgorithm algorithm) {
    switch (algorithm) {
        case TotpAlgorithm::SHA256:
            return "SHA256";
        case TotpAlgorithm::SHA512:
            return "SHA512";
        case TotpAlgorithm::SHA1:
            break;
    }
    return "SHA1";
}

std::optional<TotpParameters> TotpParameters::fromUrl(std::string_view url) {
    if (!utf8::isValid(url)) {
        throw TotpUrlFormatError("URI text is not UTF-8");
    }
    checkEscapes(url);
    const auto parts = splitUri(url);

    TotpParameters result;
    result.label = firstPathSegment(parts.path).value_or("Unknown");
    QueryParameters query;
    readQuery(parts.query, query);
    const auto value = [&query](const char* name) { return query.find(name); };

    const auto* secret = value("secret");
    // Unicode-aware, as the secret may be typed with any letter.
    result.secret = secret ? Base32::upperCased(*secret) : std::string();
    if (const auto* algorithm = value("algorithm")) {
        if (*algorithm == "SHA256") {
            result.algorithm = TotpAlgorithm::SHA256;
        } else if (*algorithm == "SHA512") {
            result.algorithm = TotpAlgorithm::SHA512;
        }
    }
    if (result.secret.empty()) {
        return std::nullopt;
    }
    if (!isValidBase32(result.secret) && !isValidBase64Padded(result.secret)) {
        wipeString(result.secret);
        return std::nullopt;
    }
    const auto* issuer = value("issuer");
    result.issuer = issuer ? *issuer : std::string("Unknown");
    if (const auto* digits = value("digits")) {
        result.digits = parseDecimal(*digits).value_or(6);
    }
    if (const auto* period = value("period")) {
        result.period = parseDecimal(*period).value_or(30);
    }
    return result;
}

bool TotpParameters::isValidBase32(std::string_view text) {
    // Padding only ever adds "=", so it cannot make a text invalid.
    for (const char c : text) {
        const bool valid = (c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7') || c == '=';
        if (!valid) {
            return false;
        }
    }
    return true;
}

bool TotpParameters::isValidBase64Padded(std::string_view text) {
    // Told by its characters alone: decoding would copy the secret.
    return text.empty() || (text.size() % 4 == 0 && Base64::detectAlphabet(text) == Base64::Alphabet::Standard);
}

std::string TotpParameters::urlFromParameters(const TotpParameters& parameters) {
    std::string url = "otpauth://totp/";
    url += parameters.label;
    url += "?secret=";
    url += parameters.secret;
    url += "&issuer=";
    url += parameters.issuer;
    url += "&algorithm=";
    url += totpAlgorithmName(parameters.algorithm);
    url += "&digits=";
    url += std::to_string(parameters.digits);
    url += "&period=";
    url += std::to_string(parameters.period);
    return url;
}

}  // namespace korvane
