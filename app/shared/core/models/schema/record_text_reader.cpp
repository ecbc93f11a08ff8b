// Reading record texts with simdjson: the parser checks the whole text (UTF-8,
// escapes, numbers, atoms, structure, nesting up to json::maxDepth) into its
// tape, which is reused from text to text, and the reader walks the tape in
// document order, each value going straight into the slot of its member.
//
// A text simdjson refuses is handed to the reference reader on nlohmann's
// parser (record_reader.cpp), which refuses it with the error it has always
// given, or reads it when it is JSON that only simdjson cannot take (integers
// beyond 64 bits, nesting beyond the bound behind an earlier type error). So
// malformed texts fail exactly as they always have, and the fast path only
// ever sees well-formed JSON.
//
// The lookup rule (a key with its first letter upper-cased wins unless its
// value is null; then the lower-cased form counts) follows the reference
// reader: a value under the lower-cased form is remembered, and when the
// object ends the members still unset read the value remembered for them, in
// the order in which those keys first arrived. Texts from the schema's own
// writer have no such values.

#include "shared/core/models/schema/record_text_reader.h"

#include "shared/core/models/schema/enum_runtime.h"
#include "shared/core/models/schema/record_read_rules.h"

#include "runtime/ascii.h"
#include "runtime/bounded_json.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace korvane::schema {

namespace dom = simdjson::dom;

static_assert(recordTextPadding >= simdjson::SIMDJSON_PADDING);

struct RecordTextReader::State {
    State() {
        // Deeper texts are refused by the parser and go to the reference
        // reader, which fails them as it always has.
        if (parser.allocate(64 * 1024, static_cast<std::size_t>(json::maxDepth))) {
            throw std::bad_alloc();
        }
    }

    dom::parser parser;
    std::string buffer;  // padded copy of a text that could not be read in place
};

namespace {

// Up to eight bytes of `key` from `offset` (less than its size) on, as one
// little-endian word with zeros beyond the key's end. A short tail of a long
// key is read as the key's last eight bytes, shifted: no read leaves the key.
std::uint64_t keyWord(std::string_view key, std::size_t offset) {
    std::uint64_t word = 0;
    const std::size_t rest = key.size() - offset;
    if (rest >= 8) {
        std::memcpy(&word, key.data() + offset, 8);
        return word;
    }
    if (key.size() >= 8) {
        std::memcpy(&word, key.data() + key.size() - 8, 8);
        return word >> (8 * (8 - rest));
    }
    for (std::size_t b = 0; b < rest; ++b) {
        word |= std::uint64_t{static_cast<unsigned char>(key[offset + b])} << (8 * b);
    }
    return word;
}

// Whether `key` is the upper-cased form of the member's key. Nearly every key
// is told apart by its length and first thirty-two bytes, without touching the
// member table.
bool isUpperCaseKey(const KeyHead& expected, std::string_view key) {
    if (key.size() != expected.size || key.empty()) {
        return false;
    }
    constexpr std::size_t inWords = 8 * KeyHead::wordCount;
    for (std::size_t w = 0; w < KeyHead::wordCount && 8 * w < key.size(); ++w) {
        if (keyWord(key, 8 * w) != expected.words[w]) {
            return false;
        }
    }
    return key.size() <= inWords ||
           std::memcmp(key.data() + inWords, expected.text + inWords, key.size() - inWords) == 0;
}

// A number as nlohmann's parser gives it: integers without a sign are
// unsigned.
template <typename BasicJson>
BasicJson numberJson(dom::element value) {
    switch (value.type()) {
        case dom::element_type::INT64: {
            const std::int64_t number = value.get_int64().value_unsafe();
            return number < 0 ? BasicJson(number) : BasicJson(static_cast<std::uint64_t>(number));
        }
        case dom::element_type::UINT64:
            return BasicJson(value.get_uint64().value_unsafe());
        default:
            return BasicJson(value.get_double().value_unsafe());
    }
}

// Any scalar as decoded.
template <typename BasicJson>
BasicJson scalarJson(dom::element value) {
    switch (value.type()) {
        case dom::element_type::STRING:
            return BasicJson(std::string(value.get_string().value_unsafe()));
        case dom::element_type::BOOL:
            return BasicJson(value.get_bool().value_unsafe());
        case dom::element_type::NULL_VALUE:
            return BasicJson(nullptr);
        default:
            return numberJson<BasicJson>(value);
    }
}

bool isNumber(dom::element_type type) {
    return type == dom::element_type::INT64 || type == dom::element_type::UINT64 || type == dom::element_type::DOUBLE;
}

bool isContainer(dom::element_type type) {
    return type == dom::element_type::OBJECT || type == dom::element_type::ARRAY;
}

std::int32_t readEnum(const MemberInfo& member, dom::element value) {
    const EnumTable& table = *member.enumTable;
    if (table.jsonForm == EnumJsonForm::Code && value.type() == dom::element_type::INT64) {
        const std::int64_t number = value.get_int64().value_unsafe();
        if (number >= 0 && number <= std::numeric_limits<std::int32_t>::max()) {
            const auto code = static_cast<std::int32_t>(number);
            if (detail::rowOf(table, code)) {
                return code;
            }
        }
    }
    // Names, reals, unknown codes and their messages.
    return detail::readRequiredValue(table, scalarJson<nlohmann::json>(value));
}

std::int64_t readInteger(dom::element value) {
    if (value.type() == dom::element_type::INT64) {
        return value.get_int64().value_unsafe();
    }
    return detail::integerFromNumber(numberJson<nlohmann::json>(value));
}

double readReal(dom::element value) {
    switch (value.type()) {
        case dom::element_type::INT64:
            return static_cast<double>(value.get_int64().value_unsafe());
        case dom::element_type::UINT64:
            return static_cast<double>(value.get_uint64().value_unsafe());
        default:
            return value.get_double().value_unsafe();
    }
}

OrderedJson capture(dom::element value) {
    switch (value.type()) {
        case dom::element_type::OBJECT: {
            OrderedJson object = OrderedJson::object();
            const dom::object members = value.get_object().value_unsafe();
            for (auto it = members.begin(); it != members.end(); ++it) {
                // A repeated key keeps its first place and its last value.
                object[std::string(it.key())] = capture(it.value());
            }
            return object;
        }
        case dom::element_type::ARRAY: {
            OrderedJson array = OrderedJson::array();
            const dom::array elements = value.get_array().value_unsafe();
            for (const dom::element element : elements) {
                array.push_back(capture(element));
            }
            return array;
        }
        default:
            return scalarJson<OrderedJson>(value);
    }
}

}  // namespace

