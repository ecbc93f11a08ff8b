#include "shared/core/models/entry/decrypted_entry.h"

#include "schema/enums/connection_type.h"
#include "schema/enums/credential_resolver_connection_type.h"
#include "schema/enums/data_entry_connection_type.h"
#include "schema/records/connection_meta_information.h"
#include "schema/records/credentials_connection.h"
#include "schema/records/data_entry_connection.h"
#include "schema/records/data_entry_connection_type_info.h"
#include "secret_bytes.h"
#include "shared/core/business/api/record_time.h"
#include "shared/core/models/schema/enum_runtime.h"
#include "shared/helpers/locale/date_helper.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <charconv>

namespace korvane::models {

namespace {

using schema::ConnectionType;
using schema::DataEntryConnectionType;

constexpr std::int64_t microsPerMinute = 60'000'000;
constexpr std::int64_t microsPerMilli = 1'000;
constexpr std::int64_t microsPerDay = 86'400'000'000;
// Years a credit-card text may name: the timestamps' own range, rounded in.
constexpr std::int64_t maxCardYear = 275'000;

constexpr std::array sessionTypes{
    ConnectionType::Host,
    ConnectionType::CommandLine,
    ConnectionType::RDPConfigured,
    ConnectionType::PortForward,
    ConnectionType::SSHShell,
    ConnectionType::SSHTunnel,
    ConnectionType::Telnet,
    ConnectionType::VNC,
    ConnectionType::Ilo,
    ConnectionType::VirtualBox,
    ConnectionType::Splunk,
    ConnectionType::VMWare,
    ConnectionType::LogMeIn,
    ConnectionType::TerminalConsole,
    ConnectionType::HostSessionTool,
    ConnectionType::CyberArkPSM,
    ConnectionType::GoogleDrive,
    ConnectionType::GoogleCloud,
    ConnectionType::PowerShell,
    ConnectionType::Ftp,
    ConnectionType::CloudBerryRemoteAssistant,
    ConnectionType::ICA,
    ConnectionType::Gateway,
    ConnectionType::CitrixWeb,
    ConnectionType::RDCommander,
    ConnectionType::InventoryReport,
    ConnectionType::WebDav,
    ConnectionType::DataSource,
    ConnectionType::AppleRemoteDesktop,
    ConnectionType::PowerShellRemoteConsole,
    ConnectionType::ProxyTunnel,
    ConnectionType::VMWareConsole,
    ConnectionType::Serial,
    ConnectionType::Sftp,
    ConnectionType::Repository,
    ConnectionType::ChromeRemoteDesktop,
    ConnectionType::ADConsole,
    ConnectionType::PlayList,
    ConnectionType::HyperV,
    ConnectionType::TeamViewerConsole,
    ConnectionType::IntelAMT,
    ConnectionType::S3,
    ConnectionType::SmartFolder,
    ConnectionType::SkyDrive,
    ConnectionType::VMRC,
    ConnectionType::KorvaneGateway,
    ConnectionType::Radmin,
    ConnectionType::Aws,
    ConnectionType::BoxNet,
    ConnectionType::Dameware,
    ConnectionType::TFtp,
    ConnectionType::DataReport,
    ConnectionType::TeamViewer,
    ConnectionType::FileExplorer,
    ConnectionType::Spiceworks,
    ConnectionType::AzureBlobStorage,
    ConnectionType::IDrac,
    ConnectionType::Database,
    ConnectionType::FtpNative,
    ConnectionType::Scp,
    ConnectionType::ScreenConnect,
    ConnectionType::ControlUp,
    ConnectionType::SNMPReport,
    ConnectionType::WebBrowser,
    ConnectionType::CyberArkJump,
};
static_assert(sessionTypes.size() == 65);

std::int64_t floorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

std::int64_t nowMicros(const Clock& clock) {
    return business::utcMicroseconds(clock.now());
}

// The decimal integer of a text (surrounding blanks and one sign allowed).
std::optional<std::int64_t> parseInteger(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = floorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146'097 + dayOfEra - 719'468;
}

// The type of the first item of a data entry; none for any other content.
std::optional<DataEntryConnectionType> firstDataEntryType(const std::optional<schema::Connection>& connection) {
    if (!connection || connection->connectionType() != ConnectionType::DataEntry) {
        return std::nullopt;
    }
    const schema::DataEntryConnection* dataEntry = connection->dataEntry();
    if (!dataEntry) {
        return std::nullopt;
    }
    const auto infos = dataEntry->connectionTypeInfos();
    if (!infos || infos->empty() || !(*infos)[0]) {
        return std::nullopt;
    }
    return (*infos)[0]->dataEntryConnectionType();
}

bool isExpiryDataEntryType(std::optional<DataEntryConnectionType> type) {
    return type == DataEntryConnectionType::CreditCard || type == DataEntryConnectionType::Serial ||
           type == DataEntryConnectionType::Passport;
}

std::int64_t minutesLeft(const schema::Timestamp& date, const Clock& clock) {
    return (business::utcMicroseconds(date) - nowMicros(clock)) / microsPerMinute;
}

bool isWithinExpiringWindow(const schema::Timestamp& date, const Clock& clock) {
    const std::int64_t minutes = minutesLeft(date, clock);
    return minutes >= 1 && minutes <= expiringWindowMinutes;
}

bool sameUser(const std::optional<business::Audit>& audit, std::string_view userId) {
    if (audit && audit->modifiedBy) {
        return *audit->modifiedBy == userId;
    }
    return audit && audit->createdBy == userId;
}

}  // namespace

DecryptedEntry::DecryptedEntry() = default;
DecryptedEntry::DecryptedEntry(const DecryptedEntry&) = default;
DecryptedEntry::DecryptedEntry(DecryptedEntry&&) noexcept = default;
DecryptedEntry& DecryptedEntry::operator=(const DecryptedEntry& other) {
    if (this != &other) {
        // Copied first, so a copy that fails leaves this entry as it was.
        DecryptedEntry copy(other);
        *this = std::move(copy);
    }
    return *this;
}

DecryptedEntry& DecryptedEntry::operator=(DecryptedEntry&& other) noexcept {
    if (this != &other) {
        // Overwritten in place, a longer old value would leave its tail in
        // the reused buffers.
        wipeSecrets();
        DecryptedEntryFields::operator=(std::move(other));
    }
    return *this;
}
DecryptedEntry::~DecryptedEntry() {
    // Whoever lets an entry go (a list dropped on lock or sign-out, a form
    // closed, a search result replaced) leaves no clear secret behind.
    wipeSecrets();
}

DecryptedEntry DecryptedEntry::clone() const {
    DecryptedEntry copy;
    copy.connection = connection;
    copy.metadata = metadata;
    copy.audit = audit;
    copy.attachements = attachements;
    copy.id = id;
    copy.data = data;
    copy.aggregatedUserPermissions = aggregatedUserPermissions;
    copy.aggregatedUserTemporaryPermissions = aggregatedUserTemporaryPermissions;
    copy.connectionTypeLabelKey = connectionTypeLabelKey;
    copy.parentVaultId = parentVaultId;
    copy.parentVaultName = parentVaultName;
    copy.version = version;
    copy.isDeleted = isDeleted;
    copy.isVirtualFolder = isVirtualFolder;
    copy.originalID = originalID;
    copy.unhealthyFlags = unhealthyFlags;
    copy.resolvedState = resolvedState;
    copy.isFavoriteEntry = isFavoriteEntry;
    copy.isShortcutZarvix = isShortcutZarvix;
    copy.isSensitivePromptViewed = isSensitivePromptViewed;
    copy.isPasswordPromptViewed = isPasswordPromptViewed;
    return copy;
}

void DecryptedEntry::wipeSecrets() noexcept {
    if (connection) {
        connection->wipeTexts();
        connection.reset();
    }
    const auto wipe = [](std::optional<std::string>& text) {
        if (text) {
            wipeString(*text);
            text.reset();
        }
    };
    wipe(data);
    wipe(sensitiveKey);
    wipe(passwordKey);
    if (metadata) {
        wipe(metadata->sensitiveKey);
        wipe(metadata->passwordKey);
    }
}

void wipeEntries(std::vector<DecryptedEntry>& entries) noexcept {
    for (DecryptedEntry& entry : entries) {
        entry.wipeSecrets();
    }
    entries.clear();
}

bool DecryptedEntry::isFolder() const {
    const auto type = connection ? connection->connectionType() : std::nullopt;
    if (type == ConnectionType::PAM) {
        return connection->connectionSubType() == "Group";
    }
    if (metadata && metadata->connectionType) {
        return *metadata->connectionType == business::folderConnectionType;
    }
    return type == ConnectionType::Group;
}

bool DecryptedEntry::isRoot() const {
    if (isRootEntry()) {
        return true;
    }
    const auto type = connection ? connection->connectionType() : std::nullopt;
    if (type == ConnectionType::PAM) {
        return connection->connectionSubType() == "Root";
    }
    return type == ConnectionType::Root;
}

bool DecryptedEntry::isEntry() const {
    return !isFolder() && !isRoot();
}

bool DecryptedEntry::isPamEntry() const {
    const auto type = connection ? connection->connectionType() : std::nullopt;
    return type == ConnectionType::PAM || type == ConnectionType::PAMProvider || Entry::isPamEntry();
}

bool DecryptedEntry::isSession() const {
    const auto type = connection ? connection->connectionType() : std::nullopt;
    return type && std::find(sessionTypes.begin(), sessionTypes.end(), *type) != sessionTypes.end();
}

bool DecryptedEntry::isUsernamePasswordOrPasswordList() const {
    if (!connection || connection->connectionType() != ConnectionType::Credential) {
        return false;
    }
    const schema::CredentialsConnection* credentials = connection->credentials();
    if (!credentials) {
        return true;
    }
    const auto type = credentials->credentialType();
    return !type || type == schema::CredentialResolverConnectionType::Default ||
           type == schema::CredentialResolverConnectionType::PasswordList;
}

bool DecryptedEntry::isCustomOtherDataEntry() const {
    return firstDataEntryType(connection) == DataEntryConnectionType::Custom;
}
bool DecryptedEntry::isSecureNote() const {
    return firstDataEntryType(connection) == DataEntryConnectionType::SecureNote;
}
bool DecryptedEntry::isWIFI() const {
    return firstDataEntryType(connection) == DataEntryConnectionType::Wifi;
}
bool DecryptedEntry::isDriverLicense() const {
    return firstDataEntryType(connection) == DataEntryConnectionType::DriverLicense;
}
bool DecryptedEntry::isSocialSecurityNumber() const {
    return firstDataEntryType(connection) == DataEntryConnectionType::SocialSecurityNumber;
}
bool DecryptedEntry::isPassport() const {
    return firstDataEntryType(connection) == DataEntryConnectionType::Passport;
}
bool DecryptedEntry::isCreditCard() const {
    return firstDataEntryType(connection) == DataEntryConnectionType::CreditCard;
}
bool DecryptedEntry::isWebLegacy() const {
    return firstDataEntryType(connection) == DataEntryConnectionType::Web;
}

bool DecryptedEntry::isRestrictedEntry() const {
    if (aggregatedUserTemporaryPermissions) {
        // Without an entry permission the rights are the temporary grants alone.
        const business::EntryPermission base = aggregatedUserPermissions.value_or(business::EntryPermission{});
        return base.mergeTemporaryPermission(*aggregatedUserTemporaryPermissions).viewEntries == false;
    }
    return aggregatedUserPermissions && aggregatedUserPermissions->viewEntries == false;
}

bool DecryptedEntry::shouldOpenWithOrvxOrLauncher(const EntrySupportCheck& isEntrySupported) const {
    return isSession() || (isEntrySupported && !isEntrySupported(*this));
}

QCoro::Task<bool> DecryptedEntry::isSupportedZarvix(ZarvixEditSupport& zarvix) const {
    // Everything read from the entry is read now, before any suspension.
    const std::optional<ConnectionType> type = connection ? connection->connectionType() : std::nullopt;
    std::optional<std::string> subType;
    if (type == ConnectionType::Credential) {
        const schema::CredentialsConnection* credentials = connection->credentials();
        const auto credentialType = credentials ? credentials->credentialType() : std::nullopt;
        if (credentialType) {
            subType = std::string(schema::enumName(*credentialType));
        }
    } else if (connection) {
        if (const auto own = connection->connectionSubType()) {
            subType = std::string(*own);
        }
    }
    std::optional<bool> versionSupported = zarvix.isVersionSupportedForAddEdit();
    if (!versionSupported) {
        const bool atLeast = co_await zarvix.isServerAtLeastForAddEdit();
        if (atLeast) {
            zarvix.setIsVersionSupportedForAddEdit(true);
        }
        versionSupported = atLeast;
    }
    const bool supported = *versionSupported && zarvix.isSupportedForEdit(type, subType);
    co_return supported;
}

std::optional<schema::Timestamp> DecryptedEntry::getCreditCardExpirationDate() const {
    const schema::DataEntryConnection* dataEntry = connection ? connection->dataEntry() : nullptr;
    if (!dataEntry) {
        return std::nullopt;
    }
    if (auto date = dataEntry->creditCardExpirationDate()) {
        return date;
    }
    const auto yearText = dataEntry->creditCardExpirationYear();
    const auto monthText = dataEntry->creditCardExpirationMonth();
    if (!yearText || !monthText) {
        return std::nullopt;
    }
    auto year = parseInteger(*yearText);
    const auto month = parseInteger(*monthText);
    if (!year || !month || *year < -maxCardYear || *year > maxCardYear || *month < -1200 || *month > 1200) {
        return std::nullopt;
    }
    // A month outside 1 to 12 runs on into the next or previous years.
    const std::int64_t monthIndex = *month - 1;
    *year += floorDiv(monthIndex, 12);
    const std::int64_t normalisedMonth = monthIndex - floorDiv(monthIndex, 12) * 12 + 1;
    return schema::Timestamp::local(daysFromCivil(*year, normalisedMonth, 1) * microsPerDay);
}

bool DecryptedEntry::isDateAfterNow(const std::optional<schema::Timestamp>& date, const Clock& clock) {
    return date && nowMicros(clock) > business::utcMicroseconds(*date);
}

std::optional<schema::Timestamp> DecryptedEntry::getExpirationDate(const std::optional<schema::Timestamp>& date) {
    if (!date) {
        return std::nullopt;
    }
    if (!date->isUtc()) {
        return date;
    }
    const std::int64_t micros = date->microseconds();
    const std::int64_t millis = floorDiv(micros, microsPerMilli);
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(millis, Qt::LocalTime);
    const std::int64_t offsetMicros = std::int64_t{local.offsetFromUtc()} * 1'000'000;
    return schema::Timestamp::local(micros + offsetMicros);
}

namespace {

// The date that the data-entry type picks, for the types that have one.
std::optional<schema::Timestamp> dataEntryDate(const DecryptedEntry& entry, DataEntryConnectionType type) {
    const schema::DataEntryConnection* dataEntry = entry.connection->dataEntry();
    switch (type) {
        case DataEntryConnectionType::CreditCard:
            return entry.getCreditCardExpirationDate();
        case DataEntryConnectionType::Serial:
            return dataEntry ? dataEntry->softwareExpiration() : std::nullopt;
        case DataEntryConnectionType::Passport:
            return dataEntry ? dataEntry->passportExpiration() : std::nullopt;
        default:
            return std::nullopt;
    }
}

std::optional<schema::Timestamp> metaExpiration(const DecryptedEntry& entry) {
    const schema::ConnectionMetaInformation* meta = entry.connection ? entry.connection->metaInformation() : nullptr;
    return meta ? meta->expiration() : std::nullopt;
}

}  // namespace

bool DecryptedEntry::isExpired(const Clock& clock) const {
    if (const auto expiration = metaExpiration(*this)) {
        return isDateAfterNow(expiration, clock);
    }
    const auto type = firstDataEntryType(connection);
    if (isExpiryDataEntryType(type)) {
        return isDateAfterNow(dataEntryDate(*this, *type), clock);
    }
    return connection && connection->status() == expiredStatusId;
}

std::optional<schema::Timestamp> DecryptedEntry::expiringDate() const {
    if (const auto expiration = metaExpiration(*this)) {
        return getExpirationDate(expiration);
    }
    const auto type = firstDataEntryType(connection);
    if (isExpiryDataEntryType(type)) {
        return getExpirationDate(dataEntryDate(*this, *type));
    }
    return std::nullopt;
}

bool DecryptedEntry::isExpiring(const Clock& clock) const {
    if (const auto expiration = metaExpiration(*this); expiration && isWithinExpiringWindow(*expiration, clock)) {
        return true;
    }
    const auto type = firstDataEntryType(connection);
    if (isExpiryDataEntryType(type)) {
        const auto date = dataEntryDate(*this, *type);
        return date && isWithinExpiringWindow(*date, clock);
    }
    return false;
}

std::optional<std::string> DecryptedEntry::expirationStatus(const Clock& clock) const {
    const auto date = expiringDate();
    if (!date) {
        return std::nullopt;
    }
    // The same wording and rounding as every other expiry text.
    return DateHelper::expirationStatusText(
        std::chrono::microseconds(business::utcMicroseconds(*date) - nowMicros(clock)));
}

bool DecryptedEntry::isOpenedByMe(std::optional<std::string_view> userId) const {
    // Without a known user nobody is "me".
    if (!userId || !resolvedState || resolvedState->isOpened != true) {
        return false;
    }
    return sameUser(resolvedState->openedAudit, *userId);
}

bool DecryptedEntry::isLockedByMe(std::optional<std::string_view> userId) const {
    if (!userId || !resolvedState || resolvedState->isLockedForEdit != true) {
        return false;
    }
    return sameUser(resolvedState->lockedAudit, *userId);
}

nlohmann::ordered_json DecryptedEntry::toJson() const {
    business::Entry base = *this;
    base.version = version;
    return base.toJson();
}

}  // namespace korvane::models
