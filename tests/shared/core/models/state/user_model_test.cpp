#include "shared/core/models/state/user_model.h"

#include "fake_futures.h"
#include "support/async_support.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvane::models {
namespace {

using business::AuthenticatedUser;
using business::User;
using business::UserHistory;
using test::ready;
using test::waitForResult;

User user(std::string id, std::optional<std::string> name, std::optional<std::int64_t> type = 0) {
    User value;
    value.id = std::move(id);
    value.name = std::move(name);
    value.userType = type;
    value.gravatarUrl = "https://avatar/" + *value.id;
    return value;
}

AuthenticatedUser signedIn(std::string id) {
    AuthenticatedUser value;
    value.id = std::move(id);
    value.name = "Me";
    return value;
}

class FakeUserServices : public UserModelServices {
public:
    bool offline = false;
    std::vector<std::optional<User>> users;
    std::vector<UserHistory> history;
    bool historyFails = false;
    int historyRequests = 0;
    int userRequests = 0;
    int currentUserRequests = 0;
    Completer<std::optional<AuthenticatedUser>> currentUserAnswer;
    std::vector<AuthenticatedUser> putUsers;
    std::optional<AuthenticatedUser> remembered;

    bool isOffline() const override { return offline; }
    QCoro::Task<std::vector<UserHistory>> getUserHistory() override {
        ++historyRequests;
        if (historyFails) {
            throw std::runtime_error("user history is not a list");
        }
        return ready(history);
    }
    QCoro::Task<std::vector<std::optional<User>>> getAllUsers() override {
        ++userRequests;
        return ready(users);
    }
    QCoro::Task<std::optional<AuthenticatedUser>> getCurrentUser(
        std::optional<std::string>, bool, std::optional<registry::BusinessApplication>) override {
        ++currentUserRequests;
        return test::awaitFuture(currentUserAnswer.future());
    }
    void rememberCurrentUser(const std::optional<AuthenticatedUser>& user) override { remembered = user; }
    void putUser(const AuthenticatedUser& user) override { putUsers.push_back(user); }
};

std::vector<std::string> names(const std::vector<User>& users) {
    std::vector<std::string> out;
    for (const auto& u : users) {
        out.push_back(u.name.value_or("<none>"));
    }
    return out;
}

class UserModelTest : public testing::Test {
protected:
    FakeUserServices services;
    UserModel model{services};
    int notifications = 0;

