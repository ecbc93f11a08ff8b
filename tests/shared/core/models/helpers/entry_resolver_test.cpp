#include "shared/core/models/helpers/entry_resolver.h"

#include "schema/enums/connection_type.h"
#include "schema/enums/credential_resolver_connection_type.h"
#include "schema/records/connection.h"
#include "schema/records/connection_meta_information.h"
#include "schema/records/credentials_connection.h"
#include "schema/records/password_list_item.h"
#include "schema/records/team_viewer_connection.h"
#include "schema/records/terminal_connection.h"
#include "shared/core/models/helpers/fake_resolver_entry.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace korvane::models {
namespace {

using schema::Connection;
using schema::ConnectionType;
using test::FakeEntry;
using test::FakeEntryList;

Connection rdp(std::optional<std::string> url) {
    Connection record;
    record.setConnectionType(ConnectionType::RDPConfigured);
    record.setUrl(std::move(url));
    return record;
}

Connection withMeta(Connection record, void (*fill)(schema::ConnectionMetaInformation&)) {
    auto meta = std::make_unique<schema::ConnectionMetaInformation>();
    fill(*meta);
    record.setMetaInformation(std::move(meta));
    return record;
}

TEST(EntryResolverTest, SupportedVariablesAreTheTwentyOneTokensInOrder) {
    const auto& set = EntryResolver::supportedVariableSet();
    ASSERT_EQ(set.size(), 21u);
    EXPECT_EQ(set.front(), "$HOST$");
    EXPECT_EQ(set[6], "$NAME$");
    EXPECT_EQ(set.back(), "$CUSTOM_FIELD5$");
    EXPECT_EQ(EntryResolver::parentVariables(), (std::vector<std::string_view>{"$PARENT_HOST$", "$PARENT_NAME$"}));
    EXPECT_EQ(EntryResolver::variableOf("$HOST_WITH_PORT$"), EntryResolver::SupportedVariables::HOST_WITH_PORT);
    EXPECT_EQ(EntryResolver::variableOf("$host$"), std::nullopt);
}

TEST(EntryResolverTest, CandidateTokensDoNotOverlap) {
    EXPECT_EQ(EntryResolver::extractORVXVariables("a $HOST$$PORT$ $ $x y$ $FOO$HOST$"),
              (std::vector<std::string_view>{"$HOST$", "$PORT$", "$FOO$"}));
    EXPECT_TRUE(EntryResolver::containsORVXVariable("x$DOMAIN$y"));
    EXPECT_FALSE(EntryResolver::containsORVXVariable("$Host$ $FOO$"));
}

struct TextCase {
    const char* name;
    std::optional<std::string> url;
    const char* text;
    const char* expected;
};

class RdpTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(RdpTextTest, Resolves) {
    FakeEntryList list;
    const FakeEntry& entry = list.add("e").withRecord(rdp(GetParam().url));
    EXPECT_EQ(EntryResolver::resolveAllVariables(&entry, GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RdpTextTest,
    testing::Values(TextCase{"HostThenPort", "srv01:3390", "$HOST$$PORT$", "srv013390"},
                    TextCase{"HostWithPort", "srv01:3390", "$HOST_WITH_PORT$", "srv01:3390"},
                    TextCase{"NoUrlHostWithPort", std::nullopt, "$HOST_WITH_PORT$", ":3389"},
                    TextCase{"NoUrlPort", std::nullopt, "$PORT$", "3389"},
                    TextCase{"LowerCaseStays", "srv01", "$host$ $Host$", "$host$ $Host$"},
                    TextCase{"OnlySupportedReplaced", "srv01", "$FOO$ on $HOST$", "$FOO$ on srv01"},
                    TextCase{"SharedDollarStays", "srv01", "$FOO$HOST$", "$FOO$HOST$"},
                    TextCase{"SchemeIsTheHost", "rdp://srv01", "$HOST$", "rdp"},
                    TextCase{"NoDollar", "srv01", "plain text", "plain text"},
                    TextCase{"HostWithoutDomain", "srv01.corp.example:3390", "$HOST_WITHOUT_DOMAIN$", "srv01"},
                    TextCase{"IpKeepsItsDots", "10.1.2.3", "$HOST_WITHOUT_DOMAIN$", "10.1.2.3"},
                    TextCase{"NumberLastKeepsItsDots", "server.10", "$HOST_WITHOUT_DOMAIN$", "server.10"},
                    TextCase{"LeadingDotKeptWhole", ".corp", "$HOST_WITHOUT_DOMAIN$", ".corp"},
                    TextCase{"NoDotKeptWhole", "web01", "$HOST_WITHOUT_DOMAIN$", "web01"}),
    [](const testing::TestParamInfo<TextCase>& param) { return std::string(param.param.name); });

TEST(EntryResolverTest, PortOfAnRdpAddress) {
    const struct {
        std::optional<std::string_view> address;
        std::int64_t port;
    } cases[] = {
        {std::nullopt, 3389},     {"srv01", 3389},     {"srv01:3390", 3390},       {"srv01:3390/x", 3390},
        {"[fe80::1]:3390", 3390}, {"[fe80::1]", 3389}, {"rdp://srv01:3390", 3389}, {"srv01:", 3389},
        {"srv01:abc", 3389},      {"a/b:12/c", 12},    {"[fe80::1]x", 3389},       {"[fe80::1]:x", 3389},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EntryResolver::extractPort(c.address), c.port) << c.address.value_or("(absent)");
    }
    EXPECT_EQ(EntryResolver::extractPortRegex("host:99"), 99);
    EXPECT_EQ(EntryResolver::extractPortRegex("rdp://srv01:3390"), 3390);
    EXPECT_EQ(EntryResolver::extractPortRegex("nothing here"), 3389);
}

TEST(EntryResolverTest, TelnetTakesHostPortAndDomainFromTheTerminal) {
    Connection record;
    record.setConnectionType(ConnectionType::Telnet);
    auto terminal = std::make_unique<schema::TerminalConnection>();
    terminal->setHost("tty01");
    terminal->setHostPort(23);
    terminal->setDomain("corp");
    record.setTerminal(std::move(terminal));
    FakeEntryList list;
    const FakeEntry& entry = list.add("e").withRecord(std::move(record));
    EXPECT_EQ(EntryResolver::resolveAllVariables(&entry, "$DOMAIN$\\$HOST_WITH_PORT$"), "corp\\tty01:23");
}

TEST(EntryResolverTest, PasswordListHostIsTheFirstItemWithAHost) {
    const auto make = [](std::optional<std::string> secondHost) {
        Connection record;
        record.setConnectionType(ConnectionType::Credential);
        auto credentials = std::make_unique<schema::CredentialsConnection>();
        credentials->setCredentialType(schema::CredentialResolverConnectionType::PasswordList);
        schema::RecordList items;
        items.emplace_back(std::make_unique<schema::PasswordListItem>());
        auto second = std::make_unique<schema::PasswordListItem>();
        second->setHost(std::move(secondHost));
        items.emplace_back(std::move(second));
        credentials->setPasswordList(std::move(items));
        record.setCredentials(std::move(credentials));
        return record;
    };
    FakeEntryList list;
    EXPECT_EQ(EntryResolver::resolveAllVariables(&list.add("a").withRecord(make(std::nullopt)), "[$HOST$]"), "[]");
    EXPECT_EQ(EntryResolver::resolveAllVariables(&list.add("b").withRecord(make("db01")), "[$HOST$]"), "[db01]");
}

TEST(EntryResolverTest, TeamViewerHostOnlyForAddressesAndVariables) {
    for (const auto& [id, host] : {std::pair{"123456789", ""}, std::pair{"10.0.0.5", "10.0.0.5"}}) {
        Connection record;
        record.setConnectionType(ConnectionType::TeamViewer);
        auto viewer = std::make_unique<schema::TeamViewerConnection>();
        viewer->setId(id);
        record.setTeamViewer(std::move(viewer));
        EXPECT_EQ(EntryResolver::resolveHost(&record), host) << id;
    }
}

TEST(EntryResolverTest, HiddenCustomFieldIsEmpty) {
    FakeEntryList list;
    const FakeEntry& entry = list.add("e").withRecord(withMeta(Connection(), [](schema::ConnectionMetaInformation& m) {
        m.setCustomField1Value("one");
        m.setCustomField1Hidden(true);
        m.setCustomField2Value("two");
        m.setCustomField2ValueSensitive("secret");
        m.setUpn("me@corp");
    }));
    EXPECT_EQ(EntryResolver::resolveAllVariables(
                  &entry, "[$CUSTOM_FIELD1$][$CUSTOM_FIELD2$][$CUSTOM_FIELD3$][$CREDENTIAL_UPN$]"),
              "[][two][][me@corp]");
}

TEST(EntryResolverTest, NameReferringToItselfStopsAfterFivePasses) {
    FakeEntryList list;
    const FakeEntry& entry = list.add("e").withName("$NAME$-");
    EXPECT_EQ(EntryResolver::resolveAllVariables(&entry, "$NAME$"), "$NAME$-----");
    EXPECT_EQ(EntryResolver::resolveName(&list.add("plain").withName("Web $PORT$")), "Web ");
}

TEST(EntryResolverTest, ParentNameAndHost) {
    FakeEntryList list;
    Connection folder;
    folder.setConnectionType(ConnectionType::Host);
    folder.setHost("$NAME$.corp");
    list.add("servers").withName("Servers").withRecord(std::move(folder));
    const FakeEntry& child = list.add("child").withParent("servers");
    const FakeEntry& orphan = list.add("orphan").withParent("missing");
    EXPECT_EQ(EntryResolver::resolveAllVariables(&child, "$PARENT_NAME$/$PARENT_HOST$"), "Servers/Servers.corp");
    EXPECT_EQ(EntryResolver::resolveAllVariables(&orphan, "[$PARENT_NAME$][$PARENT_HOST$]"), "[][]");
}

TEST(EntryResolverTest, RepositoryNameIsTheVaultName) {
    FakeEntryList list;
    EXPECT_EQ(EntryResolver::resolveAllVariables(&list.add("a").withVault("Ops"), "[$REPOSITORY_NAME$]"), "[Ops]");
    EXPECT_EQ(EntryResolver::resolveAllVariables(&list.add("b"), "[$REPOSITORY_NAME$]"), "[]");
}

TEST(EntryResolverTest, ContactValuesComeFromTheLinkedContactElseTheEntry) {
    FakeEntryList list;
    list.add("contact").withRecord(
        withMeta(Connection(), [](schema::ConnectionMetaInformation& m) { m.setContactUsername("jdoe"); }));
    const auto entryMeta = [](const char* link) {
        Connection record;
        auto meta = std::make_unique<schema::ConnectionMetaInformation>();
        meta->setContactLinkID(link);
        meta->setContactDomain("OWN");
        meta->setContactUsername("own-user");
        record.setMetaInformation(std::move(meta));
        return record;
    };
    const FakeEntry& linked = list.add("linked").withRecord(entryMeta("contact"));
    const FakeEntry& dangling = list.add("dangling").withRecord(entryMeta("nobody"));
    EXPECT_EQ(EntryResolver::resolveAllVariables(&linked, "$CONTACT_DOMAIN$\\$CONTACT_USERNAME$"), "OWN\\jdoe");
    EXPECT_EQ(EntryResolver::resolveAllVariables(&dangling, "$CONTACT_DOMAIN$\\$CONTACT_USERNAME$"), "OWN\\own-user");
}

TEST(EntryResolverTest, ParentCycleEnds) {
    FakeEntryList list;
    const FakeEntry& a = list.add("a").withName("A-$PARENT_NAME$").withParent("b");
    list.add("b").withName("B-$PARENT_NAME$").withParent("a");
    const FakeEntry& self = list.add("self").withName("Self $PARENT_NAME$").withParent("self");
    const FakeEntry& plainSelf = list.add("plain").withName("Servers").withParent("plain");

    const std::string resolved = EntryResolver::resolveAllVariables(&a, "$PARENT_NAME$");
    EXPECT_EQ(resolved.rfind("B-A-", 0), 0u) << resolved;
    EXPECT_NE(resolved.find("$PARENT_NAME$"), std::string::npos) << resolved;
    EXPECT_EQ(EntryResolver::resolveAllVariables(&self, "$PARENT_NAME$").rfind("Self Self ", 0), 0u);
    EXPECT_EQ(EntryResolver::resolveAllVariables(&plainSelf, "$PARENT_NAME$"), "Servers");
}

TEST(EntryResolverTest, ContactCycleEnds) {
    const auto linkedTo = [](const char* contact) {
        Connection record;
        auto meta = std::make_unique<schema::ConnectionMetaInformation>();
        meta->setContactLinkID(contact);
        meta->setContactUsername("u-$CONTACT_USERNAME$");
        record.setMetaInformation(std::move(meta));
        return record;
    };
    FakeEntryList list;
    const FakeEntry& a = list.add("a").withRecord(linkedTo("b"));
    list.add("b").withRecord(linkedTo("a"));
    EXPECT_EQ(EntryResolver::resolveAllVariables(&a, "$CONTACT_USERNAME$"), "u-u-u-u-u-$CONTACT_USERNAME$");
}

TEST(EntryResolverTest, PassCountBelongsToOneResolution) {
    // Resolving the parent's name uses up that resolution's passes; the
    // value it gives and the entry's own "$NAME$" still resolve afterwards.
    FakeEntryList list;
    list.add("p").withName("$NAME$x");
    const FakeEntry& entry = list.add("e").withName("$HOST$").withParent("p").withRecord(rdp("srv01"));
    EXPECT_EQ(EntryResolver::resolveAllVariables(&entry, "$PARENT_NAME$ $NAME$"), "srv01xxxxxx srv01");
}

TEST(EntryResolverTest, CraftedNamesCannotStallTheCaller) {
    std::string name;
    for (int i = 0; i < 64; ++i) {
        name += "$NAME$$PARENT_NAME$";
    }
    FakeEntryList list;
    list.add("p").withName(name).withParent("e");
    const FakeEntry& entry = list.add("e").withName(name).withParent("p");
    const auto start = std::chrono::steady_clock::now();
    const std::string resolved = EntryResolver::resolveAllVariables(&entry, name);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_LE(resolved.size(), EntryResolver::maxResolvedLength);
}

TEST(EntryResolverTest, AbsentEntryGivesEmptyValues) {
    EXPECT_EQ(EntryResolver::resolveAllVariables(nullptr, "[$HOST$][$NAME$][$FOO$]"), "[][][$FOO$]");
}

}  // namespace
}  // namespace korvane::models

namespace korvane::models {
namespace {

TEST(EntryResolverAddressTest, IsValidIPLooksOnlyAtTheLastTwoParts) {
    for (const char* accepted : {"10.0.0.1", "10.0.0.", "10.0", "server.10", "1.2.3.007"}) {
        EXPECT_TRUE(EntryResolver::isValidIP(accepted)) << accepted;
    }
    for (const char* rejected : {"10.0.0.256", "10", "1.2.3.4.5", "1..5", "", "web.corp.local", "1.2.3.1000"}) {
        EXPECT_FALSE(EntryResolver::isValidIP(rejected)) << rejected;
    }
}

}  // namespace
}  // namespace korvane::models
