#pragma once

// The status of a Zarvix entry (locked, disabled, expired ...), chosen in the
// entry's status menu: asks for the message (and, for an expired status, the
// expiration date) in the status form and saves the status on the server.
// The form and the entry service are reached through StatusBannerServices;
// the form is a seam until the dialog views land.

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace korvane::helpers {

// The server's status behaviours, sent as their integer value.
enum class ConnectionStatusBehavior : std::int64_t {
    Default = 0,
    Locked = 1,
    Disabled = 2,
    Warning = 3,
    Expired = 4,
    Archived = 5,
    Broken = 6,
    PendingApproval = 7,
};

// The body of the status request.
struct StatusParameter {
    std::int64_t status = 0;
    std::optional<std::string> message;
    // ISO 8601.
    std::optional<std::string> expirationDate;
    // {"status": ..., "message": ... or null, "expirationDate": ... or null}
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const StatusParameter&, const StatusParameter&) = default;
};

class StatusBannerServices {
public:
    // What the status form shows, and what the user confirmed.
    struct Form {
        std::string name;
        std::string message;
        // Present for an expired status only.
        std::optional<std::string> expiration;
    };
    virtual ~StatusBannerServices() = default;
    // "lblConnectionStatusMessage" with the form: the edited fields when the
    // user confirmed, none when the form was closed.
    virtual QCoro::Task<std::optional<Form>> showStatusForm(Form form) = 0;
    // PUT "<server>/api/connections/<id>/status"; true only for status 200.
    virtual QCoro::Task<bool> saveEntryStatus(std::string entryId, StatusParameter parameter) = 0;
    virtual std::string translate(std::string_view key) = 0;
};

class StatusBannerHelper {
public:
    // A status of the menu, or "edit" for the current status's message.
    using Selection = std::variant<ConnectionStatusBehavior, std::string>;

    // The default message key of a status ("" for Default and PendingApproval).
    static std::string_view statusMessageKey(ConnectionStatusBehavior status);

    // True when the server saved the new status. `entry` is the Zarvix entry
    // summary (its JSON object: "id", "name", "status", "statusMessage",
    // "expiration").
    static QCoro::Task<bool> handleStatusSelection(Selection selection, nlohmann::json entry,
                                                   StatusBannerServices& services);
};

}  // namespace korvane::helpers
