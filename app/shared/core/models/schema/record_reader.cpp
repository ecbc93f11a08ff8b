// Reading records from decoded JSON values (readRecordJson: fromJson and the
// by-name setters): a SAX handler that takes nlohmann's events, replayed from
// the value, straight into the members of the records being read. No JSON
// tree is built except for the values that are kept as decoded (untyped
// members and records not modelled yet). Texts are read by the simdjson
// reader of record_text_reader.cpp, which follows the same rules;
// readRecordTextReference runs this handler on nlohmann's parser over a text:
// the yardstick the differential test and the fuzz target hold that reader to,
// and the reader of the texts simdjson refuses.
//
// The lookup rule (a key with its first letter upper-cased wins unless its
// value is null; then the lower-cased form counts) is kept exactly while the
// keys arrive in document order: values under the upper-cased form go into the
// record's slots, values under the lower-cased form are kept as decoded in a
// side list and are read, by the member's rules, only for the members still
// unset when the object ends. A value under the lower-cased form is therefore
// never looked at when the upper-cased form holds a value, whatever its kind.
// The side list is empty for JSON written by the schema's own writer.
//
// A JSON number too large for a 64-bit integer member is clamped to the
// nearest 64-bit value (INT64_MAX or INT64_MIN) rather than failing the entry.

#include "shared/core/models/schema/enum_runtime.h"
#include "shared/core/models/schema/record.h"
#include "shared/core/models/schema/record_read_rules.h"
#include "shared/core/models/schema/record_text_reader.h"

#include "runtime/bounded_json.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace korvane::schema {

using detail::throwRootNotObject;
using detail::throwWrongElement;
using detail::throwWrongKind;

namespace {

enum class FrameType : std::uint8_t { Record, TextList, RecordList, EnumList, Capture, Skip };

// A captured JSON value (untyped members, records not modelled yet), built
// from the events under it.
struct Capture {
    OrderedJson root;
    std::vector<OrderedJson*> open;  // the containers from the root down to the current one
    std::string key;                 // the key of the next value in the current object

    // Adds a value to the current container and answers where it went.
    OrderedJson* add(OrderedJson value) {
        OrderedJson& container = *open.back();
        if (container.is_array()) {
            container.push_back(std::move(value));
            return &container.back();
        }
        OrderedJson& slot = container[key];
        slot = std::move(value);
        return &slot;
    }
};

struct Frame {
    explicit Frame(FrameType frameType) : type(frameType) {}

    FrameType type;
    // Record frames
    Record* record = nullptr;
    RecordPtr owned;  // the record being read, until it is handed to its parent
    const RecordInfo* info = nullptr;
    const MemberInfo* pending = nullptr;  // the member whose value comes next; null skips the value
    bool pendingLower = false;
    // Values found under lower-cased keys, by member index, not read yet.
    std::vector<std::pair<std::uint16_t, OrderedJson>> lowerValues;
    // List frames: the member that receives the list
    const MemberInfo* listMember = nullptr;
    TextList textList;
    RecordList recordList;
    EnumCodeList enumList;
    // Capture frames
    std::unique_ptr<Capture> capture;
    // Skip frames: open containers below the skipped value
    std::size_t skipDepth = 0;
};

}  // namespace

class RecordReader {
public:
    explicit RecordReader(Record& root) : target(root) { frames.reserve(16); }

