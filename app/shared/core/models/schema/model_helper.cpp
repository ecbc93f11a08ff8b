#include "shared/core/models/schema/model_helper.h"

#include "runtime/ascii.h"
#include "shared/core/models/schema/record_writer.h"

#include "runtime/bounded_json.h"

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

namespace korvane::schema {

namespace {

bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The simple (one-to-one) lower-case mapping of one code point. Qt's table
// leaves a code point unchanged when its full mapping takes more than one
// code point; of those, only U+0130 (capital I with dot above, fully "i" with
// a combining dot) has a simple mapping of its own, "i".
char32_t simpleLowerPoint(char32_t point) {
    constexpr char32_t capitalIWithDotAbove = 0x0130;
    return point == capitalIWithDotAbove ? U'i' : QChar::toLower(point);
}

// Simple (one-to-one) lower-case mapping, code point by code point.
QString simpleLower(std::string_view text) {
    const QString source = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QString out;
    out.reserve(source.size());
    for (const char32_t point : source.toUcs4()) {
        const char32_t lower = simpleLowerPoint(point);
        if (QChar::requiresSurrogates(lower)) {
            out.append(QChar(QChar::highSurrogate(lower)));
            out.append(QChar(QChar::lowSurrogate(lower)));
        } else {
            out.append(QChar(static_cast<char16_t>(lower)));
        }
    }
    return out;
}

QString withoutDiacritics(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing) {
            out.append(c);
        }
    }
    return out;
}

std::string realText(double value) {
    std::string out;
    writeJsonDouble(out, value);  // shortest form, whole numbers with ".0"
    return out;
}

std::string dateText(const Timestamp& value) {
    std::string text = value.toIsoString();
    const std::size_t t = text.find('T');
    if (t != std::string::npos) {
        text[t] = ' ';
    }
    return text;
}

void appendJsonText(std::string& out, const OrderedJson& value) {
    switch (value.type()) {
        case OrderedJson::value_t::string:
            out += value.get_ref<const std::string&>();
            return;
        case OrderedJson::value_t::number_float:
            out += realText(value.get<double>());
            return;
        case OrderedJson::value_t::array: {
            out.push_back('[');
            bool first = true;
            for (const OrderedJson& element : value) {
                if (!first) {
                    out += ", ";
                }
                first = false;
                appendJsonText(out, element);
            }
            out.push_back(']');
            return;
        }
        case OrderedJson::value_t::object: {
            out.push_back('{');
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) {
                    out += ", ";
                }
                first = false;
                out += it.key();
                out += ": ";
                appendJsonText(out, it.value());
            }
            out.push_back('}');
            return;
        }
        default:  // null, booleans and integers read the same as in JSON
            out += json::dump(value);
            return;
    }
}

}  // namespace

bool ModelHelper::searchInProperty(std::optional<std::string_view> memberText, std::string_view query) {
    if (!memberText) {
        return false;
    }
    if (isAscii(*memberText) && isAscii(query)) {
        // No diacritics on an ASCII member: one comparison decides.
        return ascii::toLower(*memberText).find(ascii::toLower(query)) != std::string::npos;
    }
    const QString member = simpleLower(*memberText);
    const QString wanted = simpleLower(query);
    if (member.contains(wanted)) {
        return true;
    }
    return withoutDiacritics(member).contains(wanted);
}

bool ModelHelper::searchInProperty(const OrderedJson* value, std::string_view query) {
    if (!value || value->is_null()) {
        return false;
    }
    return searchInProperty(std::optional<std::string_view>(textForm(*value)), query);
}

std::string ModelHelper::textForm(const OrderedJson& value) {
    std::string out;
    appendJsonText(out, value);
    return out;
}

std::optional<std::string> ModelHelper::textForm(const Record& record, std::size_t index) {
    const std::vector<Slot>& slots = record.setMembers();
    const auto it = slotPosition(slots, index);
    if (it == slots.end() || it->index != index) {
        return std::nullopt;
    }
    const MemberInfo& member = record.schemaInfo().members[index];
    const SlotValue& value = it->value;
    switch (member.kind) {
        case MemberKind::Text:
            return std::get<std::string>(value);
        case MemberKind::Integer:
            return std::to_string(std::get<std::int64_t>(value));
        case MemberKind::Real:
            return realText(std::get<double>(value));
        case MemberKind::DateTime:
            return dateText(std::get<Timestamp>(value));
        case MemberKind::Boolean:
            return std::string(std::get<bool>(value) ? "true" : "false");
        case MemberKind::TextList: {
            std::string out = "[";
            bool first = true;
            for (const std::optional<std::string>& element : std::get<TextList>(value)) {
                if (!first) {
                    out += ", ";
                }
                first = false;
                out += element ? *element : std::string("null");
            }
            out.push_back(']');
            return out;
        }
        case MemberKind::RawRecord:
        case MemberKind::RawRecordList:
        case MemberKind::Untyped:
        case MemberKind::UntypedList:
            return textForm(std::get<JsonBox>(value).get());
        default: {
            // Enumerations and records are not searched by text; their JSON
            // form is a fair text for anyone who asks anyway.
            std::string out;
            writeMemberValue(out, member, value);
            return out;
        }
    }
}

bool Record::searchInProperties(std::string_view query) const {
    const RecordInfo& info = schemaInfo();
    for (const Slot& slot : slots) {
        if ((info.members[slot.index].flags & searchableMember) == 0) {
            continue;
        }
        const std::optional<std::string> text = ModelHelper::textForm(*this, slot.index);
        if (ModelHelper::searchInProperty(text, query)) {
            return true;
        }
    }
    return false;
}

}  // namespace korvane::schema
