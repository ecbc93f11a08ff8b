#pragma once

// Route arguments of the phone entry pages (a Pellix entry page and a Zarvix
// entry page). Each is a value: set once through its constructor, read
// through const members, and combined with merge(), which gives a new record
// whose every member is the other record's when that one has it, and this
// record's otherwise.
//
// Decrypted entries, resolved entries and vaults have no value equality, so
// the arguments compare them by identity (the same shared object), as the
// pages hand the same objects along. Actions compare by identity too. The
// text forms name entries and vaults by id only: they go to logs and never
// carry an entry's content.
//
// The Zarvix entry, vault, partial connection model and documentation
// arguments are carried as the JSON the Zarvix pages exchange.

#include "shared/core/business/api/vault.h"
#include "shared/core/models/entry/decrypted_entry.h"
#include "shared/core/models/resolved_entry/resolved_decrypted_entry.h"
#include "shared/helpers/files/attachment_upload_seams.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvane::models {

// An action handed to a page; equal only to itself (and its copies).
template <class Signature>
class PageAction {
public:
    PageAction() = default;
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, PageAction> &&
             std::is_constructible_v<std::function<Signature>, F>)
        PageAction(F&& action)  // NOLINT(google-explicit-constructor)
    {
        std::function<Signature> wrapped(std::forward<F>(action));
        if (wrapped) {
            fn = std::make_shared<const std::function<Signature>>(std::move(wrapped));
        }
    }

    explicit operator bool() const { return fn != nullptr; }
    template <class... Args>
    void operator()(Args&&... args) const {
        if (fn) {
            (*fn)(std::forward<Args>(args)...);
        }
    }
    const void* identity() const { return fn.get(); }
    std::string toString() const { return fn ? "Closure" : "null"; }

    friend bool operator==(const PageAction& a, const PageAction& b) { return a.fn == b.fn; }

private:
    std::shared_ptr<const std::function<Signature>> fn;
};

using CountAction = PageAction<void(int)>;
using PlainAction = PageAction<void()>;

// The attachment arguments of a Pellix entry page.
struct AttachmentArguments {
    std::vector<DecryptedAttachment> attachments{};
    bool canManageAttachments = false;
    bool canViewSensitive = false;
    CountAction onUpdateAttachmentCount{};
    PlainAction onAttachmentsChanged{};

    friend bool operator==(const AttachmentArguments&, const AttachmentArguments&) = default;
    std::size_t hash() const;
    // "AttachmentArguments(attachments: [...], canManageAttachments: <b>, ...)".
    std::string toString() const;
};

// The attachment arguments of a Zarvix entry page.
struct ZarvixAttachmentArguments {
    bool canViewAttachments = false;
    bool canManageAttachments = false;
    CountAction onUpdateAttachmentCount{};

    friend bool operator==(const ZarvixAttachmentArguments&, const ZarvixAttachmentArguments&) = default;
    std::string toString() const;
};

// The route arguments of the phone Pellix entry page.
class EntryArguments {
public:
    using EntryRef = std::shared_ptr<const DecryptedEntry>;
    using ResolvedRef = std::shared_ptr<const ResolvedDecryptedEntry>;
    using VaultRef = std::shared_ptr<const business::Vault>;
    using EntryList = std::shared_ptr<const std::vector<DecryptedEntry>>;

    EntryArguments() = default;
    EntryArguments(EntryRef entry, ResolvedRef resolvedEntry, VaultRef currentVault, EntryList entries,
                   std::optional<AttachmentArguments> attachmentArguments);

    const EntryRef& entry() const { return entryRef; }
    const ResolvedRef& resolvedEntry() const { return resolvedRef; }
    const VaultRef& currentVault() const { return vaultRef; }
    // The list the page was given, read-only; none when it was given none.
    const std::vector<DecryptedEntry>* entries() const { return entryList.get(); }
    const EntryList& sharedEntries() const { return entryList; }
    const std::optional<AttachmentArguments>& attachmentArguments() const { return attachments; }

    EntryArguments merge(const EntryArguments& other) const;

    // entry, resolvedEntry and currentVault by identity; entries element by
    // element, each by identity; attachmentArguments by value.
    friend bool operator==(const EntryArguments& a, const EntryArguments& b);
    std::size_t hash() const;
    std::string toString() const;

private:
    EntryRef entryRef;
    ResolvedRef resolvedRef;
    VaultRef vaultRef;
    EntryList entryList;
    std::optional<AttachmentArguments> attachments;
};

// The route arguments of the Zarvix entry page.
struct ZarvixEntryArguments {
    std::optional<nlohmann::json> entry{};
    std::optional<std::vector<nlohmann::json>> currentEntries{};
    std::optional<nlohmann::json> currentVault{};
    PlainAction onRefresh{};
    std::optional<nlohmann::json> partialConnectionModel{};
    std::optional<bool> fromGoTo{};
    std::optional<ZarvixAttachmentArguments> attachmentArguments{};
    std::optional<nlohmann::json> documentationArguments{};

    ZarvixEntryArguments merge(const ZarvixEntryArguments& other) const;
};

}  // namespace korvane::models
