// Reading record texts with simdjson's On-Demand parser: the text is indexed
// once (UTF-8 and unescaped control characters are checked there for the
// whole text) and then walked in document order, each value going straight
// into the slot of its member. Every value is walked to its end, also under
// keys the record does not declare, so malformed numbers, atoms, escapes and
// structure anywhere in the text fail the read as they do in nlohmann's
// parser.
//
// The lookup rule (a key with its first letter upper-cased wins unless its
// value is null; then the lower-cased form counts) follows the reader of
// decoded values (record_reader.cpp): a value under the lower-cased form is
// checked where it stands and remembered by its place in the text; when the
// object ends, the members still unset read the value remembered for them,
// in the order in which those keys first arrived. Texts from the schema's own
// writer have no such values.
//
// Integers beyond 64 bits, which simdjson does not take, are read the way
// nlohmann reads them: as the nearest double. A number beyond the range of a
// double is malformed for both.

#include "shared/core/models/schema/record_text_reader.h"

#include "shared/core/models/schema/enum_runtime.h"
#include "shared/core/models/schema/record_read_rules.h"

#include "runtime/bounded_json.h"

#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace korvane::schema {

namespace od = simdjson::ondemand;

static_assert(recordTextPadding >= simdjson::SIMDJSON_PADDING);

namespace {

// The parser and buffer of one level of values read again at the end of
// their object.
struct Replay {
    od::parser parser;
    std::string text;
};

// A JSON number as simdjson or the fallback gave it.
struct Number {
    enum class Kind : std::uint8_t { Signed, Unsigned, Real } kind = Kind::Signed;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double real = 0;

    // As nlohmann's parser gives it: integers without a sign are unsigned.
    template <typename BasicJson>
    BasicJson toJson() const {
        switch (kind) {
            case Kind::Signed:
                return integer < 0 ? BasicJson(integer) : BasicJson(static_cast<std::uint64_t>(integer));
            case Kind::Unsigned:
                return BasicJson(unsignedInteger);
            case Kind::Real:
                return BasicJson(real);
        }
        return BasicJson();
    }
    double toDouble() const {
        switch (kind) {
            case Kind::Signed:
                return static_cast<double>(integer);
            case Kind::Unsigned:
                return static_cast<double>(unsignedInteger);
            case Kind::Real:
                return real;
        }
        return 0;
    }
};

// A scalar value, checked.
struct Scalar {
    od::json_type type;
    std::string_view text;  // strings, in the parser's buffer
    bool boolean = false;
    Number number;
};

// A JSON number token: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
bool isJsonNumber(std::string_view token) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < token.size() && token[i] >= '0' && token[i] <= '9') {
            ++i;
        }
        return i - start;
    };
    if (i < token.size() && token[i] == '-') {
        ++i;
    }
    if (i < token.size() && token[i] == '0') {
        ++i;
    } else if (digits() == 0) {
        return false;
    }
    if (i < token.size() && token[i] == '.') {
        ++i;
        if (digits() == 0) {
            return false;
        }
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
            ++i;
        }
        if (digits() == 0) {
            return false;
        }
    }
    return i == token.size();
}

// strtod in the C locale, whatever locale the application set.
double parseDouble(const std::string& token) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return strtod_l(token.c_str(), nullptr, cLocale);
}

bool isJsonWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

struct RecordTextReader::State {
    od::parser parser;
    std::string buffer;  // padded copy of a text that could not be read in place
    std::vector<std::unique_ptr<Replay>> replays;
};

// Walks one text. A friend of Record: it fills the slots directly.
class OnDemandReader {
public:
    OnDemandReader(RecordTextReader::State& readerState, const char* text, std::size_t size)
        : state(readerState), textBegin(text), textSize(size) {}

    void readRoot(Record& target, const char* data, std::size_t size, std::size_t readable) {
        od::document doc;
        if (state.parser.iterate(simdjson::padded_string_view(data, size, readable)).get(doc)) {
            malformed();
        }
        active = Location{&doc, data, static_cast<std::size_t>(data - textBegin)};
        od::json_type type;
        if (doc.type().get(type)) {
            malformed();
        }
        if (type != od::json_type::object) {
            detail::throwRootNotObject();
        }
        od::object root;
        if (doc.get_object().get(root)) {
            malformed();
        }
        readObject(root, target, target.schemaInfo(), 1);
        // Anything but whitespace after the object is malformed.
        const char* rest = nullptr;
        if (!doc.current_location().get(rest)) {
            malformed();
        }
    }

private:
    // A value under a lower-cased key, by its place in the text.
    struct Deferred {
        std::uint16_t index;
        const char* begin;
        const char* end;
    };

