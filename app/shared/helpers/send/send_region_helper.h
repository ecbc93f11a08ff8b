#pragma once

// The region of the secure-send service: forced by the administrator's
// policy, inherited from the organisation of the current space, or the
// user's own choice. Also the small rules of the send forms: recipient
// validation by e-mail, durations, and the access token of file uploads.

#include "runtime/clock.h"
#include "shared/core/business/api/user.h"
#include "shared/services/preferences/preference_store.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {
class Configuration;
}

namespace korvane::helpers {

enum class KorvaneSendRegion { com, eu, xyz };

// The base URLs of the three regions. The defaults match the built-in
// configuration; fromConfiguration follows its overrides.
struct SendRegionEndpoints {
    std::string com = "https://send.korvane.com";
    std::string eu = "https://send.korvane.eu";
    std::string xyz = "https://send.korvane-staging.com";
    const std::string& baseUrl(KorvaneSendRegion region) const;

    // Canada is the production "korvane_send", staging the staging one and
    // France the production "korvane_send_eu"; a region the configuration
    // has no text for keeps its default.
    static SendRegionEndpoints fromConfiguration(const Configuration& configuration);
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

// What the settings row "GeneralSendRegion" shows: with a forced region a
// disabled dropdown holding only that region, else the selectable regions
// with the selected one chosen. Labels are translation keys.
struct SendRegionDropdownModel {
    static constexpr std::string_view key = "send_region_dropdown";

    struct Entry {
        KorvaneSendRegion region = KorvaneSendRegion::com;
        std::string_view labelKey;
    };
    bool enabled = true;
    std::vector<Entry> entries;
    KorvaneSendRegion selected = KorvaneSendRegion::com;

    static SendRegionDropdownModel build(const SendRegionHelper& helper);
    // Stores a region the user picked; false (nothing stored) while a region
    // is forced or for a region that is not listed.
    static bool pick(SendRegionHelper& helper, KorvaneSendRegion region);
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
    // How long a send link lives: formatDuration of 24 hours, after making
    // `locale` (for example "fr_FR") the default of date and number formatting.
    static std::string getTimeBeforeExpiration(std::string_view locale);
    // The relative time of `date` in the interface language, future dates
    // included ("in 3 hours"); the empty text for an invalid date.
    static std::string timeUntil(const QDateTime& date, const Clock& clock = Clock::system());

    // What a send carries.
    enum class AttachmentKind { Password, Connection, File, Other };
    struct Attachment {
        AttachmentKind kind = AttachmentKind::Other;
        // A password attachment's name.
        std::string name;
        // A connection attachment: the ids of the entries it names, and the
        // names of the entry records it carries, in order.
        std::vector<std::string> entryIds;
        std::vector<std::optional<std::string>> carriedEntryNames;
        // A file attachment.
        std::string fileName;
    };
    // The name of an entry of the current Zarvix vault's flattened tree:
    // none when no entry has that id, an empty optional text inside when the
    // entry has no name.
    using EntryNameLookup = std::function<std::optional<std::optional<std::string>>(std::string_view id)>;
    using Translator = std::function<std::string(std::string_view key)>;
    // A password: its name, else "lblCredentials". Several entries:
    // "lblPrivateConnections". One entry: its name in the vault (the empty
    // text when it has none), else the first carried record's name. A file:
    // its file name. Anything else: the empty text.
    static std::string getAttachmentName(const Attachment& attachment, const EntryNameLookup& findEntryName,
                                         const Translator& translate);

    // A glyph of the app's icon font.
    struct Glyph {
        char32_t codePoint = 0;
        std::string_view name;
        int size = 0;
    };
    // 18 high: connection "private-vault", password "credentials-bold", file
    // "attachment"; none for anything else.
    static std::optional<Glyph> getAttachmentIcon(AttachmentKind kind);
    // The mark of a recipient, 12 high: the user's avatar (none here, the
    // view draws it) for a user of the space, else "entry-SampleUser"; the
    // maker's logo for an account holder; "faq-circle" for anyone else.
    static std::optional<Glyph> getTypeIcon(SendEmailType type, bool hasUser);

    // The access token of the file upload: the "accessToken" of the tokens
    // stored for the Pellix space the send belongs to; none when that space
    // has none.
    using TokenReader = std::function<QCoro::Task<std::optional<nlohmann::json>>(std::string spaceId)>;
    static QCoro::Task<std::optional<std::string>> uploadAccessToken(std::string spaceId, TokenReader readTokens);
};

}  // namespace korvane::helpers
