#include "shared/helpers/send/send_region_helper.h"

#include "shared/core/utils/environment/configuration.h"
#include "shared/helpers/locale/date_helper.h"

#include <QLocale>

#include <algorithm>
#include <cctype>

namespace korvane::helpers {
namespace {

std::string lowerTrimmed(std::string_view text) {
    const auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

const std::string& SendRegionEndpoints::baseUrl(KorvaneSendRegion region) const {
    switch (region) {
        case KorvaneSendRegion::eu:
            return eu;
        case KorvaneSendRegion::xyz:
            return xyz;
        case KorvaneSendRegion::com:
            break;
    }
    return com;
}

SendRegionEndpoints SendRegionEndpoints::fromConfiguration(const Configuration& configuration) {
    const auto textOf = [](const EnvironmentMap& map, std::string_view key, std::string& target) {
        const auto found = map.find(key);
        if (found == map.end()) {
            return;
        }
        const auto* text = std::get_if<std::string>(&found->second);
        if (text && !text->empty()) {
            target = *text;
        }
    };
    SendRegionEndpoints endpoints;
    textOf(configuration.production(), "korvane_send", endpoints.com);
    textOf(configuration.production(), "korvane_send_eu", endpoints.eu);
    textOf(configuration.staging(), "korvane_send", endpoints.xyz);
    return endpoints;
}

std::string_view sendRegionName(KorvaneSendRegion region) {
    switch (region) {
        case KorvaneSendRegion::eu:
            return "eu";
        case KorvaneSendRegion::xyz:
            return "xyz";
        case KorvaneSendRegion::com:
            break;
    }
    return "com";
}

std::string_view sendRegionLabelKey(KorvaneSendRegion region) {
    switch (region) {
        case KorvaneSendRegion::eu:
            return "lblKorvaneSendRegionFrance";
        case KorvaneSendRegion::xyz:
            return "lblKorvaneSendRegionStaging";
        case KorvaneSendRegion::com:
            break;
    }
    return "lblKorvaneSendRegionCanada";
}

std::optional<KorvaneSendRegion> sendRegionFromName(std::string_view name) {
    for (const KorvaneSendRegion region : SendRegionHelper::allRegions) {
        if (sendRegionName(region) == name) {
            return region;
        }
    }
    return std::nullopt;
}

SendRegionHelper::SendRegionHelper(PreferenceStore& store, PolicyReader policy, SendRegionEndpoints urls)
    : preferences(store), forcePolicy(std::move(policy)), endpoints(std::move(urls)) {}

std::optional<KorvaneSendRegion> SendRegionHelper::fromUrl(std::optional<std::string_view> url) const {
    if (!url || url->empty()) {
        return std::nullopt;
    }
    const std::string normalised = lowerTrimmed(*url);
    for (const KorvaneSendRegion region : allRegions) {
        const std::string base = lowerTrimmed(endpoints.baseUrl(region));
        if (normalised == base ||
            (normalised.size() > base.size() && normalised.starts_with(base) && normalised[base.size()] == '/')) {
            return region;
        }
    }
    return std::nullopt;
}

std::optional<KorvaneSendRegion> SendRegionHelper::forcedRegion() const {
    const std::optional<std::int64_t> value = forcePolicy ? forcePolicy() : std::nullopt;
    if (value == 1) {
        return KorvaneSendRegion::com;
    }
    if (value == 2) {
        return KorvaneSendRegion::eu;
    }
    return std::nullopt;
}

bool SendRegionHelper::isForcedByPolicy() const {
    return forcedRegion().has_value();
}

bool SendRegionHelper::stagingMode() const {
    return preferences.getBool(stagingKey).value_or(false);
}

KorvaneSendRegion SendRegionHelper::defaultRegion() const {
    return stagingMode() ? KorvaneSendRegion::xyz : KorvaneSendRegion::com;
}

bool SendRegionHelper::isRegionSelectable(KorvaneSendRegion region) const {
    return region != KorvaneSendRegion::xyz || stagingMode();
}

std::vector<KorvaneSendRegion> SendRegionHelper::selectableRegions() const {
    std::vector<KorvaneSendRegion> regions;
    for (const KorvaneSendRegion region : allRegions) {
        if (isRegionSelectable(region)) {
            regions.push_back(region);
        }
    }
    return regions;
}

KorvaneSendRegion SendRegionHelper::selectedRegion() const {
    if (const auto forced = forcedRegion()) {
        return *forced;
    }
    const auto stored = preferences.getString(regionKey);
    const auto region = stored ? sendRegionFromName(*stored) : std::nullopt;
    if (region && isRegionSelectable(*region)) {
        return *region;
    }
    return defaultRegion();
}

void SendRegionHelper::setSelectedRegion(KorvaneSendRegion region) {
    preferences.setString(regionKey, sendRegionName(region));
}

std::string SendRegionHelper::activeSendBaseUrl() const {
    return endpoints.baseUrl(selectedRegion());
}

bool SendRegionHelper::isActiveRegionStaging() const {
    return selectedRegion() == KorvaneSendRegion::xyz;
}

std::string SendRegionHelper::tessarySendBaseUrl() const {
    if (const auto forced = forcedRegion()) {
        return endpoints.baseUrl(*forced);
    }
    const auto inherited = preferences.getString(inheritedUrlKey);
    if (const auto region = fromUrl(inherited ? std::optional<std::string_view>(*inherited) : std::nullopt)) {
        return endpoints.baseUrl(*region);
    }
    return endpoints.baseUrl(selectedRegion());
}

void SendRegionHelper::cacheInheritedSendUrl(std::optional<std::string_view> url) {
    if (!url || url->empty()) {
        preferences.remove(inheritedUrlKey);
        return;
    }
    preferences.setString(inheritedUrlKey, *url);
}

std::optional<std::string> SendRegionHelper::urlOfZarvixSetting(std::optional<std::int64_t> setting) const {
    if (!setting || *setting < 0 || *setting > 2) {
        return std::nullopt;
    }
    return endpoints.baseUrl(allRegions[static_cast<std::size_t>(*setting)]);
}

bool KorvaneSendHelper::looksLikeEmail(std::string_view text) {
    // "^[^@]+@[^@]+\.[^@]+" from the start of the text.
    const auto at = text.find('@');
    if (at == 0 || at == std::string_view::npos) {
        return false;
    }
    std::string_view domain = text.substr(at + 1);
    domain = domain.substr(0, domain.find('@'));
    if (domain.size() < 3) {
        return false;
    }
    const auto dot = domain.find('.', 1);
    return dot != std::string_view::npos && dot + 1 < domain.size();
}

QCoro::Task<KorvaneSendHelper::Validation> KorvaneSendHelper::validateEmail(
    std::string text, std::vector<SendRecipient> recipients, std::optional<std::vector<business::User>> users,
    bool hasAtLeastOneOutsider, AccountCheck checkForAccount) {
    const bool listed = std::any_of(recipients.begin(), recipients.end(),
                                    [&](const SendRecipient& recipient) { return recipient.email == text; });
    if (listed || text.empty() || !looksLikeEmail(text)) {
        co_return Validation{hasAtLeastOneOutsider, false, std::nullopt};
    }
    std::string address = text;
    const bool hasAccount = co_await checkForAccount(std::move(address));
    if (!hasAccount) {
        co_return Validation{true, true, SendRecipient{text, SendEmailType::External, std::nullopt}};
    }
    if (users) {
        const auto user = std::find_if(users->begin(), users->end(),
                                       [&](const business::User& candidate) { return candidate.email == text; });
        if (user != users->end()) {
            if (user->isEnabled == false) {
                co_return Validation{false, false, std::nullopt};
            }
            co_return Validation{hasAtLeastOneOutsider, true, SendRecipient{text, SendEmailType::InApp, *user}};
        }
    }
    co_return Validation{hasAtLeastOneOutsider, true, SendRecipient{text, SendEmailType::KorvAccount, std::nullopt}};
}

std::string KorvaneSendHelper::formatDuration(std::chrono::microseconds duration) {
    return std::to_string(duration.count() / 3'600'000'000LL) + " hours";
}

std::string KorvaneSendHelper::getTimeBeforeExpiration(std::string_view locale) {
    QLocale::setDefault(QLocale(QString::fromUtf8(locale.data(), static_cast<qsizetype>(locale.size()))));
    return formatDuration(std::chrono::hours(24));
}

std::string KorvaneSendHelper::timeUntil(const QDateTime& date, const Clock& clock) {
    if (!date.isValid()) {
        return {};
    }
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch());
    return DateHelper::relativeTimeText(std::chrono::milliseconds(date.toMSecsSinceEpoch()) - now);
}

std::string KorvaneSendHelper::getAttachmentName(const Attachment& attachment, const EntryNameLookup& findEntryName,
                                                 const Translator& translate) {
    switch (attachment.kind) {
        case AttachmentKind::Password:
            if (!attachment.name.empty()) {
                return attachment.name;
            }
            return translate ? translate("lblCredentials") : std::string("lblCredentials");
        case AttachmentKind::Connection: {
            if (attachment.entryIds.size() > 1) {
                return translate ? translate("lblPrivateConnections") : std::string("lblPrivateConnections");
            }
            if (attachment.entryIds.size() == 1 && findEntryName) {
                if (const auto found = findEntryName(attachment.entryIds.front())) {
                    return found->value_or(std::string());
                }
            }
            if (!attachment.carriedEntryNames.empty()) {
                return attachment.carriedEntryNames.front().value_or(std::string());
            }
            return {};
        }
        case AttachmentKind::File:
            return attachment.fileName;
        case AttachmentKind::Other:
            break;
    }
    return {};
}

std::optional<KorvaneSendHelper::Glyph> KorvaneSendHelper::getAttachmentIcon(AttachmentKind kind) {
    switch (kind) {
        case AttachmentKind::Connection:
            return Glyph{0xEB19, "private-vault", 18};
        case AttachmentKind::Password:
            return Glyph{0xE950, "credentials-bold", 18};
        case AttachmentKind::File:
            return Glyph{0xE927, "attachment", 18};
        case AttachmentKind::Other:
            break;
    }
    return std::nullopt;
}

std::optional<KorvaneSendHelper::Glyph> KorvaneSendHelper::getTypeIcon(SendEmailType type, bool hasUser) {
    switch (type) {
        case SendEmailType::InApp:
            if (hasUser) {
                return std::nullopt;
            }
            return Glyph{0xEAFF, "entry-SampleUser", 12};
        case SendEmailType::KorvAccount:
            return Glyph{0xED7E, "logo-korvane", 12};
        case SendEmailType::External:
            break;
    }
    return Glyph{0xE9DC, "faq-circle", 12};
}

SendRegionDropdownModel SendRegionDropdownModel::build(const SendRegionHelper& helper) {
    SendRegionDropdownModel model;
    if (const auto forced = helper.forcedRegion()) {
        model.enabled = false;
        model.entries.push_back({*forced, sendRegionLabelKey(*forced)});
        model.selected = *forced;
        return model;
    }
    for (const KorvaneSendRegion region : helper.selectableRegions()) {
        model.entries.push_back({region, sendRegionLabelKey(region)});
    }
    model.selected = helper.selectedRegion();
    return model;
}

bool SendRegionDropdownModel::pick(SendRegionHelper& helper, KorvaneSendRegion region) {
    if (helper.isForcedByPolicy() || !helper.isRegionSelectable(region)) {
        return false;
    }
    helper.setSelectedRegion(region);
    return true;
}

QCoro::Task<std::optional<std::string>> KorvaneSendHelper::uploadAccessToken(std::string spaceId,
                                                                             TokenReader readTokens) {
    if (spaceId.empty() || !readTokens) {
        co_return std::nullopt;
    }
    std::string space = spaceId;
    std::optional<nlohmann::json> tokens = co_await readTokens(std::move(space));
    if (!tokens || !tokens->is_object()) {
        co_return std::nullopt;
    }
    const auto token = tokens->find("accessToken");
    if (token == tokens->end() || !token->is_string()) {
        co_return std::nullopt;
    }
    co_return token->get<std::string>();
}

}  // namespace korvane::helpers
