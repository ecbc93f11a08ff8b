#include "shared/core/utils/entries/entries_utils.h"

#include "schema/enums/connection_type.h"
#include "schema/enums/connection_user_name_format.h"
#include "schema/enums/credential_resolver_connection_type.h"
#include "schema/enums/data_entry_connection_type.h"
#include "schema/enums/vpn_application.h"
#include "schema/records/credentials_connection.h"
#include "shared/core/business/api/vault.h"
#include "shared/core/models/resolved_entry/resolved_decrypted_entry.h"
#include "support/async_support.h"

#include <gtest/gtest.h>

#include <map>

namespace korvane::utils {
namespace {

using schema::ConnectionType;
using Json = nlohmann::json;

template <typename E>
int code(E value) {
    return static_cast<int>(value);
}

// An entry whose connection `ID` and entry id are both `id`.
DecryptedEntry make(const std::string& id, ConnectionType type, Json content = Json::object(),
                    std::optional<std::string> parentId = std::nullopt) {
    content["ID"] = id;
    content["ConnectionType"] = code(type);
    DecryptedEntry entry;
    entry.id = id;
    entry.connection = schema::Connection::fromJson(content);
    entry.metadata.emplace();
    entry.metadata->parentId = std::move(parentId);
    return entry;
}

std::string text(const PasswordResult& result) {
    const auto* value = std::get_if<std::string>(&result);
    return value ? *value : "<none>";
}

TEST(EntriesUtilsTest, LinkedCredentialSuppliesUserNameAndPasswordButAShortcutHasNoDomain) {
    std::vector<DecryptedEntry> list = {
        make("cred", ConnectionType::Credential,
             {{"Credentials", {{"UserName", "alice"}, {"SafePassword", "pw"}, {"Domain", "corp"}}}}),
        make("rdp", ConnectionType::RDPConfigured,
             {{"CredentialConnectionID", "cred"}, {"RDP", {{"UserName", "own"}, {"Domain", "own"}}}}),
    };
    const DecryptedEntry& rdp = list[1];
    EXPECT_EQ(EntriesUtils::getUsernameByEntry(rdp, &list), std::optional<std::string>("alice"));
    EXPECT_EQ(text(EntriesUtils::getPasswordByEntry(rdp, &list)), "pw");
    EXPECT_EQ(EntriesUtils::getDomainByEntry(rdp, &list), std::optional<std::string>("corp"));

    DecryptedEntry shortcut = rdp;
    shortcut.metadata->connectionType = shortcutTypeCode;
    const EntryIndex index = EntriesUtils::indexByConnectionId(&list);
    EXPECT_EQ(EntriesUtils::getUsernameByEntry(shortcut, nullptr, &index), std::optional<std::string>("alice"));
    EXPECT_FALSE(EntriesUtils::getDomainByEntry(shortcut, &list));

    // Markers and unknown ids are no link: the entry's own fields.
    for (const std::string& link : {std::string(inheritCredentialMarker), std::string("missing")}) {
        DecryptedEntry own = make("x", ConnectionType::RDPConfigured,
                                  {{"CredentialConnectionID", link}, {"RDP", {{"UserName", "own"}}}});
        EXPECT_EQ(EntriesUtils::getUsernameByEntry(own, &list), std::optional<std::string>("own"));
    }
}

TEST(EntriesUtilsTest, TypeTablesPickTheirOwnFields) {
    struct Case {
        const char* name;
        DecryptedEntry entry;
        std::optional<std::string> user;
        std::string password;
        std::optional<std::string> domain;
    };
    const auto credential = [](schema::CredentialResolverConnectionType type) {
        return make("c", ConnectionType::Credential,
                    {{"Credentials",
                      {{"CredentialType", code(type)},
                       {"UserName", "u"},
                       {"SafePassword", "p"},
                       {"ClientID", "client"},
                       {"SafeClientSecret", "secret"},
                       {"SafeAPIKey", "key"},
                       {"Domain", "d"}}}});
    };
    const auto dataEntry = [](schema::DataEntryConnectionType type, Json fields) {
        fields["ConnectionTypeInfos"] = Json::array({{{"DataEntryConnectionType", code(type)}}});
        return make("d", ConnectionType::DataEntry, {{"DataEntry", fields}});
    };
    std::vector<Case> cases;
    cases.push_back(
        {"vnc",
         make("v", ConnectionType::VNC,
              {{"VNC", {{"MsUser", "mu"}, {"SafePassword", "vp"}, {"MsSafePassword", "ms"}, {"MsDomain", "md"}}}}),
         "mu", "vp", "md"});
    cases.push_back({"ard",
                     make("a", ConnectionType::AppleRemoteDesktop,
                          {{"VNC", {{"MsUser", "mu"}, {"SafePassword", "vp"}, {"MsSafePassword", "ms"}}}}),
                     "mu", "ms", std::nullopt});
    cases.push_back({"ssh",
                     make("s", ConnectionType::SSHShell, {{"Terminal", {{"Username", "root"}, {"SafePassword", "t"}}}}),
                     "root", "t", std::nullopt});
    cases.push_back({"teamviewer", make("t", ConnectionType::TeamViewer, {{"TeamViewer", {{"SafePassword", "tv"}}}}),
                     std::nullopt, "tv", std::nullopt});
    cases.push_back({"putty",
                     make("p", ConnectionType::Putty, {{"Putty", {{"LoginName", "ln"}, {"SafePassword", "pp"}}}}), "ln",
                     "pp", std::nullopt});
    cases.push_back({"vpn", make("n", ConnectionType::VPN, {{"VPN", {{"UserName", "vu"}, {"VPNSafePassword", "vpw"}}}}),
                     "vu", "vpw", std::nullopt});
    cases.push_back({"contact",
                     make("k", ConnectionType::Contact,
                          {{"MetaInformation", {{"ContactUsername", "cu"}, {"SafeContactPassword", "cp"}}}}),
                     "cu", "cp", std::nullopt});
    cases.push_back({"api key", credential(schema::CredentialResolverConnectionType::ApiKey), "u", "key", "d"});
    cases.push_back({"azure", credential(schema::CredentialResolverConnectionType::AzureServicePrincipal), "client",
                     "secret", "d"});
    cases.push_back({"otp", credential(schema::CredentialResolverConnectionType::OTP), "u", "<none>", "d"});
    cases.push_back({"default", credential(schema::CredentialResolverConnectionType::Default), "u", "p", "d"});
    cases.push_back({"web data entry",
                     dataEntry(schema::DataEntryConnectionType::Web,
                               {{"WebUserName", "wu"}, {"SafeWebPassword", "wp"}, {"Domain", "wd"}}),
                     "wu", "wp", "wd"});
    cases.push_back({"wifi",
                     dataEntry(schema::DataEntryConnectionType::Wifi, {{"SafeWifiBaseStationPassword", "wifi"}}),
                     std::nullopt, "wifi", std::nullopt});
    cases.push_back({"secure note", dataEntry(schema::DataEntryConnectionType::SecureNote, {{"WebUserName", "x"}}),
                     std::nullopt, "<none>", std::nullopt});
    cases.push_back({"no type infos",
                     make("e", ConnectionType::DataEntry,
                          {{"DataEntry", {{"ConnectionTypeInfos", Json::array()}, {"WebUserName", "x"}}}}),
                     std::nullopt, "<none>", std::nullopt});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EntriesUtils::getUsernameByEntry(c.entry, nullptr), c.user);
        EXPECT_EQ(text(EntriesUtils::getPasswordByEntry(c.entry, nullptr)), c.password);
        EXPECT_EQ(EntriesUtils::getDomainByEntry(c.entry, nullptr), c.domain);
    }