// Walks the tape of a text simdjson took. A friend of Record: it fills the
// slots directly.
class TapeReader {
public:
    static void readObject(dom::object object, Record& record, const RecordInfo& info) {
        struct Deferred {
            std::uint16_t index;
            dom::element value;
        };
        std::vector<Deferred> deferred;
        // The writer writes the members in declaration order: the member after
        // the last one found is tried before the key table.
        std::size_t next = 0;
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string_view key = it.key();
            bool lowerCaseForm = false;
            const MemberInfo* member = nullptr;
            if (next < info.memberCount && isUpperCaseKey(info.keyHeads[next], key)) {
                member = &info.members[next];
            } else {
                member = findKey(info, key, lowerCaseForm);
                if (!member) {
                    continue;
                }
            }
            next = static_cast<std::size_t>(member - info.members) + 1;
            const dom::element value = it.value();
            const auto index = static_cast<std::uint16_t>(member - info.members);
            if (!lowerCaseForm) {
                if (value.type() != dom::element_type::NULL_VALUE) {
                    readMember(value, record, info, *member);
                } else if (!record.slots.empty() && record.slots.back().index >= index) {
                    // Null under a key seen before clears it; a record being
                    // read mostly has no slot at or after this one.
                    record.clearSlot(index);
                }
                continue;
            }
            // A value under the lower-cased key waits for the object's end;
            // null there leaves the member to the upper-cased key alone.
            const auto found = std::find_if(deferred.begin(), deferred.end(),
                                            [index](const Deferred& waiting) { return waiting.index == index; });
            if (value.type() == dom::element_type::NULL_VALUE) {
                if (found != deferred.end()) {
                    deferred.erase(found);
                }
            } else if (found != deferred.end()) {
                found->value = value;
            } else {
                deferred.push_back(Deferred{index, value});
            }
        }
        for (const Deferred& waiting : deferred) {
            if (!record.slotAt(waiting.index)) {
                readMember(waiting.value, record, info, info.members[waiting.index]);
            }
        }
    }

