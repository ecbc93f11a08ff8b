#include "shared/helpers/telemetry/open_search.h"

#include "shared/helpers/base64_helper.h"
#include "shared/helpers/telemetry/open_search_queue.h"
#include "shared/helpers/telemetry/telemetry_monitor.h"
#include "shared/managers/policy_manager.h"
#include "shared/services/preferences/preference_store.h"
#include "support/async_support.h"
#include "support/fake_http_server.h"
#include "support/log_reader.h"
#include "support/test_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace korvane {
namespace {

using nlohmann::ordered_json;
using test::FakeHttpServer;
using test::FakeReply;
using test::waitForResult;

constexpr auto kMachineId = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
constexpr auto kPassword = "Pw-12345678x";

class FakeDevice final : public DeviceInfoSource {
public:
    std::optional<DeviceInfo> info = DeviceInfo{kMachineId, "ThinkPad X1", "6.1.0-18-amd64", "x86_64"};
    std::optional<DeviceInfo> deviceInfo() override { return info; }
};

std::vector<std::string> keysOf(const ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) {
        keys.push_back(key);
    }
    return keys;
}

std::string readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

void writeFile(const QString& path, const std::string& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content.data(), qint64(content.size()));
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    return result;
}

FeatureSubtypes firstSubtype(std::string text) {
    FeatureSubtypes subtypes;
    subtypes.featureSubtype = std::move(text);
    return subtypes;
}

class OpenSearchTest : public testing::Test {
public:
    void SetUp() override {
        home = test::currentTestHome();
        preferences = std::make_unique<PreferenceStore>(home + QStringLiteral("/preferences.json"));
        policyFile = home + QStringLiteral("/policies.json");
        policies = std::make_unique<PolicyManager>(PolicyManager::Sources{home, std::nullopt, ::getuid()});
        policies->loadAllPolicies();
        queue = std::make_unique<OpenSearchQueue>(
            home + QStringLiteral("/cache"), [this] { return devComputer; }, &monitor, clock);
        server.onPattern("POST", "/[^/]+/_bulk", [](const test::RecordedRequest&) {
            return FakeReply::json(R"({"took":3,"errors":false,"items":[]})");
        });
        endpoint = TelemetryEndpoint{server.baseUrl().toString().toStdString(), kPassword};
        openSearch = std::make_unique<OpenSearch>(
            OpenSearch::Dependencies{*preferences, *policies, *queue, device, [this] { return endpoint; }, clock});
    }

    // The events queued under an index, read without consuming the file.
    ordered_json queued(const std::string& fileName) {
        queue->flush();
        return ordered_json::parse(readFile(queue->folder() + QLatin1Char('/') + QString::fromStdString(fileName)),
                                   nullptr, false);
    }

    ordered_json writeOneFeatureEvent(FeatureEventType type, FeatureSubtypes subtypes = {}) {
        waitForResult(openSearch->writeFeatureEvent(type, std::move(subtypes)));
        const auto events = queued("feature_events");
        return events.is_array() && !events.empty() ? events.back() : ordered_json();
    }

    void queueFeatureEvents(int count) {
        for (int i = 0; i < count; ++i) {
            waitForResult(
                openSearch->writeFeatureEvent(FeatureEventType::GlobalSearch, firstSubtype(std::to_string(i))));
        }
    }

    test::LogScope logScope;
    QString home;
    QString policyFile;
    FakeClock clock;
    FakeDevice device;
    TelemetryMonitor monitor{clock};
    bool devComputer = false;
    std::unique_ptr<PreferenceStore> preferences;
    std::unique_ptr<PolicyManager> policies;
    std::unique_ptr<OpenSearchQueue> queue;
    FakeHttpServer server;
    TelemetryEndpoint endpoint;
    std::unique_ptr<OpenSearch> openSearch;
};

