#pragma once

// A small element tree read with QXmlStreamReader for the XML import formats.
// Hostile input is bounded: a document type declaration is refused (so no
// entity can be declared; only the predefined entities and character
// references are expanded) and nesting deeper than a limit fails the read.
// Error texts name the position and the kind of fault, never document text.

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::import {

class XmlElement {
public:
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    std::vector<XmlElement> children;

    // The value of an attribute, or nothing.
    std::optional<QString> attribute(QStringView attributeName) const;
    // The first direct child with that name, or nullptr.
    const XmlElement* child(QStringView childName) const;
    // The direct children with that name, in document order.
    std::vector<const XmlElement*> childrenNamed(QStringView childName) const;
    // The first element with that name below this one (document order), or nullptr.
    const XmlElement* descendant(QStringView elementName) const;
    // All text below this element, joined in document order.
    QString textContent() const;
    std::string textUtf8() const { return textContent().toStdString(); }

private:
    friend class XmlDocument;
    // Text pieces with the number of child elements that came before each.
    std::vector<std::pair<std::size_t, QString>> texts;
    void appendText(QString& out) const;
};

class XmlDocument {
public:
    static constexpr int maxDepth = 256;

    // The document's root element, or nothing with `error` set.
    static std::optional<XmlElement> parse(std::string_view text, std::string* error);
};

}  // namespace korvane::import