private:
    static void readMember(dom::element value, Record& record, const RecordInfo& info, const MemberInfo& member) {
        const auto index = static_cast<std::size_t>(&member - info.members);
        const dom::element_type type = value.type();
        if (type == dom::element_type::NULL_VALUE) {
            // A record being read mostly has no slot at or after this one.
            if (!record.slots.empty() && record.slots.back().index >= index) {
                record.clearSlot(index);
            }
            return;
        }
        switch (member.kind) {
            case MemberKind::Text:
                if (type == dom::element_type::STRING) {
                    record.setSlot(index, std::string(value.get_string().value_unsafe()));
                    return;
                }
                break;
            case MemberKind::Boolean:
                if (type == dom::element_type::BOOL) {
                    record.setSlot(index, value.get_bool().value_unsafe());
                    return;
                }
                break;
            case MemberKind::Integer:
                if (isNumber(type)) {
                    record.setSlot(index, readInteger(value));
                    return;
                }
                break;
            case MemberKind::Real:
                if (isNumber(type)) {
                    record.setSlot(index, readReal(value));
                    return;
                }
                break;
            case MemberKind::DateTime:
                if (type == dom::element_type::STRING) {
                    record.setSlot(index, Timestamp::parse(value.get_string().value_unsafe()));
                    return;
                }
                break;
            case MemberKind::Enum:
                if (!isContainer(type)) {
                    record.setSlot(index, EnumCode{readEnum(member, value)});
                    return;
                }
                break;
            case MemberKind::Record:
                if (type == dom::element_type::OBJECT) {
                    RecordPtr child(member.record->make());
                    readObject(value.get_object().value_unsafe(), *child.get(), *member.record);
                    record.setSlot(index, std::move(child));
                    return;
                }
                break;
            case MemberKind::RawRecord:
                if (type == dom::element_type::OBJECT) {
                    record.setSlot(index, JsonBox(capture(value)));
                    return;
                }
                break;
            case MemberKind::TextList:
                if (type == dom::element_type::ARRAY) {
                    record.setSlot(index, readTextList(value.get_array().value_unsafe(), member));
                    return;
                }
                break;
            case MemberKind::RecordList:
                if (type == dom::element_type::ARRAY) {
                    record.setSlot(index, readRecordList(value.get_array().value_unsafe(), member));
                    return;
                }
                break;
            case MemberKind::EnumList:
                if (type == dom::element_type::ARRAY) {
                    record.setSlot(index, readEnumList(value.get_array().value_unsafe(), member));
                    return;
                }
                break;
            case MemberKind::RawRecordList:
                if (type == dom::element_type::ARRAY) {
                    OrderedJson list = capture(value);
                    for (const OrderedJson& element : list) {
                        if (!element.is_null() && !element.is_object()) {
                            detail::throwWrongElement(member, "null or a JSON object");
                        }
                    }
                    record.setSlot(index, JsonBox(std::move(list)));
                    return;
                }
                break;
            case MemberKind::UntypedList:
                if (type == dom::element_type::ARRAY) {
                    record.setSlot(index, JsonBox(capture(value)));
                    return;
                }
                break;
            case MemberKind::Untyped:
                record.setSlot(index, JsonBox(capture(value)));
                return;
        }
        detail::throwWrongKind(info, member);
    }

    static TextList readTextList(dom::array array, const MemberInfo& member) {
        TextList list;
        list.reserve(array.size());
        for (const dom::element element : array) {
            switch (element.type()) {
                case dom::element_type::NULL_VALUE:
                    list.emplace_back();
                    break;
                case dom::element_type::STRING:
                    list.emplace_back(std::string(element.get_string().value_unsafe()));
                    break;
                default:
                    detail::throwWrongElement(member, "null or a JSON string");
            }
        }
        return list;
    }

    static RecordList readRecordList(dom::array array, const MemberInfo& member) {
        RecordList list;
        list.reserve(array.size());
        for (const dom::element element : array) {
            switch (element.type()) {
                case dom::element_type::NULL_VALUE:
                    list.emplace_back();
                    break;
                case dom::element_type::OBJECT: {
                    RecordPtr child(member.record->make());
                    readObject(element.get_object().value_unsafe(), *child.get(), *member.record);
                    list.push_back(std::move(child));
                    break;
                }
                default:
                    detail::throwWrongElement(member, "null or a JSON object");
            }
        }
        return list;
    }

    static EnumCodeList readEnumList(dom::array array, const MemberInfo& member) {
        EnumCodeList list;
        list.reserve(array.size());
        for (const dom::element element : array) {
            const dom::element_type type = element.type();
            if (type == dom::element_type::NULL_VALUE) {
                list.emplace_back();
            } else if (isContainer(type)) {
                detail::throwWrongElement(member, "an enumeration code");
            } else {
                list.emplace_back(readEnum(member, element));
            }
        }
        return list;
    }
};

RecordTextReader::RecordTextReader() : state(std::make_unique<State>()) {}
RecordTextReader::RecordTextReader(RecordTextReader&&) noexcept = default;
RecordTextReader& RecordTextReader::operator=(RecordTextReader&&) noexcept = default;
RecordTextReader::~RecordTextReader() = default;

void RecordTextReader::read(Record& target, std::string_view text, std::size_t readable) {
    const char* data = text.data();
    const std::size_t size = text.size();
    // A byte order mark is no part of the JSON text.
    std::size_t start = 0;
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        start = 3;
    }
    if (readable < size || readable - size < recordTextPadding) {
        state->buffer.reserve(size + recordTextPadding);
        state->buffer.assign(data, size);
        data = state->buffer.data();
    }
    dom::element root;
    if (state->parser.parse(data + start, size - start, false).get(root)) {
        // Malformed, or JSON simdjson does not take. A NUL byte, which
        // simdjson refuses anywhere, ends the text there for nlohmann's
        // parser when it stands outside a string.
        readRecordTextReference(target, text);
        return;
    }
    if (root.type() != dom::element_type::OBJECT) {
        detail::throwRootNotObject();
    }
    TapeReader::readObject(root.get_object().value_unsafe(), target, target.schemaInfo());
}

void readRecordText(Record& target, std::string_view text) {
    thread_local RecordTextReader reader;
    reader.read(target, text);
}

}  // namespace korvane::schema
