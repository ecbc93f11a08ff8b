#include "pem.h"

namespace fennick {

namespace {

constexpr std::string_view kBegin = "-----BEGIN ";
constexpr std::string_view kEnd = "-----END ";
constexpr std::string_view kDashes = "-----";

std::string_view trim(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits into lines, accepting "\n" and "\r\n".
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        lines.push_back(trim(line));
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

bool armourLabel(std::string_view line, std::string_view prefix, std::string& label) {
    if (line.substr(0, prefix.size()) != prefix || line.size() < prefix.size() + kDashes.size() ||
        line.substr(line.size() - kDashes.size()) != kDashes) {
        return false;
    }
    label = std::string(line.substr(prefix.size(), line.size() - prefix.size() - kDashes.size()));
    return true;
}

}  // namespace

PemBlock parsePem(std::string_view text) {
    const std::vector<std::string_view> lines = splitLines(text);
    std::size_t i = 0;
    PemBlock block;
    while (i < lines.size() && !armourLabel(lines[i], kBegin, block.label)) {
        ++i;
    }
    if (i == lines.size()) {
        fail("no PEM block");
    }
    ++i;
    // RFC 1421 headers: "Name: value" lines ended by an empty line.
    if (i < lines.size() && lines[i].find(':') != std::string_view::npos) {
        while (i < lines.size() && !lines[i].empty()) {
            const std::string_view line = lines[i];
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos) {
                fail("bad PEM header");
            }
            block.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                       std::string(trim(line.substr(colon + 1))));
            ++i;
        }
    }
    SecretString body;
    std::string endLabel;
    for (; i < lines.size(); ++i) {
        if (armourLabel(lines[i], kEnd, endLabel)) {
            break;
        }
        for (const char c : lines[i]) {
            if (c != ' ' && c != '\t') {
                body += c;
            }
        }
    }
    if (i == lines.size()) {
        fail("unterminated PEM block");
    }
    if (endLabel != block.label) {
        fail("PEM labels differ");
    }
    std::optional<Bytes> contents = base64Decode(body);
    if (!contents) {
        fail("PEM body is not Base64");
    }
    block.contents = std::move(*contents);
    return block;
}

SecretString writePem(const PemBlock& block, std::size_t lineWidth) {
    SecretString out;
    out += kBegin;
    out += block.label;
    out += "-----\n";
    for (const auto& [name, value] : block.headers) {
        out += name;
        out += ": ";
        out += value;
        out += '\n';
    }
    if (!block.headers.empty()) {
        out += "\n";
    }
    appendLines(out, base64Encode(block.contents), lineWidth);
    out += kEnd;
    out += block.label;
    out += "-----\n";
    return out;
}

std::size_t pemLineWidth(std::string_view label) {
    return label == "OPENSSH PRIVATE KEY" ? 70 : 64;
}

}  // namespace fennick
