#include "runtime/notifier.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

struct Account {
    std::string name;
    int unread = 0;
    bool operator==(const Account&) const = default;
};

TEST(Notifier, ReplacesStateWholeAndSkipsEqualStates) {
    Notifier<Account> notifier(Account{"ana", 0});
    QSignalSpy changed(&notifier, &NotifierBase::changed);
    std::vector<std::pair<Account, Account>> heard;
    auto sub = notifier.listen([&](const Account& prev, const Account& next) { heard.emplace_back(prev, next); });

    EXPECT_FALSE(notifier.setState(Account{"ana", 0}));
    EXPECT_TRUE(notifier.setState(Account{"ana", 3}));

    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, (Account{"ana", 0}));
    EXPECT_EQ(heard[0].second, (Account{"ana", 3}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(notifier.state(), (Account{"ana", 3}));
}

TEST(Notifier, ListenCanFireImmediatelyAndStopsWhenCancelled) {
    Notifier<Account> notifier(Account{"ana", 1});
    int calls = 0;
    auto sub = notifier.listen(
        [&](const Account& prev, const Account& next) {
            EXPECT_EQ(prev, next);
            ++calls;
        },
        /*fireImmediately=*/true);
    EXPECT_EQ(calls, 1);

    sub.cancel();
    notifier.setState(Account{"bo", 1});
    EXPECT_EQ(calls, 1);
}

TEST(Notifier, SelectFiresOnlyWhenTheSelectedFieldChanges) {
    Notifier<Account> notifier(Account{"ana", 0});
    std::vector<std::pair<int, int>> unread;
    auto sub =
        notifier.select(&Account::unread, [&](const int& prev, const int& next) { unread.emplace_back(prev, next); });

    notifier.setState(Account{"bo", 0});  // another field: silent
    notifier.setState(Account{"bo", 2});  // selected field: heard
    notifier.setState(Account{"cy", 2});  // silent again
    notifier.setState(Account{"cy", 0});  // heard

    EXPECT_EQ(unread, (std::vector<std::pair<int, int>>{{0, 2}, {2, 0}}));
}

TEST(Notifier, SelectAcceptsAnyProjection) {
    Notifier<Account> notifier(Account{"ana", 0});
    int heard = 0;
    auto sub = notifier.select([](const Account& a) { return a.name.size(); },
                               [&](const std::size_t&, const std::size_t&) { ++heard; });
    notifier.setState(Account{"bob", 0});  // same length
    notifier.setState(Account{"cyrus", 0});
    EXPECT_EQ(heard, 1);
}

TEST(Notifier, ListenerMayCancelItselfOrOthersWhileBeingNotified) {
    Notifier<Account> notifier;
    int first = 0;
    int second = 0;
    Subscription secondSub;
    Subscription firstSub = notifier.listen([&](const Account&, const Account&) {
        ++first;
        firstSub.cancel();
        secondSub.cancel();
    });
    secondSub = notifier.listen([&](const Account&, const Account&) { ++second; });

    notifier.setState(Account{"x", 1});
    notifier.setState(Account{"y", 2});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST(Notifier, SubscriptionOutlivingTheNotifierIsHarmless) {
    Subscription sub;
    {
        Notifier<Account> notifier;
        sub = notifier.listen([](const Account&, const Account&) {});
    }
    sub.cancel();
    SUCCEED();
}

}  // namespace
}  // namespace korvane
