#include "shared/core/models/zarvix/zarvix_settings.h"

#include "schema/enums/credential_resolver_connection_type.h"
#include "schema/enums/data_entry_connection_type.h"

#include "runtime/bounded_json.h"

#include <QUuid>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace korvane::zarvix {

namespace {

constexpr auto favoriteFields = std::to_array<record_json::RecordField<FavoriteConnectionTypes>>({
    record_json::field<&FavoriteConnectionTypes::typeNames>("typeNames"),
});

constexpr auto customImageFields = std::to_array<record_json::RecordField<ZarvixCustomImage>>({
    record_json::field<&ZarvixCustomImage::createdAt>("createdAt"),
    record_json::field<&ZarvixCustomImage::createdBy>("createdBy"),
    record_json::field<&ZarvixCustomImage::data>("data"),
    record_json::field<&ZarvixCustomImage::folder>("folder"),
    record_json::field<&ZarvixCustomImage::id>("id"),
    record_json::field<&ZarvixCustomImage::imageMD5>("imageMD5"),
    record_json::field<&ZarvixCustomImage::name>("name"),
    record_json::field<&ZarvixCustomImage::updatedAt>("updatedAt"),
    record_json::field<&ZarvixCustomImage::updatedBy>("updatedBy"),
    record_json::field<&ZarvixCustomImage::usageCount>("usageCount"),
});

constexpr auto clipboardFields = std::to_array<record_json::RecordField<TessaryClipboardSettings>>({
    record_json::field<&TessaryClipboardSettings::forceClearClipboard>("forceClearClipboard"),
    record_json::field<&TessaryClipboardSettings::forceClearClipboardDelay>("forceClearClipboardDelay"),
});

constexpr auto biometricFields = std::to_array<record_json::RecordField<TessaryBiometricSettings>>({
    record_json::field<&TessaryBiometricSettings::enforceBiometricLock>("enforceBiometricLock"),
    record_json::field<&TessaryBiometricSettings::forceAutoLock>("forceAutoLock"),
    record_json::field<&TessaryBiometricSettings::forceAutoLockDuration>("forceAutoLockDuration"),
    record_json::field<&TessaryBiometricSettings::forceBackgroundLock>("forceBackgroundLock"),
});

constexpr auto sharedFields = std::to_array<record_json::RecordField<UserSharedSettings>>({
    record_json::field<&UserSharedSettings::hideArchivedEntriesInTree>("hideArchivedEntriesInTree"),
    record_json::field<&UserSharedSettings::hideDisabledEntriesInTree>("hideDisabledEntriesInTree"),
    record_json::field<&UserSharedSettings::hideExpiredEntriesInTree>("hideExpiredEntriesInTree"),
    record_json::field<&UserSharedSettings::landingVaultId>("landingVaultId"),
    record_json::field<&UserSharedSettings::displayVaultsSelection>("displayVaultsSelection"),
    record_json::field<&UserSharedSettings::pamAutoCheckIn>("pamAutoCheckIn"),
    record_json::field<&UserSharedSettings::favoriteConnectionTypes>("favoriteConnectionTypes"),
});

void readTheme(const nlohmann::json& value, UserWebSettingsModel& model, const record_json::ReadContext& context) {
    std::string text;
    record_json::readValue(value, text, context);
    model.setTheme(text);
}

std::optional<nlohmann::ordered_json> writeTheme(const UserWebSettingsModel& model) {
    return nlohmann::ordered_json(model.theme());
}

constexpr auto webFields = std::to_array<record_json::RecordField<UserWebSettingsModel>>({
    record_json::field<&UserWebSettingsModel::cacheID>("cacheID"),
    record_json::field<&UserWebSettingsModel::launcherConnectionMode>("launcherConnectionMode"),
    record_json::field<&UserWebSettingsModel::defaultPageSize>("defaultPageSize"),
    record_json::field<&UserWebSettingsModel::customDateFormat>("customDateFormat"),
    record_json::field<&UserWebSettingsModel::customTimeFormat>("customTimeFormat"),
    record_json::field<&UserWebSettingsModel::navigationPage>("navigationPage"),
    record_json::field<&UserWebSettingsModel::dateTimeFormatMode>("dateTimeFormatMode"),
    record_json::field<&UserWebSettingsModel::showRepositoryImageInTreeView>("showRepositoryImageInTreeView"),
    record_json::field<&UserWebSettingsModel::userInterfaceProfile>("userInterfaceProfile"),
    record_json::field<&UserWebSettingsModel::sharedSettings>("sharedSettings"),
    record_json::RecordField<UserWebSettingsModel>("theme", record_json::WhenAbsent::writeNull,
                                                   record_json::BadElement::fail, &readTheme, &writeTheme),
});

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

bool isValidTheme(std::string_view theme) {
    return theme == "default" || theme == "light" || theme == "dark";
}

void requireText(const nlohmann::json& json, std::string_view key) {
    const nlohmann::json* value = record_json::member(json, key);
    if (value == nullptr || !value->is_string()) {
        throw RecordTypeError("UserWebSettingsModel.fromJson: \"" + std::string(key) + "\" must be a text");
    }
}

// An integer from a JSON integer, or from the decimal text of any other value.
std::optional<std::int64_t> templateTypeCode(const nlohmann::json* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    if (value->is_number_integer()) {
        return json::toInt64(*value);
    }
    const std::string text = value->is_string() ? value->get<std::string>() : json::dump(*value);
    std::int64_t code = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return code;
}

std::int64_t strictInteger(const nlohmann::json& json, std::string_view key) {
    const nlohmann::json* value = record_json::member(json, key);
    if (value == nullptr) {
        return 0;
    }
    if (!value->is_number_integer()) {
        record_json::detail::throwWrongKind(key, "an integer", *value);
    }
    const auto integer = json::toInt64(*value);
    if (!integer) {
        record_json::detail::throwWrongKind(key, "a 64-bit integer", *value);
    }
    return *integer;
}

template <typename E>
std::optional<std::string> memberName(std::int64_t code) {
    const std::size_t count = schema::enumValues<E>().size();
    if (code < 1 || static_cast<std::size_t>(code) >= count) {
        return std::nullopt;
    }
    return std::string(schema::enumName(schema::enumValues<E>()[static_cast<std::size_t>(code)]));
}

}  // namespace

