#pragma once

// Resolved copies ("twins") of entry records.
//
// The twin of a record is a record of the same class made for one entry: it
// carries only the members that the schema marks as carried ("resolved" in
// schema/records), every other member is null whatever the source holds, and
//  - a carried text is passed through EntryResolver::resolveAllVariables; an
//    absent or empty text is null;
//  - a carried sub-record becomes its own twin, built with the same rules; the
//    member is null when that twin, with its texts resolved and before its own
//    sub-records and lists are replaced, holds nothing at all;
//  - every element of a carried list of records becomes the element's twin
//    (a null element becomes a twin with every member null, so a list keeps
//    its length and order);
//  - a nested whole entry record (folder children, template groups, the
//    parent of a jump command, the credential of a Delinea proxy) is copied as
//    a ResolvedConnection without resolution: its texts keep their variables.
// Without an entry every carried text and sub-record is null and lists keep
// their source elements unresolved. A record class none of whose members is
// carried has an empty twin, which a parent never keeps as a sub-record.
//
// One routine (ResolvedRecordBuilder) builds the twin of every record class
// from the generated member tables; the twins are named by
// schema/resolved_twins.h (ResolvedRDPConnection is Resolved<RDPConnection>),
// nested twins included: the "Credentials" of a ResolvedConnection is a
// ResolvedCredentialsConnection. Building a twin never changes its source: the
// raw record stays as the user stored it.
//
// Resolved values are for showing and launching. Copying to the clipboard and
// auto-type send raw values (EntryRecords below).
//
// Everything runs on the thread that owns the records, synchronously: a twin
// is complete when its constructor (ResolvedConnection: init) returns.

#include "schema/records/connection.h"
#include "schema/resolved_twins.h"
#include "shared/core/models/helpers/resolver_entry.h"
#include "shared/core/models/schema/record.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::schema {

class ResolvedRecordBuilder {
public:
    ResolvedRecordBuilder() = delete;

    // The whole twin of `source` (a record of class `info` or nothing): its
    // carried members, texts resolved, sub-records and lists replaced.
    static std::unique_ptr<Record> twin(const RecordInfo& info, const Record* source,
                                        const models::ResolverEntry* entry);
    // The same on an empty record of the twin's class.
    static void build(Record& twin, const Record* source, const models::ResolverEntry* entry);

    // The steps: copy the carried members of `source` (a record of the same
    // class, a derived class or a base class; members are matched by key)
    // into `twin`, which holds nothing yet; resolve the carried texts; replace
    // the carried sub-records, then the carried lists, in member order.
    static void copyCarried(const Record* source, Record& twin);
    static void resolveTexts(Record& twin, const models::ResolverEntry* entry);
    static void resolveNested(Record& twin, const models::ResolverEntry* entry);

    // The text rule: null for no entry, an absent or empty value; else the
    // value with its variables replaced.
    static std::optional<std::string> resolveField(std::optional<std::string_view> value,
                                                   const models::ResolverEntry* entry);
    // The sub-record rule: the twin of a sub-record member's value (of class
    // `declared`, or nothing), or nullptr.
    static std::unique_ptr<Record> subRecordTwin(const RecordInfo& declared, const Record* current,
                                                 const models::ResolverEntry* entry);
    // The list rule for one element: its twin, never nullptr.
    static std::unique_ptr<Record> elementTwin(const RecordInfo& declared, const Record* element,
                                               const models::ResolverEntry* entry);

    // Whether a record writes only null values.
    static bool holdsNothing(const Record& record) { return record.setMembers().empty(); }
};

// The twin of a record class R other than the entry record.
template <class R>
class Resolved : public R {
public:
    Resolved() = default;  // built from nothing: every member null
    Resolved(const R* source, const models::ResolverEntry* entry) {
        ResolvedRecordBuilder::build(*this, source, entry);
    }

    std::unique_ptr<Record> clone() const override { return std::make_unique<Resolved>(*this); }
};

// The twin of the entry record. The constructor copies the carried members
// (235 of them: texts, sub-records and the two lists of nested entries) as
// stored; init resolves them against the entry. A nested entry record made by
// the constructor alone keeps its texts as stored and holds no entry.
class ResolvedConnection : public Connection {
public:
    ResolvedConnection() = default;
    ResolvedConnection(const Connection* source, const models::ResolverEntry* entry);

    // Resolves the carried members; later calls do nothing.
    void init();
    // The entry the texts are resolved against, until init has run.
    const models::ResolverEntry* resolvedEntry() const { return entry; }

    // A resolved record of `raw` for `entry`, init included.
    static ResolvedConnection resolve(const Connection& raw, const models::ResolverEntry* entry);

    std::unique_ptr<Record> clone() const override;

private:
    const models::ResolverEntry* entry = nullptr;
    bool initialised = false;
};

// Which record a use of an entry reads. Showing an entry and launching its
// session use the resolved record; copying a value to the clipboard and typing
// it into another window use the raw record, so that a password holding
// "$HOST$" is sent exactly as stored. Without a resolved record every use
// reads the raw one. Both records must outlive this object.
class EntryRecords {
public:
    EntryRecords(const Connection& rawRecord, const ResolvedConnection* resolvedRecord)
        : raw(&rawRecord), resolved(resolvedRecord) {}

    const Connection& forDisplay() const { return resolved ? *resolved : *raw; }
    const Connection& forLaunch() const { return resolved ? *resolved : *raw; }
    const Connection& forCopy() const { return *raw; }
    const Connection& forAutoType() const { return *raw; }

private:
    const Connection* raw;
    const ResolvedConnection* resolved;
};

}  // namespace korvane::schema
