#include "shared/core/services/import/parsers/xml_tree.h"

#include <QXmlStreamReader>

namespace korvane::import {

std::optional<QString> XmlElement::attribute(QStringView attributeName) const {
    for (const auto& [key, value] : attributes) {
        if (key == attributeName) {
            return value;
        }
    }
    return std::nullopt;
}

const XmlElement* XmlElement::child(QStringView childName) const {
    for (const auto& element : children) {
        if (element.name == childName) {
            return &element;
        }
    }
    return nullptr;
}

std::vector<const XmlElement*> XmlElement::childrenNamed(QStringView childName) const {
    std::vector<const XmlElement*> found;
    for (const auto& element : children) {
        if (element.name == childName) {
            found.push_back(&element);
        }
    }
    return found;
}

const XmlElement* XmlElement::descendant(QStringView elementName) const {
    for (const auto& element : children) {
        if (element.name == elementName) {
            return &element;
        }
        if (const auto* found = element.descendant(elementName)) {
            return found;
        }
    }
    return nullptr;
}

void XmlElement::appendText(QString& out) const {
    std::size_t next = 0;
    for (const auto& [before, piece] : texts) {
        for (; next < before && next < children.size(); ++next) {
            children[next].appendText(out);
        }
        out += piece;
    }
    for (; next < children.size(); ++next) {
        children[next].appendText(out);
    }
}

QString XmlElement::textContent() const {
    QString out;
    appendText(out);
    return out;
}

namespace {

std::string describe(const QXmlStreamReader& reader, std::string_view what) {
    return std::string(what) + " at line " + std::to_string(reader.lineNumber()) + ", column " +
           std::to_string(reader.columnNumber());
}

std::string errorKind(QXmlStreamReader::Error error) {
    switch (error) {
        case QXmlStreamReader::PrematureEndOfDocumentError:
            return "unexpected end of document";
        case QXmlStreamReader::UnexpectedElementError:
            return "unexpected element";
        case QXmlStreamReader::NotWellFormedError:
            return "document not well-formed";
        default:
            return "unreadable document";
    }
}

}  // namespace

std::optional<XmlElement> XmlDocument::parse(std::string_view text, std::string* error) {
    QXmlStreamReader reader(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
    std::vector<XmlElement> stack;
    std::optional<XmlElement> root;
    const auto fail = [&](const std::string& message) -> std::optional<XmlElement> {
        if (error) {
            *error = message;
        }
        return std::nullopt;
    };
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        switch (token) {
            case QXmlStreamReader::DTD:
                return fail(describe(reader, "document type declarations are not accepted"));
            case QXmlStreamReader::EntityReference:
                return fail(describe(reader, "undeclared entity"));
            case QXmlStreamReader::StartElement: {
                if (static_cast<int>(stack.size()) >= maxDepth) {
                    return fail(
                        describe(reader, "elements nested deeper than " + std::to_string(maxDepth) + " levels"));
                }
                XmlElement element;
                element.name = reader.name().toString();
                for (const auto& attribute : reader.attributes()) {
                    element.attributes.emplace_back(attribute.qualifiedName().toString(), attribute.value().toString());
                }
                stack.push_back(std::move(element));
                break;
            }
            case QXmlStreamReader::EndElement: {
                XmlElement done = std::move(stack.back());
                stack.pop_back();
                if (stack.empty()) {
                    root = std::move(done);
                } else {
                    stack.back().children.push_back(std::move(done));
                }
                break;
            }
            case QXmlStreamReader::Characters:
                if (!stack.empty()) {
                    auto& parent = stack.back();
                    const auto before = parent.children.size();
                    if (!parent.texts.empty() && parent.texts.back().first == before) {
                        parent.texts.back().second += reader.text();
                    } else {
                        parent.texts.emplace_back(before, reader.text().toString());
                    }
                }
                break;
            default:
                break;
        }
    }
    if (reader.hasError()) {
        return fail(describe(reader, errorKind(reader.error())));
    }
    if (!root) {
        return fail("no root element");
    }
    return root;
}

}  // namespace korvane::import