    // SAX interface of nlohmann::json.
    bool null() {
        onNull();
        return true;
    }
    bool boolean(bool value) {
        onValue(OrderedJson(value));
        return true;
    }
    bool number_integer(std::int64_t value) {
        onValue(OrderedJson(value));
        return true;
    }
    bool number_unsigned(std::uint64_t value) {
        onValue(OrderedJson(value));
        return true;
    }
    bool number_float(double value, const std::string& /*text*/) {
        onValue(OrderedJson(value));
        return true;
    }
    bool string(std::string& value) {
        onValue(value);
        return true;
    }
    bool binary(std::vector<std::uint8_t>& /*value*/) {
        throw SchemaTypeError("Binary values have no place in entry JSON");
    }
    bool start_object(std::size_t /*elements*/) {
        enter();
        onStartContainer(true);
        return true;
    }
    bool key(std::string& name) {
        onKey(name);
        return true;
    }
    bool end_object() {
        --depth;
        onEndContainer();
        return true;
    }
    bool start_array(std::size_t /*elements*/) {
        enter();
        onStartContainer(false);
        return true;
    }
    bool end_array() {
        --depth;
        onEndContainer();
        return true;
    }
    bool parse_error(std::size_t position, const std::string& /*lastToken*/, const nlohmann::json::exception& /*e*/) {
        // The token near the error is left out of the message: it may be a secret.
        throw SchemaFormatError("Malformed JSON text at byte " + std::to_string(position));
    }

    bool finished() const { return done; }

private:
    void enter() {
        if (++depth > static_cast<std::size_t>(json::maxDepth)) {
            detail::throwTooDeep();
        }
    }

    // --- values arriving for the member of a record frame -----------------

    void onNull() {
        if (frames.empty()) {
            throwRootNotObject();
        }
        Frame& top = frames.back();
        switch (top.type) {
            case FrameType::Record:
                if (top.pending) {
                    storeNull(top);
                }
                return;
            case FrameType::TextList:
                top.textList.emplace_back();
                return;
            case FrameType::RecordList:
                top.recordList.emplace_back();
                return;
            case FrameType::EnumList:
                top.enumList.emplace_back();
                return;
            case FrameType::Capture:
                top.capture->add(OrderedJson(nullptr));
                return;
            case FrameType::Skip:
                return;
        }
    }

    // A string (std::string) or a boolean or number (OrderedJson).
    // A string arrives as the parser's own buffer: it is moved out only where
    // it is kept, so the buffer keeps its capacity for the next token.
    template <typename Value>
    void onValue(Value&& value) {
        constexpr bool isText = std::is_same_v<std::decay_t<Value>, std::string>;
        if (frames.empty()) {
            throwRootNotObject();
        }
        Frame& top = frames.back();
        switch (top.type) {
            case FrameType::Record:
                if (!top.pending) {
                    return;
                }
                if (top.pendingLower) {
                    keepLower(top, OrderedJson(std::forward<Value>(value)));
                } else {
                    storeValue(top, *top.pending, std::forward<Value>(value));
                }
                return;
            case FrameType::TextList:
                if constexpr (isText) {
                    top.textList.emplace_back(std::move(value));
                    return;
                } else {
                    throwWrongElement(*top.listMember, "null or a JSON string");
                }
            case FrameType::RecordList:
                throwWrongElement(*top.listMember, "null or a JSON object");
            case FrameType::EnumList:
                top.enumList.push_back(readEnumValue(*top.listMember, toPlainJson(value)));
                return;
            case FrameType::Capture:
                top.capture->add(OrderedJson(std::forward<Value>(value)));
                return;
            case FrameType::Skip:
                return;
        }
    }

    // Strings are kept as they arrive, without a JSON value around them.
    void storeValue(Frame& top, const MemberInfo& member, std::string& value) {
        switch (member.kind) {
            case MemberKind::Text:
                store(top, std::move(value));
                return;
            case MemberKind::DateTime:
                store(top, Timestamp::parse(value));
                return;
            case MemberKind::Enum:
                store(top, EnumCode{readEnumValue(member, toPlainJson(value))});
                return;
            case MemberKind::Untyped:
                store(top, JsonBox(OrderedJson(std::move(value))));
                return;
            default:
                throwWrongKind(*top.info, member);
        }
    }