    const auto card = dataEntry(schema::DataEntryConnectionType::CreditCard,
                                {{"SafeCreditCardPassword", "cpw"}, {"SafeCreditCardPin", "1234"}});
    EXPECT_EQ(std::get<CreditCardResult>(EntriesUtils::getPasswordByEntry(card, nullptr)),
              (CreditCardResult{"cpw", "1234"}));
}

TEST(EntriesUtilsTest, FoldersFallBackToTheRootRecordAndFormatsJoinMissingPartsAsEmpty) {
    DecryptedEntry folder = make("f", ConnectionType::Group, {{"Root", {{"UserName", "rootuser"}}}});
    EXPECT_EQ(EntriesUtils::getUsernameByEntry(folder, nullptr), std::optional<std::string>("rootuser"));
    DecryptedEntry emptyName =
        make("g", ConnectionType::Group, {{"GroupDetails", {{"UserName", ""}}}, {"Root", {{"UserName", "r"}}}});
    EXPECT_EQ(EntriesUtils::getUsernameByEntry(emptyName, nullptr), std::optional<std::string>(""));

    const auto host = [](Json details, schema::ConnectionUserNameFormat format) {
        return make("h", ConnectionType::Host,
                    {{"HostDetails", std::move(details)},
                     {"UserNameFormat", code(format)},
                     {"MetaInformation", {{"UPN", "me@upn"}}}});
    };
    using F = schema::ConnectionUserNameFormat;
    auto a = host({{"UserName", "bob"}}, F::DomainBackslashUser);
    EXPECT_EQ(EntriesUtils::getUsernameFormatByEntry(&a, nullptr), std::optional<std::string>("\\bob"));
    auto b = host({{"Domain", "corp"}}, F::UserAtDomain);
    EXPECT_EQ(EntriesUtils::getUsernameFormatByEntry(&b, nullptr), std::optional<std::string>("@corp"));
    auto c = host({{"UserName", "bob"}}, F::UPN);
    EXPECT_EQ(EntriesUtils::getUsernameFormatByEntry(&c, nullptr), std::optional<std::string>("me@upn"));
    auto d = host({{"UserName", "bob"}}, F::LowerCase);
    EXPECT_FALSE(EntriesUtils::getUsernameFormatByEntry(&d, nullptr));
    EXPECT_FALSE(EntriesUtils::getUsernameFormatByEntry(nullptr, nullptr));
}