FavoriteConnectionTypes FavoriteConnectionTypes::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, favoriteFields, "FavoriteConnectionTypes.fromJson");
}

nlohmann::ordered_json FavoriteConnectionTypes::toJson() const {
    return record_json::writeRecord(*this, favoriteFields);
}

void FavoriteConnectionTypes::addFavorite(std::string_view key) {
    const std::string lower = lowerAscii(key);
    if (std::none_of(typeNames.begin(), typeNames.end(),
                     [&lower](const std::string& name) { return lowerAscii(name) == lower; })) {
        typeNames.emplace_back(key);
    }
}

void FavoriteConnectionTypes::removeFavorite(std::string_view key) {
    const std::string lower = lowerAscii(key);
    std::erase_if(typeNames, [&lower](const std::string& name) { return lowerAscii(name) == lower; });
}

ZarvixCustomImage ZarvixCustomImage::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, customImageFields, "ZarvixCustomImage.fromJson");
}

nlohmann::ordered_json ZarvixCustomImage::toJson() const {
    return record_json::writeRecord(*this, customImageFields);
}

TessaryClipboardSettings TessaryClipboardSettings::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, clipboardFields, "TessaryClipboardSettings.fromJson");
}

nlohmann::ordered_json TessaryClipboardSettings::toJson() const {
    return record_json::writeRecord(*this, clipboardFields);
}

TessaryBiometricSettings TessaryBiometricSettings::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, biometricFields, "TessaryBiometricSettings.fromJson");
}

nlohmann::ordered_json TessaryBiometricSettings::toJson() const {
    return record_json::writeRecord(*this, biometricFields);
}

UserSharedSettings UserSharedSettings::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, sharedFields, "UserSharedSettings.fromJson");
}

nlohmann::ordered_json UserSharedSettings::toJson() const {
    return record_json::writeRecord(*this, sharedFields);
}

UserWebSettingsModel UserWebSettingsModel::fromJson(const nlohmann::json& json) {
    record_json::requireObject(json, "UserWebSettingsModel.fromJson");
    requireText(json, "cacheID");
    requireText(json, "theme");
    UserWebSettingsModel model;
    model.navigationPage = 1;
    model.userInterfaceProfile = 0;
    model.sharedSettings.reset();
    record_json::readRecordInto(json, model, webFields, "UserWebSettingsModel.fromJson");
    return model;
}

nlohmann::ordered_json UserWebSettingsModel::toJson() const {
    return record_json::writeRecord(*this, webFields);
}

std::string UserWebSettingsModel::theme() const {
    return isValidTheme(themeText) ? themeText : "default";
}

void UserWebSettingsModel::setTheme(std::string_view value) {
    themeText = isValidTheme(value) ? std::string(value) : "default";
}

std::string UserWebSettingsModel::newCacheId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

ZarvixEntryTemplateModel ZarvixEntryTemplateModel::fromJson(const nlohmann::json& json) {
    constexpr std::string_view where = "ZarvixEntryTemplateModel.fromJson";
    record_json::requireObject(json, where);
    ZarvixEntryTemplateModel model;
    model.id = record_json::optionalText(json, "id").value_or("");
    model.name = record_json::optionalText(json, "name").value_or("");
    if (const auto code = templateTypeCode(record_json::member(json, "connectionType"))) {
        model.connectionType =
            schema::enumFromCode<schema::ConnectionType>(*code).value_or(schema::ConnectionType::Undefined);
    }
    const std::optional<std::string> subType = record_json::optionalText(json, "subType");
    model.subType = subType && !subType->empty() ? subType : record_json::optionalText(json, "masterSubType");
    model.repository = record_json::optionalText(json, "repository");
    model.dataEntryType = strictInteger(json, "dataEntryType");
    model.credentialType = strictInteger(json, "credentialType");
    model.webBrowserUrlMain = record_json::optionalText(json, "webBrowserUrlMain");
    return model;
}

std::optional<std::string> ZarvixEntryTemplateModel::effectiveSubType() const {
    std::optional<std::string> named;
    if (connectionType == schema::ConnectionType::DataEntry) {
        named = memberName<schema::DataEntryConnectionType>(dataEntryType);
    } else if (connectionType == schema::ConnectionType::Credential) {
        named = memberName<schema::CredentialResolverConnectionType>(credentialType);
    } else {
        return subType;
    }
    if (named) {
        return named;
    }
    if (subType && !subType->empty()) {
        return subType;
    }
    return std::string("Default");
}

bool ZarvixPagedResult::hasNextPage() const {
    return currentPage.value_or(1) < totalPage.value_or(1);
}

}  // namespace korvane::zarvix
