#include "shared/helpers/biometrics/biometrics_helper.h"

#include "shared/services/preferences/preference_store.h"
#include "support/async_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korvane::test {
namespace {

using namespace std::chrono_literals;

// A sheet the test answers.
class FakeLocalAuthentication final : public LocalAuthenticationService {
public:
    QCoro::Task<std::vector<BiometricKind>> enrolledKinds() override {
        std::vector<BiometricKind> kinds = enrolled;  // a member would be moved from
        co_return kinds;
    }
    QCoro::Task<bool> authenticate(std::string reason) override {
        reasons.push_back(reason);
        const SharedFuture<bool> answer = sheet.future();
        const bool value = co_await answer;
        co_return value;
    }
    void stopAuthentication() override { ++stops; }

    std::vector<BiometricKind> enrolled{BiometricKind::fingerprint, BiometricKind::face};
    std::vector<std::string> reasons;
    Completer<bool> sheet;
    int stops = 0;
};

class BiometricsHelperTest : public testing::Test {
protected:
    BiometricsHelper helper(std::shared_ptr<LocalAuthenticationService> service) {
        BiometricsHelper::Dependencies dependencies;
        dependencies.preferences = &preferences;
        dependencies.service = std::move(service);
        dependencies.state = state;
        dependencies.setSkipLocked = [this](bool value) { skipLocked.push_back(value); };
        dependencies.clock = &clock;
        return BiometricsHelper(std::move(dependencies));
    }

    QTemporaryDir dir;
    PreferenceStore preferences{dir.filePath(QStringLiteral("preferences.json"))};
    FakeClock clock;
    std::shared_ptr<BiometricPromptState> state = std::make_shared<BiometricPromptState>();
    std::vector<bool> skipLocked;
};

TEST_F(BiometricsHelperTest, ThisPlatformHasNoBiometricsSoThePasswordPathTakesOver) {
    auto biometrics = helper(std::make_shared<UnavailableLocalAuthentication>());
    EXPECT_FALSE(waitForResult(biometrics.getBiometricAvailable()));
    EXPECT_EQ(waitForResult(biometrics.getBiometricStatus()), BiometricUnavailableReason::deviceNotSupported);
    EXPECT_FALSE(waitForResult(biometrics.canUseBiometric()));
    EXPECT_FALSE(waitForResult(biometrics.promptBiometricSimple()));
    EXPECT_EQ(skipLocked, (std::vector<bool>{true, false}));
}

TEST_F(BiometricsHelperTest, PromptsAskedTogetherShareOneSheetAndOpenTheSkipWindow) {
    auto service = std::make_shared<FakeLocalAuthentication>();
    auto first = helper(service);
    auto second = helper(service);

    auto one = first.promptBiometricSimple("Unlock");
    auto two = second.promptBiometricSimple("Reveal", true);
    service->sheet.complete(true);

    EXPECT_TRUE(waitForResult(one));
    EXPECT_TRUE(waitForResult(two));
    EXPECT_EQ(service->reasons, std::vector<std::string>{"Unlock"});
    EXPECT_FALSE(skipLocked.back());
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch()).count();
    EXPECT_EQ(preferences.getInt("lastBiometricPrompt"), now + 30'000);

    // Within the window a time-based prompt is skipped, an ordinary one is not.
    clock.advance(29s);
    EXPECT_TRUE(waitForResult(first.promptBiometricSimple("Again", true)));
    service->sheet = {};
    auto shown = first.promptBiometricSimple("Shown");
    service->sheet.complete(false);
    EXPECT_FALSE(waitForResult(shown));
    EXPECT_EQ(service->reasons, (std::vector<std::string>{"Unlock", "Shown"}));
}

TEST_F(BiometricsHelperTest, AnUnansweredSheetIsWithdrawnAfterThirtySeconds) {
    auto service = std::make_shared<FakeLocalAuthentication>();
    auto biometrics = helper(service);
    auto pending = biometrics.promptBiometricSimple();
    clock.advance(29s);
    EXPECT_FALSE(pending.isReady());
    clock.advance(1s);
    EXPECT_FALSE(waitForResult(pending));
    EXPECT_EQ(service->stops, 1);
    EXPECT_FALSE(skipLocked.back());
    EXPECT_FALSE(state->pending);
}

TEST_F(BiometricsHelperTest, NoEnrolledKindGivesFalseWithoutASheet) {
    auto service = std::make_shared<FakeLocalAuthentication>();
    service->enrolled.clear();
    EXPECT_FALSE(waitForResult(helper(service).promptBiometricSimple()));
    EXPECT_TRUE(service->reasons.empty());
}

}  // namespace
}  // namespace korvane::test