class TreeTest : public testing::Test {
protected:
    // root > A (folder) > B (folder) > leaf
    std::vector<DecryptedEntry> list = {
        make("root", ConnectionType::Root),
        make("A", ConnectionType::Group, {{"GroupDetails", {{"SafePassword", "folderpw"}}}}, std::string(zeroId)),
        make("B", ConnectionType::Group, {}, "A"),
        make("leaf", ConnectionType::Host, {{"CredentialConnectionID", std::string(inheritCredentialMarker)}}, "B"),
    };

    static std::vector<std::string> ids(const std::vector<const DecryptedEntry*>& entries) {
        std::vector<std::string> out;
        for (const auto* e : entries) {
            out.push_back(*e->id);
        }
        return out;
    }
};

TEST_F(TreeTest, AncestorsRunNearestFirstToTheRoot) {
    EXPECT_EQ(ids(EntriesUtils::getAncestors(list[3], list)), (std::vector<std::string>{"B", "A", "root", "root"}));
    DecryptedEntry top = make("top", ConnectionType::Host);
    EXPECT_EQ(ids(EntriesUtils::getAncestors(top, list)), (std::vector<std::string>{"root"}));
    EXPECT_TRUE(EntriesUtils::isDescendant(list[1], list[3], list));
    EXPECT_FALSE(EntriesUtils::isDescendant(list[3], list[1], list));
}

