// Check-out, check-in and temporary access of BusinessEntriesService.

#include "business_entries_service.h"

#include "runtime/bounded_json.h"
#include "shared/helpers/log/log_helper.h"

#include <QByteArray>
#include <QUrl>

#include <utility>

namespace korvane::services {
namespace {

using OrderedJson = nlohmann::ordered_json;

std::string_view bodyView(const QByteArray& body) {
    return {body.constData(), static_cast<std::size_t>(body.size())};
}

bool isEmptyValue(const OrderedJson& value) {
    return value.is_null() || ((value.is_string() || value.is_array() || value.is_object()) && value.empty());
}

// The JSON without null and empty members, nested objects likewise.
OrderedJson cleaned(const OrderedJson& value) {
    if (!value.is_object()) {
        return value;
    }
    OrderedJson clean = OrderedJson::object();
    for (const auto& [key, member] : value.items()) {
        OrderedJson inner = cleaned(member);
        if (!isEmptyValue(inner)) {
            clean[key] = std::move(inner);
        }
    }
    return clean;
}

OrderedJson withoutNullMembers(const OrderedJson& value) {
    if (!value.is_object()) {
        return value;
    }
    OrderedJson clean = OrderedJson::object();
    for (const auto& [key, member] : value.items()) {
        if (!member.is_null()) {
            clean[key] = member;
        }
    }
    return clean;
}

std::optional<models::EntryState> stateOf(const http::PlainResponse& response, bool emptyIsFailure) {
    if (response.statusCode != 200 || (emptyIsFailure && response.body.isEmpty())) {
        return std::nullopt;
    }
    const auto body = json::parse(bodyView(response.body));
    if (!body || !body->is_object()) {
        throw EntriesFormatError("The entry state answer is not an object");
    }
    return models::EntryState::fromJson(*body);
}

std::optional<OrderedJson> batchResult(const http::PlainResponse& response) {
    if (response.statusCode != 200 || response.body.isEmpty()) {
        return std::nullopt;
    }
    auto body = json::parseOrdered(bodyView(response.body));
    if (!body || !body->is_array()) {
        return std::nullopt;
    }
    return body;
}

std::string queryEncoded(const std::string& text) {
    return QUrl::toPercentEncoding(QString::fromStdString(text)).toStdString();
}

}  // namespace

QCoro::Task<std::optional<models::EntryState>> BusinessEntriesService::checkoutEntry(std::string vaultId,
                                                                                     business::Entry entry,
                                                                                     OrderedJson body) {
    const std::string path = "/vaults/" + vaultId + "/entry-states/" + entry.id.value_or("null") + "/checkout";
    const http::PlainResponse response = co_await sendPut(path, json::dump(withoutNullMembers(body)), std::nullopt);
    co_return stateOf(response, false);
}

QCoro::Task<std::optional<models::EntryState>> BusinessEntriesService::checkinEntry(
    std::string vaultId, business::Entry entry, std::optional<std::string> targetUserId) {
    std::string path = "/vaults/" + vaultId + "/entry-states/" + entry.id.value_or("null") + "/checkin";
    if (targetUserId && !targetUserId->empty()) {
        // Query encoding: a space travels as "+".
        std::string encoded = queryEncoded(*targetUserId);
        for (std::size_t at = encoded.find("%20"); at != std::string::npos; at = encoded.find("%20", at + 1)) {
            encoded.replace(at, 3, "+");
        }
        path += "?targetUserId=" + encoded;
    }
    const http::PlainResponse response = co_await sendPut(path, std::string(), std::nullopt);
    co_return stateOf(response, true);
}

QCoro::Task<std::optional<OrderedJson>> BusinessEntriesService::checkoutEntriesBatch(
    std::string vaultId, std::vector<std::string> entryIds, std::optional<std::string> comment,
    std::optional<std::string> expirationDate) {
    OrderedJson body = {{"entryIds", entryIds}};
    if (comment && !comment->empty()) {
        body["comment"] = *comment;
    }
    if (expirationDate && !expirationDate->empty()) {
        body["expirationDate"] = *expirationDate;
    }
    const http::PlainResponse response =
        co_await sendPut("/vaults/" + vaultId + "/entry-states/checkout/batch", json::dump(body), std::nullopt);
    co_return batchResult(response);
}

QCoro::Task<std::optional<OrderedJson>> BusinessEntriesService::checkinEntriesBatch(std::string vaultId,
                                                                                    std::vector<std::string> entryIds) {
    const OrderedJson body = {{"entryIds", entryIds}};
    const http::PlainResponse response =
        co_await sendPut("/vaults/" + vaultId + "/entry-states/checkin/batch", json::dump(body), std::nullopt);
    co_return batchResult(response);
}

QCoro::Task<std::vector<business::TemporaryAccessRequest>> BusinessEntriesService::getTemporaryAccess(
    std::string vaultId, std::string entryId) {
    const http::PlainResponse response =
        co_await sendGet("/vaults/" + vaultId + "/temporary-access/entry/" + entryId, std::nullopt);
    std::vector<business::TemporaryAccessRequest> requests;
    if (response.statusCode != 200) {
        co_return requests;
    }
    const auto body = json::parse(bodyView(response.body));
    if (!body || !body->is_array()) {
        co_return requests;
    }
    for (const auto& element : *body) {
        if (!element.is_object()) {
            break;
        }
        try {
            requests.push_back(business::TemporaryAccessRequest::fromJson(element));
        } catch (const std::exception&) {
            break;
        }
    }
    co_return requests;
}

QCoro::Task<bool> BusinessEntriesService::temporaryAccess(std::string vaultId,
                                                          business::TemporaryAccessRequest request) {
    const http::PlainResponse response = co_await sendPost("/vaults/" + vaultId + "/temporary-access",
                                                           json::dump(cleaned(request.toJson())), std::nullopt);
    co_return response.statusCode == 200;
}

QCoro::Task<bool> BusinessEntriesService::grantTemporaryAccess(std::string vaultId,
                                                               business::TemporaryAccessRequest request) {
    const http::PlainResponse response = co_await sendPost("/vaults/" + vaultId + "/temporary-access/grant",
                                                           json::dump(cleaned(request.toJson())), std::nullopt);
    co_return response.statusCode == 200;
}

QCoro::Task<bool> BusinessEntriesService::actionOnTemporaryAccessStatus(std::string vaultId,
                                                                        business::TemporaryAccessRequest request,
                                                                        bool approve) {
    const std::string base = "/vaults/" + vaultId + "/temporary-access/" + request.id.value_or("null");
    const std::string body = json::dump(request.toJson());
    if (approve) {
        const http::PlainResponse response = co_await sendPut(base + "/approve", body, std::nullopt);
        if (response.statusCode != 200) {
            LogHelper::writeInLog("Error editing temporary access. " + std::to_string(response.statusCode));
        }
        co_return response.statusCode == 200;
    }
    const http::PlainResponse response = co_await sendDelete(base + "/deny", body);
    if (response.statusCode != 200) {
        LogHelper::writeInLog("Error deleting temporary access. " + std::to_string(response.statusCode));
    }
    co_return response.statusCode == 200;
}

QCoro::Task<bool> BusinessEntriesService::cancelTemporaryAccessStatus(std::string vaultId, std::string requestId) {
    const http::PlainResponse response =
        co_await sendDelete("/vaults/" + vaultId + "/temporary-access/" + requestId + "/cancel");
    co_return response.statusCode == 200;
}

QCoro::Task<bool> BusinessEntriesService::revokeTemporaryAccessStatus(std::string vaultId, std::string requestId) {
    const http::PlainResponse response =
        co_await sendDelete("/vaults/" + vaultId + "/temporary-access/" + requestId + "/revoke");
    co_return response.statusCode == 200;
}

}  // namespace korvane::services