    void storeValue(Frame& top, const MemberInfo& member, OrderedJson&& value) {
        switch (member.kind) {
            case MemberKind::Boolean:
                if (!value.is_boolean()) {
                    throwWrongKind(*top.info, member);
                }
                store(top, value.get<bool>());
                return;
            case MemberKind::Integer:
                store(top, toInteger(*top.info, member, value));
                return;
            case MemberKind::Real:
                if (!value.is_number()) {
                    throwWrongKind(*top.info, member);
                }
                store(top, value.get<double>());
                return;
            case MemberKind::Enum:
                store(top, EnumCode{readEnumValue(member, toPlainJson(value))});
                return;
            case MemberKind::Untyped:
                store(top, JsonBox(std::move(value)));
                return;
            default:
                throwWrongKind(*top.info, member);
        }
    }

    // An object or an array begins.
    void onStartContainer(bool isObject) {
        if (frames.empty()) {
            if (!isObject || done) {
                throwRootNotObject();
            }
            Frame root(FrameType::Record);
            root.record = &target;
            root.info = &target.schemaInfo();
            frames.push_back(std::move(root));
            return;
        }
        Frame& top = frames.back();
        switch (top.type) {
            case FrameType::Record:
                if (!top.pending) {
                    pushSkip();
                } else if (top.pendingLower) {
                    pushCapture(isObject ? OrderedJson::object() : OrderedJson::array());
                } else {
                    startMember(top, *top.pending, isObject);
                }
                return;
            case FrameType::RecordList:
                if (!isObject) {
                    throwWrongElement(*top.listMember, "null or a JSON object");
                }
                pushRecord(*top.listMember->record);
                return;
            case FrameType::TextList:
                throwWrongElement(*top.listMember, "null or a JSON string");
            case FrameType::EnumList:
                throwWrongElement(*top.listMember, "an enumeration code");
            case FrameType::Capture:
                top.capture->open.push_back(top.capture->add(isObject ? OrderedJson::object() : OrderedJson::array()));
                return;
            case FrameType::Skip:
                ++top.skipDepth;
                return;
        }
    }

    // The value of `member` is an object or an array.
    void startMember(const Frame& top, const MemberInfo& member, bool isObject) {
        switch (member.kind) {
            case MemberKind::Record:
                if (isObject) {
                    pushRecord(*member.record);
                    return;
                }
                break;
            case MemberKind::RawRecord:
                if (isObject) {
                    pushCapture(OrderedJson::object());
                    return;
                }
                break;
            case MemberKind::TextList:
            case MemberKind::RecordList:
            case MemberKind::EnumList:
                if (!isObject) {
                    pushList(member.kind == MemberKind::TextList     ? FrameType::TextList
                             : member.kind == MemberKind::RecordList ? FrameType::RecordList
                                                                     : FrameType::EnumList,
                             member);
                    return;
                }
                break;
            case MemberKind::RawRecordList:
            case MemberKind::UntypedList:
                if (!isObject) {
                    pushCapture(OrderedJson::array());
                    return;
                }
                break;
            case MemberKind::Untyped:
                pushCapture(isObject ? OrderedJson::object() : OrderedJson::array());
                return;
            default:
                break;
        }
        throwWrongKind(*top.info, member);
    }

    void onKey(std::string& name) {
        Frame& top = frames.back();
        switch (top.type) {
            case FrameType::Record:
                top.pending = findKey(*top.info, name, top.pendingLower);
                return;
            case FrameType::Capture:
                top.capture->key = std::move(name);
                return;
            default:
                return;
        }
    }

    void onEndContainer() {
        Frame& top = frames.back();
        switch (top.type) {
            case FrameType::Record:
                finishRecord();
                return;
            case FrameType::TextList:
                finishList(SlotValue(std::move(top.textList)));
                return;
            case FrameType::RecordList:
                finishList(SlotValue(std::move(top.recordList)));
                return;
            case FrameType::EnumList:
                finishList(SlotValue(std::move(top.enumList)));
                return;
            case FrameType::Capture:
                top.capture->open.pop_back();
                if (top.capture->open.empty()) {
                    finishCapture();
                }
                return;
            case FrameType::Skip:
                if (top.skipDepth-- == 0) {
                    frames.pop_back();
                }
                return;
        }
    }

