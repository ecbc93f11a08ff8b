#pragma once

#include <QCoro/QCoroTask>

#include <functional>
#include <string>

namespace korvane {

// What the unlock gate needs from the on-premises vault model (the model of a
// Zarvix space's vaults, which also tracks which of them are unlocked). The
// model implements it; tests use a fake.
class ZarvixVaultUnlocking {
public:
    virtual ~ZarvixVaultUnlocking() = default;

    // Whether the model holds a vault of that id (the model's getOne finds it).
    virtual bool hasVault(const std::string& vaultId) const = 0;
    // Makes sure the vault is unlocked, asking the user for its password when
    // it has one and is locked. False when it stays locked (the prompt was
    // cancelled or the password refused).
    virtual QCoro::Task<bool> ensureVaultUnlocked(const std::string& vaultId) = 0;
};

class ZarvixVaultUnlockGate {
public:
    using Action = std::function<QCoro::Task<>()>;

    // Runs `action` once the vault it concerns is unlocked. For a vault of the
    // model, ensureVaultUnlocked is awaited first and a false answer stops here
    // without running the action. An empty id, or an id the model does not
    // know, runs the action at once. `vaults` is used only before the action
    // starts; the action's failure reaches the caller.
    static QCoro::Task<> runWhenVaultUnlocked(ZarvixVaultUnlocking& vaults, std::string vaultId, Action action);
};

}  // namespace korvane
