#pragma once

// The space registry: one SQLite file "tessary/tessary.db" under the
// application's data folder that remembers every connected space, the space
// selected last, recently used addresses, the maker's accounts signed in on this
// device and the push sign-in entries.
//
// AppDatabase holds no state: any number of instances share the one open
// handle of the process. The file is created at schema version 81 or upgraded
// column by column from older versions; a file written by a newer version
// (above 81) is refused with RegistryVersionError and left untouched.
//
// The file is 0600 in a 0700 folder. Secrets are not kept in its columns: the
// session key and token id of a Zarvix space and the keys, values, codes and
// tokens of a push sign-in entry live in the secure store (items
// "zarvix-session.<space id>" and "authenticator-entry.<entry id>", one JSON
// object each); their columns hold NULL. Values that an older file holds in
// clear there are moved into the secure store when they are read.
//
// Statements are short and run on the calling (UI) thread; every operation is
// a task so that callers do not depend on that.

#include "shared/core/database/account_rows.h"
#include "shared/core/database/space_rows.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvane {
class Clock;
class SecureStore;
}  // namespace korvane

namespace korvane::sqlite {
class Database;
}

namespace korvane::registry {

inline constexpr std::int64_t kRegistryVersion = 81;

// The registry file holds a schema version this program does not know.
class RegistryVersionError : public std::runtime_error {
public:
    RegistryVersionError(std::int64_t found, std::string path);
    std::int64_t foundVersion() const { return found; }
    const std::string& path() const { return file; }

private:
    std::int64_t found;
    std::string file;
};

// A Zarvix user profile built from a space row (first and last name are the
// first and last word of `name`).
struct ZarvixUserProfile {
    std::optional<std::string> fullName;
    std::optional<std::string> culture;
    std::optional<std::string> gravatarEmail;
    std::optional<std::string> id;
    std::optional<std::string> userID;
    std::optional<std::string> firstName;
    std::optional<std::string> lastName;

    bool operator==(const ZarvixUserProfile&) const = default;
};

// Where the registry reaches the rest of the application. Every member may be
// empty.
struct RegistryHooks {
    // The space menu receives each successfully updated space.
    std::function<void(const BusinessApplication&)> businessUpdated;
    std::function<void(const ZarvixApplication&)> zarvixUpdated;
    // Drops the application-proxy pre-authentication of a removed Zarvix space
    // (its server address, "" when none).
    std::function<void(const std::string& serverUrl)> forgetPreAuth;
};

class AppDatabase {
public:
    AppDatabase() = default;

    // ---- The file and its handle (process-wide)

    // "<application data folder>/tessary/tessary.db".
    static std::filesystem::path defaultPath();
    // Uses another file from now on (tests); closes the handle.
    static void usePath(std::filesystem::path path);
    // Closes the handle; the next call opens the file again (tests).
    static void closeHandle();
    // The secure store for the moved secrets; empty means SecureStore::shared().
    static void useSecureStore(std::shared_ptr<SecureStore> store);
    // The clock of the dates written (accounts, recent addresses).
    static void useClock(Clock* clock);
    static void setHooks(RegistryHooks hooks);

    // The open database: opened (created or upgraded) on the first call. A
    // failed open throws and leaves no handle, so the next call tries again.
    static QCoro::Task<sqlite::Database*> database();

    // The create and upgrade steps, given an open connection.
    static void onOpen(sqlite::Database& db);
    static void onUpdate(sqlite::Database& db, std::int64_t newVersion, std::int64_t oldVersion);
    // Adds the column when the table lacks it; a failure is logged as
    // "Error altering table <table> (add <column>): <error>".
    static void alterTable(sqlite::Database& db, const std::string& table, const std::string& column,
                           const std::string& type);

    // ---- Plain access, for the record operations and tests

    static QCoro::Task<std::vector<nlohmann::json>> rawQuery(std::string sql, std::vector<nlohmann::json> args = {});
    static QCoro::Task<std::int64_t> rawUpdate(std::string sql, std::vector<nlohmann::json> args = {});

    // ---- Pellix spaces

    QCoro::Task<std::optional<BusinessApplication>> getBusinessApplication(std::optional<std::string> id = {}) const;
    QCoro::Task<std::vector<BusinessApplication>> getAllBusinessApplications() const;
    QCoro::Task<std::vector<BusinessApplication>> getAllBusinessPersonalApplications() const;
    QCoro::Task<bool> createBusinessApplication(BusinessApplication application) const;
    QCoro::Task<bool> updateBusinessApplicationById(std::string id, BusinessApplication application) const;
    QCoro::Task<bool> updateBusinessApplicationSettings(BusinessApplication application) const;
    QCoro::Task<bool> updateBusinessApplicationByUserIdAndUrl(BusinessApplication application) const;
    QCoro::Task<bool> updateBusinessApplicationSystemMessagePref(std::string id, std::int64_t skipSystemMessage,
                                                                 std::optional<std::string> hashToHide) const;
    QCoro::Task<bool> businessApplicationExists(BusinessApplication application) const;
    QCoro::Task<bool> setAllBusinessCurrentNull() const;
    QCoro::Task<bool> deleteBusinessApplication(BusinessApplication application) const;

