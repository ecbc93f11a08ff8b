#pragma once

// A signed-in Pellix space on the loopback fake: the space's access token and
// key in an in-memory secure store, a registry with the one space, and the
// entries service wired to real clients with their interceptors.

#include "shared/core/http/business_requests.h"
#include "shared/core/http/http_client_factory.h"
#include "shared/core/http/token_refresher.h"
#include "shared/core/services/business/business_entries_service.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/services/secure_storage/secure_store.h"

#include "fixtures/fakes/fake_crypto.h"
#include "fixtures/fakes/fake_services.h"
#include "support/async_support.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace korvane::services::test {

using korvane::test::FakeJson;
using korvane::test::FakeService;
using korvane::test::FakeServices;
using korvane::test::waitForResult;
namespace fake_crypto = korvane::test::fake_crypto;

inline constexpr const char* kSpaceId = "space-1";
inline constexpr const char* kVaultId = "9c1f7a10-3f5e-4a55-8c1e-00000000a001";

class OneSpaceRegistry final : public http::SpaceRegistry {
public:
    std::optional<BusinessApplication> space;

    std::optional<BusinessApplication> getBusinessApplication(const std::optional<std::string>& id) override {
        if (space && (!id || *id == space->id)) {
            return space;
        }
        return std::nullopt;
    }
    std::vector<BusinessApplication> getAllBusinessApplications() override {
        return space ? std::vector<BusinessApplication>{*space} : std::vector<BusinessApplication>{};
    }
    std::optional<ZarvixApplication> getZarvixApplication(const std::optional<std::string>&) override {
        return std::nullopt;
    }
};

class SwitchableWindowState final : public http::MainWindowState {
public:
    bool offline = false;
    bool isOffline() override { return offline; }
    std::optional<BusinessApplication> currentSearchingApplication() override { return std::nullopt; }
};

class NoRefresh final : public http::TokenRefresher {
public:
    QCoro::Task<bool> refreshTokenForApplication(std::string) override { co_return false; }
};

class RecordingCache final : public EntryCacheWriter {
public:
    std::vector<std::pair<std::string, business::Entry>> put;
    std::vector<std::pair<std::string, std::size_t>> putLists;
    std::vector<std::string> deleted;

    QCoro::Task<void> putEntry(std::string vaultId, business::Entry entry) override {
        put.emplace_back(std::move(vaultId), std::move(entry));
        co_return;
    }
    QCoro::Task<void> putEntries(std::string vaultId, std::vector<business::Entry> entries) override {
        putLists.emplace_back(std::move(vaultId), entries.size());
        co_return;
    }
    QCoro::Task<void> deleteEntryById(std::string entryId) override {
        deleted.push_back(std::move(entryId));
        co_return;
    }
};

class RecordingSyncing final : public EntriesSyncingSink {
public:
    std::vector<std::string> stopped;
    void stopSyncing(const std::string& spaceId) override { stopped.push_back(spaceId); }
};

// One vault with `count` entries "Entry <n>" (credentials whose password is
// "Secret <n>"), plus the extra entry seeds given.
inline FakeJson entriesSeed(int count, const FakeJson& extra = FakeJson::array()) {
    FakeJson entries = FakeJson::array();
    for (int n = 0; n < count; ++n) {
        char id[64];
        std::snprintf(id, sizeof id, "e5b3c1d2-0000-4000-8000-%012d", n);
        const std::string name = "Entry " + std::to_string(n);
        entries.push_back({{"id", id},
                           {"metadata", {{"name", name}, {"type", 1}, {"connectionType", 26}, {"version", 1}}},
                           {"connection",
                            {{"Name", name},
                             {"ConnectionType", 26},
                             {"Group", "Servers"},
                             {"Credentials", {{"UserName", "user" + std::to_string(n)}}}}},
                           {"passwords", {{"/Credentials/Password", "Secret " + std::to_string(n)}}}});
    }
    for (const auto& entry : extra) {
        entries.push_back(entry);
    }
    return {{"identity",
             {{"clientId", "korvane-desktop"},
              {"signedInUser", "alice@acme.test"},
              {"users",
               {{{"id", "6f1d2a40-8c3b-4e21-9a55-0a0000000001"},
                 {"username", "alice@acme.test"},
                 {"name", "Alice Martin"}}}}}},
            {"pellix",
             {{"users",
               {{{"id", "6f1d2a40-8c3b-4e21-9a55-0a0000000001"},
                 {"name", "Alice Martin"},
                 {"email", "alice@acme.test"},
                 {"isAdministrator", true},
                 {"canAccessOffline", true}}}},
              {"vaults", {{{"vault", {{"id", kVaultId}, {"name", "Main"}, {"type", 1}}}, {"entries", entries}}}}}}};
}

class PellixEntriesFixture : public testing::Test {
protected:
    explicit PellixEntriesFixture(FakeJson seed = entriesSeed(3)) : fake(FakeServices::Options{std::move(seed)}) {
        LogHelper::dispose();  // the log of this test's own home
        SecureStore::setShared(store);
        const FakeJson tokens = fake.issueTokens("alice@acme.test");
        store->setItem(kSpaceId, R"({"accessToken":")" + tokens["access_token"].get<std::string>() + R"("})");
        store->setItem(std::string("company-key-") + kSpaceId, fake_crypto::base64(fake.spaceKey()));
        registry->space = space;
        http::HttpClientDependencies dependencies;
        dependencies.registry = registry;
        auto maker = std::make_shared<http::HttpClientMaker>(
            dependencies, [](const TokenStorageHelper&) { return std::make_shared<NoRefresh>(); });
        deps.requests = std::make_shared<http::BusinessRequestsContext>(maker, registry, window);
        deps.keys = std::make_shared<SecureStoreSpaceKeySource>(registry);
        deps.cache = cache;
        deps.syncing = syncing;
        service = std::make_unique<BusinessEntriesService>(deps);
    }
    ~PellixEntriesFixture() override {
        SecureStore::setShared(nullptr);
        LogHelper::dispose();
    }

    SecretBytes spaceKey() const {
        const auto key = fake.spaceKey();
        return SecretBytes(key.data(), key.size());
    }

    static std::string encrypted(const std::string& plain, const std::vector<std::uint8_t>& key) {
        return fake_crypto::base64(fake_crypto::encrypt(plain, key));
    }

    std::size_t pellixRequests() const { return fake.requests(FakeService::Pellix).size(); }

    static bool logContains(const std::string& text) {
        LogHelper::flush();
        QFile file(LogHelper::getLogFilePath());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(QByteArray::fromStdString(text));
    }

    FakeServices fake;
    BusinessApplication space{kSpaceId, fake.pellixUrl(), std::nullopt};
    std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
    std::shared_ptr<OneSpaceRegistry> registry = std::make_shared<OneSpaceRegistry>();
    std::shared_ptr<SwitchableWindowState> window = std::make_shared<SwitchableWindowState>();
    std::shared_ptr<RecordingCache> cache = std::make_shared<RecordingCache>();
    std::shared_ptr<RecordingSyncing> syncing = std::make_shared<RecordingSyncing>();
    BusinessEntriesDependencies deps;
    std::unique_ptr<BusinessEntriesService> service;
};

}  // namespace korvane::services::test
