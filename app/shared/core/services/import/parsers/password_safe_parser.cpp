#include "shared/core/services/import/parsers/password_safe_parser.h"

#include "shared/core/services/import/models/import_text.h"
#include "shared/core/services/import/parsers/import_detection.h"
#include "shared/core/services/import/parsers/parser_support.h"
#include "shared/core/services/import/parsers/xml_tree.h"

#include <algorithm>
#include <set>

namespace korvane::import {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kNoteBreak = "\xC2\xBB";  // U+00BB

struct Record {
    std::string created, email, expiry, notes, password, modified, title, url, username;
    OptText group;
    CustomFields customFields = CustomFields::object();
};

ImportEntry buildEntry(Record record) {
    std::vector<std::string> lines;
    const auto line = [&lines](const char* label, const std::string& value) {
        if (!value.empty()) {
            lines.push_back(label + value);
        }
    };
    line("Email: ", record.email);
    line("Created: ", record.created);
    line("Password modified: ", record.modified);
    line("Password expires: ", record.expiry);
    OptText description;
    if (!lines.empty()) {
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            joined += (i > 0 ? "\n" : "") + lines[i];
        }
        description = std::move(joined);
    }
    ImportCredentials credentials;
    if (!record.username.empty()) {
        credentials.username = std::move(record.username);
    }
    if (!record.password.empty()) {
        credentials.password = std::move(record.password);
    }
    auto name = record.title.empty() ? std::string("Unnamed") : std::move(record.title);
    OptText notes = record.notes.empty() ? OptText{} : OptText{std::move(record.notes)};
    std::optional<CustomFields> fields;
    if (!record.customFields.empty()) {
        fields = std::move(record.customFields);
    }
    if (!record.url.empty()) {
        return ImportEntry::webBrowser(std::move(name), std::move(record.url), std::move(credentials),
                                       std::move(record.group), false, std::move(notes))
            .copyWith({.customFields = std::move(fields), .description = std::move(description)});
    }
    return ImportEntry::credential(std::move(name), std::move(credentials), std::move(description),
                                   std::move(record.group), false, std::move(notes))
        .copyWith({.customFields = std::move(fields)});
}

// Paths compared by number of levels, then by code unit order.
struct PathOrder {
    static std::size_t levels(const std::string& path) {
        return static_cast<std::size_t>(std::count(path.begin(), path.end(), '\\')) + 1;
    }
    bool operator()(const std::string& a, const std::string& b) const {
        const auto la = levels(a);
        const auto lb = levels(b);
        if (la != lb) {
            return la < lb;
        }
        // UTF-16 code unit order differs from byte order only above U+FFFF.
        return QString::fromStdString(a) < QString::fromStdString(b);
    }
};

using PathSet = std::set<std::string, PathOrder>;

void collectGroupPaths(const OptText& path, PathSet& paths) {
    if (!path || path->empty()) {
        return;
    }
    std::size_t pos = 0;
    for (;;) {
        const auto next = path->find('\\', pos);
        if (next == std::string::npos) {
            paths.insert(*path);
            return;
        }
        paths.insert(path->substr(0, next));
        pos = next + 1;
    }
}

void emitGroupEntries(const PathSet& paths, ImportResult& result) {
    for (const auto& path : paths) {
        const auto last = path.rfind('\\');
        result.addEntry(ImportEntry::folder(last == std::string::npos ? path : path.substr(last + 1), path));
    }
}

void parseText(std::string_view input, ImportResult& result) {
    std::vector<std::string_view> lines;
    for (const auto line : text::split(input, "\n")) {
        if (!text::trimRight(line).empty()) {
            lines.push_back(line);
        }
    }
    if (lines.size() < 2) {
        return;
    }
    std::vector<std::string> header;
    for (const auto& cell : PasswordSafeParser::splitTabLine(lines.front())) {
        header.emplace_back(text::trim(text::toLower(cell)));
    }
    const auto column = [&header](std::string_view name) -> std::optional<std::size_t> {
        const auto found = std::find(header.begin(), header.end(), name);
        return found == header.end() ? std::nullopt
                                     : std::optional<std::size_t>(static_cast<std::size_t>(found - header.begin()));
    };
    const auto groupTitle = column("group/title");
    const auto username = column("username");
    const auto password = column("password");
    const auto url = column("url");
    const auto email = column("e-mail");
    const auto notes = column("notes");
    const auto created = column("created time");
    const auto modified = column("password modified time");
    const auto expiry = column("password expiry date");

    PathSet paths;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        try {
            const auto cells = PasswordSafeParser::splitTabLine(lines[i]);
            const auto cell = [&cells](std::optional<std::size_t> index) {
                return index && *index < cells.size() ? std::string(text::trim(cells[*index])) : std::string();
            };
            Record record;
            const auto dotted = cell(groupTitle);
            if (const auto dot = dotted.rfind('.'); dot == std::string::npos) {
                record.title = dotted;
            } else {
                record.group = PasswordSafeParser::toGroupPath(std::string_view(dotted).substr(0, dot));
                record.title = dotted.substr(dot + 1);
            }
            record.username = cell(username);
            record.password = cell(password);
            record.url = cell(url);
            record.email = cell(email);
            record.notes = text::replaceAll(cell(notes), kNoteBreak, "\n");
            record.created = cell(created);
            record.modified = cell(modified);
            record.expiry = cell(expiry);
            auto group = record.group;
            auto entry = buildEntry(std::move(record));
            collectGroupPaths(group, paths);
            result.addEntry(std::move(entry));
        } catch (const std::exception& failure) {
            result.addError(ImportError::at(static_cast<std::int64_t>(i - 1),
                                            "Failed to parse row: " + failureText(failure), "ROW_PARSE_ERROR"));
        }
    }
    emitGroupEntries(paths, result);
}

