#include "shared/core/models/state/user_model.h"

#include "runtime/async.h"
#include "shared/core/models/state/name_order.h"

#include <algorithm>
#include <map>
#include <utility>

namespace korvane::models {

namespace {

std::vector<business::User> presentUsers(const std::vector<std::optional<business::User>>& users) {
    std::vector<business::User> present;
    present.reserve(users.size());
    for (const auto& user : users) {
        if (user) {
            present.push_back(*user);
        }
    }
    return present;
}

}  // namespace

UserModel::UserModel(UserModelServices& userServices, QObject* parent) : QObject(parent), services(userServices) {}

UserModel::~UserModel() = default;

QCoro::Task<std::vector<business::User>> UserModel::getAll(bool forceRefresh, bool isOffline) {
    if ((isOffline || !forceRefresh) && !cache.empty()) {
        std::vector<business::User> copy = cache;
        co_return copy;
    }
    const QPointer<UserModel> self(this);
    // Both requests are in flight before either is awaited.
    auto historyTask = services.getUserHistory();
    auto usersTask = services.getAllUsers();
    // Both are awaited to their end before a failure of either is passed on.
    Outcome<std::vector<business::UserHistory>> historyOutcome = co_await capture(std::move(historyTask));
    Outcome<std::vector<std::optional<business::User>>> usersOutcome = co_await capture(std::move(usersTask));
    if (!self) {
        co_return std::vector<business::User>();
    }
    std::vector<business::UserHistory> fetchedHistory = std::move(historyOutcome).take();
    std::vector<std::optional<business::User>> fetchedUsers = std::move(usersOutcome).take();

    std::vector<business::User> present = presentUsers(fetchedUsers);
    std::map<std::string, const business::User*> byId;
    for (const auto& user : present) {
        if (user.id) {
            byId.try_emplace(*user.id, &user);
        }
    }
    for (auto& record : fetchedHistory) {
        if (!record.id) {
            continue;
        }
        if (const auto found = byId.find(*record.id); found != byId.end()) {
            record.gravatarUrl = found->second->gravatarUrl;
        }
    }
    history = std::move(fetchedHistory);
    userList = std::move(present);
    std::stable_sort(userList.begin(), userList.end(), [](const business::User& a, const business::User& b) {
        return plainThenLowerName(a.name.value_or(std::string())) < plainThenLowerName(b.name.value_or(std::string()));
    });
    cache = userList;
    Q_EMIT changed();
    std::vector<business::User> copy = cache;
    co_return copy;
}

QCoro::Task<std::vector<business::User>> UserModel::getUsers() {
    const QPointer<UserModel> self(this);
    std::vector<std::optional<business::User>> fetched = co_await services.getAllUsers();
    if (!self) {
        co_return std::vector<business::User>();
    }
    std::vector<business::User> ordinary;
    for (const auto& user : fetched) {
        if (user && user->userType == std::optional<std::int64_t>(0)) {
            ordinary.push_back(*user);
        }
    }
    userList = std::move(ordinary);
    Q_EMIT changed();
    std::vector<business::User> copy = userList;
    co_return copy;
}

QCoro::Task<std::optional<business::AuthenticatedUser>> UserModel::getCurrentUser(
    std::optional<registry::BusinessApplication> businessApp, bool forceGetUser, std::optional<std::string> userId) {
    const QPointer<UserModel> self(this);
    const bool offline = services.isOffline();
    if (!current || forceGetUser) {
        if (currentUserRequest && !forceGetUser) {
            const SharedFuture<std::optional<business::AuthenticatedUser>> pending = *currentUserRequest;
            const auto ignored = co_await pending;
            static_cast<void>(ignored);
            if (!self) {
                co_return std::nullopt;
            }
        } else {
            const auto request =
                share(services.getCurrentUser(std::move(userId), forceGetUser, std::move(businessApp)));
            currentUserRequest = request;
            Outcome<std::optional<business::AuthenticatedUser>> outcome = co_await capture(request);
            if (!self) {
                co_return std::nullopt;
            }
            // A later forced request may have taken the slot; only clear our own.
            if (currentUserRequest && currentUserRequest->isReady()) {
                currentUserRequest.reset();
            }
            std::optional<business::AuthenticatedUser> user = std::move(outcome).take();
            current = user;
            if (current && forceGetUser && !offline) {
                services.putUser(*current);
            }
        }
    }
    if (current && current->id) {
        currentId = current->id;
    }
    std::optional<business::AuthenticatedUser> result = current;
    co_return result;
}

void UserModel::setCurrentUser(std::optional<business::AuthenticatedUser> user) {
    current = std::move(user);
    services.rememberCurrentUser(current);
    if (current && !services.isOffline()) {
        services.putUser(*current);
    }
}

void UserModel::setSharedSettings(std::vector<nlohmann::json> settings) {
    shared = std::move(settings);
    Q_EMIT changed();
}

GroupModel::GroupModel(GroupModelServices& groupServices, QObject* parent) : QObject(parent), services(groupServices) {}

GroupModel::~GroupModel() = default;

QCoro::Task<std::vector<business::Group>> GroupModel::getAll(bool forceRefresh, bool isOffline) {
    if (!isOffline && forceRefresh) {
        const QPointer<GroupModel> self(this);
        std::vector<business::Group> fetched = co_await services.getAllGroups();
        if (!self) {
            co_return std::vector<business::Group>();
        }
        std::vector<business::Group> named;
        std::copy_if(fetched.begin(), fetched.end(), std::back_inserter(named),
                     [](const business::Group& group) { return group.name.has_value(); });
        std::stable_sort(named.begin(), named.end(), [](const business::Group& a, const business::Group& b) {
            return lowerThenPlainName(*a.name) < lowerThenPlainName(*b.name);
        });
        groupList = std::move(named);
        Q_EMIT changed();
    }
    std::vector<business::Group> copy = groupList;
    co_return copy;
}

AppModel::AppModel(Clock& modelClock, QObject* parent) : QObject(parent), clock(modelClock) {}

AppModel::~AppModel() = default;

void AppModel::setShowResolvingLoader(bool value) {
    resolvingLoader = value;
    Q_EMIT changed();
}

QCoro::Task<> AppModel::setNumberMatchingValue(std::string value, std::optional<bool> showResolvingLoader) {
    numberMatching = std::move(value);
    if (showResolvingLoader) {
        const QPointer<AppModel> self(this);
        co_await clock.sleep(std::chrono::seconds(1));
        if (!self) {
            co_return;
        }
        resolvingLoader = *showResolvingLoader;
        Q_EMIT changed();
    }
    Q_EMIT changed();
}

}  // namespace korvane::models