TEST_F(OpenSearchTest, AFeatureEventCarriesTheCommonMembersInOrderAndNoNulls) {
    preferences->setString("languageCode", "de");
    const ordered_json event = writeOneFeatureEvent(FeatureEventType::PasswordGenerator);

    EXPECT_EQ(keysOf(event), (std::vector<std::string>{"eventID", "eventDate", "count", "installID", "application",
                                                       "platform", "locale", "featureType"}));
    EXPECT_EQ(event["eventDate"], "2026-01-01T00:00:00.000Z");
    EXPECT_EQ(event["count"], 1);
    EXPECT_EQ(event["locale"], "de");
    EXPECT_EQ(event["featureType"], "PasswordGenerator");
    const std::string id = event["eventID"];
    EXPECT_EQ(id, QString::fromStdString(id).toLower().toStdString());
    EXPECT_EQ(id.size(), 36U);
    EXPECT_EQ(id[14], '4');  // version 4

    // The machine id never leaves as it is; the install id is stable per machine.
    const std::string install = event["installID"];
    EXPECT_EQ(install.size(), 64U);
    EXPECT_EQ(install.find(kMachineId), std::string::npos);
    EXPECT_EQ(install, OpenSearch::installId(kMachineId));
    EXPECT_EQ(readFile(queue->folder() + QStringLiteral("/feature_events")).find(kMachineId), std::string::npos);

    const ordered_json& application = event["application"];
    EXPECT_EQ(keysOf(application),
              (std::vector<std::string>{"name", "version", "dataSource", "pricing", "licenseType", "architectureType",
                                        "isTrial", "productType", "theme", "language", "integrity"}));
    EXPECT_EQ(application["name"], "Tessary");
    EXPECT_EQ(application["dataSource"], "notApplicable");
    EXPECT_EQ(application["pricing"], "Free");
    EXPECT_TRUE(application["theme"].is_null());
    EXPECT_EQ(
        event["platform"],
        ordered_json::parse(R"({"name":"Linux","version":"6.1.0-18-amd64","architecture":"x86_64","linux":null})"));
}

TEST_F(OpenSearchTest, OnlyTheSubtypesGivenAppear) {
    FeatureSubtypes subtypes;
    subtypes.featureSubtype2 = "csv";
    subtypes.featureSubtype4 = "";
    const ordered_json event = writeOneFeatureEvent(FeatureEventType::ExportEntries, subtypes);
    EXPECT_FALSE(event.contains("featureSubtype"));
    EXPECT_EQ(event["featureSubtype2"], "csv");
    EXPECT_FALSE(event.contains("featureSubtype3"));
    EXPECT_EQ(event["featureSubtype4"], "");
    EXPECT_FALSE(event.contains("featureSubtype5"));
}

TEST_F(OpenSearchTest, WithoutDeviceInformationThereIsNoPlatformAndAnEmptyInstallId) {
    device.info.reset();
    const ordered_json event = writeOneFeatureEvent(FeatureEventType::QuickAccess);
    EXPECT_FALSE(event.contains("platform"));
    EXPECT_EQ(event["installID"], "");
}

TEST_F(OpenSearchTest, TheGeneralEventTakesThemeAndLanguageFromThePreferences) {
    struct Case {
        std::optional<std::int64_t> theme;
        std::optional<std::string> language;
        std::optional<std::string> country;
        std::string expectedTheme;
        std::string expectedLanguage;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, std::nullopt, "System", "en-US"},
        {0, std::string("fr"), std::nullopt, "Light", "fr"},
        {1, std::string("zh"), std::string("TW"), "Dark", "zh-TW"},
        {5, std::string(""), std::string(""), "System", "en-US"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedTheme + " " + c.expectedLanguage);
        QFile::remove(queue->filePath(kGeneralEventsIndex));
        c.theme ? preferences->setInt("themeValue", *c.theme) : preferences->remove("themeValue");
        c.language ? preferences->setString("languageCode", *c.language) : preferences->remove("languageCode");
        c.country ? preferences->setString("countryCode", *c.country) : preferences->remove("countryCode");

        waitForResult(openSearch->writeGeneralEvent());
        const ordered_json event = queued("general_events").at(0);

        EXPECT_EQ(event["application"]["theme"], c.expectedTheme);
        EXPECT_EQ(event["application"]["language"], c.expectedLanguage);
        EXPECT_EQ(event["locale"], c.expectedLanguage);
        EXPECT_EQ(event["type"], "ApplicationStart");
        EXPECT_EQ(event["device"],
                  ordered_json::parse(
                      R"({"macDevice":{"memory":null,"model":"ThinkPad X1","graphics":null,"processor":null}})"));
        EXPECT_EQ(keysOf(event).back(), "device");
    }
}

TEST_F(OpenSearchTest, ADataSourceEventNamesTheSpace) {
    waitForResult(openSearch->writeDataSourceEvent("space-1", "pellixBusiness", std::string("Administrator")));
    waitForResult(openSearch->writeDataSourceEvent("space-2", "zarvix"));
    const ordered_json events = queued("datasource_events");
    ASSERT_EQ(events.size(), 2U);

    EXPECT_EQ(events[0]["type"], "pellixBusiness");
    EXPECT_EQ(events[0]["dataSourceID"], "space-1");
    EXPECT_EQ(events[0]["userType"], "Administrator");
    EXPECT_EQ(events[1]["type"], "zarvix");
    EXPECT_FALSE(events[1].contains("userType"));
    for (const auto& event : events) {
        for (const char* absent :
             {"numberOfConnections", "databaseID", "userID", "hostGeoCityName", "hostGeoLocation"}) {
            EXPECT_FALSE(event.contains(absent)) << absent;
        }
    }
}

