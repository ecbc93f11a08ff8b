#include "shared/core/services/import/parsers/import_detection.h"

#include "runtime/bounded_json.h"
#include "shared/core/services/import/models/import_text.h"
#include "shared/core/services/import/parsers/csv_utils.h"

#include <QByteArray>

#include <algorithm>
#include <set>

namespace korvane::import::detection {

using text::contains;

namespace {

bool containsAll(std::string_view value, std::initializer_list<std::string_view> parts) {
    return std::all_of(parts.begin(), parts.end(), [value](std::string_view part) { return contains(value, part); });
}

bool containsAny(std::string_view value, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(), [value](std::string_view part) { return contains(value, part); });
}

bool startsWithGroup(std::string_view line) {
    return line.starts_with("group") || line.starts_with("\"group\"");
}

bool isAsciiAlnum(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

bool tessaryPellixEncryptedJson(const ImportContent& content) {
    const auto trimmed = content.trimmed();
    if (trimmed.empty() || trimmed.front() == '{') {
        return false;
    }
    std::string compact;
    compact.reserve(trimmed.size());
    for (const char c : trimmed) {
        if (!(c == ' ' || (c >= '\t' && c <= '\r'))) {
            compact += c;
        }
    }
    if (compact.size() % 4 != 0) {
        return false;
    }
    // ^[A-Za-z0-9+/]*={0,2}$
    std::size_t end = compact.size();
    std::size_t padding = 0;
    while (end > 0 && compact[end - 1] == '=' && padding < 2) {
        --end;
        ++padding;
    }
    if (!std::all_of(compact.begin(), compact.begin() + static_cast<std::ptrdiff_t>(end), isBase64Char)) {
        return false;
    }
    // Standard padded Base64 of the trimmed text itself: embedded white space rejects.
    const auto decoded =
        QByteArray::fromBase64Encoding(QByteArray::fromRawData(trimmed.data(), static_cast<qsizetype>(trimmed.size())),
                                       QByteArray::AbortOnBase64DecodingErrors);
    return decoded.decodingStatus == QByteArray::Base64DecodingStatus::Ok && decoded.decoded.size() >= 4 &&
           trimmed.size() % 4 == 0;
}

bool tessaryPellixJson(const ImportContent& content) {
    return content.trimmed().starts_with('{') &&
           containsAll(content.text(), {"\"Connections\"", "\"ConnectionType\"", "\"RepositoryID\""});
}

bool orvxJson(const ImportContent& content) {
    const auto whole = content.text();
    return content.trimmed().starts_with('{') && containsAll(whole, {"\"Connections\"", "\"ConnectionType\""}) &&
           containsAny(whole, {"\"Version\"", "\"DatabaseID\""});
}

bool passwordSafe(const ImportContent& content) {
    auto whole = content.text();
    if (whole.starts_with("\xEF\xBB\xBF")) {
        whole.remove_prefix(3);
    }
    // <passwordsafe[\s>]
    static constexpr std::string_view tag = "<passwordsafe";
    for (auto pos = whole.find(tag); pos != std::string_view::npos; pos = whole.find(tag, pos + 1)) {
        const auto rest = whole.substr(pos + tag.size());
        if (!rest.empty() && (rest.front() == '>' || text::trimLeft(rest).size() < rest.size())) {
            return true;
        }
    }
    return text::toLower(text::firstLine(whole)).starts_with("group/title\t");
}

bool bitwardenCsv(const ImportContent& content) {
    const auto& l = content.firstLineLower();
    return containsAny(l, {"login_uri", "login_username", "login_password"}) ||
           containsAll(l, {"folder", "favorite", "type", "name", "reprompt"});
}

bool keepassCsv(const ImportContent& content) {
    const auto& l = content.firstLineLower();
    if (containsAny(l, {"grouping", "login_uri", "cardholdername"}) || containsAll(l, {"folder", "login", "website"})) {
        return false;
    }
    return (startsWithGroup(l) && containsAll(l, {"title", "username", "password"})) ||
           containsAll(l, {"title", "username", "password", "otpauth"}) ||
           containsAll(l, {"account", "login name", "password"});
}

bool keeperCsv(const ImportContent& content) {
    const auto& l = content.firstLineLower();
    return containsAll(l, {"folder", "login", "password", "website"}) &&
           !containsAny(l, {"grouping", "login_uri", "otpauth"}) && !l.starts_with("\"group\"");
}

bool nordpass(const ImportContent& content) {
    return containsAll(content.firstLineLower(), {"cardholdername", "additional_urls", "type"});
}

bool roboform(const ImportContent& content) {
    const auto rows = CsvUtils::parse(text::firstLine(content.text()));
    if (rows.empty()) {
        return false;
    }
    std::set<std::string, std::less<>> cells;
    for (const auto& cell : rows.front()) {
        cells.insert(std::string(text::trim(text::toLower(cell))));
    }
    const auto has = [&cells](std::string_view name) { return cells.contains(name); };
    return has("matchurl") || has("rffieldsv2") || (has("name") && has("url") && has("login name") && has("password"));
}

bool firefox(const ImportContent& content) {
    return containsAll(content.firstLineLower(), {"httprealm", "formactionorigin", "guid"});
}

bool dashlaneCsv(const ImportContent& content) {
    if (contains(content.text(), "===DASHLANE_FILE:")) {
        return true;
    }
    const auto& l = content.firstLineLower();
    return containsAny(l, {"category", "domain"}) && containsAll(l, {"username", "password"}) &&
           !containsAny(l, {"grouping", "login_uri", "otpauth"}) && !l.starts_with("group");
}

bool lastpass(const ImportContent& content) {
    const auto& l = content.firstLineLower();
    return containsAll(l, {"grouping", "extra"}) || containsAll(l, {"url", "username", "password", "name", "grouping"});
}

bool onePasswordCsv(const ImportContent& content) {
    const auto& l = content.firstLineLower();
    return contains(l, "otpauth") || l.starts_with("title") || l.starts_with("\"title\"") ||
           (containsAll(l, {"title", "username", "password"}) && !containsAny(l, {"grouping", "login_uri"}));
}

bool googleCsv(const ImportContent& content) {
    const auto& l = content.firstLineLower();
    return containsAll(l, {"name", "url", "username", "password"}) &&
           !containsAny(l, {"grouping", "otpauth", "login_uri", "title"});
}

bool onePassword1Pux(const ImportContent& content) {
    const auto* json = content.json();
    if (json == nullptr || !json->is_object()) {
        return false;
    }
    const auto accounts = json->find("accounts");
    return accounts != json->end() && accounts->is_array() && !accounts->empty() && accounts->front().is_object() &&
           accounts->front().contains("vaults");
}

bool onePassword1Pif(const ImportContent& content) {
    const auto whole = content.text();
    // A plain scan for "***" followed by a letter or digit (the pattern above).
    bool found = false;
    for (auto pos = whole.find("***"); pos != std::string_view::npos; pos = whole.find("***", pos + 1)) {
        auto next = pos + 3;
        while (next < whole.size() && whole[next] == '*') {
            ++next;
        }
        if (next < whole.size() && isAsciiAlnum(whole[next])) {
            found = true;
            break;
        }
    }
    if (!found) {
        return false;
    }
    std::size_t start = 0;
    while (start <= whole.size()) {
        const auto end = whole.find('\n', start);
        const auto line =
            text::trim(whole.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (!line.empty() && !line.starts_with("***")) {
            const auto value = korvane::json::parse(line);
            if (value && value->is_object() && (value->contains("typeName") || value->contains("uuid"))) {
                return true;
            }
        }
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return false;
}

bool dashlaneJson(const ImportContent& content) {
    const auto* json = content.json();
    if (json == nullptr || !json->is_object()) {
        return false;
    }
    for (const auto* key : {"AUTHENTIFIANT", "SECURENOTE", "PAYMENTMEANS_CREDITCARD", "IDENTITY", "BANKSTATEMENT"}) {
        if (json->contains(key)) {
            return true;
        }
    }
    return false;
}

bool keeperJson(const ImportContent& content) {
    const auto* json = content.json();
    if (json == nullptr || !json->is_object()) {
        return false;
    }
    const auto records = json->find("records");
    if (records == json->end() || !records->is_array()) {
        return false;
    }
    if (const auto shared = json->find("shared_folders"); shared != json->end() && shared->is_array()) {
        return true;
    }
    for (const auto& record : *records) {
        if (!record.is_object()) {
            continue;
        }
        if (record.contains("$type") || record.contains("login") || record.contains("login_url")) {
            return true;
        }
        const auto custom = record.find("custom_fields");
        if (custom != record.end() && custom->is_object()) {
            for (const auto& member : custom->items()) {
                const auto& key = member.key();
                if (key.starts_with('$') && containsAny(key, {"oneTimeCode", "keyPair", "host", "note"})) {
                    return true;
                }
            }
        }
    }
    return false;
}

bool bitwardenJson(const ImportContent& content) {
    const auto whole = content.text();
    return content.trimmed().starts_with('{') && !containsAny(whole, {"\"accounts\"", "\"AUTHENTIFIANT\""}) &&
           !containsAll(whole, {"\"records\"", "\"login_url\""}) && containsAny(whole, {"\"items\"", "\"folders\""}) &&
           containsAny(whole, {"\"encrypted\"", "\"type\":"});
}

bool orvxXml(const ImportContent& content) {
    return containsAny(content.text(), {"<ORVXExport>", "<ORVXExport "});
}

bool keepassXml(const ImportContent& content) {
    return containsAny(content.text(), {"<KeePassFile>", "<KeePassFile "});
}

}  // namespace korvane::import::detection
