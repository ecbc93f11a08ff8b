#include "shared/core/models/entry/decrypted_entry.h"

#include "runtime/clock.h"
#include "schema/enums/connection_type.h"
#include "schema/enums/credential_resolver_connection_type.h"
#include "schema/enums/data_entry_connection_type.h"
#include "schema/records/connection_meta_information.h"
#include "schema/records/credentials_connection.h"
#include "schema/records/data_entry_connection.h"
#include "schema/records/data_entry_connection_type_info.h"
#include "shared/core/business/api/record_time.h"
#include "shared/core/utils/translations/app_localizations.h"
#include "support/async_support.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace korvane::models {
namespace {

using namespace std::chrono_literals;
using schema::Connection;
using schema::ConnectionType;
using schema::DataEntryConnectionType;
using schema::Timestamp;

Timestamp utcAt(const Clock& clock, std::chrono::microseconds offset) {
    return Timestamp::utc(business::utcMicroseconds(clock.now()) + offset.count());
}

Connection contentOf(ConnectionType type) {
    Connection connection;
    connection.setConnectionType(type);
    return connection;
}

// A data entry whose items have the given types, in order.
Connection dataEntryOf(const std::vector<DataEntryConnectionType>& types) {
    auto dataEntry = std::make_unique<schema::DataEntryConnection>();
    schema::RecordList items;
    for (const DataEntryConnectionType type : types) {
        auto info = std::make_unique<schema::DataEntryConnectionTypeInfo>();
        info->setDataEntryConnectionType(type);
        items.emplace_back(std::move(info));
    }
    dataEntry->setConnectionTypeInfos(std::move(items));
    Connection connection = contentOf(ConnectionType::DataEntry);
    connection.setDataEntry(std::move(dataEntry));
    return connection;
}

DecryptedEntry entryWith(std::optional<Connection> connection, std::optional<std::int64_t> metadataType = {},
                         std::optional<std::string> name = {}) {
    DecryptedEntry entry;
    entry.connection = std::move(connection);
    if (metadataType || name) {
        entry.metadata = business::EntryMetaData{};
        entry.metadata->connectionType = metadataType;
        entry.metadata->name = std::move(name);
    }
    return entry;
}

class ScopedCatalogue {
public:
    ScopedCatalogue() {
        auto bundle = std::make_shared<const TranslationBundle>(TranslationBundle{
            {"lblIn", "in"},
            {"lblMinute", "minute"},
            {"lblMinutes", "minutes"},
            {"lblHour", "hour"},
            {"lblHours", "hours"},
            {"lblDay", "day"},
            {"lblDays", "days"},
            {"lblMonth", "month"},
            {"lblMonths", "months"},
            {"lblYear", "year"},
            {"lblYears", "years"},
        });
        AppLocalizations::setCurrent(std::make_shared<const AppLocalizations>(AppLocale{"en", "US"}, bundle, bundle));
    }
    ~ScopedCatalogue() { AppLocalizations::setCurrent(nullptr); }
    ScopedCatalogue(const ScopedCatalogue&) = delete;
    ScopedCatalogue& operator=(const ScopedCatalogue&) = delete;
};

// --- Kinds -------------------------------------------------------------------

TEST(DecryptedEntryKinds, FolderRootAndEntry) {
    Connection pamGroup = contentOf(ConnectionType::PAM);
    pamGroup.setConnectionSubType("Group");
    Connection pamAccount = contentOf(ConnectionType::PAM);
    pamAccount.setConnectionSubType("Account");
    Connection pamRoot = contentOf(ConnectionType::PAM);
    pamRoot.setConnectionSubType("Root");

    struct Case {
        const char* name;
        DecryptedEntry entry;
        bool folder;
        bool root;
    };
    const std::vector<Case> cases = {
        {"PAM group, metadata code 25", entryWith(pamGroup, 25), true, false},
        {"PAM group, other metadata code", entryWith(pamGroup, 26), true, false},
        {"PAM account, metadata code 25", entryWith(pamAccount, 25), false, false},
        {"no content, metadata code 25", entryWith(std::nullopt, 25), true, false},
        {"Group content, no metadata code", entryWith(contentOf(ConnectionType::Group)), true, false},
        {"Group content, metadata code 26", entryWith(contentOf(ConnectionType::Group), 26), false, false},
        {"nothing at all", DecryptedEntry{}, false, false},
        {"[Root] name on a credential", entryWith(contentOf(ConnectionType::Credential), {}, "[Root]"), false, true},
        {"Root content", entryWith(contentOf(ConnectionType::Root)), false, true},
        {"PAM root", entryWith(pamRoot), false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.entry.isFolder(), c.folder) << c.name;
        EXPECT_EQ(c.entry.isRoot(), c.root) << c.name;
        EXPECT_EQ(c.entry.isEntry(), !c.folder && !c.root) << c.name;
    }
}

TEST(DecryptedEntryKinds, PamAndSession) {
    EXPECT_TRUE(entryWith(contentOf(ConnectionType::PAMProvider)).isPamEntry());
    EXPECT_TRUE(entryWith(std::nullopt, business::pamAccountConnectionType).isPamEntry());
    EXPECT_FALSE(entryWith(contentOf(ConnectionType::Credential)).isPamEntry());

    EXPECT_TRUE(entryWith(contentOf(ConnectionType::RDPConfigured)).isSession());
    EXPECT_TRUE(entryWith(contentOf(ConnectionType::CyberArkJump)).isSession());
    EXPECT_FALSE(entryWith(contentOf(ConnectionType::Credential)).isSession());
    EXPECT_FALSE(DecryptedEntry{}.isSession());

    const auto supported = [](const DecryptedEntry&) { return true; };
    const auto unsupported = [](const DecryptedEntry&) { return false; };
    EXPECT_TRUE(entryWith(contentOf(ConnectionType::SSHShell)).shouldOpenWithOrvxOrLauncher(supported));
    EXPECT_TRUE(entryWith(contentOf(ConnectionType::Credential)).shouldOpenWithOrvxOrLauncher(unsupported));
    EXPECT_FALSE(entryWith(contentOf(ConnectionType::Credential)).shouldOpenWithOrvxOrLauncher(supported));
}

TEST(DecryptedEntryKinds, CredentialKinds) {
    EXPECT_TRUE(entryWith(contentOf(ConnectionType::Credential)).isUsernamePasswordOrPasswordList());
    for (const auto& [type, expected] : {std::pair{schema::CredentialResolverConnectionType::Default, true},
                                         std::pair{schema::CredentialResolverConnectionType::PasswordList, true},
                                         std::pair{schema::CredentialResolverConnectionType::PrivateKey, false}}) {
        Connection connection = contentOf(ConnectionType::Credential);
        auto credentials = std::make_unique<schema::CredentialsConnection>();
        credentials->setCredentialType(type);
        connection.setCredentials(std::move(credentials));
        EXPECT_EQ(entryWith(connection).isUsernamePasswordOrPasswordList(), expected) << static_cast<int>(type);
    }
    EXPECT_FALSE(entryWith(contentOf(ConnectionType::DataEntry)).isUsernamePasswordOrPasswordList());
}

TEST(DecryptedEntryKinds, DataEntryKindsLookAtTheFirstItemOnly) {
    const DecryptedEntry passport =
        entryWith(dataEntryOf({DataEntryConnectionType::Passport, DataEntryConnectionType::CreditCard}));
    EXPECT_TRUE(passport.isPassport());
    EXPECT_FALSE(passport.isCreditCard());

    const DecryptedEntry empty = entryWith(dataEntryOf({}));
    for (const bool kind :
         {empty.isCustomOtherDataEntry(), empty.isSecureNote(), empty.isWIFI(), empty.isDriverLicense(),
          empty.isSocialSecurityNumber(), empty.isPassport(), empty.isCreditCard(), empty.isWebLegacy()}) {
        EXPECT_FALSE(kind);
    }
    EXPECT_TRUE(entryWith(dataEntryOf({DataEntryConnectionType::Web})).isWebLegacy());
    EXPECT_TRUE(entryWith(dataEntryOf({DataEntryConnectionType::Wifi})).isWIFI());
    EXPECT_TRUE(entryWith(dataEntryOf({DataEntryConnectionType::Custom})).isCustomOtherDataEntry());
}

TEST(DecryptedEntryKinds, RestrictedEntries) {
    business::EntryPermission noView;
    noView.viewEntries = false;
    business::EntryTemporaryPermission expiredGrant;
    expiredGrant.viewEntries = business::ExpireBool{0, true};
    business::EntryTemporaryPermission validGrant;
    validGrant.viewEntries = business::ExpireBool{10, true};
    business::EntryPermission unset;
    unset.viewEntries = std::nullopt;

    const auto entry = [](std::optional<business::EntryPermission> permission,
                          std::optional<business::EntryTemporaryPermission> temporary) {
        DecryptedEntry e;
        e.aggregatedUserPermissions = std::move(permission);
        e.aggregatedUserTemporaryPermissions = std::move(temporary);
        return e;
    };
    EXPECT_TRUE(entry(noView, expiredGrant).isRestrictedEntry());
    EXPECT_FALSE(entry(noView, validGrant).isRestrictedEntry());
    EXPECT_FALSE(entry(unset, std::nullopt).isRestrictedEntry());
    EXPECT_TRUE(entry(unset, business::EntryTemporaryPermission{}).isRestrictedEntry());
    EXPECT_FALSE(entry(std::nullopt, std::nullopt).isRestrictedEntry());
    // Only the temporary grants count without an entry permission.
    EXPECT_FALSE(entry(std::nullopt, validGrant).isRestrictedEntry());
    EXPECT_TRUE(entry(std::nullopt, expiredGrant).isRestrictedEntry());
}

TEST(UnhealthyFlags, BitsByPosition) {
    EXPECT_EQ(UnhealthyFlagsHelper::getIntByEnum(UnhealthyFlags::None), 0);
    EXPECT_EQ(UnhealthyFlagsHelper::getIntByEnum(UnhealthyFlags::Corrupt), 1);
    EXPECT_EQ(UnhealthyFlagsHelper::getIntByEnum(UnhealthyFlags::ParentNotFound), 16);
    EXPECT_EQ(UnhealthyFlagsHelper::getIntByEnum(UnhealthyFlags::PasswordOrSensitiveKeyInvalid), 64);
    const std::int64_t flags = UnhealthyFlagsHelper::getIntByEnum(UnhealthyFlags::Corrupt) |
                               UnhealthyFlagsHelper::getIntByEnum(UnhealthyFlags::PasswordOrSensitiveKeyNotSet);
    EXPECT_TRUE(UnhealthyFlagsHelper::has(flags, UnhealthyFlags::PasswordOrSensitiveKeyNotSet));
    EXPECT_FALSE(UnhealthyFlagsHelper::has(flags, UnhealthyFlags::PasswordOrSensitiveKeyInvalid));
    EXPECT_FALSE(UnhealthyFlagsHelper::has(flags, UnhealthyFlags::None));
}

// --- Clone and wipe ----------------------------------------------------------

TEST(DecryptedEntryClone, CopiesContentIndependentlyAndSharesTheState) {
    DecryptedEntry source = entryWith(contentOf(ConnectionType::Credential), 26, "Mail");
    source.connection->setHost("host\u200b\u0001name");  // kept exactly: no JSON round trip
    source.id = "e1";
    source.data = "cipher";
    source.sensitiveKey = "sk";
    source.attachments = std::vector<std::string>{"a"};
    source.attachements = std::vector<nlohmann::json>{{{"id", "x"}}};
    source.audit = business::Audit{};
    source.audit->createdBy = "u1";
    source.isFromTemplate = true;
    source.hasResolvablePassword = true;
    source.resolvedCanViewPassword = false;
    source.isFavoriteEntry = true;
    source.unhealthyFlags = 3;
    source.resolvedState = std::make_shared<const EntryState>();

    DecryptedEntry copy = source.clone();
    EXPECT_FALSE(copy.isFromTemplate);
    EXPECT_FALSE(copy.hasResolvablePassword);
    EXPECT_EQ(copy.resolvedCanViewPassword, std::nullopt);
    EXPECT_EQ(copy.sensitiveKey, std::nullopt);
    EXPECT_EQ(copy.attachments, std::nullopt);
    EXPECT_EQ(copy.attachements, source.attachements);
    EXPECT_EQ(copy.id, "e1");
    EXPECT_EQ(copy.data, "cipher");
    EXPECT_TRUE(copy.isFavoriteEntry);
    EXPECT_EQ(copy.unhealthyFlags, 3);
    EXPECT_EQ(copy.resolvedState, source.resolvedState);
    EXPECT_EQ(copy.connection->host(), "host\u200b\u0001name");

    copy.connection->setHost("changed");
    copy.metadata->name = "Other";
    copy.audit->createdBy = "u2";
    EXPECT_EQ(source.connection->host(), "host\u200b\u0001name");
    EXPECT_EQ(source.metadata->name, "Mail");
    EXPECT_EQ(source.audit->createdBy, "u1");
}

TEST(DecryptedEntryWipe, DropsContentAndKeys) {
    DecryptedEntry entry = entryWith(contentOf(ConnectionType::Credential), 26, "Mail");
    auto credentials = std::make_unique<schema::CredentialsConnection>();
    credentials->setPassword("hunter2-secret");
    entry.connection->setCredentials(std::move(credentials));
    entry.id = "e1";
    entry.data = "cipher";
    entry.passwordKey = "pk";
    entry.metadata->passwordKey = "mpk";

    std::vector<DecryptedEntry> entries{entry};
    entry.wipeSecrets();
    EXPECT_FALSE(entry.connection.has_value());
    EXPECT_EQ(entry.data, std::nullopt);
    EXPECT_EQ(entry.passwordKey, std::nullopt);
    EXPECT_EQ(entry.metadata->passwordKey, std::nullopt);
    EXPECT_EQ(entry.metadata->name, "Mail");
    EXPECT_EQ(entry.id, "e1");

    wipeEntries(entries);
    EXPECT_TRUE(entries.empty());
}

TEST(RecordWipe, ClearsEveryMemberDownTheTree) {
    Connection connection = contentOf(ConnectionType::Credential);
    auto credentials = std::make_unique<schema::CredentialsConnection>();
    credentials->setPassword("secret");
    connection.setCredentials(std::move(credentials));
    connection.setAlternateHostList(schema::TextList{"a", std::nullopt});
    connection.wipeTexts();
    EXPECT_TRUE(connection.setMembers().empty());
    EXPECT_EQ(connection.credentials(), nullptr);
}

// --- Merging -----------------------------------------------------------------

TEST(EntryMerging, NonNullValuesOfTheOtherWin) {
    Connection a = contentOf(ConnectionType::Credential);
    a.setHost("a-host");
    a.setGroups(schema::TextList{"x", "y"});
    a.setStatus("a-status");
    Connection b;
    b.setGroups(schema::TextList{});
    b.setStatus("b-status");
    auto meta = std::make_unique<schema::ConnectionMetaInformation>();
    meta->setKeywords("k");
    b.setMetaInformation(std::move(meta));

    const Connection merged = mergedWithNonNullFrom(a, b);
    EXPECT_EQ(merged.host(), "a-host");
    ASSERT_NE(merged.groups(), nullptr);
    EXPECT_TRUE(merged.groups()->empty());
    EXPECT_EQ(merged.status(), "b-status");
    EXPECT_EQ(merged.connectionType(), ConnectionType::Credential);
    ASSERT_NE(merged.metaInformation(), nullptr);
    EXPECT_EQ(merged.metaInformation()->keywords(), "k");
}

TEST(EntryMerging, MetadataMembersOnlyTheOtherHasComeLast) {
    business::EntryMetaData a;
    a.name = "A";
    a.description = "keep";
    business::EntryMetaData b;
    b.name = "B";
    b.parentId = "p";
    const business::EntryMetaData merged = mergedWithNonNullFrom(a, b);
    EXPECT_EQ(merged.name, "B");
    EXPECT_EQ(merged.description, "keep");
    EXPECT_EQ(merged.parentId, "p");
}

// --- Expiration --------------------------------------------------------------

DecryptedEntry withMetaExpiration(const Timestamp& date) {
    Connection connection = contentOf(ConnectionType::Credential);
    auto meta = std::make_unique<schema::ConnectionMetaInformation>();
    meta->setExpiration(date);
    connection.setMetaInformation(std::move(meta));
    return entryWith(std::move(connection));
}

DecryptedEntry creditCard(std::optional<std::string> year, std::optional<std::string> month) {
    Connection connection = dataEntryOf({DataEntryConnectionType::CreditCard});
    auto dataEntry = std::make_unique<schema::DataEntryConnection>(*connection.dataEntry());
    dataEntry->setCreditCardExpirationYear(std::move(year));
    dataEntry->setCreditCardExpirationMonth(std::move(month));
    connection.setDataEntry(std::move(dataEntry));
    return entryWith(std::move(connection));
}

TEST(DecryptedEntryExpiration, MetaInformationDecidesBeforeTheStatus) {
    const FakeClock clock;
    DecryptedEntry past = withMetaExpiration(utcAt(clock, -10min));
    past.connection->setStatus(std::string(expiredStatusId));
    EXPECT_TRUE(past.isExpired(clock));

    DecryptedEntry future = withMetaExpiration(utcAt(clock, 10min));
    future.connection->setStatus(std::string(expiredStatusId));
    EXPECT_FALSE(future.isExpired(clock));

    DecryptedEntry license = entryWith(dataEntryOf({DataEntryConnectionType::DriverLicense}));
    license.connection->setStatus(std::string(expiredStatusId));
    EXPECT_TRUE(license.isExpired(clock));

    DecryptedEntry passport = entryWith(dataEntryOf({DataEntryConnectionType::Passport}));
    passport.connection->setStatus(std::string(expiredStatusId));
    EXPECT_FALSE(passport.isExpired(clock));
    EXPECT_FALSE(DecryptedEntry{}.isExpired(clock));
}

TEST(DecryptedEntryExpiration, CreditCardMonthAndYear) {
    // The tests run in UTC, so local midnight is the UTC one.
    FakeClock clock(std::chrono::system_clock::time_point(std::chrono::seconds(1'904'169'600)));  // 2030-05-05
    const DecryptedEntry card = creditCard("2030", "5");
    EXPECT_EQ(card.getCreditCardExpirationDate(), Timestamp::parse("2030-05-01T00:00:00"));
    EXPECT_TRUE(card.isExpired(clock));

    const auto at = [](const char* iso) {
        return std::chrono::system_clock::time_point(
            std::chrono::microseconds(business::utcMicroseconds(Timestamp::parse(iso))));
    };
    clock.setNow(at("2030-04-02T00:00:00Z"));  // 29 days before
    EXPECT_TRUE(card.isExpiring(clock));
    EXPECT_FALSE(card.isExpired(clock));
    clock.setNow(at("2030-03-31T00:00:00Z"));  // 31 days before
    EXPECT_FALSE(card.isExpiring(clock));
    clock.setNow(at("2030-05-01T00:00:00Z"));
    EXPECT_FALSE(card.isExpired(clock));  // not after it yet
    clock.setNow(at("2030-05-01T00:00:00.000001Z"));
    EXPECT_TRUE(card.isExpired(clock));

    EXPECT_EQ(creditCard("25", "1").getCreditCardExpirationDate(), Timestamp::parse("0025-01-01T00:00:00"));
    EXPECT_TRUE(creditCard("25", "1").isExpired(clock));
    for (const auto& [year, month] : {std::pair<std::optional<std::string>, std::optional<std::string>>{"", "5"},
                                      {"2030", "May"},
                                      {std::nullopt, "5"},
                                      {"2030", "5.5"},
                                      {"99999999999999999999", "1"}}) {
        const DecryptedEntry bad = creditCard(year, month);
        EXPECT_EQ(bad.getCreditCardExpirationDate(), std::nullopt) << year.value_or("none") << "/" << *month;
        EXPECT_FALSE(bad.isExpired(clock));
        EXPECT_FALSE(bad.isExpiring(clock));
    }
}

TEST(DecryptedEntryExpiration, ExpiringWindow) {
    const FakeClock clock;
    const std::vector<std::pair<std::chrono::microseconds, bool>> cases = {
        {30s, false}, {1min, true}, {43'200min, true}, {43'201min, false}, {-5min, false},
    };
    for (const auto& [offset, expected] : cases) {
        EXPECT_EQ(withMetaExpiration(utcAt(clock, offset)).isExpiring(clock), expected) << offset.count();
    }
    // A meta-information date outside the window does not end the test.
    DecryptedEntry both = creditCard("2000", "1");
    auto meta = std::make_unique<schema::ConnectionMetaInformation>();
    meta->setExpiration(utcAt(clock, 60 * 24h));
    both.connection->setMetaInformation(std::move(meta));
    auto dataEntry = std::make_unique<schema::DataEntryConnection>(*both.connection->dataEntry());
    dataEntry->setCreditCardExpirationDate(utcAt(clock, 10 * 24h));
    both.connection->setDataEntry(std::move(dataEntry));
    EXPECT_TRUE(both.isExpiring(clock));
    EXPECT_EQ(both.expiringDate(), DecryptedEntry::getExpirationDate(utcAt(clock, 60 * 24h)));
}

TEST(DecryptedEntryExpiration, StatusWordsAndRounding) {
    const ScopedCatalogue catalogue;
    const FakeClock clock;
    const std::vector<std::pair<std::chrono::microseconds, const char*>> cases = {
        {30s, "in 0 minutes"},      {1min, "in 1 minute"},        {90min, "in 2 hours"},
        {89min + 59s, "in 1 hour"}, {23h + 40min, "in 24 hours"}, {29 * 24h + 13h, "in 30 days"},
        {24h, "in 1 day"},          {45 * 24h, "in 2 months"},    {400 * 24h, "in 1 year"},
        {547 * 24h, "in 1 year"},   {548 * 24h, "in 2 years"},
    };
    for (const auto& [offset, expected] : cases) {
        EXPECT_EQ(withMetaExpiration(utcAt(clock, offset)).expirationStatus(clock), std::string(expected))
            << offset.count();
    }
    EXPECT_EQ(DecryptedEntry{}.expirationStatus(clock), std::nullopt);
    const auto past = withMetaExpiration(utcAt(clock, -2h)).expirationStatus(clock);
    ASSERT_TRUE(past.has_value());
    EXPECT_NE(past->find('2'), std::string::npos) << *past;
}

TEST(DecryptedEntryState, OpenedAndLockedByMe) {
    auto state = std::make_shared<EntryState>();
    state->isOpened = true;
    state->openedAudit = business::Audit{};
    state->openedAudit->createdBy = "creator";
    state->openedAudit->modifiedBy = "modifier";
    state->isLockedForEdit = true;
    state->lockedAudit = business::Audit{};
    state->lockedAudit->createdBy = "creator";
    DecryptedEntry entry;
    entry.resolvedState = state;

    EXPECT_TRUE(entry.isOpenedByMe("modifier"));
    EXPECT_FALSE(entry.isOpenedByMe("creator"));
    EXPECT_TRUE(entry.isLockedByMe("creator"));
    EXPECT_FALSE(entry.isLockedByMe(std::nullopt));

    state->isOpened = false;
    EXPECT_FALSE(entry.isOpenedByMe("modifier"));
    state->isLockedForEdit = true;
    state->lockedAudit.reset();
    EXPECT_FALSE(entry.isLockedByMe("creator"));
    EXPECT_FALSE(DecryptedEntry{}.isOpenedByMe("creator"));
}

TEST(DecryptedEntryJson, WritesItsOwnVersion) {
    DecryptedEntry entry;
    entry.id = "e1";
    entry.version = "3";
    const auto json = entry.toJson();
    EXPECT_EQ(json.at("version"), "3");
    EXPECT_EQ(json.at("id"), "e1");
}

class FakeZarvix final : public ZarvixEditSupport {
public:
    std::optional<bool> cached;
    bool serverAnswer = true;
    int serverAsked = 0;
    std::vector<std::pair<std::optional<ConnectionType>, std::optional<std::string>>> typesAsked;

    std::optional<bool> isVersionSupportedForAddEdit() const override { return cached; }
    void setIsVersionSupportedForAddEdit(bool supported) override { cached = supported; }
    QCoro::Task<bool> isServerAtLeastForAddEdit() override {
        ++serverAsked;
        const bool answer = serverAnswer;
        co_return answer;
    }
    bool isSupportedForEdit(std::optional<ConnectionType> type, std::optional<std::string> subType) const override {
        const_cast<FakeZarvix*>(this)->typesAsked.emplace_back(type, subType);
        return subType != "Unsupported";
    }
};

TEST(DecryptedEntryZarvix, OnlyATrueVersionAnswerIsCachedAndTheSubTypeFollowsTheKind) {
    FakeZarvix zarvix;
    zarvix.serverAnswer = false;
    Connection credential = contentOf(ConnectionType::Credential);
    auto credentials = std::make_unique<schema::CredentialsConnection>();
    credentials->setCredentialType(schema::CredentialResolverConnectionType::PrivateKey);
    credential.setCredentials(std::move(credentials));
    credential.setConnectionSubType("ignored for credentials");
    const DecryptedEntry key = entryWith(credential);

    // A false answer is not kept: the next call asks again.
    EXPECT_FALSE(test::waitForResult(key.isSupportedZarvix(zarvix)));
    EXPECT_FALSE(zarvix.cached);
    zarvix.serverAnswer = true;
    EXPECT_TRUE(test::waitForResult(key.isSupportedZarvix(zarvix)));
    EXPECT_EQ(zarvix.cached, std::optional<bool>(true));
    EXPECT_TRUE(test::waitForResult(key.isSupportedZarvix(zarvix)));
    EXPECT_EQ(zarvix.serverAsked, 2);

    Connection host = contentOf(ConnectionType::Host);
    host.setConnectionSubType("Unsupported");
    EXPECT_FALSE(test::waitForResult(entryWith(host).isSupportedZarvix(zarvix)));
    // A credential without credentials has no sub-type.
    EXPECT_TRUE(test::waitForResult(entryWith(contentOf(ConnectionType::Credential)).isSupportedZarvix(zarvix)));
    ASSERT_EQ(zarvix.typesAsked.size(), 4U);
    EXPECT_EQ(zarvix.typesAsked[0],
              std::make_pair(std::optional(ConnectionType::Credential), std::optional<std::string>("PrivateKey")));
    EXPECT_EQ(zarvix.typesAsked[3].second, std::nullopt);
}

}  // namespace
}  // namespace korvane::models
