#include "shared/core/services/import/parsers/keepass_parser.h"

#include "shared/core/services/import/models/import_text.h"
#include "shared/core/services/import/parsers/csv_frame.h"
#include "shared/core/services/import/parsers/import_detection.h"
#include "shared/core/services/import/parsers/parser_support.h"
#include "shared/core/services/import/parsers/xml_tree.h"

namespace korvane::import {

bool KeePassParser::accepts(const ImportContent& content) const {
    return detection::keepassXml(content);
}

bool KeePassCsvParser::accepts(const ImportContent& content) const {
    return detection::keepassCsv(content);
}

std::string KeePassParser::removeXmlNode(std::string_view input, std::string_view name) {
    const std::string open = "<" + std::string(name);
    const std::string close = "</" + std::string(name) + ">";
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        // Cutting can join a "<" left at the end of the kept text with a name
        // at the start of the rest; a fresh search would find that opening.
        const bool joined = !out.empty() && out.back() == '<' && !name.empty() && input.substr(pos).starts_with(name);
        std::size_t openAt = joined ? pos : input.find(open, pos);
        if (openAt == std::string_view::npos) {
            if (out.empty() && pos == 0) {
                return std::string(input);
            }
            out.append(input.substr(pos));
            return out;
        }
        const auto closeAt = input.find(close, openAt);
        if (closeAt == std::string_view::npos) {
            out.append(input.substr(pos));
            return out;
        }
        if (joined) {
            out.pop_back();
        } else {
            out.append(input.substr(pos, openAt - pos));
        }
        pos = closeAt + close.size();
    }
}

