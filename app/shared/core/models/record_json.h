#pragma once

// Reading and writing of the application's own small JSON records (options,
// autofill records, search records) and of the camelCase records of the REST
// APIs. Readers raise RecordTypeError for a member of the wrong JSON kind;
// absent and null members give no value.
//
// A REST record lists its members once, as a table of `field<&R::member>(key)`
// entries; readRecord and writeRecord walk that table:
//   - an absent or null member leaves the field as the record's constructor
//     made it (so a default member initializer is the reading default);
//   - the writer writes the members in table order, an empty optional as null
//     or, for a field marked WhenAbsent::omit, not at all;
//   - a member's C++ type says how it travels: texts, booleans, reals;
//     std::int64_t (any JSON number, its integer part kept); schema::Timestamp
//     (ISO-8601 text, fraction digits after the sixth dropped); enumerations
//     with an EnumCodes specialisation (their integer code); nlohmann::json
//     (any value, kept as received); records with fromJson/toJson; and
//     std::optional, std::vector and std::map<std::string, ...> of those. A
//     null list element or map value is allowed only where the element type
//     is an optional.
//   - an enumeration of the entry schema (schema/enums) travels as its code
//     too; a code that names no member fails with RecordValueError
//     "`500` is not one of the supported values: 0, 1, ...". An EnumCodes
//     specialisation with `supportedValuesMessage = true` fails the same way;
//     the others say "\"key\": 9 is not a Name code (supported: ...)".
//   - an entry-schema record (schema/records) nested in a REST record is read
//     with its own reader; its failures surface as RecordTypeError or
//     RecordValueError like the record's own.
//   - a list field marked BadElement::skipAndLog leaves out an element that
//     cannot be read and writes one "<where> - <detail>" log line for it,
//     instead of failing the whole record; readRecordList does the same for a
//     list that is the whole document.

#include "shared/core/models/schema/enum_runtime.h"
#include "shared/core/models/schema/timestamp.h"

#include <nlohmann/json.hpp>

#include <array>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace korvane::schema {
class Record;
}  // namespace korvane::schema

