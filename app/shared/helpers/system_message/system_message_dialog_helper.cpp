#include "shared/helpers/system_message/system_message_dialog_helper.h"

#include <QCryptographicHash>

#include <utility>

namespace korvane::helpers {
namespace {

std::string hexDigest(std::string_view message, QCryptographicHash::Algorithm algorithm) {
    const QByteArray bytes = QByteArray::fromRawData(message.data(), static_cast<qsizetype>(message.size()));
    return QCryptographicHash::hash(bytes, algorithm).toHex().toStdString();
}

}  // namespace

SystemMessageDialogHelper::SystemMessageDialogHelper(SystemMessageServices& messageServices)
    : services(messageServices) {}

std::string SystemMessageDialogHelper::encodeSystemMessageLocal(std::string_view message) {
    return hexDigest(message, QCryptographicHash::Md5);
}

std::string SystemMessageDialogHelper::encodeSystemMessageCloud(std::string_view message) {
    return hexDigest(message, QCryptographicHash::Sha1);
}

bool SystemMessageDialogHelper::isHiddenByPreference(std::optional<std::int64_t> skip,
                                                     const std::optional<std::string>& hash, std::string_view message) {
    return skip.value_or(0) == 1 && hash == encodeSystemMessageLocal(message);
}

std::optional<SystemMessageDialogHelper::Check> SystemMessageDialogHelper::checkSystemMessage(
    std::optional<std::int64_t> skip, const std::optional<std::string>& hash,
    const std::optional<std::string>& message) {
    if (!message || message->empty()) {
        return std::nullopt;
    }
    std::string local = encodeSystemMessageLocal(*message);
    if (skip == 1 && hash == local) {
        return Check{false, 1, std::move(local)};
    }
    // Never seen, or the administrator changed the text: due, and the stored
    // choice goes back to 0 with the hash of the new text.
    return Check{true, skip == 1 ? 0 : skip.value_or(0), std::move(local)};
}

QCoro::Task<registry::ZarvixApplication> SystemMessageDialogHelper::checkSystemMessageZarvix(
    registry::ZarvixApplication record, Visibility visibility) {
    std::optional<std::string> recordId = record.id;
    std::optional<registry::ZarvixApplication> stored = co_await services.getZarvixApplication(std::move(recordId));
    registry::ZarvixApplication current = stored ? std::move(*stored) : std::move(record);
    const auto check =
        checkSystemMessage(current.skipSystemMessage, current.systemMessageHashToHide, current.systemMessage);
    if (!check) {
        co_return current;
    }
    current.skipSystemMessage = check->skipSystemMessage;
    current.systemMessageHashToHide = check->systemMessageHashToHide;
    if (visibility) {
        visibility(check->due);
    }
    if (check->due && current.id) {
        std::string id = *current.id;
        std::optional<std::string> hash = check->systemMessageHashToHide;
        const bool written =
            co_await services.updateZarvixSystemMessagePref(std::move(id), check->skipSystemMessage, std::move(hash));
        (void)written;
    }
    co_return current;
}

QCoro::Task<registry::BusinessApplication> SystemMessageDialogHelper::checkSystemMessageBusiness(
    registry::BusinessApplication record, std::optional<std::string> systemMessage, Visibility visibility) {
    std::optional<std::string> recordId = record.id;
    std::optional<registry::BusinessApplication> stored = co_await services.getBusinessApplication(std::move(recordId));
    registry::BusinessApplication current = stored ? std::move(*stored) : std::move(record);
    const auto check = checkSystemMessage(current.skipSystemMessage, current.systemMessageHashToHide, systemMessage);
    if (!check) {
        co_return current;
    }
    current.skipSystemMessage = check->skipSystemMessage;
    current.systemMessageHashToHide = check->systemMessageHashToHide;
    if (visibility) {
        visibility(check->due);
    }
    if (check->due && current.id) {
        std::string id = *current.id;
        std::optional<std::string> hash = check->systemMessageHashToHide;
        const bool written =
            co_await services.updateBusinessSystemMessagePref(std::move(id), check->skipSystemMessage, std::move(hash));
        (void)written;
    }
    co_return current;
}

QCoro::Task<> SystemMessageDialogHelper::show() {
    if (services.currentSpaceIsZarvix()) {
        std::optional<std::string> current;
        std::optional<registry::ZarvixApplication> space = co_await services.getZarvixApplication(std::move(current));
        if (!space) {
            co_return;
        }
        const std::string message = space->systemMessage.value_or(std::string());
        if (message.empty() ||
            isHiddenByPreference(space->skipSystemMessage, space->systemMessageHashToHide, message)) {
            co_return;
        }
        std::string shown = message;
        const std::optional<std::int64_t> choice = co_await services.showSystemMessageDialog(std::move(shown));
        if (!choice || !space->id) {
            co_return;
        }
        const std::string id = *space->id;
        std::string rowId = id;
        std::optional<std::string> hash = encodeSystemMessageLocal(message);
        const bool written =
            co_await services.updateZarvixSystemMessagePref(std::move(rowId), *choice, std::move(hash));
        (void)written;
        services.zarvixPreferenceChanged(id);
        co_return;
    }
    std::optional<std::string> current;
    std::optional<registry::BusinessApplication> space = co_await services.getBusinessApplication(std::move(current));
    const std::optional<std::string> settingsMessage = services.businessSystemMessage();
    if (!space || !settingsMessage || settingsMessage->empty() ||
        isHiddenByPreference(space->skipSystemMessage, space->systemMessageHashToHide, *settingsMessage)) {
        co_return;
    }
    const std::string message = *settingsMessage;
    std::string shown = message;
    const std::optional<std::int64_t> choice = co_await services.showSystemMessageDialog(std::move(shown));
    if (!choice || !space->id) {
        co_return;
    }
    const std::string id = *space->id;
    std::string rowId = id;
    std::optional<std::string> hash = encodeSystemMessageLocal(message);
    const bool written = co_await services.updateBusinessSystemMessagePref(std::move(rowId), *choice, std::move(hash));
    (void)written;
    services.businessPreferenceChanged(id);
    if (*choice == 1) {
        services.sendHiddenMessageHash(encodeSystemMessageCloud(message));
    }
}

}  // namespace korvane::helpers
