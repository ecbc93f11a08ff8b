#pragma once

// Push sign-in entries: a pairing of this device with the maker's sign-in
// service, kept in the registry as a TwoFactorEntry row. This turns a pairing
// into such a row, sorts rows for display and consumes a sign-in request that
// arrived while the window could not handle it.

#include "shared/core/database/account_rows.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvane {
class Configuration;
class PreferenceStore;
}  // namespace korvane

namespace korvane::helpers {

// Where entry logos come from. The defaults match the built-in configuration
// value "logo_service_url"; fromConfiguration follows its overrides.
struct PushEntryLogos {
    std::string logoServiceUrl = "https://logo.korvane.com";
    std::string ssoLogoUrl = "https://logo.korvane.com/korvane.com?size=256";

    // The logo service of the configuration ("logo_service_url"); the SSO
    // logo is the maker's own domain on that service. The defaults when the
    // configuration has no such text.
    static PushEntryLogos fromConfiguration(Configuration& configuration);
};

// What adding an entry needs of the application.
class PushEntryServices {
public:
    virtual ~PushEntryServices() = default;
    virtual bool isOffline() const = 0;
    virtual QCoro::Task<bool> insertPushNotificationEntry(registry::TwoFactorEntry entry) = 0;
    virtual std::string newId() = 0;
    virtual std::string translate(std::string_view key) = 0;
};

class PushNotificationsHelper {
public:
    PushNotificationsHelper() = delete;

    struct Pairing {
        std::string url;
        std::string code;
        std::string name;
        std::string key;
        std::optional<std::string> account;
        bool isSso = false;
        std::optional<std::string> value;
    };

    // The row of a pairing (not stored): name, issuer and account from the
    // URL's label and "issuer" parameter, type from its host.
    static registry::TwoFactorEntry createPushNotificationEntry(const Pairing& pairing, std::string id,
                                                                const PushEntryLogos& logos = {});
    // Stores the row; the list of error texts, empty on success.
    static QCoro::Task<std::vector<std::string>> addPushNotificationEntry(Pairing pairing, PushEntryServices& services,
                                                                          PushEntryLogos logos = {});
    // The stored push and SSO rows (an unreadable row is an empty place).
    static QCoro::Task<std::vector<std::optional<registry::TwoFactorEntry>>> getPushNotificationEntries();
    // Whether the registry removed the row of that id.
    static QCoro::Task<bool> deletePushNotificationEntry(std::string id);

    // Highest entryOrder first (a missing or non-numeric order counts as 0),
    // then by name.
    static std::vector<registry::TwoFactorEntry>& sortEntries(std::vector<registry::TwoFactorEntry>& entries);
    // Removes the preference "pendingRequest" and hands its decoded value
    // to `receive` when there was one. Always true.
    using Receiver = std::function<void(const nlohmann::json& request)>;
    static bool handlePendingRequest(PreferenceStore& preferences, const Receiver& receive = {});
};

}  // namespace korvane::helpers
