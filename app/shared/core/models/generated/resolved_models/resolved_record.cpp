#include "shared/core/models/generated/resolved_models/resolved_record.h"

#include "schema/records.h"
#include "shared/core/models/helpers/entry_resolver.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace korvane::schema {

namespace {

bool carried(const MemberInfo& member) {
    return (member.flags & resolvedMember) != 0;
}

bool isEntryRecord(const RecordInfo& info) {
    return &info == &Connection::staticInfo();
}

using TwinFactory = std::unique_ptr<Record> (*)();

template <class R>
std::unique_ptr<Record> makeTwin() {
    return std::make_unique<Resolved<R>>();
}

// An empty twin of class `info`: a Resolved<R> for every record that has a
// twin, a plain record of the class otherwise.
std::unique_ptr<Record> emptyTwin(const RecordInfo& info) {
#define KORVANE_TWIN_FACTORY(R) {&R::staticInfo(), &makeTwin<R>},
    static const std::unordered_map<const RecordInfo*, TwinFactory> factories{
        KORVANE_SCHEMA_RESOLVED_TWINS(KORVANE_TWIN_FACTORY)};
#undef KORVANE_TWIN_FACTORY
    const auto it = factories.find(&info);
    return it != factories.end() ? it->second() : info.make();
}

}  // namespace

void ResolvedRecordBuilder::copyCarried(const Record* source, Record& twin) {
    if (!source) {
        return;
    }
    const RecordInfo& info = twin.schemaInfo();
    if (&source->schemaInfo() == &info) {
        for (const Slot& slot : source->slots) {
            if (carried(info.members[slot.index])) {
                twin.setSlot(slot.index, slot.value);
            }
        }
        return;
    }
    const RecordInfo& sourceInfo = source->schemaInfo();
    for (std::size_t i = 0; i < info.memberCount; ++i) {
        const MemberInfo& member = info.members[i];
        if (!carried(member)) {
            continue;
        }
        bool lowerCaseForm = false;
        const MemberInfo* match = findKey(sourceInfo, member.key, lowerCaseForm);
        if (!match || lowerCaseForm || match->kind != member.kind) {
            continue;
        }
        const SlotValue* value = source->slotAt(static_cast<std::size_t>(match - sourceInfo.members));
        if (value) {
            twin.setSlot(i, *value);
        }
    }
}

std::optional<std::string> ResolvedRecordBuilder::resolveField(std::optional<std::string_view> value,
                                                               const models::ResolverEntry* entry) {
    if (!entry || !value || value->empty()) {
        return std::nullopt;
    }
    return models::EntryResolver::resolveAllVariables(entry, *value);
}

void ResolvedRecordBuilder::resolveTexts(Record& twin, const models::ResolverEntry* entry) {
    const RecordInfo& info = twin.schemaInfo();
    std::vector<Slot> kept;
    kept.reserve(twin.slots.size());
    for (Slot& slot : twin.slots) {
        const MemberInfo& member = info.members[slot.index];
        if (member.kind != MemberKind::Text || !carried(member)) {
            kept.push_back(std::move(slot));
            continue;
        }
        std::optional<std::string> value = resolveField(std::get<std::string>(slot.value), entry);
        if (value) {
            slot.value = std::move(*value);
            kept.push_back(std::move(slot));
        }
    }
    twin.slots = std::move(kept);
}

std::unique_ptr<Record> ResolvedRecordBuilder::subRecordTwin(const RecordInfo& declared, const Record* current,
                                                             const models::ResolverEntry* entry) {
    if (!entry) {
        return nullptr;
    }
    const RecordInfo& info = current ? current->schemaInfo() : declared;
    if (isEntryRecord(info)) {
        auto copy = std::make_unique<ResolvedConnection>(static_cast<const Connection*>(current), nullptr);
        return holdsNothing(*copy) ? nullptr : std::move(copy);
    }
    std::unique_ptr<Record> made = emptyTwin(info);
    copyCarried(current, *made);
    resolveTexts(*made, entry);
    // Decided on the resolved texts and the sub-records and lists as copied.
    if (holdsNothing(*made)) {
        return nullptr;
    }
    resolveNested(*made, entry);
    return made;
}

std::unique_ptr<Record> ResolvedRecordBuilder::elementTwin(const RecordInfo& declared, const Record* element,
                                                           const models::ResolverEntry* entry) {
    const RecordInfo& info = element ? element->schemaInfo() : declared;
    if (isEntryRecord(info)) {
        return std::make_unique<ResolvedConnection>(static_cast<const Connection*>(element), nullptr);
    }
    return twin(info, element, entry);
}

void ResolvedRecordBuilder::resolveNested(Record& twin, const models::ResolverEntry* entry) {
    const RecordInfo& info = twin.schemaInfo();
    std::vector<std::size_t> records;
    std::vector<std::size_t> lists;
    for (const Slot& slot : twin.slots) {
        const MemberInfo& member = info.members[slot.index];
        if (!carried(member)) {
            continue;
        }
        if (member.kind == MemberKind::Record) {
            records.push_back(slot.index);
        } else if (member.kind == MemberKind::RecordList) {
            lists.push_back(slot.index);
        }
    }
    for (const std::size_t index : records) {
        std::unique_ptr<Record> made = subRecordTwin(*info.members[index].record, twin.recordAt(index), entry);
        twin.setRecord(index, std::move(made));
    }
    if (!entry) {
        return;
    }
    for (const std::size_t index : lists) {
        RecordList* list = twin.listAt<RecordList>(index);
        const RecordInfo& declared = *info.members[index].record;
        for (RecordPtr& element : *list) {
            element = RecordPtr(elementTwin(declared, element.get(), entry));
        }
    }
}

void ResolvedRecordBuilder::build(Record& made, const Record* source, const models::ResolverEntry* entry) {
    copyCarried(source, made);
    resolveTexts(made, entry);
    resolveNested(made, entry);
}

std::unique_ptr<Record> ResolvedRecordBuilder::twin(const RecordInfo& info, const Record* source,
                                                    const models::ResolverEntry* entry) {
    if (isEntryRecord(info)) {
        auto made = std::make_unique<ResolvedConnection>(static_cast<const Connection*>(source), entry);
        made->init();
        return made;
    }
    std::unique_ptr<Record> made = emptyTwin(info);
    build(*made, source, entry);
    return made;
}

ResolvedConnection::ResolvedConnection(const Connection* source, const models::ResolverEntry* resolvedFor)
    : entry(resolvedFor) {
    ResolvedRecordBuilder::copyCarried(source, *this);
}

void ResolvedConnection::init() {
    if (initialised) {
        return;
    }
    initialised = true;
    ResolvedRecordBuilder::resolveTexts(*this, entry);
    ResolvedRecordBuilder::resolveNested(*this, entry);
    entry = nullptr;
}

ResolvedConnection ResolvedConnection::resolve(const Connection& raw, const models::ResolverEntry* resolvedFor) {
    ResolvedConnection out(&raw, resolvedFor);
    out.init();
    return out;
}

std::unique_ptr<Record> ResolvedConnection::clone() const {
    return std::make_unique<ResolvedConnection>(*this);
}

}  // namespace korvane::schema