TEST_F(TreeTest, AParentChainThatLoopsEnds) {
    std::vector<DecryptedEntry> loop = {make("x", ConnectionType::Group, {}, "y"),
                                        make("y", ConnectionType::Group, {}, "x")};
    EXPECT_EQ(ids(EntriesUtils::getAncestors(loop[0], loop)), (std::vector<std::string>{"y"}));
    EXPECT_FALSE(EntriesUtils::getRecursiveInheritedCredentialEntry(&loop[0], loop));
}

TEST_F(TreeTest, InheritMarkerTakesTheNearestFolderWithCredentials) {
    EXPECT_EQ(EntriesUtils::getInheritedOrLinkedEntry(list[3], &list)->id, std::optional<std::string>("A"));
    // A direct parent with its own link answers; a grandparent with one is skipped.
    list[2].connection->setCredentialConnectionID("somewhere");
    EXPECT_EQ(EntriesUtils::getRecursiveInheritedCredentialEntry(&list[3], list)->id, std::optional<std::string>("B"));
    std::vector<DecryptedEntry> withDeeper = list;
    withDeeper[3].connection->setCredentialConnectionID(std::nullopt);
    withDeeper.push_back(make("deeper", ConnectionType::Host, {}, "leaf"));
    EXPECT_EQ(EntriesUtils::getRecursiveInheritedCredentialEntry(&withDeeper.back(), withDeeper)->id,
              std::optional<std::string>("A"));
}

TEST_F(TreeTest, CredentialLinkChainsFollowToTheEndAndCyclesStop) {
    std::vector<DecryptedEntry> chain = {
        make("a", ConnectionType::Host, {{"CredentialConnectionID", "b"}}),
        make("b", ConnectionType::Credential, {{"CredentialConnectionID", "c"}}),
        make("c", ConnectionType::Credential, {{"Credentials", {{"UserName", "third"}}}}),
    };
    EXPECT_EQ(EntriesUtils::getInheritedOrLinkedEntry(chain[0], &chain)->id, std::optional<std::string>("c"));

    // a's credential links back to a itself, and b <-> c loop: both end.
    std::vector<DecryptedEntry> selfLoop = {make("a", ConnectionType::Credential, {{"CredentialConnectionID", "a"}})};
    EXPECT_EQ(EntriesUtils::getInheritedOrLinkedEntry(selfLoop[0], &selfLoop)->id, std::optional<std::string>("a"));
    chain[2].connection->setCredentialConnectionID("b");
    const auto index = EntriesUtils::indexByConnectionId(&chain);
    EXPECT_EQ(EntriesUtils::getInheritedOrLinkedEntry(chain[0], &chain, &index)->id, std::optional<std::string>("c"));
}

TEST_F(TreeTest, FolderPathRule) {
    DecryptedEntry root = make("r", ConnectionType::Root);
    DecryptedEntry ab = make("ab", ConnectionType::Group, {{"Group", "A\\B"}, {"Name", "B"}});
    DecryptedEntry abc = make("abc", ConnectionType::Group, {{"Group", "A\\B\\C"}, {"Name", "C"}});
    DecryptedEntry sameGroup = make("ab2", ConnectionType::Group, {{"Group", "A\\B"}, {"Name", "B"}});
    DecryptedEntry top = make("top", ConnectionType::Host, {{"Group", ""}});
    DecryptedEntry noGroup = make("none", ConnectionType::Host);
    EXPECT_TRUE(EntriesUtils::isChildFromGroup(&ab, abc));
    EXPECT_FALSE(EntriesUtils::isChildFromGroup(&ab, sameGroup));
    EXPECT_TRUE(EntriesUtils::isChildFromGroup(&root, top));
    EXPECT_FALSE(EntriesUtils::isChildFromGroup(&root, noGroup));
    const std::vector<DecryptedEntry> entries = {root, ab, abc};
    EXPECT_FALSE(EntriesUtils::getParentFromGroup(top, entries));
    EXPECT_EQ(EntriesUtils::getParentFromGroup(abc, entries)->id, std::optional<std::string>("ab"));
}