TEST_F(OpenSearchTest, WritesStartedTogetherAllLandInCallOrder) {
    std::vector<QCoro::Task<>> writes;
    for (int i = 0; i < 5; ++i) {
        writes.push_back(openSearch->writeFeatureEvent(FeatureEventType::EntryAction, firstSubtype(std::to_string(i))));
    }
    writes.push_back(openSearch->writeDataSourceEvent("space-1", "zarvix"));
    for (auto& write : writes) {
        waitForResult(write);
    }
    const ordered_json events = queued("feature_events");
    ASSERT_EQ(events.size(), 5U);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(events[std::size_t(i)]["featureSubtype"], std::to_string(i));
    }
    EXPECT_EQ(queued("datasource_events").size(), 1U);
}

TEST_F(OpenSearchTest, QueueFilesArePrivateToTheUser) {
    writeOneFeatureEvent(FeatureEventType::EntryAction);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(queue->folder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
    ASSERT_EQ(::stat(QFile::encodeName(queue->filePath(kFeatureEventsIndex)).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
}

TEST_F(OpenSearchTest, AFileHoldingNoArrayIsStartedAfreshByTheNextWrite) {
    writeFile(queue->filePath(kFeatureEventsIndex), R"({"not":"an array"})");
    writeOneFeatureEvent(FeatureEventType::EntryAction);
    EXPECT_EQ(queued("feature_events").size(), 1U);
}

TEST_F(OpenSearchTest, OnADevelopmentComputerTheIndexesArePrefixed) {
    devComputer = true;
    writeOneFeatureEvent(FeatureEventType::EntryAction);
    waitForResult(openSearch->writeGeneralEvent());
    waitForResult(openSearch->writeDataSourceEvent("s", "zarvix"));
    queue->flush();
    const QStringList names = QDir(queue->folder()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("dev-datasource_events"), QStringLiteral("dev-feature_events"),
                                  QStringLiteral("dev-general_events")}));

    waitForResult(openSearch->sendEvents());
    std::vector<std::string> paths;
    for (const auto& request : server.requests()) {
        paths.push_back(request.path);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"/dev-datasource_events/_bulk", "/dev-feature_events/_bulk",
                                               "/dev-general_events/_bulk"}));
}

TEST_F(OpenSearchTest, ReadingDeletesEveryQueueFileButHiddenOnes) {
    writeFile(queue->folder() + QStringLiteral("/general_events"), R"({"eventID":"x"})");
    writeFile(queue->folder() + QStringLiteral("/datasource_events"), "[]");
    writeFile(queue->folder() + QStringLiteral("/feature_events"), R"([{"a":1,"b":2},{"c":3},])");
    writeFile(queue->folder() + QStringLiteral("/.DS_Store"), "[{\"x\":1}]");

    const auto indexes = queue->readOpenSearchEvents();

    ASSERT_TRUE(indexes.has_value());
    ASSERT_EQ(indexes->size(), 1U);
    EXPECT_EQ((*indexes)[0].name, "feature_events");
    ASSERT_EQ((*indexes)[0].events.size(), 2U);
    EXPECT_EQ(keysOf((*indexes)[0].events[0]), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(QDir(queue->folder()).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral(".DS_Store")}));

    QDir(queue->folder()).removeRecursively();
    const auto none = queue->readOpenSearchEvents();
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

TEST_F(OpenSearchTest, TwoHundredFiftyEventsGoOutInBatchesOfOneHundred) {
    queueFeatureEvents(250);
    const ordered_json written = queued("feature_events");
    ASSERT_EQ(written.size(), 250U);

    waitForResult(openSearch->sendEvents());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3U);
    const std::string authorization = "Basic " + Base64::encode(std::string_view(std::string("Tessary:") + kPassword));
    std::vector<std::size_t> documents;
    std::size_t sent = 0;
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/feature_events/_bulk");
        EXPECT_EQ(request.header("Authorization"), authorization);
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        ASSERT_FALSE(request.body.empty());
        EXPECT_EQ(request.body.back(), '\n');
        const auto bodyLines = lines(request.body);
        ASSERT_EQ(bodyLines.size() % 2, 0U);
        documents.push_back(bodyLines.size() / 2);
        for (std::size_t i = 0; i < bodyLines.size(); i += 2) {
            const auto action = ordered_json::parse(bodyLines[i]);
            ASSERT_EQ(keysOf(action), std::vector<std::string>{"index"});
            ASSERT_EQ(keysOf(action["index"]), std::vector<std::string>{"_id"});
            const auto event = ordered_json::parse(bodyLines[i + 1]);
            EXPECT_EQ(bodyLines[i + 1], event.dump());  // compact
            EXPECT_EQ(event, written[sent]);            // same members, same order
            EXPECT_NE(action["index"]["_id"], event["eventID"]);
            ++sent;
        }
    }
    EXPECT_EQ(documents, (std::vector<std::size_t>{100, 100, 50}));
    EXPECT_FALSE(QFileInfo::exists(queue->filePath(kFeatureEventsIndex)));
}

