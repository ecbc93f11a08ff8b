#pragma once

// One runtime for every record of the entry schema.
//
// A record is a plain value: every member is optional and null until set, and
// only the members that are set take memory (a sorted list of slots, one per
// set member). The generated classes (schema/records/*.h) add typed accessors
// named after the members and the table that says how each member is read and
// written; everything else is here:
//
// Reading (readRecordText, readRecordJson) streams the JSON into the slots.
// A member is looked up under its key with the first letter upper-cased and,
// only when that is absent or null, with the first letter lower-cased ("ID"
// falls back to "iD"); a value under the lower-cased key is not looked at
// when the upper-cased one holds a value. A value of the wrong JSON kind, a
// date-time that is not ISO-8601, an enumeration code that names no member,
// malformed JSON or UTF-8 and nesting deeper than json::maxDepth
// (runtime/bounded_json.h) fail the read (schema_errors.h) and yield no
// record; keys the record does not declare are dropped. An integer member
// beyond the 64-bit range takes the nearest end.
//
// Writing (toJsonText, toJson) gives every member in declaration order, null
// when unset, "UnknownProperties" first in the records deriving from
// BaseConnection. A record held under a base class writes its own form.
//
// Records touch no shared mutable state, so any thread may read and write
// them; a record itself belongs to one thread at a time.

#include "shared/core/models/schema/record_info.h"
#include "shared/core/models/schema/schema_errors.h"
#include "shared/core/models/schema/timestamp.h"

#include <nlohmann/json_fwd.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvane::schema {

using OrderedJson = nlohmann::ordered_json;

// A JSON value kept as decoded (untyped members, "UnknownProperties" and
// records not modelled yet). Boxed so that record headers need json_fwd only.
class JsonBox {
public:
    JsonBox();
    explicit JsonBox(OrderedJson value);
    JsonBox(const JsonBox& other);
    JsonBox(JsonBox&& other) noexcept;
    JsonBox& operator=(const JsonBox& other);
    JsonBox& operator=(JsonBox&& other) noexcept;
    ~JsonBox();

    const OrderedJson& get() const { return *value; }
    OrderedJson& get() { return *value; }

private:
    std::unique_ptr<OrderedJson> value;
};

// An owned record that copies by cloning, so records copy deeply.
class RecordPtr {
public:
    RecordPtr() = default;
    explicit RecordPtr(std::unique_ptr<Record> record);
    RecordPtr(const RecordPtr& other);
    RecordPtr(RecordPtr&& other) noexcept;
    RecordPtr& operator=(const RecordPtr& other);
    RecordPtr& operator=(RecordPtr&& other) noexcept;
    ~RecordPtr();

    const Record* get() const { return record.get(); }
    Record* get() { return record.get(); }
    explicit operator bool() const { return record != nullptr; }

private:
    std::unique_ptr<Record> record;
};

using TextList = std::vector<std::optional<std::string>>;
using RecordList = std::vector<RecordPtr>;                      // a null element is an empty RecordPtr
using EnumCodeList = std::vector<std::optional<std::int32_t>>;  // a null element is empty

struct EnumCode {
    std::int32_t value;
};

using SlotValue = std::variant<std::string, bool, std::int64_t, double, Timestamp, EnumCode, RecordPtr, TextList,
                               RecordList, EnumCodeList, JsonBox>;

struct Slot {
    std::uint16_t index;
    SlotValue value;
};

// Where member `index` sits, or would sit, in a list of slots sorted by index.
template <typename Slots>
auto slotPosition(Slots& slots, std::size_t index) {
    return std::lower_bound(slots.begin(), slots.end(), index,
                            [](const Slot& slot, std::size_t i) { return slot.index < i; });
}

// A typed look at a list of records; null elements give nullptr.
template <typename R>
class RecordListView {
public:
    explicit RecordListView(const RecordList& elements) : items(&elements) {}
    std::size_t size() const { return items->size(); }
    bool empty() const { return items->empty(); }
    // Elements are R or derived from R: the typed list setters check it.
    const R* operator[](std::size_t i) const { return static_cast<const R*>((*items)[i].get()); }
    const RecordList& raw() const { return *items; }

private:
    const RecordList* items;
};

class Record {
public:
    virtual ~Record();

    // The table of the record's own class (a derived class's, when held under
    // its base).
    virtual const RecordInfo& schemaInfo() const = 0;
    virtual std::unique_ptr<Record> clone() const = 0;

    // Compact JSON text, every member present. Never fails: text that is not
    // valid UTF-8 is written with U+FFFD in place of the bad bytes.
    std::string toJsonText() const;
    // The same as an insertion-ordered JSON value. A record built in code that
    // nests deeper than json::maxDepth throws SchemaFormatError.
    OrderedJson toJson() const;

    // Whether `query` occurs in a searchable member, ignoring case and, on the
    // member's side, diacritics (see ModelHelper::searchInProperty).
    bool searchInProperties(std::string_view query) const;

    // By-name access with the member's name (`credentialConnectionID`). The
    // value travels in its JSON form; null clears the member. Setting reads
    // the value by the member's reading rules and throws like a read; an
    // unknown name throws std::out_of_range.
    OrderedJson fieldValue(std::string_view memberName) const;
    void setFieldValue(std::string_view memberName, const OrderedJson& value);
    bool isSet(std::string_view memberName) const;

    // The set members, by member index. For the runtime and for tests.
    const std::vector<Slot>& setMembers() const { return slots; }

