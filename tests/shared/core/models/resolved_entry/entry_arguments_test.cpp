#include "shared/core/models/resolved_entry/entry_arguments.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korvane::models {
namespace {

std::shared_ptr<const DecryptedEntry> entryWithId(std::string id) {
    DecryptedEntry entry;
    entry.id = std::move(id);
    return std::make_shared<const DecryptedEntry>(std::move(entry));
}

EntryArguments::EntryList listOf(std::vector<std::string> ids) {
    auto list = std::make_shared<std::vector<DecryptedEntry>>();
    for (std::string& id : ids) {
        list->push_back(*entryWithId(std::move(id)));
    }
    return list;
}

std::shared_ptr<const business::Vault> vaultWithId(std::string id) {
    auto vault = std::make_shared<business::Vault>();
    vault->id = std::move(id);
    vault->name = "Vault";
    return vault;
}

AttachmentArguments attachmentsWith(std::string id, CountAction onCount = {}) {
    DecryptedAttachment attachment;
    attachment.id = std::move(id);
    return AttachmentArguments{.attachments = {attachment},
                               .canManageAttachments = true,
                               .canViewSensitive = false,
                               .onUpdateAttachmentCount = std::move(onCount),
                               .onAttachmentsChanged = {}};
}

TEST(EntryArgumentsTest, MergeTakesWhatTheOtherRecordHas) {
    const auto entry = entryWithId("e");
    const auto vault = vaultWithId("v");
    const auto firstList = listOf({"a"});
    const auto secondList = listOf({"b", "c"});
    const EntryArguments first(entry, nullptr, vault, firstList, attachmentsWith("att"));

    // Only the entries of the second record: everything else stays.
    const EntryArguments merged = first.merge(EntryArguments(nullptr, nullptr, nullptr, secondList, std::nullopt));
    EXPECT_EQ(merged.entry(), entry);
    EXPECT_EQ(merged.resolvedEntry(), nullptr);
    EXPECT_EQ(merged.currentVault(), vault);
    EXPECT_EQ(merged.entries(), secondList.get());
    EXPECT_EQ(merged.attachmentArguments(), first.attachmentArguments());

    // An empty record changes nothing; a full one replaces everything.
    EXPECT_EQ(first.merge(EntryArguments()), first);
    const std::shared_ptr<const ResolvedDecryptedEntry> sharedResolved =
        ResolvedDecryptedEntry::light(entryWithId("r"), nullptr);
    const EntryArguments full(entryWithId("e2"), sharedResolved, vaultWithId("v2"), secondList, attachmentsWith("x"));
    EXPECT_EQ(first.merge(full), full);
}

TEST(EntryArgumentsTest, EqualityByIdentityAndAttachmentsByValue) {
    const auto entry = entryWithId("e");
    const auto vault = vaultWithId("v");
    const auto list = listOf({"a", "b"});
    const CountAction onCount = [](int) {};
    const EntryArguments base(entry, nullptr, vault, list, attachmentsWith("att", onCount));

    struct Case {
        const char* name;
        EntryArguments other;
        bool equal;
    };
    const Case cases[] = {
        {"same objects", EntryArguments(entry, nullptr, vault, list, attachmentsWith("att", onCount)), true},
        {"equal-looking entry", EntryArguments(entryWithId("e"), nullptr, vault, list, attachmentsWith("att", onCount)),
         false},
        {"other vault object", EntryArguments(entry, nullptr, vaultWithId("v"), list, attachmentsWith("att", onCount)),
         false},
        {"copied list", EntryArguments(entry, nullptr, vault, listOf({"a", "b"}), attachmentsWith("att", onCount)),
         false},
        {"no list", EntryArguments(entry, nullptr, vault, nullptr, attachmentsWith("att", onCount)), false},
        {"other attachment", EntryArguments(entry, nullptr, vault, list, attachmentsWith("other", onCount)), false},
        {"other action", EntryArguments(entry, nullptr, vault, list, attachmentsWith("att", [](int) {})), false},
        {"no attachments", EntryArguments(entry, nullptr, vault, list, std::nullopt), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base == c.other, c.equal);
        if (c.equal) {
            EXPECT_EQ(base.hash(), c.other.hash());
        }
    }
}

TEST(EntryArgumentsTest, TextFormsNameObjectsById) {
    const CountAction onCount = [](int) {};
    const EntryArguments arguments(entryWithId("e"), nullptr, vaultWithId("v"), listOf({"a", "b"}),
                                   attachmentsWith("att", onCount));
    EXPECT_EQ(arguments.toString(),
              "EntryArguments(entry: DecryptedEntry(id: e), resolvedEntry: null, currentVault: Vault(id: v), "
              "entries: [DecryptedEntry(id: a), DecryptedEntry(id: b)], attachmentArguments: "
              "AttachmentArguments(attachments: [DecryptedAttachment(id: att)], canManageAttachments: true, "
              "canViewSensitive: false, onUpdateAttachmentCount: Closure, onAttachmentsChanged: null))");
    EXPECT_EQ(EntryArguments().toString(),
              "EntryArguments(entry: null, resolvedEntry: null, currentVault: null, entries: null, "
              "attachmentArguments: null)");
    const ZarvixAttachmentArguments zarvix{.canViewAttachments = true, .canManageAttachments = false};
    EXPECT_EQ(zarvix.toString(),
              "AttachmentArguments(canViewAttachments: true, canManageAttachments: false, "
              "onUpdateAttachmentCount: null)");
}

TEST(ZarvixEntryArgumentsTest, MergeTakesWhatTheOtherRecordHas) {
    int refreshed = 0;
    ZarvixEntryArguments first;
    first.entry = nlohmann::json{{"id", "z1"}};
    first.currentEntries = std::vector<nlohmann::json>{nlohmann::json{{"id", "z1"}}};
    first.currentVault = nlohmann::json{{"id", "zv"}};
    first.onRefresh = PlainAction([&] { ++refreshed; });
    first.fromGoTo = false;
    first.attachmentArguments = ZarvixAttachmentArguments{.canViewAttachments = true};

    ZarvixEntryArguments second;
    second.currentEntries = std::vector<nlohmann::json>{};
    second.fromGoTo = true;
    second.documentationArguments = nlohmann::json{{"page", 1}};

    const ZarvixEntryArguments merged = first.merge(second);
    EXPECT_EQ(merged.entry, first.entry);
    EXPECT_EQ(merged.currentEntries, std::vector<nlohmann::json>{});
    EXPECT_EQ(merged.currentVault, first.currentVault);
    EXPECT_EQ(merged.onRefresh, first.onRefresh);
    EXPECT_FALSE(merged.partialConnectionModel);
    EXPECT_EQ(merged.fromGoTo, true);
    EXPECT_EQ(merged.attachmentArguments, first.attachmentArguments);
    EXPECT_EQ(merged.documentationArguments, second.documentationArguments);
    merged.onRefresh();
    EXPECT_EQ(refreshed, 1);
}

}  // namespace
}  // namespace korvane::models
