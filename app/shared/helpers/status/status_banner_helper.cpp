#include "shared/helpers/status/status_banner_helper.h"

#include "shared/helpers/locale/date_helper.h"

#include <utility>

namespace korvane::helpers {
namespace {

std::string textOf(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) {
        return {};
    }
    const auto found = object.find(std::string(key));
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::int64_t statusOf(const nlohmann::json& entry) {
    if (!entry.is_object()) {
        return 0;
    }
    const auto found = entry.find("status");
    return found != entry.end() && found->is_number_integer() ? found->get<std::int64_t>() : 0;
}

}  // namespace

nlohmann::ordered_json StatusParameter::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["status"] = status;
    json["message"] = message ? nlohmann::ordered_json(*message) : nlohmann::ordered_json(nullptr);
    json["expirationDate"] = expirationDate ? nlohmann::ordered_json(*expirationDate) : nlohmann::ordered_json(nullptr);
    return json;
}

std::string_view StatusBannerHelper::statusMessageKey(ConnectionStatusBehavior status) {
    switch (status) {
        case ConnectionStatusBehavior::Locked:
            return "ThisEntryIsLockedAndCantBeOpened";
        case ConnectionStatusBehavior::Disabled:
            return "ThisEntryIsDsabledAndCantBeOpened";
        case ConnectionStatusBehavior::Warning:
            return "ThisEntryHasAWarningMessage";
        case ConnectionStatusBehavior::Expired:
            return "ThisEntryIsExpired";
        case ConnectionStatusBehavior::Archived:
            return "ThisEntryIsArchived";
        case ConnectionStatusBehavior::Broken:
            return "ThisEntryIsBroken";
        case ConnectionStatusBehavior::Default:
        case ConnectionStatusBehavior::PendingApproval:
            break;
    }
    return {};
}

QCoro::Task<bool> StatusBannerHelper::handleStatusSelection(Selection selection, nlohmann::json entry,
                                                            StatusBannerServices& services) {
    const std::string entryId = textOf(entry, "id");
    StatusBannerServices::Form form{textOf(entry, "name"), textOf(entry, "statusMessage"), std::nullopt};
    std::int64_t status = statusOf(entry);
    if (const auto* chosen = std::get_if<ConnectionStatusBehavior>(&selection)) {
        status = static_cast<std::int64_t>(*chosen);
        if (*chosen != ConnectionStatusBehavior::Default) {
            const std::string_view key = statusMessageKey(*chosen);
            form.message = key.empty() ? std::string() : services.translate(key);
        }
    }
    if (entryId.empty()) {
        co_return false;
    }
    if (status == static_cast<std::int64_t>(ConnectionStatusBehavior::Default)) {
        std::string id = entryId;
        StatusParameter parameter{status, std::nullopt, std::nullopt};
        const bool saved = co_await services.saveEntryStatus(std::move(id), std::move(parameter));
        co_return saved;
    }
    const bool expired = status == static_cast<std::int64_t>(ConnectionStatusBehavior::Expired);
    if (expired) {
        form.expiration = textOf(entry, "expiration");
    }
    std::optional<StatusBannerServices::Form> confirmed = co_await services.showStatusForm(std::move(form));
    if (!confirmed) {
        co_return false;
    }
    StatusParameter parameter{status, std::nullopt, std::nullopt};
    if (!confirmed->message.empty()) {
        parameter.message = confirmed->message;
    }
    if (expired && confirmed->expiration) {
        if (const auto date = DateHelper::parseIso8601(*confirmed->expiration)) {
            parameter.expirationDate = date->toString(Qt::ISODateWithMs).toStdString();
        }
    }
    std::string id = entryId;
    const bool saved = co_await services.saveEntryStatus(std::move(id), std::move(parameter));
    co_return saved;
}

}  // namespace korvane::helpers
