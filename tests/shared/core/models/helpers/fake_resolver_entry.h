#pragma once

// Entries for the resolver's tests: a record read from JSON, a name, a parent
// id and a vault name, in a list that finds its entries by id.

#include "schema/records/connection.h"
#include "shared/core/models/helpers/resolver_entry.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::test {

class FakeEntryList;

class FakeEntry : public models::ResolverEntry {
public:
    FakeEntry(const FakeEntryList& list, std::string entryId) : owner(&list), ownId(std::move(entryId)) {}

    std::string_view id() const override { return ownId; }
    const schema::Connection* record() const override { return raw ? &*raw : nullptr; }
    std::optional<std::string_view> name() const override { return optionalView(entryName); }
    std::optional<std::string_view> parentId() const override { return optionalView(parent); }
    std::optional<std::string_view> vaultName() const override { return optionalView(vault); }
    const models::ResolverEntry* findEntry(std::string_view entryId) const override;

    // The record as JSON text; "{}" for an empty record.
    FakeEntry& withRecord(std::string_view json) {
        raw = schema::Connection::fromJsonText(json);
        return *this;
    }
    FakeEntry& withRecord(schema::Connection record) {
        raw = std::move(record);
        return *this;
    }
    FakeEntry& withName(std::optional<std::string> value) {
        entryName = std::move(value);
        return *this;
    }
    FakeEntry& withParent(std::optional<std::string> value) {
        parent = std::move(value);
        return *this;
    }
    FakeEntry& withVault(std::optional<std::string> value) {
        vault = std::move(value);
        return *this;
    }

    std::optional<schema::Connection> raw;

private:
    static std::optional<std::string_view> optionalView(const std::optional<std::string>& value) {
        return value ? std::optional<std::string_view>(*value) : std::nullopt;
    }

    const FakeEntryList* owner;
    std::string ownId;
    std::optional<std::string> entryName;
    std::optional<std::string> parent;
    std::optional<std::string> vault;
};

class FakeEntryList {
public:
    FakeEntryList() = default;
    FakeEntryList(const FakeEntryList&) = delete;
    FakeEntryList& operator=(const FakeEntryList&) = delete;

    FakeEntry& add(const std::string& entryId) {
        auto made = std::make_unique<FakeEntry>(*this, entryId);
        FakeEntry& entry = *made;
        entries[entryId] = std::move(made);
        return entry;
    }

    const FakeEntry* find(std::string_view entryId) const {
        const auto it = entries.find(std::string(entryId));
        return it == entries.end() ? nullptr : it->second.get();
    }

private:
    std::map<std::string, std::unique_ptr<FakeEntry>> entries;
};

inline const models::ResolverEntry* FakeEntry::findEntry(std::string_view entryId) const {
    return owner->find(entryId);
}

}  // namespace korvane::test
