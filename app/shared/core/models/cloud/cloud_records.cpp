#include "shared/core/models/cloud/cloud_records.h"

#include "runtime/bounded_json.h"
#include "shared/core/models/record_json.h"
#include "shared/core/utils/environment/cloud_url_extension.h"
#include "shared/core/utils/translations/app_localizations.h"

#include <QString>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace korvane::cloud {

namespace {

using record_json::field;
using record_json::RecordField;

constexpr auto kRegionFields = std::to_array<RecordField<Region>>({
    field<&Region::id>("id"),
    field<&Region::isPublic>("isPublic"),
    field<&Region::name>("name"),
    field<&Region::pellixServerUrl>("pellixServerUrl"),
});

using Q = PellixQuenbyCreateResponse;
constexpr auto kQuenbyFields = std::to_array<RecordField<Q>>({
    field<&Q::pellixId>("pellixId"),
    field<&Q::administratorEmail>("administratorEmail"),
    field<&Q::administratorId>("administratorId"),
    field<&Q::administratorLocale>("administratorLocale"),
    field<&Q::administratorName>("administratorName"),
    field<&Q::name>("name"),
    field<&Q::regionDnsAlias>("regionDnsAlias"),
    field<&Q::regionId>("regionId"),
    field<&Q::regionResourceGroupName>("regionResourceGroupName"),
    field<&Q::subdomain>("subdomain"),
    field<&Q::isRestore>("isRestore"),
    field<&Q::url>("url"),
    field<&Q::isSubdomainLess>("isSubdomainLess"),
});

constexpr std::array<std::string_view, 3> kRegionNames{"com", "eu", "xyz"};
constexpr std::array<std::string_view, 3> kRegionLabels{"lblKorvaneSendRegionCanada", "lblKorvaneSendRegionFrance",
                                                        "lblKorvaneSendRegionStaging"};

std::string valueText(const nlohmann::ordered_json& value) {
    return value.is_string() ? value.get<std::string>() : json::dump(value);
}

void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

Region Region::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kRegionFields, "Region.fromJson");
}

nlohmann::ordered_json Region::toJson() const {
    return record_json::writeRecord(*this, kRegionFields);
}

std::optional<std::string> Region::regionCode() const {
    if (!pellixServerUrl || pellixServerUrl->empty()) {
        return std::nullopt;
    }
    const QUrl address(QString::fromStdString(*pellixServerUrl), QUrl::StrictMode);
    if (!address.isValid()) {
        return std::nullopt;
    }
    QString label = address.host().section(QLatin1Char('.'), 0, 0);
    if (label.startsWith(QStringLiteral("pellixv3"))) {
        label.remove(0, 8);
    }
    return label.toStdString();
}

std::optional<std::string> Region::getQuenbyCreateUrl(bool useStaging) const {
    const auto code = regionCode();
    if (!code || code->empty()) {
        return std::nullopt;
    }
    const std::string_view domain = useStaging ? CloudDomains::staging : CloudDomains::production;
    return "https://" + *code + "." + std::string(domain) + "/api/quenby/create";
}

std::string Region::label() const {
    return regionLocalizedLabel(name);
}

PellixQuenbyCreateResponse PellixQuenbyCreateResponse::fromJson(const nlohmann::json& json) {
    return record_json::readRecord(json, kQuenbyFields, "PellixQuenbyCreateResponse.fromJson");
}

nlohmann::ordered_json PellixQuenbyCreateResponse::toJson() const {
    return record_json::writeRecord(*this, kQuenbyFields);
}

std::string PellixQuenbyCreateResponse::toString() const {
    std::string text = "PellixQuenbyCreateResponse(";
    bool first = true;
    const nlohmann::ordered_json members = toJson();
    for (const auto& [key, value] : members.items()) {
        if (!first) {
            text += ", ";
        }
        first = false;
        text += key + ": " + valueText(value);
    }
    return text + ")";
}

std::size_t PellixQuenbyCreateResponse::hash() const {
    std::size_t seed = std::hash<std::string_view>{}("PellixQuenbyCreateResponse");
    const std::hash<std::optional<std::string>> text;
    for (const auto* member :
         {&pellixId, &administratorEmail, &administratorId, &administratorLocale, &administratorName, &name,
          &regionDnsAlias, &regionId, &regionResourceGroupName, &subdomain}) {
        combine(seed, text(*member));
    }
    combine(seed, std::hash<bool>{}(isRestore));
    combine(seed, text(url));
    combine(seed, std::hash<bool>{}(isSubdomainLess));
    return seed;
}

std::optional<KorvaneSendRegion> KorvaneSendRegions::fromName(std::string_view name) {
    for (std::size_t index = 0; index < kRegionNames.size(); ++index) {
        if (kRegionNames[index] == name) {
            return static_cast<KorvaneSendRegion>(index);
        }
    }
    return std::nullopt;
}

std::optional<KorvaneSendRegion> KorvaneSendRegions::fromUrl(const std::optional<std::string>& address,
                                                             const KorvaneSendRegionAddresses& addresses) {
    if (!address || address->empty()) {
        return std::nullopt;
    }
    const std::string normalised = QString::fromStdString(*address).trimmed().toLower().toStdString();
    for (std::size_t index = 0; index < addresses.baseUrls.size(); ++index) {
        const std::string& base = addresses.baseUrls[index];
        if (normalised == base || normalised.starts_with(base + "/")) {
            return static_cast<KorvaneSendRegion>(index);
        }
    }
    return std::nullopt;
}

const std::string& KorvaneSendRegions::baseUrl(KorvaneSendRegion region, const KorvaneSendRegionAddresses& addresses) {
    return addresses.baseUrls[static_cast<std::size_t>(region)];
}

std::string_view KorvaneSendRegions::labelKey(KorvaneSendRegion region) {
    return kRegionLabels[static_cast<std::size_t>(region)];
}

std::string KorvaneSendRegions::label(KorvaneSendRegion region) {
    return Translate(labelKey(region));
}

std::string toString(KorvaneSendRegion value) {
    return "KorvaneSendRegion." + std::string(kRegionNames[static_cast<std::size_t>(value)]);
}

}  // namespace korvane::cloud