    // Where the document being walked lies in the text, for error offsets.
    struct Location {
        od::document* doc = nullptr;
        const char* base = nullptr;  // the first byte the document's parser saw
        std::size_t offset = 0;      // that byte's offset in the text
    };

    [[noreturn]] void malformed() {
        const char* where = nullptr;
        if (active.doc && !active.doc->current_location().get(where) && where >= active.base) {
            const std::size_t offset =
                std::min(active.offset + static_cast<std::size_t>(where - active.base), textSize);
            throw SchemaFormatError("Malformed JSON text at byte " + std::to_string(offset));
        }
        throw SchemaFormatError("Malformed JSON text");
    }

    template <typename T>
    T take(simdjson::simdjson_result<T>&& result) {
        T value;
        if (std::move(result).get(value)) {
            malformed();
        }
        return value;
    }

    static void enter(int depth) {
        if (depth > json::maxDepth) {
            detail::throwTooDeep();
        }
    }

    od::json_type typeOf(od::value& value) { return take(value.type()); }

    // --- scalars ------------------------------------------------------------

    Scalar readScalar(od::value& value, od::json_type type) {
        Scalar scalar{type, {}, false, {}};
        switch (type) {
            case od::json_type::string:
                scalar.text = take(value.get_string());
                break;
            case od::json_type::boolean:
                scalar.boolean = take(value.get_bool());
                break;
            case od::json_type::null:
                if (!take(value.is_null())) {
                    malformed();
                }
                break;
            case od::json_type::number:
                scalar.number = readNumber(value);
                break;
            default:
                malformed();
        }
        return scalar;
    }

    Number readNumber(od::value& value) {
        Number result;
        od::number number;
        if (!value.get_number().get(number)) {
            switch (number.get_number_type()) {
                case od::number_type::signed_integer:
                    result.kind = Number::Kind::Signed;
                    result.integer = number.get_int64();
                    return result;
                case od::number_type::unsigned_integer:
                    result.kind = Number::Kind::Unsigned;
                    result.unsignedInteger = number.get_uint64();
                    return result;
                case od::number_type::floating_point_number:
                    result.kind = Number::Kind::Real;
                    result.real = number.get_double();
                    return result;
            }
        }
        // Beyond what simdjson takes, or no number at all.
        std::string_view token = value.raw_json_token();
        while (!token.empty() && isJsonWhitespace(token.back())) {
            token.remove_suffix(1);
        }
        if (!isJsonNumber(token)) {
            malformed();
        }
        result.kind = Number::Kind::Real;
        result.real = parseDouble(std::string(token));
        if (!std::isfinite(result.real)) {
            malformed();
        }
        return result;
    }

    template <typename BasicJson>
    static BasicJson scalarJson(const Scalar& scalar) {
        switch (scalar.type) {
            case od::json_type::string:
                return BasicJson(std::string(scalar.text));
            case od::json_type::boolean:
                return BasicJson(scalar.boolean);
            case od::json_type::number:
                return scalar.number.toJson<BasicJson>();
            default:
                return BasicJson(nullptr);
        }
    }

    static std::int32_t readEnum(const MemberInfo& member, const Scalar& scalar) {
        const EnumTable& table = *member.enumTable;
        if (table.jsonForm == EnumJsonForm::Code && scalar.type == od::json_type::number &&
            scalar.number.kind == Number::Kind::Signed && scalar.number.integer >= 0 &&
            scalar.number.integer <= std::numeric_limits<std::int32_t>::max()) {
            const auto code = static_cast<std::int32_t>(scalar.number.integer);
            if (detail::rowOf(table, code)) {
                return code;
            }
        }
        // Names, reals, unknown codes and their messages.
        return detail::readRequiredValue(table, scalarJson<nlohmann::json>(scalar));
    }

