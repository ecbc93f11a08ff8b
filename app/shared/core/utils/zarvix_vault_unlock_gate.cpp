#include "shared/core/utils/zarvix_vault_unlock_gate.h"

#include <utility>

namespace korvane {

QCoro::Task<> ZarvixVaultUnlockGate::runWhenVaultUnlocked(ZarvixVaultUnlocking& vaults, std::string vaultId,
                                                          Action action) {
    if (!vaultId.empty() && vaults.hasVault(vaultId)) {
        const bool unlocked = co_await vaults.ensureVaultUnlocked(vaultId);
        if (!unlocked) {
            co_return;
        }
    }
    co_await action();
}

}  // namespace korvane