TEST_F(TreeTest, CopiedEntriesGetFreshIdsWithParentsAndLinksFollowing) {
    std::vector<DecryptedEntry> copied = {
        make("folder", ConnectionType::Group),
        make("one", ConnectionType::Host, {{"CredentialConnectionID", "two"}}, "folder"),
        make("two", ConnectionType::Credential, {{"CredentialConnectionID", "outside"}}, "folder"),
    };
    int next = 0;
    EntriesUtils::updateEntriesIdAndLinkId(copied, [&next] { return "new" + std::to_string(++next); });
    EXPECT_EQ(copied[0].id, std::optional<std::string>("new1"));
    EXPECT_EQ(copied[0].originalID, std::optional<std::string>("folder"));
    EXPECT_EQ(copied[1].metadata->parentId, std::optional<std::string>("new1"));
    EXPECT_EQ(copied[2].metadata->parentId, std::optional<std::string>("new1"));
    EXPECT_EQ(copied[1].connection->credentialConnectionID(), std::optional<std::string_view>("new3"));
    EXPECT_FALSE(copied[2].connection->credentialConnectionID());
}

TEST(EntriesUtilsSupportTest, SupportedTypes) {
    DecryptedEntry unset = make("c", ConnectionType::Credential, {{"Credentials", Json::object()}});
    EXPECT_TRUE(EntriesUtils::isEntrySupported(unset));
    EXPECT_EQ(unset.connection->credentials()->credentialType(), schema::CredentialResolverConnectionType::Default);
    DecryptedEntry x509 =
        make("x", ConnectionType::Credential,
             {{"Credentials", {{"CredentialType", code(schema::CredentialResolverConnectionType::X509)}}}});
    EXPECT_FALSE(EntriesUtils::isEntrySupported(x509));
    DecryptedEntry vpn =
        make("v", ConnectionType::VPN, {{"VPN", {{"Application", code(schema::VPNApplication::Microsoft)}}}});
    EXPECT_FALSE(EntriesUtils::isEntrySupported(vpn));
    DecryptedEntry host = make("h", ConnectionType::Host);
    EXPECT_TRUE(EntriesUtils::isEntrySupported(host));
}

TEST(EntriesUtilsSupportTest, ContactsComeWithTheirFoldersOnce) {
    std::vector<DecryptedEntry> list = {
        make("f", ConnectionType::Group),
        make("c1", ConnectionType::Contact, {}, "f"),
        make("c2", ConnectionType::Contact, {}, "f"),
        make("h", ConnectionType::Host, {}, "f"),
    };
    const auto found = EntriesUtils::findContactsAndParents(&list, std::nullopt);
    ASSERT_TRUE(found);
    std::vector<std::string> ids;
    for (const auto* e : *found) {
        ids.push_back(*e->id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"c1", "f", "c2"}));
    EXPECT_FALSE(EntriesUtils::findContactsAndParents(nullptr, std::nullopt));
}

