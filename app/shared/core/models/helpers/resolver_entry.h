#pragma once

// What the variable resolver reads of one entry: its decrypted record, its
// metadata, the vault it was loaded with and the other entries of the same
// list (for the parent folder and the linked contact).
//
// The resolved entry of the entries service implements it over its own deep
// copy of the record; tests use a small fake. The resolver only reads.

#include <optional>
#include <string_view>

namespace korvane::schema {
class Connection;
}

namespace korvane::models {

class ResolverEntry {
public:
    virtual ~ResolverEntry() = default;

    // The entry's id; the resolver tells entries apart by it.
    virtual std::string_view id() const = 0;
    // The entry's raw (unresolved) record, if it has one.
    virtual const schema::Connection* record() const = 0;
    // The metadata name and parent id, raw.
    virtual std::optional<std::string_view> name() const = 0;
    virtual std::optional<std::string_view> parentId() const = 0;
    // The name of the vault the entry was loaded with, if one was given.
    virtual std::optional<std::string_view> vaultName() const = 0;
    // The entry of the same list whose id is `entryId`, or nullptr. The entry
    // stays valid at least until the resolution that asked for it returns.
    virtual const ResolverEntry* findEntry(std::string_view entryId) const = 0;

protected:
    ResolverEntry() = default;
    ResolverEntry(const ResolverEntry&) = default;
    ResolverEntry& operator=(const ResolverEntry&) = default;
};

}  // namespace korvane::models
