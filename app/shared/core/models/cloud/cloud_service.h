#pragma once

// The application's client of the maker's account service: the Pellix spaces
// a Korvane account reaches ("/user-services"), the hosting regions
// ("/regions"), and the creation of a new Pellix space by the vault-creation
// service of a region. One instance serves the whole application; it keeps one
// account client per Korvane account.
//
// Requests go through the account's client, which accepts 200 to 299 and 401
// and raises the other statuses as failures; an account that must sign in
// again surfaces as KorvaneAccountReauthRequiredException.

#include "shared/core/business/api/pellix_access.h"
#include "shared/core/http/space_records.h"
#include "shared/core/models/cloud/cloud_records.h"
#include "shared/core/models/record_json.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvane::http {
class CloudApiService;
class HttpClient;
}  // namespace korvane::http

namespace korvane::cloud {

class CloudService {
public:
    // Makes the client of one account (the account client of the HTTP layer).
    using AccountClientFactory = std::function<std::shared_ptr<http::HttpClient>(const KorvaneAccount&)>;

    struct Dependencies {
        // The configured "cloud_base_url" (the empty text when unset), read at each call.
        std::function<std::string()> cloudBaseUrl;
        AccountClientFactory accountClient;
        // Queues the telemetry event of a created Pellix space
        // (CreateDataSource, "CreatedDataSourceType.Pellix").
        std::function<void()> pellixCreated;
    };

    explicit CloudService(Dependencies dependencies);
    ~CloudService();
    CloudService(const CloudService&) = delete;
    CloudService& operator=(const CloudService&) = delete;

    // The spaces under "data" of GET <base>/user-services; a space of version 3
    // is given the version 2020. Any other accepted status is logged and
    // raised as std::runtime_error("Failed to fetch pellixs (status <s>)").
    QCoro::Task<std::vector<business::PellixAccess>> getBusinessPellixs(KorvaneAccount account);
    // The regions under "data" of GET <base>/regions; empty for any other status.
    QCoro::Task<std::vector<Region>> getRegions(KorvaneAccount account);
    // POSTs {"name": name} to the creation address; the answer of a 200, none
    // for another accepted status or an empty answer.
    QCoro::Task<std::optional<PellixQuenbyCreateResponse>> createCloud(std::string creationAddress,
                                                                       KorvaneAccount account, std::string name);

    // The cached service of the account ("korvane_account.<id>"), made on first use.
    std::shared_ptr<http::CloudApiService> cloudApiService(const KorvaneAccount& account);

private:
    Dependencies dependencies;
    std::map<std::string, std::shared_ptr<http::CloudApiService>> clients;
};

}  // namespace korvane::cloud
