#include "shared/core/models/resolved_entry/entry_arguments.h"

#include <functional>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace korvane::models {

namespace {

void combine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::string boolText(bool value) {
    return value ? "true" : "false";
}

std::string idText(const std::optional<std::string>& id) {
    return id ? *id : "null";
}

std::string entryText(const DecryptedEntry* entry, std::string_view kind) {
    if (entry == nullptr) {
        return "null";
    }
    return std::string(kind) + "(id: " + idText(entry->id) + ")";
}

std::string vaultText(const business::Vault* vault) {
    if (vault == nullptr) {
        return "null";
    }
    return "Vault(id: " + idText(vault->id) + ")";
}

// Element by element, each the same object: two lists that share their
// elements, or the same list, are equal.
bool sameElements(const EntryArguments::EntryList& a, const EntryArguments::EntryList& b) {
    if (a == b) {
        return true;
    }
    if (!a || !b || a->size() != b->size()) {
        return false;
    }
    for (std::size_t i = 0; i < a->size(); ++i) {
        if (&(*a)[i] != &(*b)[i]) {
            return false;
        }
    }
    return true;
}

template <class T>
T pick(const T& mine, const T& theirs) {
    return theirs ? theirs : mine;
}

}  // namespace

std::size_t AttachmentArguments::hash() const {
    std::size_t seed = std::hash<std::string_view>{}("AttachmentArguments");
    for (const DecryptedAttachment& attachment : attachments) {
        combine(seed, std::hash<std::string>{}(attachment.id.value_or(std::string())));
    }
    combine(seed, attachments.size());
    combine(seed, canManageAttachments ? 1 : 0);
    combine(seed, canViewSensitive ? 1 : 0);
    combine(seed, std::hash<const void*>{}(onUpdateAttachmentCount.identity()));
    combine(seed, std::hash<const void*>{}(onAttachmentsChanged.identity()));
    return seed;
}

std::string AttachmentArguments::toString() const {
    std::string list = "[";
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        if (i > 0) {
            list += ", ";
        }
        list += "DecryptedAttachment(id: " + idText(attachments[i].id) + ")";
    }
    list += "]";
    return "AttachmentArguments(attachments: " + list + ", canManageAttachments: " + boolText(canManageAttachments) +
           ", canViewSensitive: " + boolText(canViewSensitive) +
           ", onUpdateAttachmentCount: " + onUpdateAttachmentCount.toString() +
           ", onAttachmentsChanged: " + onAttachmentsChanged.toString() + ")";
}

std::string ZarvixAttachmentArguments::toString() const {
    return "AttachmentArguments(canViewAttachments: " + boolText(canViewAttachments) +
           ", canManageAttachments: " + boolText(canManageAttachments) +
           ", onUpdateAttachmentCount: " + onUpdateAttachmentCount.toString() + ")";
}

EntryArguments::EntryArguments(EntryRef entry, ResolvedRef resolvedEntry, VaultRef currentVault, EntryList entries,
                               std::optional<AttachmentArguments> attachmentArguments)
    : entryRef(std::move(entry)),
      resolvedRef(std::move(resolvedEntry)),
      vaultRef(std::move(currentVault)),
      entryList(std::move(entries)),
      attachments(std::move(attachmentArguments)) {}

EntryArguments EntryArguments::merge(const EntryArguments& other) const {
    return EntryArguments(pick(entryRef, other.entryRef), pick(resolvedRef, other.resolvedRef),
                          pick(vaultRef, other.vaultRef), pick(entryList, other.entryList),
                          other.attachments ? other.attachments : attachments);
}

bool operator==(const EntryArguments& a, const EntryArguments& b) {
    return a.entryRef == b.entryRef && a.resolvedRef == b.resolvedRef && a.vaultRef == b.vaultRef &&
           sameElements(a.entryList, b.entryList) && a.attachments == b.attachments;
}

std::size_t EntryArguments::hash() const {
    std::size_t seed = std::hash<std::string_view>{}(typeid(EntryArguments).name());
    combine(seed, std::hash<const void*>{}(entryRef.get()));
    combine(seed, std::hash<const void*>{}(resolvedRef.get()));
    combine(seed, std::hash<const void*>{}(vaultRef.get()));
    if (entryList) {
        for (const DecryptedEntry& listed : *entryList) {
            combine(seed, std::hash<const void*>{}(&listed));
        }
        combine(seed, entryList->size());
    } else {
        combine(seed, 0x6e756c6cU);
    }
    combine(seed, attachments ? attachments->hash() : 0);
    return seed;
}

std::string EntryArguments::toString() const {
    std::string list = "null";
    if (entryList) {
        list = "[";
        for (std::size_t i = 0; i < entryList->size(); ++i) {
            if (i > 0) {
                list += ", ";
            }
            list += entryText(&(*entryList)[i], "DecryptedEntry");
        }
        list += "]";
    }
    return "EntryArguments(entry: " + entryText(entryRef.get(), "DecryptedEntry") +
           ", resolvedEntry: " + entryText(resolvedRef.get(), "ResolvedDecryptedEntry") +
           ", currentVault: " + vaultText(vaultRef.get()) + ", entries: " + list +
           ", attachmentArguments: " + (attachments ? attachments->toString() : std::string("null")) + ")";
}

ZarvixEntryArguments ZarvixEntryArguments::merge(const ZarvixEntryArguments& other) const {
    ZarvixEntryArguments merged;
    merged.entry = other.entry ? other.entry : entry;
    merged.currentEntries = other.currentEntries ? other.currentEntries : currentEntries;
    merged.currentVault = other.currentVault ? other.currentVault : currentVault;
    merged.onRefresh = other.onRefresh ? other.onRefresh : onRefresh;
    merged.partialConnectionModel =
        other.partialConnectionModel ? other.partialConnectionModel : partialConnectionModel;
    merged.fromGoTo = other.fromGoTo ? other.fromGoTo : fromGoTo;
    merged.attachmentArguments = other.attachmentArguments ? other.attachmentArguments : attachmentArguments;
    merged.documentationArguments =
        other.documentationArguments ? other.documentationArguments : documentationArguments;
    return merged;
}

}  // namespace korvane::models
