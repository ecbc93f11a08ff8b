#include "shared/core/models/cloud/cloud_service.h"

#include "shared/core/http/http_client.h"
#include "support/async_support.h"
#include "support/fake_http_server.h"
#include "support/log_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane::cloud {
namespace {

using test::FakeHttpServer;
using test::FakeReply;
using test::waitForResult;

// The account service and a region's creation service on one loopback fake;
// each account gets a client that accepts 200 to 299 and 401, as the account
// clients do.
class CloudServiceTest : public testing::Test {
protected:
    CloudService service{{
        [this] { return server.url("/api").toString().toStdString(); },
        [this](const KorvaneAccount& account) {
            madeFor.push_back(account.id);
            http::ClientOptions options;
            options.validateStatus = [](int status) { return (status >= 200 && status < 300) || status == 401; };
            return std::make_shared<http::HttpClient>(options);
        },
        [this] { ++created; },
    }};

    test::LogScope logScope;
    FakeHttpServer server;
    KorvaneAccount ann{"a-1", "ann@example.com", 0};
    std::vector<std::string> madeFor;
    int created = 0;
};

TEST_F(CloudServiceTest, SpacesOfVersionThreeAreReportedAsVersion2020) {
    server.on("GET", "/api/user-services",
              FakeReply::json(R"({"data": [{"id": "p-1", "version": 3}, {"id": "p-2", "version": 5}, 7,
                                           {"id": "p-3"}]})"));
    const std::vector<business::PellixAccess> spaces = waitForResult(service.getBusinessPellixs(ann));
    ASSERT_EQ(spaces.size(), 3u);
    EXPECT_EQ(spaces[0].version, 2020);
    EXPECT_EQ(spaces[1].version, 5);
    // A space without a version reads as version 2.
    EXPECT_EQ(spaces[2].version, 2);
    EXPECT_NE(test::logText().find("CloudService.getBusinessPellixs - skipped element 2"), std::string::npos);
}

TEST_F(CloudServiceTest, AnotherAcceptedStatusFailsTheSpaceListAndIsLogged) {
    server.on("GET", "/api/user-services", FakeReply::json("{}", 401));
    try {
        waitForResult(service.getBusinessPellixs(ann));
        FAIL() << "no failure";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to fetch pellixs (status 401)");
    }
    EXPECT_NE(test::logText().find("CloudService.getBusinessPellixs - user-services failed with status 401"),
              std::string::npos);
}

TEST_F(CloudServiceTest, RegionsComeFromTheDataListAndAFailedAnswerGivesNone) {
    server.on("GET", "/api/regions", FakeReply::json(R"({"data": [{"id": 1, "isPublic": true, "name": "canada",
                                            "pellixServerUrl": "https://pellixv3ca.pellixvault.com"}]})"));
    const std::vector<Region> regions = waitForResult(service.getRegions(ann));
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].regionCode(), "ca");

    server.on("GET", "/api/regions", FakeReply::json("{}", 401));
    EXPECT_TRUE(waitForResult(service.getRegions(ann)).empty());
}

TEST_F(CloudServiceTest, CreatingASpacePostsItsNameAndReadsTheAnswer) {
    server.on("POST", "/api/quenby/create",
              FakeReply::json(R"({"pellixId": "p-9", "isRestore": null, "url": "https://acme.example"})"));
    const auto response =
        waitForResult(service.createCloud(server.url("/api/quenby/create").toString().toStdString(), ann, "Acme"));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->pellixId, "p-9");
    EXPECT_FALSE(response->isRestore);
    EXPECT_EQ(server.requests().back().body, R"({"name":"Acme"})");
    EXPECT_EQ(created, 1);

    server.on("POST", "/api/quenby/create", FakeReply::json("{}", 401));
    EXPECT_EQ(waitForResult(service.createCloud(server.url("/api/quenby/create").toString().toStdString(), ann, "B")),
              std::nullopt);
    EXPECT_EQ(created, 1);
}

TEST_F(CloudServiceTest, EachAccountKeepsItsOwnClient) {
    const KorvaneAccount bob{"b-2", "bob@example.com", 0};
    const auto first = service.cloudApiService(ann);
    EXPECT_EQ(service.cloudApiService(ann), first);
    EXPECT_NE(service.cloudApiService(bob), first);
    EXPECT_EQ(madeFor, (std::vector<std::string>{"a-1", "b-2"}));
}

}  // namespace
}  // namespace korvane::cloud
