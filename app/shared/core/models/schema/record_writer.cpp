// Writing records: compact JSON text straight from the member tables, every
// member in declaration order, null when unset. The text is what
// nlohmann::json would dump for the same value, so a record written here and
// a JSON tree dumped elsewhere compare byte for byte.

#include "shared/core/models/schema/record_writer.h"

#include "shared/core/models/schema/enum_runtime.h"

#include "runtime/bounded_json.h"
#include "runtime/json_text.h"
#include "runtime/utf8.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>

namespace korvane::schema {

namespace {

constexpr std::string_view nullText = "null";

bool needsEscape(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
}

void writeEscapedRun(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const utf8::CodePoint point = utf8::decodeAt(text, i);
            if (point.valid) {
                out.append(text.substr(i, point.length));
            } else {
                out.append("\xEF\xBF\xBD");  // U+FFFD, as nlohmann's replace handler writes
            }
            i += point.length;
            continue;
        }
        json_text::appendEscaped(out, c);
        ++i;
    }
}

void writeInteger(std::string& out, std::int64_t value) {
    std::array<char, 24> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

void writeJson(std::string& out, const OrderedJson& value) {
    out += json::dump(value);
}

void writeRecordList(std::string& out, const RecordList& list) {
    out.push_back('[');
    bool first = true;
    for (const RecordPtr& element : list) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        if (element) {
            writeRecordText(out, *element.get());
        } else {
            out.append(nullText);
        }
    }
    out.push_back(']');
}

void writeTextList(std::string& out, const TextList& list) {
    out.push_back('[');
    bool first = true;
    for (const std::optional<std::string>& element : list) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        if (element) {
            writeJsonString(out, *element);
        } else {
            out.append(nullText);
        }
    }
    out.push_back(']');
}

void writeEnumCode(std::string& out, const EnumTable& table, std::int32_t value) {
    if (table.jsonForm == EnumJsonForm::Name) {
        const auto row = detail::rowOf(table, value);
        if (row) {
            writeJsonString(out, table.rows[*row].name);
        } else {
            out.append(nullText);
        }
        return;
    }
    writeInteger(out, value);
}

}  // namespace

void writeJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (needsEscape(static_cast<unsigned char>(text[i]))) {
            out.append(text.substr(0, i));
            // Everything from the first byte that needs care goes the slow way.
            writeEscapedRun(out, text.substr(i));
            out.push_back('"');
            return;
        }
    }
    out.append(text);
    out.push_back('"');
}

void writeJsonDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out.append(nullText);  // as nlohmann::json dumps it
        return;
    }
    std::array<char, 64> buffer{};
    char* end = nlohmann::detail::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), end);
}

void writeMemberValue(std::string& out, const MemberInfo& member, const SlotValue& value) {
    switch (member.kind) {
        case MemberKind::Text:
            writeJsonString(out, std::get<std::string>(value));
            return;
        case MemberKind::Boolean:
            out.append(std::get<bool>(value) ? "true" : "false");
            return;
        case MemberKind::Integer:
            writeInteger(out, std::get<std::int64_t>(value));
            return;
        case MemberKind::Real:
            writeJsonDouble(out, std::get<double>(value));
            return;
        case MemberKind::DateTime:
            writeJsonString(out, std::get<Timestamp>(value).toIsoString());
            return;
        case MemberKind::Enum:
            writeEnumCode(out, *member.enumTable, std::get<EnumCode>(value).value);
            return;
        case MemberKind::Record:
            writeRecordText(out, *std::get<RecordPtr>(value).get());
            return;
        case MemberKind::TextList:
            writeTextList(out, std::get<TextList>(value));
            return;
        case MemberKind::RecordList:
            writeRecordList(out, std::get<RecordList>(value));
            return;
        case MemberKind::EnumList: {
            out.push_back('[');
            bool first = true;
            for (const std::optional<std::int32_t> code : std::get<EnumCodeList>(value)) {
                if (!first) {
                    out.push_back(',');
                }
                first = false;
                if (code) {
                    writeEnumCode(out, *member.enumTable, *code);
                } else {
                    out.append(nullText);
                }
            }
            out.push_back(']');
            return;
        }
        case MemberKind::RawRecord:
        case MemberKind::RawRecordList:
        case MemberKind::Untyped:
        case MemberKind::UntypedList:
            writeJson(out, std::get<JsonBox>(value).get());
            return;
    }
}

void writeRecordText(std::string& out, const Record& record) {
    const RecordInfo& info = record.schemaInfo();
    const std::vector<Slot>& slots = record.setMembers();
    auto slot = slots.begin();
    out.push_back('{');
    for (std::size_t i = 0; i < info.memberCount; ++i) {
        const MemberInfo& member = info.members[i];
        if (i > 0) {
            out.push_back(',');
        }
        out.append(member.keyJson);
        if (slot != slots.end() && slot->index == i) {
            writeMemberValue(out, member, slot->value);
            ++slot;
        } else {
            out.append(nullText);
        }
    }
    out.push_back('}');
}

}  // namespace korvane::schema
