#pragma once

// What is wrong with a decrypted entry, as bits of DecryptedEntry's
// unhealthyFlags. Combine with bitwise or, test with bitwise and.
//
// The entry builders set Corrupt (content missing, empty, or failing to
// decrypt or parse); the trouble-shooting service sets the two key flags.
// The other members have fixed values but nothing sets them yet.

#include <cstdint>

namespace korvane::models {

enum class UnhealthyFlags {
    None,
    Corrupt,
    VaultVersionMismatch,
    ConnectionTypeNotSet,
    WrongEntryType,
    ParentNotFound,
    PasswordOrSensitiveKeyNotSet,
    PasswordOrSensitiveKeyInvalid,
};

class UnhealthyFlagsHelper {
public:
    UnhealthyFlagsHelper() = delete;

    // The member's bit by its position: None 0, then 1, 2, 4 ... 64 for the
    // eighth member (and any later one).
    static constexpr std::int64_t getIntByEnum(UnhealthyFlags flag) {
        const auto position = static_cast<int>(flag);
        if (position <= 0) {
            return 0;
        }
        return std::int64_t{1} << (position < 7 ? position - 1 : 6);
    }

    // Whether `flags` has the member's bit (never for None).
    static constexpr bool has(std::int64_t flags, UnhealthyFlags flag) { return (flags & getIntByEnum(flag)) != 0; }
};

}  // namespace korvane::models
