#include "runtime/provider_container.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

struct VaultState {
    std::string name;
    int entries = 0;
    bool operator==(const VaultState&) const = default;
};

class VaultNotifier : public Notifier<VaultState> {
public:
    explicit VaultNotifier(std::string id, std::vector<std::string>* log)
        : Notifier({id, 0}), vaultId(std::move(id)), events(log) {
        events->push_back("create " + vaultId);
    }
    ~VaultNotifier() override { events->push_back("dispose " + vaultId); }

    std::string vaultId;
    std::vector<std::string>* events;
};

std::vector<std::string> events;  // what the recipes below made and disposed

const Family<VaultNotifier, std::string> vaultProvider(
    "vault", [](ProviderRef&, const std::string& id) { return std::make_unique<VaultNotifier>(id, &events); },
    Disposal::AutoDispose);

const Provider<VaultNotifier> settingsProvider("settings", [](ProviderRef&) {
    return std::make_unique<VaultNotifier>("settings", &events);
});

// Depends on the vault family: holds "main" while it lives.
const Provider<VaultNotifier> summaryProvider(
    "summary",
    [](ProviderRef& ref) {
        ref.watch(vaultProvider("main"));
        return std::make_unique<VaultNotifier>("summary", &events);
    },
    Disposal::AutoDispose);

class ProviderContainerTest : public testing::Test {
protected:
    void SetUp() override { events.clear(); }
    static void runEventLoop() { QCoreApplication::processEvents(); }
};

TEST_F(ProviderContainerTest, AutoDisposeMemberGoesWithItsLastWatcherAndComesBackOnNextRead) {
    ProviderContainer container;
    {
        auto first = container.watch(vaultProvider("a"));
        auto second = container.watch(vaultProvider("a"));
        EXPECT_EQ(&first.get(), &second.get());
        first.reset();
        runEventLoop();
        EXPECT_TRUE(container.exists(vaultProvider("a")));  // one watcher left
    }
    runEventLoop();
    EXPECT_FALSE(container.exists(vaultProvider("a")));
    EXPECT_EQ(events, (std::vector<std::string>{"create a", "dispose a"}));

    auto again = container.watch(vaultProvider("a"));
    EXPECT_EQ(again->state().entries, 0);
    EXPECT_EQ(events.back(), "create a");
}

TEST_F(ProviderContainerTest, FamilyMembersAreKeyedByArgument) {
    ProviderContainer container;
    auto a = container.watch(vaultProvider("a"));
    auto b = container.watch(vaultProvider("b"));
    EXPECT_NE(&a.get(), &b.get());
    EXPECT_EQ(a->vaultId, "a");
    EXPECT_EQ(b->vaultId, "b");
}

TEST_F(ProviderContainerTest, LettingGoAndTakingHoldInOneTurnKeepsTheObject) {
    ProviderContainer container;
    container.watch(vaultProvider("a")).reset();
    auto back = container.watch(vaultProvider("a"));
    runEventLoop();
    EXPECT_EQ(events, std::vector<std::string>{"create a"});
}

TEST_F(ProviderContainerTest, ReadWithoutWatcherIsDisposedAfterTheTurnButKeepAliveStaysUntilContainerEnds) {
    {
        ProviderContainer container;
        container.read(vaultProvider("x")).setState({"x", 4});
        container.read(settingsProvider).setState({"settings", 9});
        runEventLoop();
        EXPECT_FALSE(container.exists(vaultProvider("x")));
        EXPECT_EQ(container.read(settingsProvider).state().entries, 9);
    }
    EXPECT_EQ(events.back(), "dispose settings");
}

TEST_F(ProviderContainerTest, PinKeepsAnAutoDisposeNotifierAliveWhileATaskRuns) {
    ProviderContainer container;
    auto pin = container.pin(vaultProvider("busy"));
    runEventLoop();
    EXPECT_TRUE(container.exists(vaultProvider("busy")));
    pin.reset();
    runEventLoop();
    EXPECT_FALSE(container.exists(vaultProvider("busy")));
}