namespace korvane {

// A member of a record's JSON has the wrong kind, or a required one is missing.
class RecordTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A member of the right JSON kind whose value is not allowed: an enumeration
// code that names no member, a date-time text that is not ISO-8601.
class RecordValueError : public RecordTypeError {
public:
    using RecordTypeError::RecordTypeError;
};

namespace record_json {

// The value itself when it is an object; RecordTypeError otherwise.
const nlohmann::json& requireObject(const nlohmann::json& value, std::string_view record);

// The member's value, or nullptr when it is absent or null.
const nlohmann::json* member(const nlohmann::json& object, std::string_view key);

std::optional<bool> optionalBool(const nlohmann::json& object, std::string_view key);
// Any JSON number, truncated toward zero (2.9 gives 2, -2.9 gives -2).
std::optional<std::int64_t> optionalInteger(const nlohmann::json& object, std::string_view key);
// Any JSON number, as a real.
std::optional<double> optionalReal(const nlohmann::json& object, std::string_view key);
std::optional<std::string> optionalText(const nlohmann::json& object, std::string_view key);
std::optional<std::vector<std::string>> optionalTextList(const nlohmann::json& object, std::string_view key);
// An object member, raw; RecordTypeError for another kind.
std::optional<nlohmann::json> optionalObject(const nlohmann::json& object, std::string_view key);

// The JSON value of an optional: null when absent.
template <typename T>
nlohmann::json orNull(const std::optional<T>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// A flat record's members, listed once for reading and writing: each field
// names its JSON key and the record's optional text, integer, real or boolean.
template <typename R>
struct Field {
    std::string_view key;
    std::variant<std::optional<std::string> R::*, std::optional<std::int64_t> R::*, std::optional<double> R::*,
                 std::optional<bool> R::*>
        member;
};

inline void readInto(const nlohmann::json& object, std::string_view key, std::optional<std::string>& out) {
    out = optionalText(object, key);
}
inline void readInto(const nlohmann::json& object, std::string_view key, std::optional<std::int64_t>& out) {
    out = optionalInteger(object, key);
}
inline void readInto(const nlohmann::json& object, std::string_view key, std::optional<double>& out) {
    out = optionalReal(object, key);
}
inline void readInto(const nlohmann::json& object, std::string_view key, std::optional<bool>& out) {
    out = optionalBool(object, key);
}

// Reads every field from `object` (absent and null give no value).
template <typename R, std::size_t N>
void readFields(const nlohmann::json& object, R& record, const std::array<Field<R>, N>& fields) {
    for (const Field<R>& field : fields) {
        std::visit([&](auto member) { readInto(object, field.key, record.*member); }, field.member);
    }
}

// Writes every field in the table's order, null for no value.
template <typename R, std::size_t N>
void writeFields(nlohmann::ordered_json& json, const R& record, const std::array<Field<R>, N>& fields) {
    for (const Field<R>& field : fields) {
        std::visit([&](auto member) { json[std::string(field.key)] = orNull(record.*member); }, field.member);
    }
}

// ---------------------------------------------------------------------------
// Table-driven REST records.

// The integer codes of an enumeration travelling as a JSON number. Specialise
// with the enumeration's display name and its members; a member's code is its
// underlying value:
//   template <> struct EnumCodes<VaultContentType> {
//       static constexpr std::string_view name = "VaultContentType";
//       static constexpr std::array members{VaultContentType::Default, ...};
//   };
template <typename E>
struct EnumCodes;

template <typename E>
concept CodedEnum = std::is_enum_v<E> && requires {
    { EnumCodes<E>::name } -> std::convertible_to<std::string_view>;
    EnumCodes<E>::members;
};

// An EnumCodes specialisation that fails with the "is not one of the supported
// values" message.
template <typename E>
concept SupportedValuesEnum = CodedEnum<E> && requires {
    requires EnumCodes<E>::supportedValuesMessage;
};

// A record with its own writer; a JsonRecord has its own reader too.
template <typename T>
concept JsonWritableRecord = requires(const T& record) {
    { record.toJson() } -> std::same_as<nlohmann::ordered_json>;
};

template <typename T>
concept JsonRecord = JsonWritableRecord<T> && requires(const nlohmann::json& json) {
    { T::fromJson(json) } -> std::same_as<T>;
};

enum class WhenAbsent : std::uint8_t { writeNull, omit };
enum class BadElement : std::uint8_t { fail, skipAndLog };

// Where a value is being read: the member's key, the reader that logs
// ("Vault.fromJson") and what to do with a list element that cannot be read.
struct ReadContext {
    std::string_view key;
    std::string_view where;
    BadElement badElement = BadElement::fail;
};

namespace detail {

[[noreturn]] void throwWrongKind(std::string_view key, std::string_view expected, const nlohmann::json& value);
[[noreturn]] void throwUnknownCode(std::string_view key, std::int64_t code, std::string_view enumName,
                                   const std::vector<std::int64_t>& supported);
// "`code` is not one of the supported values: 0, 1, ..." as RecordValueError.
[[noreturn]] void throwUnsupportedValue(std::int64_t code, const std::vector<std::int64_t>& supported);
// The enumerator value of a schema enumeration's code; RecordTypeError for a
// value that is no number, RecordValueError with the schema's message for a
// number that names no member.
std::int32_t readSchemaEnumValue(const schema::EnumTable& table, const nlohmann::json& value, std::string_view key);
void readText(const nlohmann::json& value, std::string& out, std::string_view key);
void readBool(const nlohmann::json& value, bool& out, std::string_view key);
void readInteger(const nlohmann::json& value, std::int64_t& out, std::string_view key);
void readReal(const nlohmann::json& value, double& out, std::string_view key);
schema::Timestamp readTimestamp(const nlohmann::json& value, std::string_view key);
std::int64_t readCode(const nlohmann::json& value, std::string_view key);
// One "<where> - skipped ..." log line for a list element left out.
void logSkippedElement(std::string_view where, std::string_view key, std::size_t index, const char* detail);

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};
template <typename T>
struct IsTextMap : std::false_type {};
template <typename T>
struct IsTextMap<std::map<std::string, T>> : std::true_type {};

template <typename T>
struct MemberPointer;
template <typename C, typename T>
struct MemberPointer<T C::*> {
    using Class = C;
    using Type = T;
};

}  // namespace detail

// Reads one value that is present (it may be null only inside lists and maps,
// where an optional element type takes it as no value).
template <typename T>
void readValue(const nlohmann::json& value, T& out, const ReadContext& context) {
    if constexpr (detail::IsOptional<T>::value) {
        if (value.is_null()) {
            out.reset();
        } else if constexpr (std::is_same_v<typename T::value_type, schema::Timestamp>) {
            out = detail::readTimestamp(value, context.key);
        } else {
            readValue(value, out.emplace(), context);
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        detail::readText(value, out, context.key);
    } else if constexpr (std::is_same_v<T, bool>) {
        detail::readBool(value, out, context.key);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        detail::readInteger(value, out, context.key);
    } else if constexpr (std::is_same_v<T, double>) {
        detail::readReal(value, out, context.key);
    } else if constexpr (std::is_same_v<T, schema::Timestamp>) {
        out = detail::readTimestamp(value, context.key);
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        out = value;
    } else if constexpr (CodedEnum<T>) {
        const std::int64_t code = detail::readCode(value, context.key);
        for (const T member : EnumCodes<T>::members) {
            if (static_cast<std::int64_t>(member) == code) {
                out = member;
                return;
            }
        }
        std::vector<std::int64_t> supported;
        for (const T member : EnumCodes<T>::members) {
            supported.push_back(static_cast<std::int64_t>(member));
        }
        if constexpr (SupportedValuesEnum<T>) {
            detail::throwUnsupportedValue(code, supported);
        } else {
            detail::throwUnknownCode(context.key, code, EnumCodes<T>::name, supported);
        }
    } else if constexpr (schema::CodedSchemaEnum<T>) {
        out = static_cast<T>(detail::readSchemaEnumValue(schema::EnumInfo<T>::table, value, context.key));
    } else if constexpr (JsonRecord<T>) {
        if (!value.is_object()) {
            detail::throwWrongKind(context.key, "an object", value);
        }
        if constexpr (std::is_base_of_v<schema::Record, T>) {
            // An entry-schema record inside a REST record fails like the rest
            // of the record.
            try {
                out = T::fromJson(value);
            } catch (const schema::SchemaValueError& error) {
                throw RecordValueError(error.what());
            } catch (const schema::SchemaFormatError& error) {
                throw RecordValueError(error.what());
            } catch (const schema::SchemaTypeError& error) {
                throw RecordTypeError(error.what());
            }
        } else {
            out = T::fromJson(value);
        }
    } else if constexpr (JsonWritableRecord<T>) {
        // A record the application only sends (a request body) has no reader.
        detail::throwWrongKind(context.key, "no value (the record is written only)", value);
    } else if constexpr (detail::IsVector<T>::value) {
        if (!value.is_array()) {
            detail::throwWrongKind(context.key, "a list", value);
        }
        const ReadContext elementContext{context.key, context.where, BadElement::fail};
        out.clear();
        out.reserve(value.size());
        for (std::size_t index = 0; index < value.size(); ++index) {
            typename T::value_type element{};
            if (context.badElement == BadElement::skipAndLog) {
                try {
                    readValue(value[index], element, elementContext);
                } catch (const std::exception& error) {
                    detail::logSkippedElement(context.where, context.key, index, error.what());
                    continue;
                }
            } else {
                readValue(value[index], element, elementContext);
            }
            out.push_back(std::move(element));
        }
    } else if constexpr (detail::IsTextMap<T>::value) {
        if (!value.is_object()) {
            detail::throwWrongKind(context.key, "an object", value);
        }
        const ReadContext elementContext{context.key, context.where, BadElement::fail};
        out.clear();
        for (const auto& [key, item] : value.items()) {
            typename T::mapped_type element{};
            readValue(item, element, elementContext);
            out.insert_or_assign(key, std::move(element));
        }
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this member type");
    }
}

template <typename T>
nlohmann::ordered_json writeValue(const T& value) {
    if constexpr (detail::IsOptional<T>::value) {
        return value ? writeValue(*value) : nlohmann::ordered_json(nullptr);
    } else if constexpr (std::is_same_v<T, schema::Timestamp>) {
        return value.toIsoString();
    } else if constexpr (std::is_same_v<T, nlohmann::json>) {
        return nlohmann::ordered_json(value);
    } else if constexpr (CodedEnum<T> || schema::CodedSchemaEnum<T>) {
        return static_cast<std::int64_t>(value);
    } else if constexpr (JsonWritableRecord<T>) {
        return value.toJson();
    } else if constexpr (detail::IsVector<T>::value) {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const auto& element : value) {
            list.push_back(writeValue(element));
        }
        return list;
    } else if constexpr (detail::IsTextMap<T>::value) {
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const auto& [key, element] : value) {
            object[key] = writeValue(element);
        }
        return object;
    } else {
        return nlohmann::ordered_json(value);
    }
}

// One member of a REST record; made by field<&R::member>(key, ...). It has no
// default constructor, so a table declared with more entries than it lists
// (std::array<RecordField<R>, 5>{{a, b, c}}) does not compile, and a null
// reader or writer made at run time is refused.
template <typename R>
struct RecordField {
    using ReadFunction = void (*)(const nlohmann::json& value, R& record, const ReadContext& context);
    // Nothing when the member is an empty optional.
    using WriteFunction = std::optional<nlohmann::ordered_json> (*)(const R& record);

