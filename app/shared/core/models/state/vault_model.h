#pragma once

// The vaults of the current Pellix space: the list the vault views, menus and
// pickers show, and the vault the user works in. One instance for the whole
// run, made by the application root.
//
// changed() is emitted synchronously where the operations say they notify;
// resetVaultModel is silent.

#include "shared/core/business/api/system_settings.h"
#include "shared/core/business/api/user.h"
#include "shared/core/business/api/vault.h"
#include "shared/core/database/space_rows.h"

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>
#include <string>
#include <vector>

namespace korvane::models {

class UserModel;

// What VaultModel needs of the vault, user, settings and permission services,
// the space's local cache, the offline state, the entries service's folder
// cache and the per-space application state. The services turn their failures
// into empty lists or absent values.
class VaultModelServices {
public:
    virtual ~VaultModelServices() = default;

    // The offline flag alone, and offline, disconnected or cache-first.
    virtual bool isOffline() const = 0;
    virtual bool isUnreachable() const = 0;

    // The server ("/vaults").
    virtual QCoro::Task<std::vector<business::Vault>> getAll(registry::BusinessApplication space) = 0;
    virtual QCoro::Task<std::optional<business::Vault>> getOne(std::string vaultId) = 0;
    virtual QCoro::Task<std::vector<business::Vault>> getPublicVaults() = 0;
    // A space's user and system settings (for another space than the current).
    virtual QCoro::Task<std::optional<business::AuthenticatedUser>> getUser(registry::BusinessApplication space,
                                                                            bool isOffline) = 0;
    virtual QCoro::Task<std::optional<business::SystemSettings>> getSettings(
        registry::BusinessApplication space, std::optional<business::AuthenticatedUser> user, bool isOffline) = 0;

    // The local cache. cachedVaults without a space id reads the selected space.
    virtual QCoro::Task<std::optional<business::Vault>> cachedVaultById(std::string vaultId) = 0;
    virtual QCoro::Task<std::vector<business::Vault>> cachedVaults(std::optional<std::string> spaceId) = 0;
    virtual QCoro::Task<std::vector<business::Vault>> cachedBusinessVaultsForApp(std::string spaceId) = 0;
    virtual QCoro::Task<> putVaults(std::vector<business::Vault> vaults) = 0;

    // The system settings of the current Pellix space, if known.
    virtual std::optional<business::SystemSettings> currentSystemSettings() const = 0;
    // Whether the user may view the vault; none when the check gives no answer.
    virtual std::optional<bool> canViewVault(const business::AuthenticatedUser& user,
                                             const business::Vault& vault) const = 0;
    // Forget the folder list cached for the current vault.
    virtual void forgetCurrentVaultFolders() = 0;
    // Record the vault in the current space's application state.
    virtual void recordCurrentVault(const std::optional<business::Vault>& vault) = 0;
    // The translation of a label key.
    virtual std::string translate(std::string_view key) const = 0;
};

struct VaultsInformation {
    std::optional<business::AuthenticatedUser> user;
    std::vector<business::Vault> vaults;
};

class VaultModel : public QObject {
    Q_OBJECT

public:
    VaultModel(VaultModelServices& services, UserModel& userModel, QObject* parent = nullptr);
    ~VaultModel() override;

    const std::vector<business::Vault>& vaults() const { return vaultList; }
    // The stored current vault; without one, the first shared vault in use,
    // which is then stored.
    const std::optional<business::Vault>& currentVault();
    // The vault whose id is the current user's vaultId.
    std::optional<business::Vault> userVault() const;
    std::optional<business::Vault> systemVault() const;

    bool userVaultAvailable() const { return userVaultIsAvailable; }
    bool hasNoAccessibleVault() const { return noAccessibleVault; }
    void setHasNoAccessibleVault(bool value) { noAccessibleVault = value; }

    // Loads (server, or the local cache when unreachable), filters, sorts and
    // stores the vaults of the space; writes the list back to the cache when
    // it is worth keeping.
    QCoro::Task<> initCurrentDataSourceVaults(registry::BusinessApplication space);
    // The user and the filtered vaults of a space; `vaults` is not changed.
    QCoro::Task<VaultsInformation> getVaultsInformationByApplication(registry::BusinessApplication space);
    // Notifies.
    void setCurrentVault(std::optional<business::Vault> vault, bool setAppState = true);
    QCoro::Task<> updateCurrentVaultFromHttp(std::string vaultId);
    QCoro::Task<std::optional<business::Vault>> getOne(std::string vaultId, bool forceGet = false);
    QCoro::Task<std::optional<business::Vault>> getOneOffline(std::string vaultId);
    std::optional<business::Vault> getOneAsync(std::string_view vaultId) const;
    QCoro::Task<std::vector<business::Vault>> getPublicVault();
    std::vector<business::Vault> getSharedVaults() const;
    std::vector<business::Vault> getSelectorVaultsWithViewPermissions() const;
    // Stores the answer and notifies. Absent arguments take the current
    // space's settings and the current user.
    bool isUserVaultAvailable(std::optional<business::SystemSettings> settings = std::nullopt,
                              std::optional<business::AuthenticatedUser> user = std::nullopt);
    // Silent.
    void resetVaultModel();

Q_SIGNALS:
    void changed();

private:
    std::vector<business::Vault> filterVaults(std::vector<business::Vault> vaults, bool offline,
                                              std::optional<business::SystemSettings> settings,
                                              std::optional<business::AuthenticatedUser> user,
                                              const std::vector<business::Vault>* cached);
    bool availability(const std::optional<business::SystemSettings>& settings,
                      const std::optional<business::AuthenticatedUser>& user);

    VaultModelServices& services;
    UserModel& userModel;
    std::vector<business::Vault> vaultList;
    std::optional<business::Vault> current;
    bool userVaultIsAvailable = false;
    bool noAccessibleVault = false;
};

// The test whether one principal's rights on a vault are the view-only set.
class PermissionModel {
public:
    // {"viewVault": true}.
    static nlohmann::json restrictedVaultPermissions();
    // The twenty-six rights of the vault-permission JSON form, "viewVault"
    // true and every other one null.
    static nlohmann::json restrictedSet();
    // Removes "roleId" from the given map (the caller's map loses it), then
    // whether the map has exactly the restricted set's members and values.
    static bool isRestricted(nlohmann::json* permissions);
};

}  // namespace korvane::models
