#pragma once

// Who is who in the current Pellix space: UserModel (the users, the user
// history, the signed-in user and that user's shared settings) and GroupModel
// (the user groups), plus AppModel, which carries the number of a
// number-matching sign-in to the dialog that shows it. One instance of each
// for the whole run, made by the application root.
//
// changed() is emitted synchronously where the operations say they notify;
// setCurrentUser is silent.

#include "runtime/clock.h"
#include "runtime/shared_future.h"
#include "shared/core/business/api/group.h"
#include "shared/core/business/api/user.h"
#include "shared/core/database/space_rows.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <optional>
#include <string>
#include <vector>

namespace korvane::models {

// What UserModel needs of the user service, the user-history request, the
// local cache and the offline state. Failures of the requests are turned into
// empty answers by the services, except that a user-history answer that is
// not a list raises, and a failing current-user request raises.
class UserModelServices {
public:
    virtual ~UserModelServices() = default;

    // The offline flag of the offline state.
    virtual bool isOffline() const = 0;
    // GET "/users-history".
    virtual QCoro::Task<std::vector<business::UserHistory>> getUserHistory() = 0;
    // All users; a refused list comes back with empty places.
    virtual QCoro::Task<std::vector<std::optional<business::User>>> getAllUsers() = 0;
    virtual QCoro::Task<std::optional<business::AuthenticatedUser>> getCurrentUser(
        std::optional<std::string> userId, bool forceGetUser,
        std::optional<registry::BusinessApplication> businessApp) = 0;
    // The user service's remembered current user.
    virtual void rememberCurrentUser(const std::optional<business::AuthenticatedUser>& user) = 0;
    // Stores the user in the space's local cache; not awaited by the model.
    virtual void putUser(const business::AuthenticatedUser& user) = 0;
};

class UserModel : public QObject {
    Q_OBJECT

public:
    explicit UserModel(UserModelServices& services, QObject* parent = nullptr);
    ~UserModel() override;

    // A copy of the cached users when offline or not forced and the cache is
    // not empty; otherwise a full load (history and users together), sorted
    // by name, notifying. A history answer that is not a list fails the call
    // and the lists keep their contents.
    QCoro::Task<std::vector<business::User>> getAll(bool forceRefresh = false, bool isOffline = false);
    // The users of type 0 become `users` (the cache is not changed); notifies.
    QCoro::Task<std::vector<business::User>> getUsers();
    // The signed-in user. Single-flight: while a request is pending, callers
    // that do not force wait for it instead of starting another.
    QCoro::Task<std::optional<business::AuthenticatedUser>> getCurrentUser(
        std::optional<registry::BusinessApplication> businessApp = std::nullopt, bool forceGetUser = false,
        std::optional<std::string> userId = std::nullopt);
    // Silent: listeners are not notified.
    void setCurrentUser(std::optional<business::AuthenticatedUser> user);
    void setSharedSettings(std::vector<nlohmann::json> settings);

    const std::vector<business::UserHistory>& userHistory() const { return history; }
    const std::vector<business::User>& users() const { return userList; }
    const std::vector<business::User>& cachedUsers() const { return cache; }
    const std::optional<business::AuthenticatedUser>& currentUser() const { return current; }
    const std::optional<std::string>& currentUserId() const { return currentId; }
    // The current user's shared settings (SharedSetting records as JSON).
    const std::optional<std::vector<nlohmann::json>>& sharedSettings() const { return shared; }

Q_SIGNALS:
    void changed();

private:
    UserModelServices& services;
    std::vector<business::UserHistory> history;
    std::vector<business::User> userList;
    std::vector<business::User> cache;
    std::optional<business::AuthenticatedUser> current;
    std::optional<SharedFuture<std::optional<business::AuthenticatedUser>>> currentUserRequest;
    std::optional<std::string> currentId;
    std::optional<std::vector<nlohmann::json>> shared;
};

// GET "/groups"; failures give an empty list.
class GroupModelServices {
public:
    virtual ~GroupModelServices() = default;
    virtual QCoro::Task<std::vector<business::Group>> getAllGroups() = 0;
};

class GroupModel : public QObject {
    Q_OBJECT

public:
    explicit GroupModel(GroupModelServices& services, QObject* parent = nullptr);
    ~GroupModel() override;

    // Only online and forced: fetch, keep the named groups, sort by name,
    // notify. Always a copy of `groups`.
    QCoro::Task<std::vector<business::Group>> getAll(bool forceRefresh = false, bool isOffline = false);

    const std::vector<business::Group>& groups() const { return groupList; }

Q_SIGNALS:
    void changed();

private:
    GroupModelServices& services;
    std::vector<business::Group> groupList;
};

class AppModel : public QObject {
    Q_OBJECT

public:
    explicit AppModel(Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~AppModel() override;

    const std::optional<std::string>& numberMatchingValue() const { return numberMatching; }
    bool showResolvingLoader() const { return resolvingLoader; }
    void setShowResolvingLoader(bool value);

    // Stores the number; with `showResolvingLoader` given, waits one second on
    // the clock, stores the flag and notifies; then notifies.
    QCoro::Task<> setNumberMatchingValue(std::string value, std::optional<bool> showResolvingLoader = std::nullopt);

Q_SIGNALS:
    void changed();

private:
    Clock& clock;
    std::optional<std::string> numberMatching;
    bool resolvingLoader = false;
};

}  // namespace korvane::models