    constexpr RecordField(std::string_view fieldKey, WhenAbsent fieldWhenAbsent, BadElement fieldBadElement,
                          ReadFunction readFunction, WriteFunction writeFunction)
        : key(fieldKey),
          whenAbsent(fieldWhenAbsent),
          badElement(fieldBadElement),
          read(readFunction),
          write(writeFunction) {
        // Checked at run time only: sanitizer builds cannot compare a function's
        // address with null during constant evaluation, and field<>() never
        // passes null.
        if (!std::is_constant_evaluated() && (readFunction == nullptr || writeFunction == nullptr)) {
            throw std::logic_error("record field without a reader or writer");
        }
    }

    std::string_view key;
    WhenAbsent whenAbsent;
    BadElement badElement;
    ReadFunction read;
    WriteFunction write;
};

namespace detail {

template <auto Member>
void readMember(const nlohmann::json& value, typename MemberPointer<decltype(Member)>::Class& record,
                const ReadContext& context) {
    readValue(value, record.*Member, context);
}

template <auto Member>
std::optional<nlohmann::ordered_json> writeMember(const typename MemberPointer<decltype(Member)>::Class& record) {
    using Type = typename MemberPointer<decltype(Member)>::Type;
    if constexpr (IsOptional<Type>::value) {
        if (!(record.*Member)) {
            return std::nullopt;
        }
    }
    return writeValue(record.*Member);
}

}  // namespace detail

template <auto Member>
constexpr RecordField<typename detail::MemberPointer<decltype(Member)>::Class> field(
    std::string_view key, WhenAbsent whenAbsent = WhenAbsent::writeNull, BadElement badElement = BadElement::fail) {
    return {key, whenAbsent, badElement, &detail::readMember<Member>, &detail::writeMember<Member>};
}

template <auto Member>
constexpr RecordField<typename detail::MemberPointer<decltype(Member)>::Class> field(std::string_view key,
                                                                                     BadElement badElement) {
    return field<Member>(key, WhenAbsent::writeNull, badElement);
}

namespace detail {

template <typename R, auto Member>
void readMemberOf(const nlohmann::json& value, R& record, const ReadContext& context) {
    readValue(value, record.*Member, context);
}

template <typename R, auto Member>
std::optional<nlohmann::ordered_json> writeMemberOf(const R& record) {
    using Type = typename MemberPointer<decltype(Member)>::Type;
    if constexpr (IsOptional<Type>::value) {
        if (!(record.*Member)) {
            return std::nullopt;
        }
    }
    return writeValue(record.*Member);
}

}  // namespace detail

// A member of R that R inherits from a base: fieldOf<R, &R::member>(key) makes
// an entry of R's own table (field<> would make one of the base's).
template <typename R, auto Member>
constexpr RecordField<R> fieldOf(std::string_view key, WhenAbsent whenAbsent = WhenAbsent::writeNull) {
    static_assert(std::is_base_of_v<typename detail::MemberPointer<decltype(Member)>::Class, R>);
    return {key, whenAbsent, BadElement::fail, &detail::readMemberOf<R, Member>, &detail::writeMemberOf<R, Member>};
}

// Reads the table's members from `object` into `record` (a member absent or
// null leaves its field unchanged). `where` names the reader for errors and
// log lines ("Vault.fromJson").
template <typename R, std::size_t N>
void readRecordInto(const nlohmann::json& object, R& record, const std::array<RecordField<R>, N>& fields,
                    std::string_view where) {
    requireObject(object, where);
    for (const RecordField<R>& entry : fields) {
        if (const nlohmann::json* value = member(object, entry.key)) {
            entry.read(*value, record, ReadContext{entry.key, where, entry.badElement});
        }
    }
}

// A default-constructed record with the table's members read from `object`.
template <typename R, std::size_t N>
R readRecord(const nlohmann::json& object, const std::array<RecordField<R>, N>& fields, std::string_view where) {
    R record{};
    readRecordInto(object, record, fields, where);
    return record;
}

// Appends the table's members to `json` in table order.
template <typename R, std::size_t N>
void writeRecordInto(nlohmann::ordered_json& json, const R& record, const std::array<RecordField<R>, N>& fields) {
    if (!json.is_object()) {
        json = nlohmann::ordered_json::object();
    }
    for (const RecordField<R>& entry : fields) {
        std::optional<nlohmann::ordered_json> value = entry.write(record);
        if (value) {
            json[std::string(entry.key)] = std::move(*value);
        } else if (entry.whenAbsent == WhenAbsent::writeNull) {
            json[std::string(entry.key)] = nullptr;
        }
    }
}

template <typename R, std::size_t N>
nlohmann::ordered_json writeRecord(const R& record, const std::array<RecordField<R>, N>& fields) {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    writeRecordInto(json, record, fields);
    return json;
}

// A JSON list of records read element by element: an element that cannot be
// read is left out with one "<where> - ..." log line. A value that is not a
// list at all raises RecordTypeError.
template <JsonRecord T>
std::vector<T> readRecordList(const nlohmann::json& list, std::string_view where) {
    std::vector<T> records;
    readValue(list, records, ReadContext{"", where, BadElement::skipAndLog});
    return records;
}

template <JsonWritableRecord T>
nlohmann::ordered_json writeRecordList(const std::vector<T>& records) {
    return writeValue(records);
}

}  // namespace record_json

}  // namespace korvane