std::string childText(const XmlElement& element, QStringView name) {
    const auto* child = element.child(name);
    return child != nullptr ? child->textUtf8() : std::string();
}

std::string readXmlTime(const XmlElement& element, QStringView exact, QStringView split) {
    if (auto value = childText(element, exact); !value.empty()) {
        return value;
    }
    const auto* parts = element.child(split);
    if (parts == nullptr) {
        return {};
    }
    const auto date = childText(*parts, u"date");
    const auto time = childText(*parts, u"time");
    if (date.empty() || time.empty()) {
        return date + time;
    }
    return date + " " + time;
}

CustomFields extractCustomFields(const XmlElement& element) {
    auto fields = CustomFields::object();
    const auto* list = element.child(u"custom_fields");
    if (list == nullptr) {
        return fields;
    }
    int n = 0;
    for (const auto* field : list->childrenNamed(u"custom_field")) {
        const auto name = std::string(text::trim(childText(*field, u"name")));
        auto value = childText(*field, u"value");
        if (name.empty() || value.empty()) {
            continue;
        }
        const auto prefix = "cf_" + std::to_string(n);
        fields[prefix + "_title"] = name;
        fields[prefix + "_value"] = std::move(value);
        fields[prefix + "_hidden"] = text::trim(childText(*field, u"sensitive")) == "1" ? "true" : "false";
        ++n;
    }
    if (n > 0) {
        fields["cf_count"] = std::to_string(n);
    }
    return fields;
}

void parseXml(std::string_view input, ImportResult& result) {
    try {
        std::string error;
        const auto root = XmlDocument::parse(input, &error);
        if (!root) {
            throw ParseFailure(error);
        }
        if (root->name != u"passwordsafe") {
            result.addError(ImportError::general("Missing <passwordsafe> root element", "XML_PARSE_ERROR"));
            return;
        }
        const auto delimiter = root->attribute(u"delimiter").value_or(QStringLiteral("\u00BB")).toStdString();
        PathSet paths;
        for (const auto* element : root->childrenNamed(u"entry")) {
            try {
                Record record;
                record.title = childText(*element, u"title");
                record.group = PasswordSafeParser::toGroupPath(childText(*element, u"group"));
                record.username = childText(*element, u"username");
                record.password = childText(*element, u"password");
                record.url = childText(*element, u"url");
                record.email = childText(*element, u"email");
                record.notes = text::replaceAll(childText(*element, u"notes"), delimiter, "\n");
                record.created = readXmlTime(*element, u"ctimex", u"ctime");
                record.modified = readXmlTime(*element, u"pmtimex", u"pmtime");
                record.expiry = readXmlTime(*element, u"xtimex", u"xtime");
                record.customFields = extractCustomFields(*element);
                auto group = record.group;
                auto entry = buildEntry(std::move(record));
                collectGroupPaths(group, paths);
                result.addEntry(std::move(entry));
            } catch (const std::exception& failure) {
                result.addError(
                    ImportError::general("Failed to convert entry: " + failureText(failure), "ENTRY_CONVERSION_ERROR"));
            }
        }
        emitGroupEntries(paths, result);
    } catch (const std::exception& failure) {
        result.addError(ImportError::general("Failed to parse XML: " + failureText(failure), "XML_PARSE_ERROR"));
    }
}

bool hasRootElementTag(std::string_view input) {
    // <passwordsafe[\s>], the acceptance test without its first-line branch.
    static constexpr std::string_view tag = "<passwordsafe";
    for (auto pos = input.find(tag); pos != std::string_view::npos; pos = input.find(tag, pos + 1)) {
        const auto rest = input.substr(pos + tag.size());
        if (!rest.empty() && (rest.front() == '>' || text::trimLeft(rest).size() < rest.size())) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::string> PasswordSafeParser::splitTabLine(std::string_view line) {
    std::vector<std::string> cells;
    std::string cell;
    bool inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                cell += c;
            }
        } else if (c == '"' && cell.empty()) {
            inQuotes = true;
        } else if (c == '\t') {
            cells.push_back(std::move(cell));
            cell.clear();
        } else if (c != '\r') {
            cell += c;
        }
    }
    cells.push_back(std::move(cell));
    return cells;
}

std::optional<std::string> PasswordSafeParser::toGroupPath(std::string_view dotted) {
    if (dotted.empty()) {
        return std::nullopt;
    }
    std::string path;
    for (const auto piece : text::split(dotted, ".")) {
        if (piece.empty()) {
            continue;
        }
        if (!path.empty()) {
            path += '\\';
        }
        path.append(piece);
    }
    return path;
}

bool PasswordSafeParser::accepts(const ImportContent& content) const {
    return detection::passwordSafe(content);
}

ImportResult PasswordSafeParser::parse(std::string_view input) const {
    ImportResult result{std::string(formatName())};
    if (input.starts_with(kBom)) {
        input.remove_prefix(kBom.size());
    }
    if (text::trim(input).empty()) {
        return result;
    }
    if (hasRootElementTag(input)) {
        parseXml(input, result);
    } else {
        parseText(input, result);
    }
    return result;
}

}  // namespace korvane::import
