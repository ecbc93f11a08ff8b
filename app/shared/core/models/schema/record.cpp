#include "shared/core/models/schema/record.h"

#include "runtime/ascii.h"
#include "shared/core/models/schema/record_writer.h"

#include "runtime/bounded_json.h"
#include "secret_bytes.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

namespace korvane::schema {

JsonBox::JsonBox() : value(std::make_unique<OrderedJson>()) {}
JsonBox::JsonBox(OrderedJson json) : value(std::make_unique<OrderedJson>(std::move(json))) {}
JsonBox::JsonBox(const JsonBox& other) : value(std::make_unique<OrderedJson>(*other.value)) {}
JsonBox::JsonBox(JsonBox&& other) noexcept = default;
JsonBox& JsonBox::operator=(const JsonBox& other) {
    if (this != &other) {
        value = std::make_unique<OrderedJson>(*other.value);
    }
    return *this;
}
JsonBox& JsonBox::operator=(JsonBox&& other) noexcept = default;
JsonBox::~JsonBox() = default;

RecordPtr::RecordPtr(std::unique_ptr<Record> owned) : record(std::move(owned)) {}
RecordPtr::RecordPtr(const RecordPtr& other) : record(other.record ? other.record->clone() : nullptr) {}
RecordPtr::RecordPtr(RecordPtr&& other) noexcept = default;
RecordPtr& RecordPtr::operator=(const RecordPtr& other) {
    if (this != &other) {
        record = other.record ? other.record->clone() : nullptr;
    }
    return *this;
}
RecordPtr& RecordPtr::operator=(RecordPtr&& other) noexcept = default;
RecordPtr::~RecordPtr() = default;

Record::~Record() = default;

namespace {

void wipeJson(OrderedJson& value) noexcept {
    if (value.is_string()) {
        wipeString(value.get_ref<std::string&>());
    } else if (value.is_structured()) {
        for (OrderedJson& element : value) {
            wipeJson(element);
        }
    }
}

struct SlotWiper {
    void operator()(std::string& text) const noexcept { wipeString(text); }
    void operator()(TextList& texts) const noexcept {
        for (std::optional<std::string>& text : texts) {
            if (text) {
                wipeString(*text);
            }
        }
    }
    void operator()(RecordPtr& record) const noexcept {
        if (record) {
            record.get()->wipeTexts();
        }
    }
    void operator()(RecordList& records) const noexcept {
        for (RecordPtr& record : records) {
            (*this)(record);
        }
    }
    void operator()(JsonBox& box) const noexcept { wipeJson(box.get()); }
    template <typename Other>
    void operator()(Other&) const noexcept {}
};

}  // namespace

void Record::wipeTexts() noexcept {
    for (Slot& slot : slots) {
        std::visit(SlotWiper{}, slot.value);
    }
    slots.clear();
}

std::size_t Record::ownIndex(const RecordInfo& declared, std::size_t index) const {
    // Walk from the dynamic class up to `declared`, then map back down.
    const RecordInfo* chain[8];
    std::size_t depth = 0;
    for (const RecordInfo* info = &schemaInfo(); info != &declared; info = info->derivesFrom) {
        if (!info || depth == std::size(chain)) {
            return index;  // not derived from `declared`: only a misuse can get here
        }
        chain[depth++] = info;
    }
    while (depth > 0) {
        index = chain[--depth]->baseMembers[index];
    }
    return index;
}

const SlotValue* Record::slotAt(std::size_t index) const {
    const auto it = slotPosition(slots, index);
    return it != slots.end() && it->index == index ? &it->value : nullptr;
}

SlotValue* Record::slotAt(std::size_t index) {
    const auto it = slotPosition(slots, index);
    return it != slots.end() && it->index == index ? &it->value : nullptr;
}

void Record::setSlot(std::size_t index, SlotValue value) {
    // Members mostly arrive in declaration order (the writer's order).
    if (slots.empty() || slots.back().index < index) {
        slots.push_back(Slot{static_cast<std::uint16_t>(index), std::move(value)});
        return;
    }
    const auto it = slotPosition(slots, index);
    if (it != slots.end() && it->index == index) {
        it->value = std::move(value);
    } else {
        slots.insert(it, Slot{static_cast<std::uint16_t>(index), std::move(value)});
    }
}

void Record::clearSlot(std::size_t index) {
    if (slots.empty() || slots.back().index < index) {
        return;
    }
    const auto it = slotPosition(slots, index);
    if (it != slots.end() && it->index == index) {
        slots.erase(it);
    }
}

const Record* Record::recordAt(std::size_t index) const {
    const SlotValue* slot = slotAt(index);
    const RecordPtr* record = slot ? std::get_if<RecordPtr>(slot) : nullptr;
    return record ? record->get() : nullptr;
}

Record* Record::recordAt(std::size_t index) {
    SlotValue* slot = slotAt(index);
    RecordPtr* record = slot ? std::get_if<RecordPtr>(slot) : nullptr;
    return record ? record->get() : nullptr;
}

const OrderedJson* Record::jsonAt(std::size_t index) const {
    const SlotValue* slot = slotAt(index);
    const JsonBox* box = slot ? std::get_if<JsonBox>(slot) : nullptr;
    return box ? &box->get() : nullptr;
}

OrderedJson* Record::jsonAt(std::size_t index) {
    SlotValue* slot = slotAt(index);
    JsonBox* box = slot ? std::get_if<JsonBox>(slot) : nullptr;
    return box ? &box->get() : nullptr;
}

void Record::setRecord(std::size_t index, std::unique_ptr<Record> value) {
    if (value) {
        setSlot(index, RecordPtr(std::move(value)));
    } else {
        clearSlot(index);
    }
}

namespace {

// Whether records of class `info` are records of class `declared`.
bool isOrDerivesFrom(const RecordInfo* info, const RecordInfo& declared) {
    for (; info; info = info->derivesFrom) {
        if (info == &declared) {
            return true;
        }
    }
    return false;
}

}  // namespace

void Record::setRecordList(std::size_t index, std::optional<RecordList> value) {
    if (!value) {
        clearSlot(index);
        return;
    }
    const MemberInfo& member = schemaInfo().members[index];
    for (const RecordPtr& element : *value) {
        if (element && !isOrDerivesFrom(&element.get()->schemaInfo(), *member.record)) {
            throw std::invalid_argument(std::string(schemaInfo().name) + "." + std::string(member.key) + " holds " +
                                        std::string(member.record->name) + " records, not " +
                                        std::string(element.get()->schemaInfo().name));
        }
    }
    setSlot(index, std::move(*value));
}

void Record::setJson(std::size_t index, const OrderedJson& value) {
    if (value.is_null()) {
        clearSlot(index);
    } else {
        setSlot(index, JsonBox(value));
    }
}

std::string Record::toJsonText() const {
    std::string out;
    out.reserve(256 + 24 * schemaInfo().memberCount);
    writeRecordText(out, *this);
    return out;
}

namespace {

// The writer's own text as a tree, under the same bound as every other parse.
OrderedJson parseWritten(const std::string& text) {
    json::ParseError error;
    auto value = json::parseOrdered(text, &error);
    if (!value) {
        throw SchemaFormatError(error.describe());
    }
    return std::move(*value);
}

}  // namespace

OrderedJson Record::toJson() const {
    return parseWritten(toJsonText());
}

const MemberInfo* Record::findMember(std::string_view memberName) const {
    const RecordInfo& info = schemaInfo();
    for (std::size_t i = 0; i < info.memberCount; ++i) {
        if (info.members[i].name == memberName) {
            return &info.members[i];
        }
    }
    return nullptr;
}

namespace {

const MemberInfo& requireMember(const Record& record, std::string_view memberName) {
    const MemberInfo* member = record.findMember(memberName);
    if (!member) {
        throw std::out_of_range(std::string(record.schemaInfo().name) + " has no member " + std::string(memberName));
    }
    return *member;
}

}  // namespace

OrderedJson Record::fieldValue(std::string_view memberName) const {
    const MemberInfo& member = requireMember(*this, memberName);
    const SlotValue* value = slotAt(static_cast<std::size_t>(&member - schemaInfo().members));
    if (!value) {
        return nullptr;
    }
    std::string text;
    writeMemberValue(text, member, *value);
    return parseWritten(text);
}

void Record::setFieldValue(std::string_view memberName, const OrderedJson& value) {
    const MemberInfo& member = requireMember(*this, memberName);
    const auto index = static_cast<std::size_t>(&member - schemaInfo().members);
    // Read a one-member object with the record's own reader, so that a value
    // set by name passes exactly the checks of a value read from JSON.
    std::unique_ptr<Record> scratch = schemaInfo().make();
    OrderedJson object = OrderedJson::object();
    object[std::string(member.key)] = value;
    readRecordJson(*scratch, object);
    SlotValue* read = scratch->slotAt(index);
    if (read) {
        setSlot(index, std::move(*read));
    } else {
        clearSlot(index);
    }
}

const OrderedJson* Record::readValue(const OrderedJson& object, std::string_view key) {
    if (!object.is_object() || key.empty()) {
        return nullptr;
    }
    std::string name(key);
    const auto lookUp = [&object](const std::string& form) -> const OrderedJson* {
        const auto it = object.find(form);
        return it != object.end() && !it->is_null() ? &*it : nullptr;
    };
    name[0] = ascii::toUpper(name[0]);
    if (const OrderedJson* upper = lookUp(name)) {
        return upper;
    }
    name[0] = ascii::toLower(name[0]);
    return lookUp(name);
}

bool Record::isSet(std::string_view memberName) const {
    const MemberInfo& member = requireMember(*this, memberName);
    return slotAt(static_cast<std::size_t>(&member - schemaInfo().members)) != nullptr;
}

}  // namespace korvane::schema