    // ---- Zarvix spaces

    // With an id: that space only. Without: the selected space, else the
    // Zarvix space marked current, else none.
    static QCoro::Task<std::optional<ZarvixApplication>> getZarvixApplication(std::optional<std::string> id = {});
    static QCoro::Task<std::vector<ZarvixApplication>> getAllZarvixApplications();
    static QCoro::Task<std::optional<ZarvixApplication>> getZarvixApplicationFromUid(std::optional<std::string> uid);
    static QCoro::Task<bool> createZarvixApplication(ZarvixApplication application);
    static QCoro::Task<bool> updateZarvixApplication(ZarvixApplication application, bool updateFromPending = false);
    static QCoro::Task<bool> updateZarvixApplicationById(std::string id, ZarvixApplication application);
    static QCoro::Task<bool> updateZarvixApplicationByUserIdAndUrl(ZarvixApplication application);
    static QCoro::Task<bool> updateZarvixApplicationServerUrl(ZarvixApplication application);
    static QCoro::Task<bool> updateZarvixApplicationSystemMessagePref(std::string id, std::int64_t skipSystemMessage,
                                                                      std::optional<std::string> hashToHide);
    static QCoro::Task<bool> zarvixApplicationExists(ZarvixApplication application);
    static QCoro::Task<bool> setAllZarvixCurrentNull();
    static QCoro::Task<bool> deleteZarvixApplication(ZarvixApplication application);
    static QCoro::Task<std::optional<ZarvixUserProfile>> getZarvixUser();

    // ---- Selected space

    QCoro::Task<std::optional<SelectedApplicationContext>> getSelectedApplicationContext() const;
    QCoro::Task<bool> setSelectedApplicationContext(std::string id, std::string serverUrl, std::string userID,
                                                    std::int64_t type) const;

    // ---- Recent addresses

    QCoro::Task<bool> createBusinessRecent(BusinessRecent recent) const;
    QCoro::Task<std::vector<BusinessRecent>> getBusinessRecent() const;
    static QCoro::Task<bool> createZarvixRecent(ZarvixRecent recent);
    static QCoro::Task<std::vector<ZarvixRecent>> getZarvixRecent();
    static QCoro::Task<std::int64_t> deleteZarvixRecent(ZarvixRecent recent);

    // ---- Maker accounts

    static QCoro::Task<KorvaneAccount> saveKorvaneAccount(std::string email, std::int64_t isStaging,
                                                          std::optional<std::string> name,
                                                          std::optional<std::string> picture,
                                                          std::optional<std::string> subject, nlohmann::json tokens);
    static QCoro::Task<std::optional<KorvaneAccount>> getKorvaneAccountById(std::string id);
    static QCoro::Task<std::optional<KorvaneAccount>> getKorvaneAccountByEmail(std::string email,
                                                                               std::int64_t isStaging);
    static QCoro::Task<std::vector<KorvaneAccount>> getAllKorvaneAccounts();
    static QCoro::Task<std::optional<KorvaneAccount>> getSelectedKorvaneAccount();
    static QCoro::Task<std::optional<nlohmann::json>> getKorvaneAccountTokens(std::string id);
    static QCoro::Task<std::optional<KorvaneAccount>> switchAccount(std::string id);
    static QCoro::Task<bool> deleteKorvaneAccount(std::string id);

    // ---- Push sign-in entries

    static QCoro::Task<std::optional<TwoFactorEntry>> getSsoEntry(std::optional<std::string> account);
    // One place per row; a row that cannot be read is logged and left empty.
    static QCoro::Task<std::vector<std::optional<TwoFactorEntry>>> getPushNotificationEntries();
    static QCoro::Task<std::optional<TwoFactorEntry>> getPushEntryFromKeyHandle(std::string keyHandle);
    // Replaces a row of the same id. An entry without id is refused.
    static QCoro::Task<bool> insertPushNotificationEntry(TwoFactorEntry entry);
    static QCoro::Task<bool> deletePushNotificationEntry(std::string id);

private:
    static QCoro::Task<> saveKorvaneAccountTokens(KorvaneAccount account, nlohmann::json tokens);
};

}  // namespace korvane::registry