    static std::int64_t toInteger(const Number& number) {
        if (number.kind == Number::Kind::Signed) {
            return number.integer;
        }
        return detail::integerFromNumber(number.toJson<nlohmann::json>());
    }

    // --- records ------------------------------------------------------------

    // `object` is at nesting level `depth` (the root object is level 1).
    void readObject(od::object object, Record& record, const RecordInfo& info, int depth) {
        std::vector<Deferred> deferred;
        for (auto entry : object) {
            od::field field = take(std::move(entry));
            const std::string_view key = take(field.unescaped_key());
            od::value value = field.value();
            const od::json_type type = typeOf(value);
            bool lowerCaseForm = false;
            const MemberInfo* member = findKey(info, key, lowerCaseForm);
            if (!member) {
                skip(value, type, depth);
            } else if (lowerCaseForm) {
                defer(deferred, static_cast<std::uint16_t>(member - info.members), value, type, depth);
            } else {
                readMember(value, type, record, info, *member, depth);
            }
        }
        // Members still unset take the value under their lower-cased key.
        for (const Deferred& waiting : deferred) {
            if (!record.slotAt(waiting.index)) {
                replay(waiting, record, info, depth);
            }
        }
    }

    // A value under a lower-cased key: checked now, read when the object ends.
    void defer(std::vector<Deferred>& deferred, std::uint16_t index, od::value& value, od::json_type type, int depth) {
        const auto found = std::find_if(deferred.begin(), deferred.end(),
                                        [index](const Deferred& waiting) { return waiting.index == index; });
        const char* begin = value.raw_json_token().data();
        const char* end = nullptr;
        if (type == od::json_type::object || type == od::json_type::array) {
            skip(value, type, depth);
            end = take(active.doc->current_location());
        } else {
            const Scalar scalar = readScalar(value, type);
            if (scalar.type == od::json_type::null) {
                // Null leaves the member to the upper-cased key alone.
                if (found != deferred.end()) {
                    deferred.erase(found);
                }
                return;
            }
            std::string_view token = value.raw_json_token();
            end = token.data() + token.size();
        }
        if (found != deferred.end()) {
            found->begin = begin;
            found->end = end;
        } else {
            deferred.push_back(Deferred{index, begin, end});
        }
    }

    // Reads a remembered value as if it stood under the upper-cased key. The
    // value is parsed again, inside an array so that a scalar is no document
    // of its own; each level of such reads has its own parser.
    void replay(const Deferred& waiting, Record& record, const RecordInfo& info, int depth) {
        if (state.replays.size() <= replayLevel) {
            state.replays.push_back(std::make_unique<Replay>());
        }
        Replay& level = *state.replays[replayLevel];
        const auto length = static_cast<std::size_t>(waiting.end - waiting.begin);
        level.text.clear();
        level.text.reserve(length + 2 + recordTextPadding);
        level.text += '[';
        level.text.append(waiting.begin, length);
        level.text += ']';
        od::document doc;
        if (level.parser
                .iterate(simdjson::padded_string_view(level.text.data(), level.text.size(), level.text.capacity() + 1))
                .get(doc)) {
            malformed();
        }
        const Location outer = active;
        active = Location{&doc, level.text.data() + 1, static_cast<std::size_t>(waiting.begin - textBegin)};
        ++replayLevel;
        od::array array = take(doc.get_array());
        for (auto element : array) {
            od::value value = take(std::move(element));
            const od::json_type type = typeOf(value);
            readMember(value, type, record, info, info.members[waiting.index], depth);
            break;
        }
        --replayLevel;
        active = outer;
    }

