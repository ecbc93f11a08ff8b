#pragma once

// The errors and conversions that every record reader shares, so that the
// text reader and the reader of decoded values fail with the same words.
// Messages name the record and the key only: the value may be a secret.

#include "shared/core/models/schema/record_info.h"
#include "shared/core/models/schema/schema_errors.h"

#include "runtime/bounded_json.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace korvane::schema::detail {

inline std::string_view kindName(MemberKind kind) {
    switch (kind) {
        case MemberKind::Text:
            return "a JSON string";
        case MemberKind::Boolean:
            return "a JSON boolean";
        case MemberKind::Integer:
        case MemberKind::Real:
            return "a JSON number";
        case MemberKind::DateTime:
            return "an ISO-8601 date-time string";
        case MemberKind::Enum:
            return "an enumeration code";
        case MemberKind::Record:
        case MemberKind::RawRecord:
            return "a JSON object";
        case MemberKind::TextList:
        case MemberKind::RecordList:
        case MemberKind::RawRecordList:
        case MemberKind::EnumList:
        case MemberKind::UntypedList:
            return "a JSON array";
        case MemberKind::Untyped:
            return "any JSON value";
    }
    return "a JSON value";
}

[[noreturn]] inline void throwWrongKind(const RecordInfo& record, const MemberInfo& member) {
    throw SchemaTypeError(std::string(record.name) + "." + std::string(member.key) + " must be null or " +
                          std::string(kindName(member.kind)));
}

[[noreturn]] inline void throwWrongElement(const MemberInfo& member, std::string_view expected) {
    throw SchemaTypeError("Every element of " + std::string(member.key) + " must be " + std::string(expected));
}

[[noreturn]] inline void throwRootNotObject() {
    throw SchemaTypeError("A record must be read from a JSON object");
}

[[noreturn]] inline void throwTooDeep() {
    throw SchemaFormatError("JSON nested deeper than " + std::to_string(json::maxDepth) + " levels");
}

// An integer member from any JSON number: truncated toward zero; beyond the
// 64-bit range it takes the nearest end, so the member keeps its sign and a
// value that plainly stands for "as large as possible".
template <typename BasicJson>
std::int64_t integerFromNumber(const BasicJson& number) {
    if (const auto integer = json::toInt64(number)) {
        return *integer;
    }
    // Out of range: an unsigned integer above INT64_MAX or a real beyond
    // either end (JSON has no NaN or infinity).
    const bool negative = number.is_number_float() && number.template get<double>() < 0;
    return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

}  // namespace korvane::schema::detail
