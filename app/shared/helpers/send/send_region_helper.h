#pragma once

// The region of the secure-send service: forced by the administrator's
// policy, inherited from the organisation of the current space, or the
// user's own choice. Also the small rules of the send forms: recipient
// validation by e-mail, durations, and the access token of file uploads.

#include "shared/core/business/api/user.h"
#include "shared/services/preferences/preference_store.h"

#include <QCoro/QCoroTask>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::helpers {

enum class KorvaneSendRegion { com, eu, xyz };

// The base URLs of the three regions (configuration values).
struct SendRegionEndpoints {
    std::string com = "https://send.korvane.com";
    std::string eu = "https://send.korvane.eu";
    std::string xyz = "https://send.korvane-staging.com";
    const std::string& baseUrl(KorvaneSendRegion region) const;
};

// "com", "eu", "xyz".
std::string_view sendRegionName(KorvaneSendRegion region);
// "lblKorvaneSendRegionCanada", "lblKorvaneSendRegionFrance", "lblKorvaneSendRegionStaging".
std::string_view sendRegionLabelKey(KorvaneSendRegion region);
std::optional<KorvaneSendRegion> sendRegionFromName(std::string_view name);

class SendRegionHelper {
public:
    static constexpr std::array<KorvaneSendRegion, 3> allRegions = {KorvaneSendRegion::com, KorvaneSendRegion::eu,
                                                                    KorvaneSendRegion::xyz};
    static constexpr std::string_view regionKey = "korvaneSendRegion";
    static constexpr std::string_view inheritedUrlKey = "inheritedKorvaneSendUrl";
    static constexpr std::string_view stagingKey = "useDev";

    // The policy forceKorvaneSendRegion (none when unset).
    using PolicyReader = std::function<std::optional<std::int64_t>()>;

    SendRegionHelper(PreferenceStore& preferences, PolicyReader forcePolicy, SendRegionEndpoints endpoints = {});

    // The first region (table order) whose base URL equals the trimmed,
    // lower-cased URL or is followed in it by "/".
    std::optional<KorvaneSendRegion> fromUrl(std::optional<std::string_view> url) const;

    std::optional<KorvaneSendRegion> forcedRegion() const;
    bool isForcedByPolicy() const;
    KorvaneSendRegion defaultRegion() const;
    bool isRegionSelectable(KorvaneSendRegion region) const;
    std::vector<KorvaneSendRegion> selectableRegions() const;
    KorvaneSendRegion selectedRegion() const;
    void setSelectedRegion(KorvaneSendRegion region);
    std::string activeSendBaseUrl() const;
    bool isActiveRegionStaging() const;
    // The forced region's URL, else the inherited region's, else the
    // selected region's.
    std::string tessarySendBaseUrl() const;
    void cacheInheritedSendUrl(std::optional<std::string_view> url);
    // The base URL announced by a Zarvix server's data-source setting
    // (0 com, 1 eu, 2 xyz); none for any other value.
    std::optional<std::string> urlOfZarvixSetting(std::optional<std::int64_t> setting) const;

private:
    bool stagingMode() const;

    PreferenceStore& preferences;
    PolicyReader forcePolicy;
    SendRegionEndpoints endpoints;
};

enum class SendEmailType { InApp, KorvAccount, External };

// A recipient of a send; `user` is the space's user record when there is one.
struct SendRecipient {
    std::string email;
    SendEmailType type = SendEmailType::External;
    std::optional<business::User> user;
};

class KorvaneSendHelper {
public:
    KorvaneSendHelper() = delete;

    // Whether an account of the maker's identity service has that e-mail.
    using AccountCheck = std::function<QCoro::Task<bool>(std::string email)>;

    struct Validation {
        bool hasAtLeastOneOutsider = false;
        bool validated = false;
        // The recipient to add to the list, if any.
        std::optional<SendRecipient> added;
    };
    // Accepts a new, well-formed address (one "@" with text before it and a
    // point with text after it) as a recipient of its kind; a disabled user
    // of the space refuses it, and so does an address already listed.
    static QCoro::Task<Validation> validateEmail(std::string text, std::vector<SendRecipient> recipients,
                                                 std::optional<std::vector<business::User>> users,
                                                 bool hasAtLeastOneOutsider, AccountCheck checkForAccount);
    static bool looksLikeEmail(std::string_view text);

    // Whole hours followed by " hours".
    static std::string formatDuration(std::chrono::microseconds duration);

    // The access token of the file upload: the "accessToken" of the tokens
    // stored for the Pellix space the send belongs to; none when that space
    // has none.
    using TokenReader = std::function<QCoro::Task<std::optional<nlohmann::json>>(std::string spaceId)>;
    static QCoro::Task<std::optional<std::string>> uploadAccessToken(std::string spaceId, TokenReader readTokens);
};

}  // namespace korvane::helpers
