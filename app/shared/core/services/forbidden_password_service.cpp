#include "shared/core/services/forbidden_password_service.h"

#include "schema/enums/connection_type.h"
#include "schema/records/connection.h"
#include "schema/records/forbidden_password.h"
#include "schema/records/internal_connection.h"
#include "shared/core/models/entry/decrypted_entry.h"

#include <QString>

#include <utility>

namespace korvane {

namespace {

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

std::optional<ForbiddenPasswordSection> ForbiddenPasswordSection::fromEntry(const models::DecryptedEntry& entry) {
    if (!entry.connection || entry.connection->connectionType() != schema::ConnectionType::Internal ||
        entry.connection->connectionSubType() != ForbiddenPasswordService::forbiddenPasswordListSubType) {
        return std::nullopt;
    }
    const schema::InternalConnection* internal = entry.connection->internal();
    const schema::ForbiddenPassword* list = internal != nullptr ? internal->forbiddenPasswordSection() : nullptr;
    if (list == nullptr) {
        return std::nullopt;
    }
    ForbiddenPasswordSection section;
    section.name = std::string(list->name().value_or(std::string_view()));
    if (const schema::TextList* values = list->values()) {
        for (const auto& value : *values) {
            if (value && !value->empty()) {
                section.values.push_back(*value);
            }
        }
    }
    if (section.values.empty()) {
        return std::nullopt;
    }
    section.verificationMode = list->verificationMode().value_or(schema::ForbiddenPasswordVerificationMode::Contains);
    section.isCaseSensitive = list->isCaseSensitive().value_or(false);
    return section;
}

QCoro::Task<> ForbiddenPasswordService::ensureLoaded(VaultEntriesSource& entries, bool checksApply,
                                                     std::optional<std::string> businessApplicationId,
                                                     bool forceRefresh) {
    if (!checksApply) {
        loadedSections.clear();
        loaded = false;
        co_return;
    }
    if (loaded && !loadedSections.empty() && !forceRefresh) {
        co_return;
    }
    co_await refresh(entries, std::move(businessApplicationId));
}

QCoro::Task<> ForbiddenPasswordService::refresh(VaultEntriesSource& entries,
                                                std::optional<std::string> businessApplicationId) {
    const auto alive = lifetime.guard();
    std::vector<models::DecryptedEntry> vaultEntries =
        co_await entries.getAll(std::string(systemVaultId), std::move(businessApplicationId));
    std::vector<ForbiddenPasswordSection> found;
    for (const auto& entry : vaultEntries) {
        if (auto section = ForbiddenPasswordSection::fromEntry(entry)) {
            found.push_back(std::move(*section));
        }
    }
    // The entries carry decrypted content this service does not keep.
    models::wipeEntries(vaultEntries);
    if (!alive) {
        co_return;
    }
    loaded = !found.empty();
    loadedSections = std::move(found);
}

bool ForbiddenPasswordService::matches(std::string_view password, std::string_view value,
                                       const ForbiddenPasswordSection& section) {
    QString trimmedValue = toQString(value).trimmed();
    if (trimmedValue.isEmpty()) {
        return false;
    }
    QString text = toQString(password);
    if (!section.isCaseSensitive) {
        text = text.toLower();
        trimmedValue = trimmedValue.toLower();
    }
    if (section.verificationMode == schema::ForbiddenPasswordVerificationMode::Equals) {
        return text == trimmedValue;
    }
    return text.contains(trimmedValue);
}

std::vector<ForbiddenPasswordMatch> ForbiddenPasswordService::getForbiddenMatches(
    std::optional<std::string_view> password) const {
    std::vector<ForbiddenPasswordMatch> found;
    if (!password || password->empty() || loadedSections.empty()) {
        return found;
    }
    for (const auto& section : loadedSections) {
        for (const auto& value : section.values) {
            if (matches(*password, value, section)) {
                found.push_back({value, section.verificationMode});
            }
        }
    }
    return found;
}

bool ForbiddenPasswordService::isForbidden(std::optional<std::string_view> password) const {
    return !getForbiddenMatches(password).empty();
}

}  // namespace korvane
