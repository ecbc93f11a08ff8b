#include "shared/core/utils/zarvix_vault_unlock_gate.h"

#include "runtime/shared_future.h"
#include "support/async_support.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane {
namespace {

// A vault model whose unlock prompt the test answers.
class FakeVaults : public ZarvixVaultUnlocking {
public:
    bool hasVault(const std::string& vaultId) const override { return vaults.count(vaultId) != 0; }

    QCoro::Task<bool> ensureVaultUnlocked(const std::string& vaultId) override {
        prompts.push_back(vaultId);
        return answerOf(prompt.future());
    }

    static QCoro::Task<bool> answerOf(SharedFuture<bool> answer) {
        const bool unlocked = co_await answer;
        co_return unlocked;
    }

    std::set<std::string> vaults{"vault-1"};
    std::vector<std::string> prompts;
    Completer<bool> prompt;
};

QCoro::Task<> recordRun(std::vector<std::string>* log) {
    log->push_back("action");
    co_return;
}

QCoro::Task<> failingAction() {
    throw std::runtime_error("copy failed");
    co_return;
}

TEST(ZarvixVaultUnlockGate, RunsAtOnceWithoutAPromptForAnEmptyOrUnknownVault) {
    for (const std::string id : {"", "not-in-the-model"}) {
        SCOPED_TRACE(id);
        FakeVaults vaults;
        std::vector<std::string> log;

        auto task = ZarvixVaultUnlockGate::runWhenVaultUnlocked(vaults, id, [&log] { return recordRun(&log); });

        EXPECT_TRUE(task.isReady());  // nothing to wait for
        EXPECT_EQ(log, std::vector<std::string>{"action"});
        EXPECT_TRUE(vaults.prompts.empty());
    }
}

TEST(ZarvixVaultUnlockGate, AKnownVaultRunsTheActionOnlyOnceUnlocked) {
    struct Case {
        bool unlocked;
        std::vector<std::string> expected;
    };
    for (const Case& c : {Case{true, {"action"}}, Case{false, {}}}) {
        SCOPED_TRACE(c.unlocked);
        FakeVaults vaults;
        std::vector<std::string> log;

        auto task = ZarvixVaultUnlockGate::runWhenVaultUnlocked(vaults, "vault-1", [&log] { return recordRun(&log); });

        EXPECT_EQ(vaults.prompts, std::vector<std::string>{"vault-1"});
        EXPECT_TRUE(log.empty());  // the prompt is still open
        vaults.prompt.complete(c.unlocked);
        test::waitForResult(task);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(ZarvixVaultUnlockGate, FailuresReachTheCaller) {
    FakeVaults vaults;
    vaults.prompt.complete(true);
    EXPECT_THROW(test::waitForResult(ZarvixVaultUnlockGate::runWhenVaultUnlocked(vaults, "vault-1", failingAction)),
                 std::runtime_error);

    FakeVaults refusing;
    refusing.prompt.completeError(std::make_exception_ptr(std::runtime_error("prompt broke")));
    std::vector<std::string> log;
    EXPECT_THROW(test::waitForResult(ZarvixVaultUnlockGate::runWhenVaultUnlocked(refusing, "vault-1",
                                                                                 [&log] { return recordRun(&log); })),
                 std::runtime_error);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace korvane
