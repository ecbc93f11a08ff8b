#include "shared/core/models/state/vault_model.h"

#include "shared/core/business/api/vault_permission.h"
#include "shared/core/models/state/name_order.h"
#include "shared/core/models/state/user_model.h"

#include <QPointer>

#include <algorithm>
#include <map>
#include <utility>

namespace korvane::models {

namespace {

bool isSharedInUse(const business::Vault& vault) {
    return vault.type == std::optional<std::int64_t>(business::sharedVaultType) &&
           vault.state == std::optional<std::int64_t>(business::activeVaultState);
}

std::int64_t priorityOf(const business::Vault& vault) {
    return vault.sortPriority.value_or(0);
}

bool byPriorityThenName(const business::Vault& a, const business::Vault& b) {
    if (priorityOf(a) != priorityOf(b)) {
        return priorityOf(a) > priorityOf(b);
    }
    return lowerThenPlainName(a.name) < lowerThenPlainName(b.name);
}

bool offlineOrder(const business::Vault& a, const business::Vault& b) {
    if (a.offlineEntriesLoaded != b.offlineEntriesLoaded) {
        return a.offlineEntriesLoaded;
    }
    return byPriorityThenName(a, b);
}

}  // namespace

VaultModel::VaultModel(VaultModelServices& vaultServices, UserModel& users, QObject* parent)
    : QObject(parent), services(vaultServices), userModel(users) {}

VaultModel::~VaultModel() = default;

const std::optional<business::Vault>& VaultModel::currentVault() {
    if (!current) {
        const auto found = std::find_if(vaultList.begin(), vaultList.end(), isSharedInUse);
        if (found != vaultList.end()) {
            current = *found;
        }
    }
    return current;
}

std::optional<business::Vault> VaultModel::userVault() const {
    const auto& user = userModel.currentUser();
    if (!user || !user->vaultId) {
        return std::nullopt;
    }
    const auto found = std::find_if(vaultList.begin(), vaultList.end(),
                                    [&user](const business::Vault& vault) { return vault.id == user->vaultId; });
    return found == vaultList.end() ? std::nullopt : std::optional(*found);
}

std::optional<business::Vault> VaultModel::systemVault() const {
    const auto found = std::find_if(vaultList.begin(), vaultList.end(),
                                    [](const business::Vault& vault) { return vault.isSystemVault(); });
    return found == vaultList.end() ? std::nullopt : std::optional(*found);
}

bool VaultModel::availability(const std::optional<business::SystemSettings>& settings,
                              const std::optional<business::AuthenticatedUser>& user) {
    bool available = true;
    if (settings && user) {
        switch (user->userVaultState) {
            case business::userVaultStateBySetting:
                available = settings->allowUserVault.value_or(false);
                break;
            case business::userVaultStateUnavailable:
                available = false;
                break;
            default:
                available = true;
                break;
        }
    }
    userVaultIsAvailable = available;
    Q_EMIT changed();
    return available;
}

bool VaultModel::isUserVaultAvailable(std::optional<business::SystemSettings> settings,
                                      std::optional<business::AuthenticatedUser> user) {
    if (!settings) {
        settings = services.currentSystemSettings();
    }
    if (!user) {
        user = userModel.currentUser();
    }
    return availability(settings, user);
}

std::vector<business::Vault> VaultModel::filterVaults(std::vector<business::Vault> vaults, bool offline,
                                                      std::optional<business::SystemSettings> settings,
                                                      std::optional<business::AuthenticatedUser> user,
                                                      const std::vector<business::Vault>* cached) {
    if (!user) {
        user = userModel.currentUser();
    }
    const std::optional<std::string> userVaultId = user ? user->vaultId : std::nullopt;
    const auto isUserVault = [&userVaultId](const business::Vault& vault) {
        return userVaultId && vault.id == userVaultId;
    };

    std::vector<business::Vault> result;
    if (const auto found = std::find_if(vaults.begin(), vaults.end(), isUserVault); found != vaults.end()) {
        result.push_back(*found);
    }
    const auto systemFound =
        std::find_if(vaults.begin(), vaults.end(), [](const business::Vault& vault) { return vault.isSystemVault(); });
    if (systemFound != vaults.end()) {
        result.push_back(*systemFound);
    }
    for (const auto& vault : vaults) {
        const bool kept = (vault.type == std::optional<std::int64_t>(business::sharedVaultType) ||
                           vault.type == std::optional<std::int64_t>(business::pamVaultType)) &&
                          vault.state == std::optional<std::int64_t>(business::activeVaultState);
        if (kept) {
            result.push_back(vault);
        }
    }

    if (!settings) {
        settings = services.currentSystemSettings();
    }
    const bool userVaultAvailable = availability(settings, user);

    if (userVaultId) {
        if (userVaultAvailable) {
            const std::string label = services.translate("lblPrivateVault");
            for (auto& vault : result) {
                if (isUserVault(vault)) {
                    vault.name = label;
                }
            }
        } else {
            std::erase_if(result, isUserVault);
        }
    }
    const bool isAdministrator = user && user->isAdministrator == std::optional<bool>(true);
    if (isAdministrator) {
        const std::string label = services.translate("lblSystemVault");
        for (auto& vault : result) {
            if (vault.isSystemVault()) {
                vault.name = label;
            }
        }
    } else {
        std::erase_if(result, [](const business::Vault& vault) { return vault.isSystemVault(); });
    }

    if (!offline && cached) {
        std::map<std::string, const business::Vault*> byId;
        for (const auto& vault : *cached) {
            if (vault.id) {
                byId.try_emplace(*vault.id, &vault);
            }
        }
        for (auto& vault : result) {
            const auto found = vault.id ? byId.find(*vault.id) : byId.end();
            const business::Vault* hit = found == byId.end() ? nullptr : found->second;
            vault.offlineEntriesLoaded = hit && hit->offlineEntriesLoaded;
            if (!vault.vaultTransactionStates) {
                vault.vaultTransactionStates = hit ? hit->vaultTransactionStates : std::nullopt;
            }
        }
    }
    return result;
}

QCoro::Task<> VaultModel::initCurrentDataSourceVaults(registry::BusinessApplication space) {
    const QPointer<VaultModel> self(this);
    const bool unreachable = services.isUnreachable();
    const bool offline = services.isOffline();

    std::vector<business::Vault> loaded;
    bool serverHadVaults = false;
    if (!unreachable) {
        std::vector<business::Vault> fetched = co_await services.getAll(space);
        loaded = std::move(fetched);
        serverHadVaults = !loaded.empty();
    } else if (space.id) {
        std::vector<business::Vault> fetched = co_await services.cachedBusinessVaultsForApp(*space.id);
        loaded = std::move(fetched);
    }
    if (!self) {
        co_return;
    }
    if (loaded.empty()) {
        vaultList = {};
        Q_EMIT changed();
    }

    std::optional<std::vector<business::Vault>> cached;
    if (!offline) {
        std::vector<business::Vault> fromCache = co_await services.cachedVaults(std::nullopt);
        if (!self) {
            co_return;
        }
        cached = std::move(fromCache);
    }
    std::vector<business::Vault> filtered =
        filterVaults(std::move(loaded), offline, std::nullopt, std::nullopt, cached ? &*cached : nullptr);
    std::stable_sort(filtered.begin(), filtered.end(), offline ? offlineOrder : byPriorityThenName);

    if (!offline && (unreachable || serverHadVaults)) {
        co_await services.putVaults(filtered);
        if (!self) {
            co_return;
        }
    }
    vaultList = std::move(filtered);
    Q_EMIT changed();
}

QCoro::Task<VaultsInformation> VaultModel::getVaultsInformationByApplication(registry::BusinessApplication space) {
    const QPointer<VaultModel> self(this);
    const bool unreachable = services.isUnreachable();
    std::optional<business::AuthenticatedUser> user = co_await services.getUser(space, unreachable);
    std::optional<business::SystemSettings> settings = co_await services.getSettings(space, user, unreachable);

    std::vector<business::Vault> vaults;
    if (!unreachable) {
        std::vector<business::Vault> fetched = co_await services.getAll(space);
        vaults = std::move(fetched);
    } else if (user && user->canAccessOffline == std::optional<bool>(true) && space.id) {
        std::vector<business::Vault> fetched = co_await services.cachedVaults(space.id);
        vaults = std::move(fetched);
    }
    std::optional<std::vector<business::Vault>> cached;
    if (!unreachable) {
        std::vector<business::Vault> fromCache = co_await services.cachedVaults(std::nullopt);
        cached = std::move(fromCache);
    }
    if (!self) {
        co_return VaultsInformation{};
    }
    VaultsInformation information;
    information.vaults = filterVaults(std::move(vaults), unreachable, settings, user, cached ? &*cached : nullptr);
    information.user = std::move(user);
    co_return information;
}

void VaultModel::setCurrentVault(std::optional<business::Vault> vault, bool setAppState) {
    current = vault;
    services.forgetCurrentVaultFolders();
    if (setAppState) {
        if (!vault) {
            const auto found = std::find_if(vaultList.begin(), vaultList.end(),
                                            [](const business::Vault& candidate) { return !candidate.id; });
            current = found == vaultList.end() ? std::nullopt : std::optional(*found);
        }
        services.recordCurrentVault(vault);
    }
    Q_EMIT changed();
}

QCoro::Task<> VaultModel::updateCurrentVaultFromHttp(std::string vaultId) {
    const QPointer<VaultModel> self(this);
    std::optional<business::Vault> vault = co_await getOne(std::move(vaultId), true);
    if (!self) {
        co_return;
    }
    setCurrentVault(std::move(vault), true);
    Q_EMIT changed();
}

QCoro::Task<std::optional<business::Vault>> VaultModel::getOne(std::string vaultId, bool forceGet) {
    if (services.isUnreachable()) {
        std::optional<business::Vault> cached = co_await services.cachedVaultById(vaultId);
        co_return cached;
    }
    if (forceGet) {
        std::optional<business::Vault> fetched = co_await services.getOne(vaultId);
        co_return fetched;
    }
    std::optional<business::Vault> cached = co_await services.cachedVaultById(vaultId);
    if (cached) {
        co_return cached;
    }
    std::optional<business::Vault> fetched = co_await services.getOne(vaultId);
    co_return fetched;
}

QCoro::Task<std::optional<business::Vault>> VaultModel::getOneOffline(std::string vaultId) {
    std::optional<business::Vault> cached = co_await services.cachedVaultById(std::move(vaultId));
    co_return cached;
}

std::optional<business::Vault> VaultModel::getOneAsync(std::string_view vaultId) const {
    const auto found = std::find_if(vaultList.begin(), vaultList.end(), [vaultId](const business::Vault& vault) {
        return vault.id && *vault.id == vaultId;
    });
    return found == vaultList.end() ? std::nullopt : std::optional(*found);
}

QCoro::Task<std::vector<business::Vault>> VaultModel::getPublicVault() {
    std::vector<business::Vault> vaults = co_await services.getPublicVaults();
    co_return vaults;
}

std::vector<business::Vault> VaultModel::getSharedVaults() const {
    std::vector<business::Vault> shared;
    std::copy_if(vaultList.begin(), vaultList.end(), std::back_inserter(shared), [](const business::Vault& vault) {
        return vault.type == std::optional<std::int64_t>(business::sharedVaultType);
    });
    return shared;
}

std::vector<business::Vault> VaultModel::getSelectorVaultsWithViewPermissions() const {
    std::vector<business::Vault> viewable;
    const auto& user = userModel.currentUser();
    if (!user) {
        return viewable;
    }
    std::copy_if(vaultList.begin(), vaultList.end(), std::back_inserter(viewable),
                 [this, &user](const business::Vault& vault) {
                     return isSharedInUse(vault) && services.canViewVault(*user, vault).value_or(false);
                 });
    return viewable;
}

void VaultModel::resetVaultModel() {
    vaultList.clear();
    current.reset();
}

nlohmann::json PermissionModel::restrictedVaultPermissions() {
    return nlohmann::json{{"viewVault", true}};
}

nlohmann::json PermissionModel::restrictedSet() {
    nlohmann::json set = nlohmann::json::object();
    const nlohmann::ordered_json rights = business::VaultPermission::empty().toJson();
    for (const auto& right : rights.items()) {
        set[right.key()] = nullptr;
    }
    set["viewVault"] = true;
    return set;
}

bool PermissionModel::isRestricted(nlohmann::json* permissions) {
    if (!permissions || !permissions->is_object()) {
        return false;
    }
    permissions->erase("roleId");
    return *permissions == restrictedSet();
}

}  // namespace korvane::models
