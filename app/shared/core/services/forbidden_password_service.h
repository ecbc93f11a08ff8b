#pragma once

// The forbidden-password lists of a Pellix organisation, kept as special
// entries of the space's system vault (content type Internal, sub-type
// "ForbiddenPasswordList", the list in the Internal record's
// "ForbiddenPasswordSection"). The service loads them into memory and tells
// whether a password matches any of their values, and which.

#include "runtime/lifetime.h"
#include "schema/enums/forbidden_password_verification_mode.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

namespace models {
struct DecryptedEntry;
}

// One loaded list.
struct ForbiddenPasswordSection {
    std::string name;
    // The non-empty values, in order.
    std::vector<std::string> values;
    schema::ForbiddenPasswordVerificationMode verificationMode = schema::ForbiddenPasswordVerificationMode::Contains;
    bool isCaseSensitive = false;

    // The list an entry holds; none for an entry that is no forbidden-password
    // list, has no list record, or whose list has no non-empty value.
    static std::optional<ForbiddenPasswordSection> fromEntry(const models::DecryptedEntry& entry);

    bool operator==(const ForbiddenPasswordSection&) const = default;
};

// One hit: the value as the list stores it, and its list's mode.
struct ForbiddenPasswordMatch {
    std::string value;
    schema::ForbiddenPasswordVerificationMode verificationMode = schema::ForbiddenPasswordVerificationMode::Contains;

    bool operator==(const ForbiddenPasswordMatch&) const = default;
};

// The entries of a vault of a Pellix space, decrypted (EntriesService.getAll
// of the space's entries service). Failures reach the caller.
class VaultEntriesSource {
public:
    virtual ~VaultEntriesSource() = default;
    // `businessApplicationId`: the space; none for the current one.
    virtual QCoro::Task<std::vector<models::DecryptedEntry>> getAll(
        std::string vaultId, std::optional<std::string> businessApplicationId) = 0;
};

class ForbiddenPasswordService {
public:
    static constexpr std::string_view systemVaultId = "00000000-0000-0000-0000-000000910ba1";
    static constexpr std::string_view forbiddenPasswordListSubType = "ForbiddenPasswordList";

    // Checks not applying: the lists are emptied. Applying: refresh, unless
    // lists are loaded and no forced refresh is asked.
    QCoro::Task<> ensureLoaded(VaultEntriesSource& entries, bool checksApply,
                               std::optional<std::string> businessApplicationId = std::nullopt,
                               bool forceRefresh = false);
    // Reads the system vault and replaces the lists with those found; a
    // failure of the entries source reaches the caller and leaves the lists as
    // they were. The source must outlive the call.
    QCoro::Task<> refresh(VaultEntriesSource& entries, std::optional<std::string> businessApplicationId);

    // Every (list, value) pair that the password matches, list by list, value
    // by value; empty for none or the empty text, or with no list loaded.
    std::vector<ForbiddenPasswordMatch> getForbiddenMatches(std::optional<std::string_view> password) const;
    bool isForbidden(std::optional<std::string_view> password) const;

    // One value against a password: the value trimmed (a blank value never
    // matches), both lower-cased unless case-sensitive, then equality or
    // containment. The password is not trimmed.
    static bool matches(std::string_view password, std::string_view value, const ForbiddenPasswordSection& section);

    const std::vector<ForbiddenPasswordSection>& sections() const { return loadedSections; }
    bool isLoaded() const { return loaded; }

private:
    std::vector<ForbiddenPasswordSection> loadedSections;
    bool loaded = false;
    Lifetime lifetime;
};

}  // namespace korvane
