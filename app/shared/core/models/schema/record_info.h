#pragma once

// The shapes of the generated record tables. Every record class of the entry
// schema has one RecordInfo: its members in declaration order (which is the
// order of writing), a hash of its JSON keys for the reader and the factory
// that makes an empty record of the class. The runtime in record.h works on
// these tables only, so it is written once for every record.

#include "runtime/ascii.h"
#include "shared/core/models/schema/enum_table.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace korvane::schema {

class Record;
struct RecordInfo;

// How a member is held and travels in JSON.
enum class MemberKind : std::uint8_t {
    Text,           // string
    Boolean,        // true / false
    Integer,        // any JSON number, truncated toward zero and clamped to the 64-bit range
    Real,           // any JSON number
    DateTime,       // ISO-8601 text
    Enum,           // the member's code (or name, for the few enumerations that travel by name)
    Record,         // an object read by the member's record table
    RawRecord,      // an object of a record not modelled yet, kept as decoded
    TextList,       // array of strings and nulls
    RecordList,     // array of objects and nulls
    RawRecordList,  // array of objects and nulls of a record not modelled yet, kept as decoded
    EnumList,       // array of codes and nulls
    Untyped,        // any JSON value, kept as decoded
    UntypedList,    // array of any JSON values, kept as decoded
};

enum MemberFlag : std::uint8_t {
    searchableMember = 1,  // takes part in the record's text search
    resolvedMember = 2,    // the record's resolved copy carries it
    protectedMember = 4,   // holds the protected form of a secret (see MemberInfo::protects)
};

struct MemberInfo {
    std::string_view key;      // the JSON key as the schema spells it
    std::string_view name;     // the member's name
    std::string_view keyJson;  // "\"Key\":", ready to write
    MemberKind kind;
    std::uint8_t flags;
    const EnumTable* enumTable;  // Enum, EnumList
    const RecordInfo* record;    // Record, RecordList
    std::string_view typeName;   // the enumeration or record named by the member, if any
    std::string_view protects;   // on a protected member: the key of its clear member, if it has one
};

// A member's key in its upper-cased form as the reader compares it: its first
// thirty-two bytes as little-endian words (zero beyond the key's end), its
// length and its text, for the few keys that are longer. Kept apart from
// MemberInfo so that the keys of a record sit together in a few cache lines.
struct KeyHead {
    const char* text;
    static constexpr std::size_t wordCount = 4;
    std::array<std::uint64_t, wordCount> words;
    std::size_t size;
};

struct RecordInfo {
    std::string_view name;
    const MemberInfo* members;
    std::size_t memberCount;
    const KeyHead* keyHeads;  // one per member, in the members' order
    // Open addressing over the FNV-1a hash of each key in both first-letter
    // forms; an entry is memberIndex * 2 + (1 for the lower-case form), or
    // emptyKeySlot. The size is a power of two.
    const std::uint16_t* keySlots;
    std::size_t keySlotCount;
    // Records deriving from BaseConnection: "UnknownProperties" is member 0.
    bool baseConnection;
    // The record class this one derives from besides BaseConnection, if any,
    // and where each of its members sits here (baseMembers[i] is this
    // record's index of the base's member i).
    const RecordInfo* derivesFrom;
    const std::uint16_t* baseMembers;
    std::unique_ptr<Record> (*make)();
};

inline constexpr std::uint16_t emptyKeySlot = 0xFFFF;

// The hash the generator uses for keySlots (32-bit FNV-1a).
constexpr std::uint32_t keyHash(std::string_view key) {
    std::uint32_t hash = 2166136261u;
    for (const char c : key) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// The key heads of a member table, made at compile time.
template <std::size_t N>
constexpr std::array<KeyHead, N> keyHeadsOf(const std::array<MemberInfo, N>& members) {
    static_assert(std::endian::native == std::endian::little, "key heads are compared as little-endian words");
    std::array<KeyHead, N> heads{};
    for (std::size_t i = 0; i < N; ++i) {
        const std::string_view key = members[i].key;
        std::array<std::uint64_t, KeyHead::wordCount> words{};
        for (std::size_t b = 0; b < key.size() && b < 8 * KeyHead::wordCount; ++b) {
            const char c = b == 0 ? ascii::toUpper(key[0]) : key[b];
            words[b / 8] |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * (b % 8));
        }
        heads[i] = KeyHead{key.data(), words, key.size()};
    }
    return heads;
}

// The member whose key (in either first-letter form) is `key`, if any;
// `lowerCaseForm` tells which form matched.
inline const MemberInfo* findKey(const RecordInfo& info, std::string_view key, bool& lowerCaseForm) {
    const std::size_t mask = info.keySlotCount - 1;
    for (std::size_t slot = keyHash(key) & mask;; slot = (slot + 1) & mask) {
        const std::uint16_t entry = info.keySlots[slot];
        if (entry == emptyKeySlot) {
            return nullptr;
        }
        const MemberInfo& member = info.members[entry >> 1];
        const bool lower = (entry & 1) != 0;
        const std::string_view stored = member.key;
        // The two forms differ in the first character only.
        if (stored.size() == key.size() && !key.empty() && stored.substr(1) == key.substr(1)) {
            const char first = stored.front();
            const char wanted = lower ? ascii::toLower(first) : ascii::toUpper(first);
            if (key.front() == wanted) {
                lowerCaseForm = lower;
                return &member;
            }
        }
    }
}

}  // namespace korvane::schema