    // --- frames -------------------------------------------------------------

    void pushRecord(const RecordInfo& info) {
        Frame frame(FrameType::Record);
        frame.owned = RecordPtr(info.make());
        frame.record = frame.owned.get();
        frame.info = &info;
        frames.push_back(std::move(frame));
    }

    void pushList(FrameType type, const MemberInfo& member) {
        Frame frame(type);
        frame.listMember = &member;
        frames.push_back(std::move(frame));
    }

    void pushCapture(OrderedJson container) {
        Frame frame(FrameType::Capture);
        frame.capture = std::make_unique<Capture>();
        frame.capture->root = std::move(container);
        frame.capture->open.push_back(&frame.capture->root);
        frames.push_back(std::move(frame));
    }

    void pushSkip() { frames.emplace_back(FrameType::Skip); }

    void finishRecord() {
        readLowerValues();
        Frame& top = frames.back();
        if (frames.size() == 1) {
            frames.pop_back();
            done = true;
            return;
        }
        RecordPtr record = std::move(top.owned);
        frames.pop_back();
        Frame& parent = frames.back();
        if (parent.type == FrameType::RecordList) {
            parent.recordList.push_back(std::move(record));
        } else {
            store(parent, std::move(record));
        }
    }

    void finishList(SlotValue list) {
        frames.pop_back();
        store(frames.back(), std::move(list));
    }

    void finishCapture() {
        OrderedJson value = std::move(frames.back().capture->root);
        frames.pop_back();
        Frame& parent = frames.back();
        if (parent.pendingLower) {
            keepLower(parent, std::move(value));
            return;
        }
        const MemberInfo& member = *parent.pending;
        if (member.kind == MemberKind::RawRecordList) {
            for (const OrderedJson& element : value) {
                if (!element.is_null() && !element.is_object()) {
                    throwWrongElement(member, "null or a JSON object");
                }
            }
        }
        store(parent, JsonBox(std::move(value)));
    }

    // --- storing into a record frame -----------------------------------------

    // Values under upper-cased keys only: a repeated key's last value wins.
    static void store(Frame& frame, SlotValue value) { frame.record->setSlot(pendingIndex(frame), std::move(value)); }

    // A value under a lower-cased key waits, as decoded, for the object's end.
    static void keepLower(Frame& frame, OrderedJson value) {
        const std::size_t index = pendingIndex(frame);
        if (auto* waiting = lowerValue(frame, index)) {
            waiting->second = std::move(value);
        } else {
            frame.lowerValues.emplace_back(static_cast<std::uint16_t>(index), std::move(value));
        }
    }

    // The object ends: every member still unset reads the value waiting under
    // its lower-cased key, replayed as if it stood under the upper-cased one.
    void readLowerValues() {
        if (frames.back().lowerValues.empty()) {
            return;
        }
        // Taken out of the frame: replaying nested values pushes frames.
        auto waiting = std::move(frames.back().lowerValues);
        const std::size_t level = frames.size() - 1;
        for (auto& [index, value] : waiting) {
            Frame& top = frames[level];
            if (top.record->slotAt(index)) {
                continue;
            }
            top.pending = &top.info->members[index];
            top.pendingLower = false;
            replayValue(value);
        }
    }

    void replayValue(const OrderedJson& value);

    // Null under a key leaves the member unset (and lets the other form of
    // the key fill it).
    static void storeNull(Frame& frame) {
        const std::size_t index = pendingIndex(frame);
        if (!frame.pendingLower) {
            frame.record->clearSlot(index);
        } else if (auto* waiting = lowerValue(frame, index)) {
            frame.lowerValues.erase(frame.lowerValues.begin() + (waiting - frame.lowerValues.data()));
        }
    }