TEST(EntriesUtilsJsonPathTest, PasswordPathsFollowTheTypeTables) {
    std::vector<DecryptedEntry> list = {make("cred", ConnectionType::Credential)};
    struct Case {
        const char* name;
        DecryptedEntry entry;
        const char* path;  // nullptr: none
    };
    DecryptedEntry linkedShortcut = make("s", ConnectionType::RDPConfigured, {{"CredentialConnectionID", "cred"}});
    linkedShortcut.metadata->connectionType = shortcutTypeCode;
    DecryptedEntry noContent = make("n", ConnectionType::Host);
    noContent.connection.reset();
    const Json otpCredential = {
        {"Credentials", {{"CredentialType", code(schema::CredentialResolverConnectionType::OTP)}}}};
    const Json passwordList = {
        {"Credentials", {{"CredentialType", code(schema::CredentialResolverConnectionType::PasswordList)}}}};
    const Json wifi = {
        {"DataEntry",
         {{"ConnectionTypeInfos", {{{"DataEntryConnectionType", code(schema::DataEntryConnectionType::Wifi)}}}}}}};
    const Json emptyInfos = {{"DataEntry", {{"ConnectionTypeInfos", Json::array()}}}};
    Case cases[] = {
        {"linked", make("l", ConnectionType::RDPConfigured, {{"CredentialConnectionID", "cred"}}),
         "$.Credentials.SafePassword"},
        {"linked shortcut", linkedShortcut, nullptr},
        {"no content", noContent, nullptr},
        {"host", make("h", ConnectionType::Host), "$.HostDetails.SafePassword"},
        {"rdp", make("r", ConnectionType::RDPConfigured), "$.RDP.SafePassword"},
        {"apple", make("a", ConnectionType::AppleRemoteDesktop), "$.VNC.MsSafePassword"},
        {"vnc", make("v", ConnectionType::VNC), "$.VNC.SafePassword"},
        {"vpn", make("p", ConnectionType::VPN), "$.VPN.VPNSafePassword"},
        {"contact", make("c", ConnectionType::Contact), "$.MetaInformation.SafeContactPassword"},
        {"otp credential", make("o", ConnectionType::Credential, otpCredential), "$.Credentials.SafePassword"},
        {"password list", make("pl", ConnectionType::Credential, passwordList),
         "$.Credentials.PasswordList[*].SafePassword"},
        {"wifi", make("w", ConnectionType::DataEntry, wifi), "$.DataEntry.SafeWifiBaseStationPassword"},
        {"data entry without items", make("e", ConnectionType::DataEntry, emptyInfos), nullptr},
        {"type without password", make("d", ConnectionType::Document), nullptr},
    };
    for (const Case& c : cases) {
        const PasswordJsonPathResult result = EntriesUtils::getPasswordJsonPathByEntry(c.entry, &list);
        const auto* path = std::get_if<EntryJsonPath>(&result);
        if (c.path) {
            ASSERT_TRUE(path) << c.name;
            EXPECT_EQ(path->text(), c.path) << c.name;
        } else {
            EXPECT_TRUE(std::holds_alternative<std::monostate>(result)) << c.name;
        }
    }

    const Json card = {{"DataEntry",
                        {{"ConnectionTypeInfos",
                          {{{"DataEntryConnectionType", code(schema::DataEntryConnectionType::CreditCard)}}}}}}};
    const auto cardPaths = std::get<CreditCardJsonResult>(
        EntriesUtils::getPasswordJsonPathByEntry(make("cc", ConnectionType::DataEntry, card), &list));
    EXPECT_EQ(cardPaths.pin.text(), "$.DataEntry.SafeCreditCardPin");
    EXPECT_EQ(cardPaths.password.text(), "$.DataEntry.SafeCreditCardPassword");
    const Json mail = {{"DataEntry",
                        {{"ConnectionTypeInfos",
                          {{{"DataEntryConnectionType", code(schema::DataEntryConnectionType::EmailAccount)}}}}}}};
    const auto mailPaths = std::get<EmailAccountPasswordJsonResult>(
        EntriesUtils::getPasswordJsonPathByEntry(make("m", ConnectionType::DataEntry, mail), &list));
    EXPECT_EQ(mailPaths.imap.text(), "$.DataEntry.EmailIMAPEncryptedPassword");
}