    void SetUp() override {
        QObject::connect(&model, &UserModel::changed, [this] { ++notifications; });
    }
};

TEST_F(UserModelTest, FullLoadSortsByPlainLowerNameAndCopiesAvatarsIntoHistory) {
    services.users = {user("1", "émile"), user("2", "Zoe"), user("3", std::nullopt), std::nullopt, user("4", "Adam")};
    UserHistory known;
    known.id = "2";
    known.gravatarUrl = "old";
    UserHistory gone;
    gone.id = "99";
    gone.gravatarUrl = "kept";
    services.history = {known, gone};

    const auto result = waitForResult(model.getAll(true));

    // The refused list's empty place is left out; no name sorts first.
    EXPECT_EQ(names(result), (std::vector<std::string>{"<none>", "Adam", "émile", "Zoe"}));
    EXPECT_EQ(names(model.cachedUsers()), names(result));
    ASSERT_EQ(model.userHistory().size(), 2U);
    EXPECT_EQ(model.userHistory()[0].gravatarUrl, std::optional<std::string>("https://avatar/2"));
    EXPECT_EQ(model.userHistory()[1].gravatarUrl, std::optional<std::string>("kept"));
    EXPECT_EQ(notifications, 1);
}

TEST_F(UserModelTest, CachedUsersAnswerUntilForcedAndOfflineWithEmptyCacheStillAsks) {
    waitForResult(model.getAll(false, true));  // empty cache: asks even offline
    EXPECT_EQ(services.userRequests, 0 + 1);
    services.users = {user("1", "Ann")};
    waitForResult(model.getAll(true));
    EXPECT_EQ(services.userRequests, 2);

    services.users = {user("1", "Ann"), user("2", "Bob")};
    EXPECT_EQ(names(waitForResult(model.getAll())), (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(names(waitForResult(model.getAll(true, true))), (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(services.userRequests, 2);
    EXPECT_EQ(names(waitForResult(model.getAll(true))), (std::vector<std::string>{"Ann", "Bob"}));
    EXPECT_EQ(services.userRequests, 3);
}

TEST_F(UserModelTest, FailedHistoryFailsTheLoadAndKeepsTheLists) {
    services.users = {user("1", "Ann")};
    waitForResult(model.getAll(true));
    services.users = {user("2", "Bob")};
    services.historyFails = true;
    EXPECT_THROW(waitForResult(model.getAll(true)), std::runtime_error);
    EXPECT_EQ(names(model.users()), (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(names(model.cachedUsers()), (std::vector<std::string>{"Ann"}));
}

TEST_F(UserModelTest, GetUsersKeepsOrdinaryUsersAndLeavesTheCache) {
    services.users = {user("1", "Ann", 0), user("2", "Bot", 1), user("3", "Nobody", std::nullopt)};
    EXPECT_EQ(names(waitForResult(model.getUsers())), (std::vector<std::string>{"Ann"}));
    EXPECT_TRUE(model.cachedUsers().empty());
    EXPECT_EQ(notifications, 1);
}

TEST_F(UserModelTest, ConcurrentCurrentUserCallersShareOneRequest) {
    auto first = model.getCurrentUser();
    auto second = model.getCurrentUser();
    auto third = model.getCurrentUser();
    EXPECT_EQ(services.currentUserRequests, 1);
    services.currentUserAnswer.complete(signedIn("me"));
    EXPECT_EQ(waitForResult(std::move(first))->id, std::optional<std::string>("me"));
    EXPECT_EQ(waitForResult(std::move(second))->id, std::optional<std::string>("me"));
    EXPECT_EQ(waitForResult(std::move(third))->id, std::optional<std::string>("me"));
    EXPECT_EQ(model.currentUserId(), std::optional<std::string>("me"));
    // Not forced and not online-forced: nothing cached.
    EXPECT_TRUE(services.putUsers.empty());
    // Known now: no further request.
    waitForResult(model.getCurrentUser());
    EXPECT_EQ(services.currentUserRequests, 1);
}

TEST_F(UserModelTest, FailingCurrentUserRequestReachesEveryWaiterAndFreesTheSlot) {
    auto first = model.getCurrentUser();
    auto second = model.getCurrentUser();
    services.currentUserAnswer.completeError(std::runtime_error("no user"));
    EXPECT_THROW(waitForResult(std::move(first)), std::runtime_error);
    EXPECT_THROW(waitForResult(std::move(second)), std::runtime_error);

    services.currentUserAnswer = {};
    auto again = model.getCurrentUser({}, true);
    EXPECT_EQ(services.currentUserRequests, 2);
    services.currentUserAnswer.complete(signedIn("me"));
    EXPECT_TRUE(waitForResult(std::move(again)).has_value());
    ASSERT_EQ(services.putUsers.size(), 1U);  // forced and online: cached
}

TEST_F(UserModelTest, SetCurrentUserIsSilentAndRemembered) {
    model.setCurrentUser(signedIn("me"));
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(services.remembered->id, std::optional<std::string>("me"));
    EXPECT_EQ(services.putUsers.size(), 1U);
    services.offline = true;
    model.setCurrentUser(std::nullopt);
    EXPECT_FALSE(model.currentUser());
    EXPECT_EQ(services.putUsers.size(), 1U);
}

class FakeGroupServices : public GroupModelServices {
public:
    std::vector<business::Group> groups;
    int requests = 0;
    QCoro::Task<std::vector<business::Group>> getAllGroups() override {
        ++requests;
        return ready(groups);
    }
};

business::Group group(std::optional<std::string> name) {
    business::Group value;
    value.name = std::move(name);
    return value;
}

TEST(GroupModelTest, OnlyAForcedOnlineRefreshAsksAndUnnamedGroupsAreDropped) {
    FakeGroupServices services;
    GroupModel model(services);
    int notifications = 0;
    QObject::connect(&model, &GroupModel::changed, [&notifications] { ++notifications; });
    services.groups = {group("Édition"), group(std::nullopt), group("admins"), group("Beta")};

    EXPECT_TRUE(waitForResult(model.getAll()).empty());
    EXPECT_TRUE(waitForResult(model.getAll(true, true)).empty());
    EXPECT_EQ(services.requests, 0);

    const auto groups = waitForResult(model.getAll(true));
    ASSERT_EQ(groups.size(), 3U);
    EXPECT_EQ(groups[0].name, std::optional<std::string>("admins"));
    EXPECT_EQ(groups[1].name, std::optional<std::string>("Beta"));
    EXPECT_EQ(groups[2].name, std::optional<std::string>("Édition"));
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(waitForResult(model.getAll()).size(), 3U);
    EXPECT_EQ(services.requests, 1);
}

TEST(AppModelTest, NumberMatchingShowsTheLoaderForOneSecond) {
    FakeClock clock;
    AppModel model(clock);
    int notifications = 0;
    QObject::connect(&model, &AppModel::changed, [&notifications] { ++notifications; });
    model.setShowResolvingLoader(true);
    EXPECT_EQ(notifications, 1);

    auto task = model.setNumberMatchingValue("42", false);
    EXPECT_EQ(model.numberMatchingValue(), std::optional<std::string>("42"));
    EXPECT_TRUE(model.showResolvingLoader());
    clock.advance(std::chrono::milliseconds(999));
    EXPECT_TRUE(model.showResolvingLoader());
    clock.advance(std::chrono::milliseconds(1));
    waitForResult(std::move(task));
    EXPECT_FALSE(model.showResolvingLoader());
    EXPECT_EQ(notifications, 3);

    waitForResult(model.setNumberMatchingValue(""));
    EXPECT_EQ(notifications, 4);
}

}  // namespace
}  // namespace korvane::models