TEST_F(ProviderContainerTest, ListenAndSelectHoldTheProviderAndReportChanges) {
    ProviderContainer container;
    std::vector<int> counts;
    int wholeState = 0;
    auto field = container.select(vaultProvider("v"), &VaultState::entries,
                                  [&](const int&, const int& next) { counts.push_back(next); });
    auto whole = container.listen(
        vaultProvider("v"), [&](const VaultState&, const VaultState&) { ++wholeState; },
        /*fireImmediately=*/true);

    auto& vault = container.read(vaultProvider("v"));
    vault.setState({"renamed", 0});
    vault.setState({"renamed", 5});
    EXPECT_EQ(counts, std::vector<int>{5});
    EXPECT_EQ(wholeState, 3);

    field.cancel();
    whole.cancel();
    runEventLoop();
    EXPECT_FALSE(container.exists(vaultProvider("v")));
}

TEST_F(ProviderContainerTest, KeepAliveLinkHoldsWithoutWatchers) {
    const Provider<VaultNotifier> cached(
        "cached",
        [](ProviderRef& ref) {
            auto link = std::make_shared<KeepAliveLink>(ref.keepAlive());
            ref.onDispose([link] {});
            return std::make_unique<VaultNotifier>("cached", &events);
        },
        Disposal::AutoDispose);
    ProviderContainer container;
    container.watch(cached).reset();
    runEventLoop();
    EXPECT_TRUE(container.exists(cached));
}

TEST_F(ProviderContainerTest, DependenciesLiveAsLongAsTheirDependent) {
    ProviderContainer container;
    {
        auto summary = container.watch(summaryProvider);
        EXPECT_TRUE(container.exists(vaultProvider("main")));
    }
    runEventLoop();
    EXPECT_FALSE(container.exists(summaryProvider));
    EXPECT_FALSE(container.exists(vaultProvider("main")));
    EXPECT_EQ(events, (std::vector<std::string>{"create main", "create summary", "dispose summary", "dispose main"}));
}

TEST_F(ProviderContainerTest, ScopedOverrideAnswersInTheChildOnly) {
    ProviderContainer root;
    ProviderContainer child({settingsProvider.overrideWith([](ProviderRef&) {
                                return std::make_unique<VaultNotifier>("fake settings", &events);
                            })},
                            &root);

    EXPECT_EQ(child.read(settingsProvider).vaultId, "fake settings");
    EXPECT_EQ(root.read(settingsProvider).vaultId, "settings");
    // Providers the child does not override are shared with the root.
    EXPECT_EQ(&child.read(vaultProvider("shared")), &root.read(vaultProvider("shared")));
}

TEST_F(ProviderContainerTest, FamilyOverrideReplacesTheRecipeForEveryArgument) {
    ProviderContainer root;
    ProviderContainer child({vaultProvider.overrideWith([](ProviderRef&, const std::string& id) {
                                return std::make_unique<VaultNotifier>("fake " + id, &events);
                            })},
                            &root);
    auto handle = child.watch(vaultProvider("7"));
    EXPECT_EQ(handle->vaultId, "fake 7");
}

TEST_F(ProviderContainerTest, ContainerDisposesNewestFirstAndRunsOnDispose) {
    std::vector<std::string> order;
    const Provider<VaultNotifier> first("first", [&](ProviderRef& ref) {
        ref.onDispose([&] { order.push_back("first"); });
        return std::make_unique<VaultNotifier>("first", &events);
    });
    const Provider<VaultNotifier> second("second", [&](ProviderRef& ref) {
        ref.read(first);
        ref.onDispose([&] { order.push_back("second"); });
        return std::make_unique<VaultNotifier>("second", &events);
    });
    {
        ProviderContainer container;
        container.read(second);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"second", "first"}));
}

TEST_F(ProviderContainerTest, HandleOutlivingTheContainerIsReleasedSafely) {
    ProviderHandle<VaultNotifier> handle;
    {
        ProviderContainer container;
        handle = container.watch(vaultProvider("late"));
    }
    handle.reset();
    SUCCEED();
}

}  // namespace
}  // namespace korvane