TEST(EntriesUtilsJsonPathTest, PathsMatchTheContentJson) {
    const Json content = {
        {"Credentials",
         {{"SafePassword", "top"},
          {"PasswordList", {{{"SafePassword", "one"}}, {{"User", "no password"}}, {{"SafePassword", "three"}}}}}}};
    const auto matches = [&content](std::string_view text) {
        std::vector<std::string> out;
        for (const Json* value : EntryJsonPath::parse(text)->evaluate(content)) {
            out.push_back(value->is_string() ? value->get<std::string>() : value->dump());
        }
        return out;
    };
    EXPECT_EQ(matches("$.Credentials.PasswordList[*].SafePassword"), (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(matches("$.Credentials.PasswordList[2].SafePassword"), (std::vector<std::string>{"three"}));
    EXPECT_TRUE(matches("$.Credentials.PasswordList[3].SafePassword").empty());
    EXPECT_TRUE(matches("$.Credentials.SafePassword.Deeper").empty());
    EXPECT_EQ(matches("$.Credentials.SafePassword"), (std::vector<std::string>{"top"}));
    for (const char* bad : {"", "Credentials.SafePassword", "$.", "$..SafePassword", "$.List[01]", "$.List[-1]",
                            "$['Credentials']", "$.List[", "$.1st"}) {
        EXPECT_FALSE(EntryJsonPath::parse(bad)) << bad;
    }
}

// A folder "Paris" holding a credential whose texts use the folder's name, and
// an RDP entry linked to it; the credential links back to the RDP entry.
class ResolvedReadersTest : public testing::Test {
protected:
    ResolvedReadersTest() {
        auto entries = std::make_shared<std::vector<DecryptedEntry>>();
        DecryptedEntry folder = make("folder", ConnectionType::Group);
        folder.metadata->name = "Paris";
        entries->push_back(std::move(folder));
        entries->push_back(
            make("cred", ConnectionType::Credential,
                 {{"CredentialConnectionID", "rdp"},
                  {"Credentials", {{"UserName", "$PARENT_NAME$-admin"}, {"Domain", "$PARENT_NAME$.corp"}}}},
                 "folder"));
        entries->push_back(make("rdp", ConnectionType::RDPConfigured,
                                {{"CredentialConnectionID", "cred"},
                                 {"Url", "srv01:3390"},
                                 {"UserNameFormat", code(schema::ConnectionUserNameFormat::DomainBackslashUser)},
                                 {"RDP", {{"UserName", "$HOST$-own"}, {"Domain", "own"}}}},
                                "folder"));
        list = std::move(entries);
        auto v = std::make_shared<business::Vault>();
        v->id = "v1";
        vault = std::move(v);
    }

    std::unique_ptr<models::ResolvedDecryptedEntry> resolved(const DecryptedEntry& entry) const {
        return models::ResolvedDecryptedEntry::create(entry, vault, list);
    }

    ResolvedEntryList list;
    std::shared_ptr<const business::Vault> vault;
};

TEST_F(ResolvedReadersTest, ALinkedCredentialIsResolvedInItsTurnAndLinksBackWithoutHanging) {
    const auto rdp = resolved((*list)[2]);
    EXPECT_EQ(EntriesUtils::getUsernameByResolvedEntry(*rdp, list, vault), std::optional<std::string>("Paris-admin"));
    EXPECT_EQ(EntriesUtils::getDomainByResolvedEntry(*rdp, list, vault), std::optional<std::string>("Paris.corp"));
    EXPECT_EQ(EntriesUtils::getUsernameFormatByResolvedEntry(rdp.get(), list, vault),
              std::optional<std::string>("Paris.corp\\Paris-admin"));
    // The stored readers and the chain walk end on the same loop.
    EXPECT_EQ(EntriesUtils::getUsernameByEntry((*list)[2], list.get()),
              std::optional<std::string>("$PARENT_NAME$-admin"));
    EXPECT_EQ(EntriesUtils::getInheritedOrLinkedEntry((*list)[2], list.get())->id, std::optional<std::string>("cred"));
    EXPECT_EQ(EntriesUtils::getInheritedOrLinkedEntry((*list)[1], list.get())->id, std::optional<std::string>("rdp"));
}

TEST_F(ResolvedReadersTest, WithoutALinkTheOwnFieldsAreReadResolved) {
    DecryptedEntry own = (*list)[2];
    own.connection->setCredentialConnectionID(std::nullopt);
    const auto entry = resolved(own);
    EXPECT_EQ(EntriesUtils::getUsernameByResolvedEntry(*entry, list, vault), std::optional<std::string>("srv01-own"));
    EXPECT_EQ(EntriesUtils::getUsernameFormatByResolvedEntry(entry.get(), list, vault),
              std::optional<std::string>("own\\srv01-own"));

    // A shortcut gives nothing, even through its link.
    DecryptedEntry shortcut = (*list)[2];
    shortcut.metadata->connectionType = shortcutTypeCode;
    EXPECT_FALSE(EntriesUtils::getUsernameByResolvedEntry(*resolved(shortcut), list, vault));
    EXPECT_FALSE(EntriesUtils::getUsernameFormatByResolvedEntry(nullptr, list, vault));
}

class FakeEntriesServices final : public EntriesUtilsServices {
public:
    std::map<std::string, std::optional<std::string>> keys;  // by kind and entry id
    std::vector<std::string> asked;
    std::vector<DecryptedEntry> vaultEntries;

    QCoro::Task<std::optional<std::string>> getPasswordOrSensitiveKey(std::string vaultId,
                                                                      std::optional<std::string> entryId,
                                                                      KeyKind kind) override {
        const std::string key = (kind == KeyKind::password ? "password:" : "sensitive:") + entryId.value_or("?");
        asked.push_back(vaultId + "/" + key);
        const auto found = keys.find(key);
        std::optional<std::string> answer = found == keys.end() ? std::nullopt : found->second;
        co_return answer;
    }
    QCoro::Task<std::vector<DecryptedEntry>> getAllEntries(std::string vaultId) override {
        asked.push_back(vaultId + "/all");
        std::vector<DecryptedEntry> copy = vaultEntries;
        co_return copy;
    }
};

TEST(EntriesUtilsAsyncTest, MissingKeysAreFetchedOncePresentOnesAreKept) {
    FakeEntriesServices services;
    services.keys["password:e"] = "pk";
    auto entry = std::make_shared<DecryptedEntry>(make("e", ConnectionType::Host));

    test::waitForResult(EntriesUtils::setEntryPasswordKey(services, entry, "v"));
    EXPECT_EQ(entry->metadata->passwordKey, std::optional<std::string>("pk"));
    test::waitForResult(EntriesUtils::setEntryPasswordKey(services, entry, "v"));
    // No sensitive key on the server: the fetch is made and nothing stored.
    test::waitForResult(EntriesUtils::setEntrySensitiveKey(services, entry, "v"));
    EXPECT_FALSE(entry->metadata->sensitiveKey);
    EXPECT_EQ(services.asked, (std::vector<std::string>{"v/password:e", "v/sensitive:e"}));

    // An entry without metadata gets some.
    auto bare = std::make_shared<DecryptedEntry>();
    bare->id = "e";
    test::waitForResult(EntriesUtils::setEntryPasswordKey(services, bare, "v"));
    EXPECT_EQ(bare->metadata->passwordKey, std::optional<std::string>("pk"));
}

TEST(EntriesUtilsAsyncTest, AncestorSearchRunsOverTheWholeVault) {
    FakeEntriesServices services;
    services.vaultEntries = {
        make("root", ConnectionType::Root),
        make("A", ConnectionType::Group, {{"GroupDetails", {{"UserName", "folder user"}}}}, std::string(zeroId)),
        make("B", ConnectionType::Group, {}, "A"),
    };
    const DecryptedEntry leaf = make("leaf", ConnectionType::Host, {}, "B");
    const auto found = test::waitForResult(EntriesUtils::getAncestorDecryptedEntry(services, "v", leaf));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, std::optional<std::string>("A"));
    EXPECT_EQ(services.asked, (std::vector<std::string>{"v/all"}));
    services.vaultEntries.clear();
    EXPECT_FALSE(test::waitForResult(EntriesUtils::getAncestorDecryptedEntry(services, "v", leaf)));
}

}  // namespace
}  // namespace korvane::utils
