#pragma once

// The system message that the administrator of a space publishes: shown once
// in a dialog when the space is loaded, unless the user asked not to see this
// very text again. The choice is remembered per space in the registry (and,
// for a Pellix space, also in the user's settings on the server).
//
// The registry, the space state, the server and the dialog are reached
// through SystemMessageServices; the dialog is a seam until the dialog views
// land.

#include "shared/core/database/space_rows.h"

#include <QCoro/QCoroTask>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::helpers {

class SystemMessageServices {
public:
    virtual ~SystemMessageServices() = default;
    // Registry rows; without an id, the current space of that kind.
    virtual QCoro::Task<std::optional<registry::ZarvixApplication>> getZarvixApplication(
        std::optional<std::string> id) = 0;
    virtual QCoro::Task<std::optional<registry::BusinessApplication>> getBusinessApplication(
        std::optional<std::string> id) = 0;
    // Sets "skipSystemMessage" and "systemMessageHashToHide" of the row; false
    // when no row changed.
    virtual QCoro::Task<bool> updateZarvixSystemMessagePref(std::string id, std::int64_t skip,
                                                            std::optional<std::string> hash) = 0;
    virtual QCoro::Task<bool> updateBusinessSystemMessagePref(std::string id, std::int64_t skip,
                                                              std::optional<std::string> hash) = 0;
    // Whether the current space is a Zarvix server.
    virtual bool currentSpaceIsZarvix() const = 0;
    // The system message of the current Pellix space's system settings.
    virtual std::optional<std::string> businessSystemMessage() const = 0;
    // Drops the cached per-space state of a Zarvix space and asks the menu
    // bar to refresh its spaces.
    virtual void zarvixPreferenceChanged(const std::string& spaceId) = 0;
    virtual void businessPreferenceChanged(const std::string& spaceId) = 0;
    // Sends the cloud hash in the signed-in user's settings (not awaited).
    virtual void sendHiddenMessageHash(std::string cloudHash) = 0;
    // The dialog: the message as plain text with the "lblDontShowAgain" box
    // and "lblClose". The choice (0 or 1) when "lblClose" closed it; none
    // when the header's close button did.
    virtual QCoro::Task<std::optional<std::int64_t>> showSystemMessageDialog(std::string message) = 0;
};

class SystemMessageDialogHelper {
public:
    using Visibility = std::function<void(bool isVisible)>;

    explicit SystemMessageDialogHelper(SystemMessageServices& services);

    // Lowercase hexadecimal MD5 (stored locally) and SHA-1 (sent to the server)
    // of the UTF-8 bytes of a message.
    static std::string encodeSystemMessageLocal(std::string_view message);
    static std::string encodeSystemMessageCloud(std::string_view message);
    static bool isHiddenByPreference(std::optional<std::int64_t> skip, const std::optional<std::string>& hash,
                                     std::string_view message);

    // The pair a check leaves, and whether the message is due.
    struct Check {
        bool due = false;
        std::int64_t skipSystemMessage = 0;
        std::string systemMessageHashToHide;
    };
    // None for an absent or empty message (nothing happens then).
    static std::optional<Check> checkSystemMessage(std::optional<std::int64_t> skip,
                                                   const std::optional<std::string>& hash,
                                                   const std::optional<std::string>& message);

    QCoro::Task<registry::ZarvixApplication> checkSystemMessageZarvix(registry::ZarvixApplication record,
                                                                      Visibility visibility);
    QCoro::Task<registry::BusinessApplication> checkSystemMessageBusiness(registry::BusinessApplication record,
                                                                          std::optional<std::string> systemMessage,
                                                                          Visibility visibility);
    // Shows the due message of the current space; returns once the dialog
    // has closed, at once when nothing is shown.
    QCoro::Task<> show();

private:
    SystemMessageServices& services;
};

}  // namespace korvane::helpers