    // The value of `member`, a member of `record` at level `depth`.
    void readMember(od::value& value, od::json_type type, Record& record, const RecordInfo& info,
                    const MemberInfo& member, int depth) {
        const auto index = static_cast<std::size_t>(&member - info.members);
        if (type == od::json_type::object || type == od::json_type::array) {
            enter(depth + 1);
            readContainerMember(value, type, record, info, member, index, depth + 1);
            return;
        }
        const Scalar scalar = readScalar(value, type);
        switch (type) {
            case od::json_type::null:
                record.clearSlot(index);
                return;
            case od::json_type::string:
                switch (member.kind) {
                    case MemberKind::Text:
                        record.setSlot(index, std::string(scalar.text));
                        return;
                    case MemberKind::DateTime:
                        record.setSlot(index, Timestamp::parse(scalar.text));
                        return;
                    case MemberKind::Enum:
                        record.setSlot(index, EnumCode{readEnum(member, scalar)});
                        return;
                    case MemberKind::Untyped:
                        record.setSlot(index, JsonBox(OrderedJson(std::string(scalar.text))));
                        return;
                    default:
                        detail::throwWrongKind(info, member);
                }
            case od::json_type::boolean:
                switch (member.kind) {
                    case MemberKind::Boolean:
                        record.setSlot(index, scalar.boolean);
                        return;
                    case MemberKind::Enum:
                        record.setSlot(index, EnumCode{readEnum(member, scalar)});
                        return;
                    case MemberKind::Untyped:
                        record.setSlot(index, JsonBox(OrderedJson(scalar.boolean)));
                        return;
                    default:
                        detail::throwWrongKind(info, member);
                }
            case od::json_type::number:
                switch (member.kind) {
                    case MemberKind::Integer:
                        record.setSlot(index, toInteger(scalar.number));
                        return;
                    case MemberKind::Real:
                        record.setSlot(index, scalar.number.toDouble());
                        return;
                    case MemberKind::Enum:
                        record.setSlot(index, EnumCode{readEnum(member, scalar)});
                        return;
                    case MemberKind::Untyped:
                        record.setSlot(index, JsonBox(scalar.number.toJson<OrderedJson>()));
                        return;
                    default:
                        detail::throwWrongKind(info, member);
                }
            default:
                malformed();
        }
    }