TEST_F(OpenSearchTest, NothingIsSentWhenSharingIsOffOrNoClusterIsConfigured) {
    struct Case {
        const char* name;
        std::function<void(OpenSearchTest&)> arrange;
    };
    const std::vector<Case> cases = {
        {"user switched sharing off", [](OpenSearchTest& t) { t.preferences->setBool("shareAnonymousData", false); }},
        {"administrator disabled analytics",
         [](OpenSearchTest& t) {
             writeFile(t.policyFile, R"({"disableAnalytics": true})");
             ::chmod(QFile::encodeName(t.policyFile).constData(), 0644);
             t.policies->loadAllPolicies();
         }},
        {"no address", [](OpenSearchTest& t) { t.endpoint.address.clear(); }},
        {"no password", [](OpenSearchTest& t) { t.endpoint.password.clear(); }},
        {"address without TLS off this machine",
         [](OpenSearchTest& t) { t.endpoint.address = "http://192.0.2.1:9201"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        queueFeatureEvents(2);
        waitForResult(openSearch->writeGeneralEvent());

        waitForResult(openSearch->sendEvents());

        EXPECT_EQ(server.requestCount(), 0U);
        EXPECT_TRUE(QDir(queue->folder()).entryList(QDir::Files).isEmpty());
        // Back to the defaults for the next case.
        preferences->remove("shareAnonymousData");
        QFile::remove(policyFile);
        policies->loadAllPolicies();
        endpoint = TelemetryEndpoint{server.baseUrl().toString().toStdString(), kPassword};
    }
}

TEST_F(OpenSearchTest, AFailedBatchEndsItsIndexButTheNextIndexIsStillSent) {
    struct Case {
        const char* name;
        FakeReply reply;
    };
    const std::vector<Case> cases = {
        {"server error", FakeReply::json(R"({"error":"boom"})", 500)},
        {"errors in the answer", FakeReply::json(R"({"took":1,"errors":true,"items":[]})")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.on("POST", "/datasource_events/_bulk", c.reply);
        for (int i = 0; i < 101; ++i) {
            waitForResult(openSearch->writeDataSourceEvent("space", "zarvix"));
        }
        queueFeatureEvents(1);

        waitForResult(openSearch->sendEvents());

        std::vector<std::string> paths;
        for (const auto& request : server.requests()) {
            paths.push_back(request.path);
        }
        EXPECT_EQ(paths, (std::vector<std::string>{"/datasource_events/_bulk", "/feature_events/_bulk"}));
    }
}

TEST_F(OpenSearchTest, AnAnswerMentioningErrorsFalseIsASuccess) {
    server.on("POST", "/feature_events/_bulk",
              FakeReply::json(R"({"errors":false,"items":[{"index":{"result":"\"errors\":true"}}]})"));
    queueFeatureEvents(101);
    waitForResult(openSearch->sendEvents());
    EXPECT_EQ(server.requestCount(), 2U);
}

TEST_F(OpenSearchTest, OnlyTheApplicationsOwnIndexesAreSent) {
    writeFile(queue->folder() + QStringLiteral("/_all"), R"([{"eventID":"x"}])");
    writeFile(queue->folder() + QStringLiteral("/..%2Fadmin"), R"([{"eventID":"y"}])");
    waitForResult(openSearch->sendEvents());
    EXPECT_EQ(server.requestCount(), 0U);
    EXPECT_TRUE(QDir(queue->folder()).entryList(QDir::Files).isEmpty());
}

TEST_F(OpenSearchTest, TheMonitorSeesWrittenEventsInDeveloperMode) {
    monitor.setDeveloperMode(true);
    writeOneFeatureEvent(FeatureEventType::SupportChat);
    ASSERT_EQ(monitor.events().size(), 1U);
    EXPECT_EQ(monitor.events()[0].index, "feature_events");
    EXPECT_EQ(monitor.events()[0].event["featureType"], "SupportChat");
}

}  // namespace
}  // namespace korvane