    // Overwrites every text this record holds (its own, those of its lists,
    // sub-records and raw JSON values, all the way down) with zero bytes and
    // clears every member: for records holding decrypted secrets that are
    // let go on lock or sign-out.
    void wipeTexts() noexcept;

    // The member of this record's class named `memberName`, if any.
    const MemberInfo* findMember(std::string_view memberName) const;

    // The lookup rule on a decoded JSON object: the value under `key` with its
    // first letter upper-cased unless absent or null, else the value under the
    // key with its first letter lower-cased; nullptr when both are missing.
    static const OrderedJson* readValue(const OrderedJson& object, std::string_view key);

protected:
    Record() = default;
    Record(const Record&) = default;
    Record(Record&&) noexcept = default;
    Record& operator=(const Record&) = default;
    Record& operator=(Record&&) noexcept = default;

    // Member `index` of class `declared` as an index of this record's own
    // class: the same unless this is a derived record, whose table places the
    // base's members its own way. Used by the accessors of records that have
    // derived records.
    std::size_t ownIndex(const RecordInfo& declared, std::size_t index) const;

    const SlotValue* slotAt(std::size_t index) const;
    SlotValue* slotAt(std::size_t index);
    void setSlot(std::size_t index, SlotValue value);
    void clearSlot(std::size_t index);

    // Typed access for the generated accessors.
    std::optional<std::string_view> textAt(std::size_t index) const {
        const SlotValue* slot = slotAt(index);
        const std::string* value = slot ? std::get_if<std::string>(slot) : nullptr;
        return value ? std::optional<std::string_view>(*value) : std::nullopt;
    }
    template <typename T>
    std::optional<T> scalarAt(std::size_t index) const {
        const SlotValue* slot = slotAt(index);
        const T* value = slot ? std::get_if<T>(slot) : nullptr;
        return value ? std::optional<T>(*value) : std::nullopt;
    }
    template <typename E>
    std::optional<E> enumAt(std::size_t index) const {
        const auto code = scalarAt<EnumCode>(index);
        return code ? std::optional<E>(static_cast<E>(code->value)) : std::nullopt;
    }
    template <typename E>
    std::optional<std::vector<std::optional<E>>> enumListAt(std::size_t index) const {
        const EnumCodeList* codes = listAt<EnumCodeList>(index);
        if (!codes) {
            return std::nullopt;
        }
        std::vector<std::optional<E>> members;
        members.reserve(codes->size());
        for (const std::optional<std::int32_t> code : *codes) {
            members.push_back(code ? std::optional<E>(static_cast<E>(*code)) : std::nullopt);
        }
        return members;
    }
    template <typename L>
    const L* listAt(std::size_t index) const {
        const SlotValue* slot = slotAt(index);
        return slot ? std::get_if<L>(slot) : nullptr;
    }
    template <typename L>
    L* listAt(std::size_t index) {
        SlotValue* slot = slotAt(index);
        return slot ? std::get_if<L>(slot) : nullptr;
    }
    const Record* recordAt(std::size_t index) const;
    Record* recordAt(std::size_t index);
    const OrderedJson* jsonAt(std::size_t index) const;
    OrderedJson* jsonAt(std::size_t index);

    template <typename T>
    void setOptional(std::size_t index, std::optional<T> value) {
        if (value) {
            setSlot(index, SlotValue(std::move(*value)));
        } else {
            clearSlot(index);
        }
    }
    template <typename E>
    void setEnum(std::size_t index, std::optional<E> value) {
        if (value) {
            setSlot(index, EnumCode{static_cast<std::int32_t>(*value)});
        } else {
            clearSlot(index);
        }
    }
    template <typename E>
    void setEnumList(std::size_t index, std::optional<std::vector<std::optional<E>>> value) {
        if (!value) {
            clearSlot(index);
            return;
        }
        EnumCodeList codes;
        codes.reserve(value->size());
        for (const std::optional<E> member : *value) {
            codes.push_back(member ? std::optional<std::int32_t>(static_cast<std::int32_t>(*member)) : std::nullopt);
        }
        setSlot(index, std::move(codes));
    }
    void setRecord(std::size_t index, std::unique_ptr<Record> value);
    // A list of records of the member's record class (or classes derived from
    // it); any other element throws std::invalid_argument and leaves the
    // member as it was.
    void setRecordList(std::size_t index, std::optional<RecordList> value);
    // JSON null clears the member.
    void setJson(std::size_t index, const OrderedJson& value);

private:
    friend class RecordReader;
    friend class ResolvedRecordBuilder;  // builds resolved copies member by member

    std::vector<Slot> slots;  // sorted by index
};

// Records deriving from BaseConnection carry "UnknownProperties" as member 0:
// the list found under that key exactly as decoded, written back first.
class BaseConnection : public Record {
public:
    const OrderedJson* unknownProperties() const { return jsonAt(0); }
    void setUnknownProperties(const OrderedJson& value) { setJson(0, value); }

protected:
    BaseConnection() = default;
};

// Fills `target`, which must hold no member yet, from JSON text or a decoded
// JSON value whose root is an object. Throws SchemaTypeError, SchemaFormatError
// or SchemaValueError on bad input; the target is then unspecified and must be
// dropped (the generated fromJson functions never hand it out).
void readRecordText(Record& target, std::string_view text);
void readRecordJson(Record& target, const OrderedJson& value);
void readRecordJson(Record& target, const nlohmann::json& value);

}  // namespace korvane::schema
