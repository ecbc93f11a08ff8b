#include "shared/core/models/cloud/cloud_service.h"

#include "runtime/bounded_json.h"
#include "shared/core/http/cloud_api_service.h"
#include "shared/core/models/record_json.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/string_helper.h"

#include <stdexcept>
#include <string_view>

namespace korvane::cloud {

namespace {

// The list under "data" of an answer, or nothing.
std::optional<nlohmann::json> dataList(const QByteArray& body) {
    nlohmann::json decoded = StringHelper::jsonDecodeSafe(std::string_view(body.constData(), body.size()));
    if (!decoded.is_object()) {
        return std::nullopt;
    }
    const auto found = decoded.find("data");
    if (found == decoded.end() || !found->is_array()) {
        return std::nullopt;
    }
    return std::move(*found);
}

}  // namespace

CloudService::CloudService(Dependencies serviceDependencies) : dependencies(std::move(serviceDependencies)) {}

CloudService::~CloudService() = default;

std::shared_ptr<http::CloudApiService> CloudService::cloudApiService(const KorvaneAccount& account) {
    const std::string key = account.tokenStorageKey();
    auto found = clients.find(key);
    if (found == clients.end()) {
        auto service = std::make_shared<http::CloudApiService>(dependencies.accountClient(account));
        found = clients.emplace(key, std::move(service)).first;
    }
    return found->second;
}

QCoro::Task<std::vector<business::PellixAccess>> CloudService::getBusinessPellixs(KorvaneAccount account) {
    std::shared_ptr<http::CloudApiService> service = cloudApiService(account);
    const std::string address = dependencies.cloudBaseUrl() + "/user-services";
    const http::HttpResponse response = co_await service->get(address);
    if (response.statusCode != 200) {
        const std::string status = std::to_string(response.statusCode);
        LogHelper::writeInLog("CloudService.getBusinessPellixs - user-services failed with status " + status);
        throw std::runtime_error("Failed to fetch pellixs (status " + status + ")");
    }
    const std::optional<nlohmann::json> list = dataList(response.body);
    if (!list) {
        throw RecordTypeError("CloudService.getBusinessPellixs - the answer holds no list under \"data\"");
    }
    std::vector<business::PellixAccess> spaces =
        record_json::readRecordList<business::PellixAccess>(*list, "CloudService.getBusinessPellixs");
    for (business::PellixAccess& space : spaces) {
        if (space.version == 3) {
            space.version = 2020;
        }
    }
    co_return spaces;
}

QCoro::Task<std::vector<Region>> CloudService::getRegions(KorvaneAccount account) {
    std::shared_ptr<http::CloudApiService> service = cloudApiService(account);
    const std::string address = dependencies.cloudBaseUrl() + "/regions";
    const http::HttpResponse response = co_await service->get(address);
    if (response.statusCode != 200) {
        co_return std::vector<Region>{};
    }
    const std::optional<nlohmann::json> list = dataList(response.body);
    if (!list) {
        LogHelper::writeInLog("CloudService.getRegions - the answer holds no list under \"data\"");
        co_return std::vector<Region>{};
    }
    std::vector<Region> regions = record_json::readRecordList<Region>(*list, "CloudService.getRegions");
    co_return regions;
}

QCoro::Task<std::optional<PellixQuenbyCreateResponse>> CloudService::createCloud(std::string creationAddress,
                                                                                 KorvaneAccount account,
                                                                                 std::string name) {
    std::shared_ptr<http::CloudApiService> service = cloudApiService(account);
    std::function<void()> created = dependencies.pellixCreated;
    const std::string body = json::dump(nlohmann::json{{"name", name}});
    const http::HttpResponse response = co_await service->post(std::move(creationAddress), body);
    if (response.statusCode != 200) {
        co_return std::nullopt;
    }
    if (created) {
        created();
    }
    const QByteArray text = response.body.trimmed();
    if (text.isEmpty() || text == "null") {
        co_return std::nullopt;
    }
    nlohmann::json decoded = StringHelper::jsonDecodeSafe(std::string_view(text.constData(), text.size()));
    if (!decoded.is_object()) {
        decoded = nlohmann::json::object();
    }
    co_return PellixQuenbyCreateResponse::fromJson(decoded);
}

}  // namespace korvane::cloud
