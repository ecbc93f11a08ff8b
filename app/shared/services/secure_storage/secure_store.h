#pragma once

// The platform's secure key/value store: tokens, company keys and local keys
// live here, never in the preference file. Every operation is asynchronous and
// never blocks the UI thread. There is deliberately no plaintext fallback: when
// the keyring cannot be reached, operations fail and say so.

#include <QCoro/QCoroTask>
#include "runtime/host_api.h"

#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace korvane {

// Outcome of reading one item. A read that failed (keyring locked, service
// unreachable, D-Bus error) is told apart from an item that does not exist, so
// callers never mistake a failure for "missing" and overwrite a real secret.
class SecureReadResult {
public:
    enum class Status { Found, Missing, Failed };

    static SecureReadResult found(std::string value);
    static SecureReadResult missing();
    // `error` describes the failure; it never holds the secret.
    static SecureReadResult failed(std::string error);

    Status status() const { return state; }
    bool isFound() const { return state == Status::Found; }
    bool isMissing() const { return state == Status::Missing; }
    bool isFailed() const { return state == Status::Failed; }

    // The stored text when found, "" otherwise.
    const std::string& value() const { return text; }
    // The failure when failed, "" otherwise.
    const std::string& error() const { return failure; }

private:
    SecureReadResult(Status s, std::string v, std::string e) : state(s), text(std::move(v)), failure(std::move(e)) {}

    Status state;
    std::string text;
    std::string failure;
};

// Outcome of a write or a removal.
class SecureWriteResult {
public:
    static SecureWriteResult success() { return SecureWriteResult({}); }
    static SecureWriteResult failure(std::string error) { return SecureWriteResult(std::move(error)); }

    bool ok() const { return !failureText.has_value(); }
    explicit operator bool() const { return ok(); }
    // The failure, "" on success; never holds the secret.
    std::string error() const { return failureText.value_or(std::string()); }

private:
    explicit SecureWriteResult(std::optional<std::string> e) : failureText(std::move(e)) {}
    std::optional<std::string> failureText;
};

// Raised by the wrappers above the store (TessarySecureStorage) where a failure
// must reach the caller.
class SecureStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keys are plain texts (a space id, "company-key-<id>", "autofillKey" ...);
// values are UTF-8 texts, stored byte for byte.
class KORVANE_HOST_API SecureStore {
public:
    virtual ~SecureStore() = default;

    virtual QCoro::Task<SecureReadResult> read(std::string key) = 0;
    // Stores the value, replacing any item of the key in one step: a failed
    // write leaves the previous value in place.
    virtual QCoro::Task<SecureWriteResult> write(std::string key, std::string value) = 0;
    // Succeeds when no item of the key is left, also when there was none.
    virtual QCoro::Task<SecureWriteResult> remove(std::string key) = 0;

    // The store of the process, shared by all windows. Start-up installs the
    // Secret Service store, tests install an in-memory one. Until one is
    // installed every operation fails ("no secure store installed"): nothing is
    // ever kept elsewhere in the meantime.
    static std::shared_ptr<SecureStore> shared();
    // An empty pointer uninstalls the current store.
    static void setShared(std::shared_ptr<SecureStore> store);
};

// The freedesktop.org Secret Service (GNOME Keyring, KWallet's Secret Service
// interface, KeePassXC ...) through libsecret. Items go to the default
// collection under the schema kSecretServiceSchema with the attributes
// "application" (kSecretServiceApplication unless told otherwise) and "key" (the
// item's key), labelled "Korvane Password Manager: <key>".
inline constexpr char kSecretServiceSchema[] = "net.korvane.PasswordManager";
inline constexpr char kSecretServiceApplication[] = "korvane-password-manager";

KORVANE_HOST_API std::shared_ptr<SecureStore> makeSecretServiceStore(
    std::string application = kSecretServiceApplication);

// Keeps items in memory for tests. Answers at once. Each kind of operation can
// be made to fail, to exercise the callers' error paths.
class KORVANE_HOST_API InMemorySecureStore final : public SecureStore {
public:
    QCoro::Task<SecureReadResult> read(std::string key) override;
    QCoro::Task<SecureWriteResult> write(std::string key, std::string value) override;
    QCoro::Task<SecureWriteResult> remove(std::string key) override;

    void setFailReads(bool fail) { failReads = fail; }
    void setFailWrites(bool fail) { failWrites = fail; }
    void setFailRemoves(bool fail) { failRemoves = fail; }

    // Direct access for test set-up and checks, bypassing the failure switches.
    std::optional<std::string> item(const std::string& key) const;
    void setItem(const std::string& key, std::string value) { items[key] = std::move(value); }
    bool contains(const std::string& key) const { return items.contains(key); }
    std::size_t size() const { return items.size(); }

private:
    std::map<std::string, std::string> items;
    bool failReads = false;
    bool failWrites = false;
    bool failRemoves = false;
};

}  // namespace korvane