    static std::size_t pendingIndex(const Frame& frame) {
        return static_cast<std::size_t>(frame.pending - frame.info->members);
    }

    // The value waiting under the lower-cased key of member `index`, if any.
    static std::pair<std::uint16_t, OrderedJson>* lowerValue(Frame& frame, std::size_t index) {
        for (auto& waiting : frame.lowerValues) {
            if (waiting.first == index) {
                return &waiting;
            }
        }
        return nullptr;
    }

    // --- conversions -----------------------------------------------------------

    static std::int64_t toInteger(const RecordInfo& record, const MemberInfo& member, const OrderedJson& value) {
        if (!value.is_number()) {
            throwWrongKind(record, member);
        }
        return detail::integerFromNumber(value);
    }

    // The enumeration runtime works on nlohmann::json values.
    static nlohmann::json toPlainJson(const std::string& value) { return value; }
    static nlohmann::json toPlainJson(const OrderedJson& value) {
        switch (value.type()) {
            case OrderedJson::value_t::boolean:
                return value.get<bool>();
            case OrderedJson::value_t::number_integer:
                return value.get<std::int64_t>();
            case OrderedJson::value_t::number_unsigned:
                return value.get<std::uint64_t>();
            case OrderedJson::value_t::number_float:
                return value.get<double>();
            default:
                return nullptr;
        }
    }

    static std::int32_t readEnumValue(const MemberInfo& member, const nlohmann::json& value) {
        return detail::readRequiredValue(*member.enumTable, value);
    }

    Record& target;
    std::vector<Frame> frames;
    std::size_t depth = 0;
    bool done = false;
};

namespace {

// Replays a decoded JSON value as SAX events. The reader's depth bound stops
// the recursion long before the stack is at risk.
template <typename BasicJson>
void replay(const BasicJson& value, RecordReader& reader) {
    switch (value.type()) {
        case BasicJson::value_t::null:
        case BasicJson::value_t::discarded:
            reader.null();
            return;
        case BasicJson::value_t::boolean:
            reader.boolean(value.template get<bool>());
            return;
        case BasicJson::value_t::number_integer:
            reader.number_integer(value.template get<std::int64_t>());
            return;
        case BasicJson::value_t::number_unsigned:
            reader.number_unsigned(value.template get<std::uint64_t>());
            return;
        case BasicJson::value_t::number_float:
            reader.number_float(value.template get<double>(), std::string());
            return;
        case BasicJson::value_t::string: {
            std::string text = value.template get<std::string>();
            reader.string(text);
            return;
        }
        case BasicJson::value_t::binary: {
            std::vector<std::uint8_t> bytes;
            reader.binary(bytes);
            return;
        }
        case BasicJson::value_t::object:
            reader.start_object(value.size());
            for (auto it = value.begin(); it != value.end(); ++it) {
                std::string name = it.key();
                reader.key(name);
                replay(it.value(), reader);
            }
            reader.end_object();
            return;
        case BasicJson::value_t::array:
            reader.start_array(value.size());
            for (const auto& element : value) {
                replay(element, reader);
            }
            reader.end_array();
            return;
    }
}

}  // namespace

void RecordReader::replayValue(const OrderedJson& value) {
    replay(value, *this);
}

void readRecordTextReference(Record& target, std::string_view text) {
    RecordReader reader(target);
    nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
    if (!reader.finished()) {
        throwRootNotObject();
    }
}

void readRecordJson(Record& target, const OrderedJson& value) {
    if (!value.is_object()) {
        throwRootNotObject();
    }
    RecordReader reader(target);
    replay(value, reader);
}

void readRecordJson(Record& target, const nlohmann::json& value) {
    if (!value.is_object()) {
        throwRootNotObject();
    }
    RecordReader reader(target);
    replay(value, reader);
}

}  // namespace korvane::schema
