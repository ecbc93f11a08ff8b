#pragma once

// The one-time-password settings of a decrypted entry and the codes made from
// them. An entry keeps its settings in one of three places: the "OTP"
// sub-record of any entry, the "Credentials" sub-record of a credential
// entry, or an item of the credential's "PasswordList" (chosen by `index`).
// The readers pick the place and apply the defaults; digits and hash fall
// back from the list item to the entry and from "OTP" to "Credentials",
// period, issuer, account and key do not. An index past the end of the list
// throws std::out_of_range; a missing record, sub-record, list or item counts
// as not set. The code itself comes from OTPUtils (RFC 6238).

#include "runtime/clock.h"
#include "shared/core/models/entry/decrypted_entry.h"

#include <QCoro/QCoroTask>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::models {

// What turning a stored key into a usable secret needs from the services of
// the current space.
class OtpKeyServices {
public:
    virtual ~OtpKeyServices() = default;
    // Whether the current space is a Zarvix server.
    virtual bool isZarvixSpace() const = 0;
    // A Pellix space's clear form of a stored value (a protected one is
    // decrypted with the entry's keys, a clear one given back unchanged).
    virtual QCoro::Task<std::optional<std::string>> resolvePassword(std::optional<std::string> vaultId,
                                                                    DecryptedEntry entry,
                                                                    std::optional<std::string> storedValue) = 0;
    // A Zarvix server's entry with its masked values revealed; none when it
    // has none to give.
    virtual QCoro::Task<std::optional<DecryptedEntry>> getEntryResolved(std::string vaultId, std::string entryId) = 0;
};

// The parameters of an entry's one-time-password generator, as the global
// search's entry view shows them: a credential entry's from its credentials
// sub-record, any other entry's from its "OTP" sub-record (no fallback between
// the two). Holds the clear key text: built for showing, not kept.
struct OneTimePassword {
    std::string otpKey;
    std::optional<std::string> accountName;
    // "SHA1" (when unset), "SHA256" or "SHA512".
    std::string algorithm = "SHA1";
    // "6" (when unset) or "8".
    std::string digits = "6";
    // Seconds per code; 30 when unset.
    std::int64_t period = 30;
    std::optional<std::string> issuer;

    friend bool operator==(const OneTimePassword&, const OneTimePassword&) = default;

    // None without a key.
    static std::optional<OneTimePassword> fromEntry(const DecryptedEntry& entry);
};

class EntryOTPUtils {
public:
    EntryOTPUtils() = delete;

    // The mask a Zarvix server puts in place of a secret it did not send.
    static constexpr std::string_view maskedSecret = "[#XX#]";

    // Seconds; 30 when not set.
    static std::int64_t getTimeStep(const DecryptedEntry* entry, std::optional<std::size_t> index = {});
    // "6" or "8"; "6" when not set.
    static std::string getDigits(const DecryptedEntry* entry, std::optional<std::size_t> index = {});
    // "SHA1", "SHA256" or "SHA512"; "SHA1" when not set.
    static std::string getAlgorithm(const DecryptedEntry* entry, std::optional<std::size_t> index = {});
    static std::optional<std::string> getIssuer(const DecryptedEntry* entry, std::optional<std::size_t> index = {});
    static std::optional<std::string> getAccount(const DecryptedEntry* entry, std::optional<std::size_t> index = {});
    // The stored (possibly protected or masked) key.
    static std::optional<std::string> getKey(const DecryptedEntry* entry, std::optional<std::size_t> index = {});

    // The usable secret of the entry's stored key: a Pellix space resolves it;
    // a Zarvix space gives a clear key back and fetches the entry again for a
    // masked one (no value without a vault or entry id, or when the fetched
    // entry still masks it). Failures of the services reach the caller.
    static QCoro::Task<std::optional<std::string>> generateOtpKey(OtpKeyServices& services, DecryptedEntry entry,
                                                                  std::optional<std::string> vaultId,
                                                                  std::optional<std::size_t> index = {});

    // The current code for the entry's settings (without index) and the
    // given secret; no value for no entry or a secret that is blank. Marks
    // the entry's password prompt as viewed when it makes a code.
    static std::optional<std::string> generateOtpCode(DecryptedEntry* entry, const std::optional<std::string>& secret,
                                                      const Clock& clock = Clock::system());
};

}  // namespace korvane::models