namespace {

bool isOtpKey(const std::string& key) {
    return key == "OTP" || key == "TOTP" || key == "TOTP SEED" || key == "TIMEOTP-SECRET-BASE32" ||
           key == "HMACOTP-SECRET-BASE32" || key == "OTPAUTH";
}

OptText nonEmpty(std::string value) {
    return value.empty() ? OptText{} : OptText{std::move(value)};
}

std::vector<std::string> splitTags(std::string_view value) {
    std::vector<std::string> tags;
    for (const auto piece : text::split(value, ";")) {
        const auto tag = text::trim(piece);
        if (!tag.empty()) {
            tags.emplace_back(tag);
        }
    }
    return tags;
}

ImportEntry convertEntry(const XmlElement& element, const OptText& groupPath) {
    std::string title, username, password, url, notes;
    OptText secret;
    auto fields = CustomFields::object();
    int n = 0;
    for (const auto* string : element.childrenNamed(u"String")) {
        const auto* keyElement = string->child(u"Key");
        const auto* valueElement = string->child(u"Value");
        const auto key = keyElement != nullptr ? keyElement->textUtf8() : std::string();
        auto value = valueElement != nullptr ? valueElement->textUtf8() : std::string();
        const bool isProtected =
            valueElement != nullptr && valueElement->attribute(u"ProtectInMemory") == QStringLiteral("True");
        const auto upper = text::toUpper(key);
        if (upper == "TITLE") {
            title = std::move(value);
        } else if (upper == "USERNAME") {
            username = std::move(value);
        } else if (upper == "PASSWORD") {
            password = std::move(value);
        } else if (upper == "URL") {
            url = std::move(value);
        } else if (upper == "NOTES") {
            notes = std::move(value);
        } else if (isOtpKey(upper)) {
            if (!value.empty() && !secret) {
                bool parsed = false;
                auto fromUri = value.starts_with("otpauth://") ? otpauthSecret(value, &parsed) : std::nullopt;
                secret = parsed ? std::move(fromUri) : OptText{std::move(value)};
            }
        } else if (!value.empty()) {
            const auto prefix = "cf_" + std::to_string(n);
            fields[prefix + "_title"] = key;
            fields[prefix + "_value"] = std::move(value);
            fields[prefix + "_hidden"] = isProtected ? "true" : "false";
            ++n;
        }
    }
    if (n > 0) {
        fields["cf_count"] = std::to_string(n);
    }
    std::vector<std::string> tags;
    if (const auto* tagsElement = element.child(u"Tags")) {
        tags = splitTags(tagsElement->textUtf8());
    }
    auto name = title.empty() ? std::string("Unnamed") : std::move(title);
    OptText group = groupPath && !groupPath->empty() ? groupPath : std::nullopt;
    std::optional<CustomFields> customFields;
    if (n > 0) {
        customFields = std::move(fields);
    }

    if (url.empty() && !password.empty() && isCreditCardNumber(password)) {
        ImportCreditCard card;
        card.cardHolder = nonEmpty(std::move(username));
        card.cardNumber = stripCardNumber(password);
        return ImportEntry::creditCardEntry(std::move(card), std::move(name), std::move(group), false,
                                            nonEmpty(std::move(notes)))
            .copyWith({.customFields = std::move(customFields), .tags = std::move(tags)});
    }
    ImportCredentials credentials;
    credentials.username = nonEmpty(std::move(username));
    credentials.password = nonEmpty(std::move(password));
    credentials.totp = std::move(secret);
    if (!url.empty()) {
        return ImportEntry::webBrowser(std::move(name), std::move(url), std::move(credentials), std::move(group), false,
                                       nonEmpty(std::move(notes)), std::move(tags))
            .copyWith({.customFields = std::move(customFields)});
    }
    return ImportEntry::credential(std::move(name), std::move(credentials), nonEmpty(std::move(notes)),
                                   std::move(group))
        .copyWith({.customFields = std::move(customFields), .tags = std::move(tags)});
}

void processGroup(const XmlElement& group, const std::string& parentPath, ImportResult& result, bool isRoot) {
    const auto* nameElement = group.child(u"Name");
    const auto name = nameElement != nullptr ? nameElement->textUtf8() : std::string();
    const auto path = parentPath.empty() ? name : parentPath + "\\" + name;
    if (!isRoot && !name.empty() && name != "Root") {
        result.addEntry(ImportEntry::folder(name, path));
    }
    for (const auto* entry : group.childrenNamed(u"Entry")) {
        try {
            result.addEntry(convertEntry(*entry, isRoot ? OptText{} : OptText{path}));
        } catch (const std::exception& failure) {
            result.addError(
                ImportError::general("Failed to convert entry: " + failureText(failure), "ENTRY_CONVERSION_ERROR"));
        }
    }
    for (const auto* subgroup : group.childrenNamed(u"Group")) {
        processGroup(*subgroup, path, result, false);
    }
}

struct KeePassCsvRow {
    struct Columns {
        std::optional<std::size_t> group, name, username, password, url, notes, otp, email;
    };
    Columns findColumns(const std::vector<std::string>& header) const {
        Columns c;
        c.group = CsvUtils::findNormalised(header, {"group", "folder", "path"});
        c.name = CsvUtils::findNormalised(header, {"title", "name", "account"});
        c.username = CsvUtils::findNormalised(header, {"username", "user name", "login name", "login", "user"});
        c.password = CsvUtils::findNormalised(header, {"password", "pass"});
        c.url = CsvUtils::findNormalised(header, {"url", "web site", "website"});
        c.notes = CsvUtils::findNormalised(header, {"notes", "note", "comments"});
        c.otp = CsvUtils::findNormalised(header, {"totp", "otp", "otpauth", "time-based one-time password"});
        c.email = CsvUtils::findNormalised(header, {"email", "e-mail"});
        return c;
    }
    static OptText extractTotpSecret(OptText value) {
        if (!value) {
            return std::nullopt;
        }
        if (value->starts_with("otpauth://")) {
            bool parsed = false;
            auto secret = otpauthSecret(*value, &parsed);
            if (parsed) {
                return secret;
            }
        }
        return value;
    }
    void operator()(const CsvRow& row, const Columns& c, ImportResult& result) const {
        const auto get = [&row](std::optional<std::size_t> index) { return CsvUtils::getField(row, index); };
        auto name = get(c.name).value_or("Unnamed");
        auto group = get(c.group);
        auto username = get(c.username);
        auto password = get(c.password);
        auto notes = get(c.notes);
        const auto email = get(c.email);
        auto address = get(c.url).value_or("");
        auto secret = extractTotpSecret(get(c.otp));
        OptText description;
        if (email) {
            description = "Email: " + *email;
        }
        if (address.empty() && password && isCreditCardNumber(*password)) {
            ImportCreditCard card;
            card.cardHolder = std::move(username);
            card.cardNumber = stripCardNumber(*password);
            result.addEntry(ImportEntry::creditCardEntry(std::move(card), std::move(name), std::move(group), false,
                                                         std::move(notes)));
            return;
        }
        ImportCredentials credentials;
        credentials.username = std::move(username);
        credentials.password = std::move(password);
        credentials.totp = std::move(secret);
        if (!address.empty()) {
            result.addEntry(ImportEntry::webBrowser(std::move(name), std::move(address), std::move(credentials),
                                                    std::move(group), false, std::move(notes))
                                .copyWith({.description = std::move(description)}));
            return;
        }
        result.addEntry(ImportEntry::credential(std::move(name), std::move(credentials), std::move(description),
                                                std::move(group), false, std::move(notes)));
    }
};

}  // namespace

ImportResult KeePassParser::parse(std::string_view input) const {
    ImportResult result{std::string(formatName())};
    if (text::trim(input).empty()) {
        return result;
    }
    try {
        const auto cleaned = removeXmlNode(removeXmlNode(input, "Meta"), "History");
        std::string error;
        const auto document = XmlDocument::parse(cleaned, &error);
        if (!document) {
            throw ParseFailure(error);
        }
        const XmlElement* root = document->name == u"Root" ? &*document : document->descendant(u"Root");
        if (root == nullptr) {
            return result;
        }
        for (const auto* group : root->childrenNamed(u"Group")) {
            processGroup(*group, std::string(), result, true);
        }
    } catch (const std::exception& failure) {
        result.addError(ImportError::general("Failed to parse XML: " + failureText(failure), "XML_PARSE_ERROR"));
    }
    return result;
}

ImportResult KeePassCsvParser::parse(std::string_view input) const {
    return parseCsvRows(formatName(), input, KeePassCsvRow{});
}

}  // namespace korvane::import
