#include "shared/helpers/updates/appcast.h"

#include <QString>
#include <QXmlStreamReader>

#include <algorithm>

namespace korvane {

namespace {

const QString kSparkleNamespace = QStringLiteral("http://www.andymatuschak.org/xml-namespaces/sparkle");
constexpr std::string_view kThisOs = "linux";
// A feed lists a few releases; nesting this deep is no feed.
constexpr int kMaxDepth = 32;

std::string text(QStringView value) {
    return value.trimmed().toString().toStdString();
}

struct ItemReading {
    std::string title;
    std::string version;
    std::string shortVersion;
    std::string enclosureVersion;
    std::string enclosureShortVersion;
    bool otherOs = false;
    bool otherChannel = false;
};

void readEnclosure(const QXmlStreamAttributes& attributes, ItemReading& item) {
    const auto os = attributes.value(kSparkleNamespace, QStringLiteral("os"));
    if (!os.isEmpty() && text(os) != kThisOs) {
        item.otherOs = true;
    }
    item.enclosureVersion = text(attributes.value(kSparkleNamespace, QStringLiteral("version")));
    item.enclosureShortVersion = text(attributes.value(kSparkleNamespace, QStringLiteral("shortVersionString")));
}

// Reads the children of an <item>; the reader stands on its start element.
void readItem(QXmlStreamReader& reader, ItemReading& item) {
    while (reader.readNextStartElement()) {
        const bool sparkle = reader.namespaceUri() == kSparkleNamespace;
        const auto name = reader.name();
        if (sparkle && name == QStringLiteral("version")) {
            item.version = text(reader.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (sparkle && name == QStringLiteral("shortVersionString")) {
            item.shortVersion = text(reader.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (sparkle && name == QStringLiteral("channel")) {
            item.otherChannel = true;
            reader.skipCurrentElement();
        } else if (sparkle && name == QStringLiteral("os")) {
            if (text(reader.readElementText(QXmlStreamReader::SkipChildElements)) != kThisOs) {
                item.otherOs = true;
            }
        } else if (!sparkle && reader.namespaceUri().isEmpty() && name == QStringLiteral("title")) {
            item.title = text(reader.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (!sparkle && reader.namespaceUri().isEmpty() && name == QStringLiteral("enclosure")) {
            readEnclosure(reader.attributes(), item);
            reader.skipCurrentElement();
        } else {
            reader.skipCurrentElement();
        }
    }
}

}  // namespace

std::optional<std::vector<AppcastItem>> parseAppcast(std::string_view xml) {
    QXmlStreamReader reader(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
    if (!reader.readNextStartElement() || reader.name() != QStringLiteral("rss")) {
        return std::nullopt;
    }
    std::vector<AppcastItem> items;
    // Walk the whole document so that a feed broken further on is refused too.
    int depth = 1;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        if (++depth > kMaxDepth) {
            return std::nullopt;
        }
        if (reader.name() != QStringLiteral("item") || !reader.namespaceUri().isEmpty()) {
            continue;
        }
        ItemReading item;
        readItem(reader, item);
        --depth;  // readItem consumed the item's end element
        std::string version = item.version.empty() ? item.enclosureVersion : item.version;
        if (item.otherOs || item.otherChannel || version.empty()) {
            continue;
        }
        std::string display = !item.shortVersion.empty() ? item.shortVersion : item.enclosureShortVersion;
        if (display.empty()) {
            display = version;
        }
        items.push_back({std::move(version), std::move(display), std::move(item.title)});
    }
    if (reader.hasError()) {
        return std::nullopt;
    }
    return items;
}

std::optional<AppcastItem> newestAppcastItem(const std::vector<AppcastItem>& items) {
    if (items.empty()) {
        return std::nullopt;
    }
    const auto newest = std::max_element(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return compareAppVersions(a.version, b.version) < 0;
    });
    return *newest;
}

}  // namespace korvane