    // An object or array value of `member`; the container is at `depth`.
    void readContainerMember(od::value& value, od::json_type type, Record& record, const RecordInfo& info,
                             const MemberInfo& member, std::size_t index, int depth) {
        const bool isObject = type == od::json_type::object;
        switch (member.kind) {
            case MemberKind::Record:
                if (isObject) {
                    RecordPtr child(member.record->make());
                    readObject(take(value.get_object()), *child.get(), *member.record, depth);
                    record.setSlot(index, std::move(child));
                    return;
                }
                break;
            case MemberKind::RawRecord:
                if (isObject) {
                    record.setSlot(index, JsonBox(captureContainer(value, type, depth)));
                    return;
                }
                break;
            case MemberKind::TextList:
                if (!isObject) {
                    record.setSlot(index, readTextList(take(value.get_array()), member, depth));
                    return;
                }
                break;
            case MemberKind::RecordList:
                if (!isObject) {
                    record.setSlot(index, readRecordList(take(value.get_array()), member, depth));
                    return;
                }
                break;
            case MemberKind::EnumList:
                if (!isObject) {
                    record.setSlot(index, readEnumList(take(value.get_array()), member, depth));
                    return;
                }
                break;
            case MemberKind::RawRecordList:
                if (!isObject) {
                    OrderedJson list = captureContainer(value, type, depth);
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
                if (!isObject) {
                    record.setSlot(index, JsonBox(captureContainer(value, type, depth)));
                    return;
                }
                break;
            case MemberKind::Untyped:
                record.setSlot(index, JsonBox(captureContainer(value, type, depth)));
                return;
            default:
                break;
        }
        detail::throwWrongKind(info, member);
    }

    // --- lists (the array is at `depth`) --------------------------------------

    TextList readTextList(od::array array, const MemberInfo& member, int depth) {
        TextList list;
        for (auto entry : array) {
            od::value element = take(std::move(entry));
            const od::json_type type = typeOf(element);
            if (type == od::json_type::object || type == od::json_type::array) {
                enter(depth + 1);
                detail::throwWrongElement(member, "null or a JSON string");
            }
            const Scalar scalar = readScalar(element, type);
            if (type == od::json_type::null) {
                list.emplace_back();
            } else if (type == od::json_type::string) {
                list.emplace_back(std::string(scalar.text));
            } else {
                detail::throwWrongElement(member, "null or a JSON string");
            }
        }
        return list;
    }

    RecordList readRecordList(od::array array, const MemberInfo& member, int depth) {
        RecordList list;
        for (auto entry : array) {
            od::value element = take(std::move(entry));
            const od::json_type type = typeOf(element);
            if (type == od::json_type::object) {
                enter(depth + 1);
                RecordPtr child(member.record->make());
                readObject(take(element.get_object()), *child.get(), *member.record, depth + 1);
                list.push_back(std::move(child));
            } else if (type == od::json_type::array) {
                enter(depth + 1);
                detail::throwWrongElement(member, "null or a JSON object");
            } else if (readScalar(element, type).type == od::json_type::null) {
                list.emplace_back();
            } else {
                detail::throwWrongElement(member, "null or a JSON object");
            }
        }
        return list;
    }

    EnumCodeList readEnumList(od::array array, const MemberInfo& member, int depth) {
        EnumCodeList list;
        for (auto entry : array) {
            od::value element = take(std::move(entry));
            const od::json_type type = typeOf(element);
            if (type == od::json_type::object || type == od::json_type::array) {
                enter(depth + 1);
                detail::throwWrongElement(member, "an enumeration code");
            }
            const Scalar scalar = readScalar(element, type);
            if (type == od::json_type::null) {
                list.emplace_back();
            } else {
                list.emplace_back(readEnum(member, scalar));
            }
        }
        return list;
    }

    // --- values kept as decoded, values walked only to check them ------------

    // An object or array at `depth`, as decoded.
    OrderedJson captureContainer(od::value& value, od::json_type type, int depth) {
        if (type == od::json_type::object) {
            OrderedJson object = OrderedJson::object();
            for (auto entry : take(value.get_object())) {
                od::field field = take(std::move(entry));
                std::string key(take(field.unescaped_key()));
                od::value child = field.value();
                // A repeated key keeps its first place and its last value.
                object[std::move(key)] = capture(child, depth);
            }
            return object;
        }
        OrderedJson array = OrderedJson::array();
        for (auto entry : take(value.get_array())) {
            od::value child = take(std::move(entry));
            array.push_back(capture(child, depth));
        }
        return array;
    }

    // Any value inside a container at `depth`.
    OrderedJson capture(od::value& value, int depth) {
        const od::json_type type = typeOf(value);
        if (type == od::json_type::object || type == od::json_type::array) {
            enter(depth + 1);
            return captureContainer(value, type, depth + 1);
        }
        return scalarJson<OrderedJson>(readScalar(value, type));
    }

    // Walks a value inside a container at `depth` to check it.
    void skip(od::value& value, od::json_type type, int depth) {
        if (type == od::json_type::object) {
            enter(depth + 1);
            for (auto entry : take(value.get_object())) {
                od::field field = take(std::move(entry));
                take(field.unescaped_key());
                od::value child = field.value();
                skip(child, typeOf(child), depth + 1);
            }
        } else if (type == od::json_type::array) {
            enter(depth + 1);
            for (auto entry : take(value.get_array())) {
                od::value child = take(std::move(entry));
                skip(child, typeOf(child), depth + 1);
            }
        } else {
            readScalar(value, type);
        }
    }

    RecordTextReader::State& state;
    const char* textBegin;
    std::size_t textSize;
    Location active;
    std::size_t replayLevel = 0;
};

RecordTextReader::RecordTextReader() : state(std::make_unique<State>()) {}
RecordTextReader::RecordTextReader(RecordTextReader&&) noexcept = default;
RecordTextReader& RecordTextReader::operator=(RecordTextReader&&) noexcept = default;
RecordTextReader::~RecordTextReader() = default;

void RecordTextReader::read(Record& target, std::string_view text, std::size_t readable) {
    const char* data = text.data();
    std::size_t size = text.size();
    if (readable < size + recordTextPadding) {
        state->buffer.reserve(size + recordTextPadding);
        state->buffer.assign(text);
        data = state->buffer.data();
        readable = state->buffer.capacity() + 1;
    }
    OnDemandReader reader(*state, data, size);
    // A byte order mark is no part of the JSON text.
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
        reader.readRoot(target, data + 3, size - 3, readable - 3);
    } else {
        reader.readRoot(target, data, size, readable);
    }
}

void readRecordText(Record& target, std::string_view text) {
    thread_local RecordTextReader reader;
    reader.read(target, text);
}

}  // namespace korvane::schema
