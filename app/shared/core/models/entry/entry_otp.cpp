#include "shared/core/models/entry/entry_otp.h"

#include "schema/enums/connection_type.h"
#include "schema/enums/otp_code_size.h"
#include "schema/enums/otp_hash_algorithm.h"
#include "schema/records/connection_otp.h"
#include "schema/records/credentials_connection.h"
#include "schema/records/password_list_item.h"
#include "shared/core/utils/otp/otp_utils.h"

#include <stdexcept>

namespace korvane::models {

namespace {

using schema::OTPCodeSize;
using schema::OTPHashAlgorithm;

const schema::CredentialsConnection* credentialsOf(const DecryptedEntry* entry) {
    return entry && entry->connection ? entry->connection->credentials() : nullptr;
}

const schema::ConnectionOTP* otpOf(const DecryptedEntry* entry) {
    return entry && entry->connection ? entry->connection->otp() : nullptr;
}

bool isCredential(const DecryptedEntry* entry) {
    return entry && entry->connection && entry->connection->connectionType() == schema::ConnectionType::Credential;
}

// The password-list item at `index`; nullptr when the entry, the credentials
// or the list is missing (or the element is null); out_of_range past the end.
const schema::PasswordListItem* listItem(const DecryptedEntry* entry, std::size_t index) {
    const schema::CredentialsConnection* credentials = credentialsOf(entry);
    const auto list = credentials ? credentials->passwordList() : std::nullopt;
    if (!list) {
        return nullptr;
    }
    if (index >= list->size()) {
        throw std::out_of_range("password list index " + std::to_string(index) + " past " +
                                std::to_string(list->size()) + " items");
    }
    return (*list)[index];
}

std::optional<std::string> text(std::optional<std::string_view> value) {
    return value ? std::optional<std::string>(*value) : std::nullopt;
}

std::string digitsText(OTPCodeSize size) {
    return size == OTPCodeSize::Eight ? "8" : "6";
}

std::string algorithmText(OTPHashAlgorithm algorithm) {
    switch (algorithm) {
        case OTPHashAlgorithm::SHA512:
            return "SHA512";
        case OTPHashAlgorithm::SHA256:
            return "SHA256";
        default:
            return "SHA1";
    }
}

}  // namespace

std::optional<OneTimePassword> OneTimePassword::fromEntry(const DecryptedEntry& entry) {
    OneTimePassword parameters;
    std::optional<std::string> key;
    std::optional<OTPHashAlgorithm> algorithm;
    std::optional<OTPCodeSize> digits;
    std::optional<std::int64_t> period;
    if (isCredential(&entry)) {
        const schema::CredentialsConnection* credentials = credentialsOf(&entry);
        if (!credentials) {
            return std::nullopt;
        }
        key = text(credentials->safeOTPKey());
        parameters.accountName = text(credentials->otpqrCodeAccountName());
        parameters.issuer = text(credentials->otpqrCodeApplicationName());
        algorithm = credentials->otpHashAlgorithm();
        digits = credentials->otpCodeSize();
        period = credentials->otpTimeStep();
    } else {
        const schema::ConnectionOTP* otp = otpOf(&entry);
        if (!otp) {
            return std::nullopt;
        }
        key = EntryOTPUtils::getKey(&entry);
        parameters.accountName = text(otp->qrCodeAccountName());
        parameters.issuer = text(otp->qrCodeApplicationName());
        algorithm = otp->hashAlgorithm();
        digits = otp->codeSize();
        period = otp->timeStep();
    }
    if (!key) {
        return std::nullopt;
    }
    parameters.otpKey = std::move(*key);
    if (algorithm) {
        parameters.algorithm = algorithmText(*algorithm);
    }
    if (digits) {
        parameters.digits = digitsText(*digits);
    }
    parameters.period = period.value_or(30);
    return parameters;
}

std::int64_t EntryOTPUtils::getTimeStep(const DecryptedEntry* entry, std::optional<std::size_t> index) {
    std::optional<std::int64_t> step;
    if (index) {
        const schema::PasswordListItem* item = listItem(entry, *index);
        step = item ? item->otpTimeStep() : std::nullopt;
    } else if (isCredential(entry)) {
        const schema::CredentialsConnection* credentials = credentialsOf(entry);
        step = credentials ? credentials->otpTimeStep() : std::nullopt;
    } else {
        const schema::ConnectionOTP* otp = otpOf(entry);
        step = otp ? otp->timeStep() : std::nullopt;
    }
    return step.value_or(30);
}

std::string EntryOTPUtils::getDigits(const DecryptedEntry* entry, std::optional<std::size_t> index) {
    if (index) {
        const schema::PasswordListItem* item = listItem(entry, *index);
        if (const auto size = item ? item->otpCodeSize() : std::nullopt) {
            return digitsText(*size);
        }
    }
    const schema::ConnectionOTP* otp = otpOf(entry);
    if (const auto size = otp ? otp->codeSize() : std::nullopt) {
        return digitsText(*size);
    }
    const schema::CredentialsConnection* credentials = credentialsOf(entry);
    if (const auto size = credentials ? credentials->otpCodeSize() : std::nullopt) {
        return digitsText(*size);
    }
    return "6";
}

std::string EntryOTPUtils::getAlgorithm(const DecryptedEntry* entry, std::optional<std::size_t> index) {
    if (index) {
        const schema::PasswordListItem* item = listItem(entry, *index);
        if (const auto algorithm = item ? item->otpHashAlgorithm() : std::nullopt) {
            return algorithmText(*algorithm);
        }
    }
    const schema::ConnectionOTP* otp = otpOf(entry);
    if (const auto algorithm = otp ? otp->hashAlgorithm() : std::nullopt) {
        return algorithmText(*algorithm);
    }
    const schema::CredentialsConnection* credentials = credentialsOf(entry);
    if (const auto algorithm = credentials ? credentials->otpHashAlgorithm() : std::nullopt) {
        return algorithmText(*algorithm);
    }
    return "SHA1";
}

std::optional<std::string> EntryOTPUtils::getIssuer(const DecryptedEntry* entry, std::optional<std::size_t> index) {
    if (index) {
        const schema::PasswordListItem* item = listItem(entry, *index);
        return item ? text(item->otpqrCodeApplicationName()) : std::nullopt;
    }
    if (isCredential(entry)) {
        const schema::CredentialsConnection* credentials = credentialsOf(entry);
        return credentials ? text(credentials->otpqrCodeApplicationName()) : std::nullopt;
    }
    const schema::ConnectionOTP* otp = otpOf(entry);
    return otp ? text(otp->qrCodeApplicationName()) : std::nullopt;
}

std::optional<std::string> EntryOTPUtils::getAccount(const DecryptedEntry* entry, std::optional<std::size_t> index) {
    if (index) {
        const schema::PasswordListItem* item = listItem(entry, *index);
        return item ? text(item->otpqrCodeAccountName()) : std::nullopt;
    }
    if (isCredential(entry)) {
        const schema::CredentialsConnection* credentials = credentialsOf(entry);
        return credentials ? text(credentials->otpqrCodeAccountName()) : std::nullopt;
    }
    const schema::ConnectionOTP* otp = otpOf(entry);
    return otp ? text(otp->qrCodeAccountName()) : std::nullopt;
}

std::optional<std::string> EntryOTPUtils::getKey(const DecryptedEntry* entry, std::optional<std::size_t> index) {
    if (index) {
        const schema::PasswordListItem* item = listItem(entry, *index);
        return item ? text(item->safeOTPKey()) : std::nullopt;
    }
    if (isCredential(entry)) {
        const schema::CredentialsConnection* credentials = credentialsOf(entry);
        return credentials ? text(credentials->safeOTPKey()) : std::nullopt;
    }
    const schema::ConnectionOTP* otp = otpOf(entry);
    if (!otp) {
        return std::nullopt;
    }
    return otp->safeKey() ? text(otp->safeKey()) : text(otp->key());
}

QCoro::Task<std::optional<std::string>> EntryOTPUtils::generateOtpKey(OtpKeyServices& services, DecryptedEntry entry,
                                                                      std::optional<std::string> vaultId,
                                                                      std::optional<std::size_t> index) {
    std::optional<std::string> stored = getKey(&entry, index);
    if (!services.isZarvixSpace()) {
        std::optional<std::string> resolved = co_await services.resolvePassword(vaultId, entry, stored);
        co_return resolved;
    }
    if (stored != maskedSecret) {
        co_return stored;
    }
    if (!vaultId || !entry.id) {
        co_return std::nullopt;
    }
    std::optional<DecryptedEntry> fetched = co_await services.getEntryResolved(*vaultId, *entry.id);
    if (!fetched || !fetched->connection) {
        co_return std::nullopt;
    }
    // The fetched entry is read as this entry's kind: the same place as getKey,
    // except that "OTP" offers only its protected key here.
    std::optional<std::string> key;
    if (index) {
        key = getKey(&*fetched, index);
    } else if (isCredential(&entry)) {
        const schema::CredentialsConnection* credentials = credentialsOf(&*fetched);
        key = credentials ? text(credentials->safeOTPKey()) : std::nullopt;
    } else {
        const schema::ConnectionOTP* otp = otpOf(&*fetched);
        key = otp ? text(otp->safeKey()) : std::nullopt;
    }
    if (key == maskedSecret) {
        co_return std::nullopt;
    }
    co_return key;
}

std::optional<std::string> EntryOTPUtils::generateOtpCode(DecryptedEntry* entry,
                                                          const std::optional<std::string>& secret,
                                                          const Clock& clock) {
    if (!entry || !secret) {
        return std::nullopt;
    }
    const auto notBlank = secret->find_first_not_of(" \t\n\r\f\v");
    if (notBlank == std::string::npos) {
        return std::nullopt;
    }
    const std::string account = getAccount(entry).value_or("Unknown");
    const std::string issuer = getIssuer(entry).value_or("Unknown");
    const std::string hash = getAlgorithm(entry);
    const std::string digits = getDigits(entry);
    const std::string period = std::to_string(getTimeStep(entry));
    entry->isPasswordPromptViewed = true;
    return OTPUtils::generateTotp(account, secret, hash, digits, period, issuer, clock);
}

}  // namespace korvane::models
