#pragma once

// A registry in a temporary folder with an in-memory secure store, a
// preference file, a fake clock, and a phone-like environment that records
// what the flows show.

#include "mobile/tessary/core/services/native_environment.h"
#include "runtime/clock.h"
#include "runtime/shared_future.h"
#include "shared/core/database/app_database.h"
#include "shared/services/preferences/preference_store.h"
#include "shared/services/secure_storage/secure_store.h"
#include "support/async_support.h"
#include "support/log_reader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace korvane::test {

struct ShownBar {
    std::string text;
    MessageBarColour colour;
    std::chrono::milliseconds duration;
};

class FakeNativeEnvironment : public NativeEnvironment {
public:
    bool navigatorContext = true;
    bool navigatorMounted = true;
    bool resumed = true;
    bool lockScreen = false;
    bool appLocked = false;
    bool offline = false;
    bool biometricAnswer = true;

    // Each dialog takes the next pending answer (a future the test completes),
    // else answers `dialogAnswer` at once.
    bool dialogAnswer = true;
    std::deque<SharedFuture<bool>> pendingDialogAnswers;
    std::optional<std::string> numberAnswer;

    std::vector<DialogRequest> dialogs;
    std::vector<ShownBar> bars;
    std::vector<std::pair<std::string, std::string>> banners;
    std::vector<std::function<void()>> bannerTaps;
    std::vector<std::string> opened;
    int mainWindowShown = 0;
    int exits = 0;
    int startupRoots = 0;
    int numberDialogs = 0;

    bool hasNavigatorContext() const override { return navigatorContext; }
    bool isNavigatorMounted() const override { return navigatorMounted; }
    bool isForegroundResumed() const override { return resumed; }
    bool isLockScreenShown() const override { return lockScreen; }
    bool isAppLocked() const override { return appLocked; }
    bool isOffline() const override { return offline; }

    QCoro::Task<bool> showDialog(DialogRequest request) override {
        dialogs.push_back(request);
        if (!pendingDialogAnswers.empty()) {
            const auto answer = pendingDialogAnswers.front();
            pendingDialogAnswers.pop_front();
            const bool value = co_await answer;
            co_return value;
        }
        co_return dialogAnswer;
    }
    QCoro::Task<std::optional<std::string>> showNumberMatchingDialog(std::optional<std::string>,
                                                                     std::optional<std::string>, std::string,
                                                                     std::string) override {
        ++numberDialogs;
        co_return numberAnswer;
    }
    void showMessageBar(std::string text, MessageBarColour colour, std::chrono::milliseconds duration) override {
        bars.push_back({std::move(text), colour, duration});
    }
    std::string translateTo(const std::string& key, const std::string& language) const override {
        return key + "@" + language;
    }
    QCoro::Task<bool> promptBiometric() override { co_return biometricAnswer; }
    QCoro::Task<> showMainWindow() override {
        ++mainWindowShown;
        co_return;
    }
    void exitApp() override { ++exits; }
    std::optional<std::string> configurationValue(const std::string& key) const override {
        return key == "oidc_url" ? std::optional<std::string>("id.korvane.example") : std::nullopt;
    }
    void showStartupRoot() override { ++startupRoots; }
    void showMessageBanner(std::string title, std::string body, std::function<void()> onTap) override {
        banners.emplace_back(std::move(title), std::move(body));
        bannerTaps.push_back(std::move(onTap));
    }
    QCoro::Task<> openZarvixMessage(registry::ZarvixApplication space, std::string messageId) override {
        opened.push_back("message " + messageId + " in " + space.id.value_or(""));
        co_return;
    }
    QCoro::Task<> openBusinessEntry(registry::BusinessApplication space, std::string entryId,
                                    std::string vaultId) override {
        opened.push_back("pellix " + space.id.value_or("") + "/" + vaultId + "/" + entryId);
        co_return;
    }
    QCoro::Task<> openZarvixEntry(registry::ZarvixApplication space, std::string entryId,
                                  std::string vaultId) override {
        opened.push_back("zarvix " + space.id.value_or("") + "/" + vaultId + "/" + entryId);
        co_return;
    }
};

class RegistryFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        registry::AppDatabase::usePath(std::filesystem::path(dir.path().toStdString()) / "tessary" / "tessary.db");
        registry::AppDatabase::useSecureStore(store);
        registry::AppDatabase::useClock(&clock);
    }
    void TearDown() override {
        registry::AppDatabase::closeHandle();
        registry::AppDatabase::useSecureStore({});
        registry::AppDatabase::useClock(nullptr);
        registry::AppDatabase::setHooks({});
    }

    LogScope logScope;
    QTemporaryDir dir;
    std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
    FakeClock clock;
    PreferenceStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
};

}  // namespace korvane::test
