#include "shared/helpers/entries/entry_helper.h"

#include "schema/enums/connection_type.h"
#include "schema/enums/credential_resolver_connection_type.h"
#include "schema/enums/data_entry_connection_type.h"
#include "schema/enums/vpn_application.h"
#include "shared/services/preferences/preference_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QTemporaryDir>

namespace korvane::helpers {
namespace {

using models::DecryptedEntry;
using schema::ConnectionType;
using Json = nlohmann::json;

DecryptedEntry entry(Json content, std::optional<std::string> description) {
    DecryptedEntry e;
    e.connection = schema::Connection::fromJson(content);
    e.metadata.emplace();
    e.metadata->description = std::move(description);
    return e;
}

int code(ConnectionType type) {
    return static_cast<int>(type);
}

TEST(EntryUIHelperTest, SubtitlesOfPellixEntries) {
    const Json credential = {{"ConnectionType", code(ConnectionType::Credential)},
                             {"Credentials", {{"UserName", "alice"}}}};
    const Json contact = {{"ConnectionType", code(ConnectionType::Contact)},
                          {"Credentials", {{"UserName", "alice"}}},
                          {"MetaInformation", {{"Email", "a@x.com"}}}};
    const Json website = {{"ConnectionType", code(ConnectionType::DataEntry)}, {"DataEntry", {{"Url", "https://x"}}}};
    struct Case {
        const char* what;
        Json content;
        std::optional<std::string> description;
        std::optional<std::string> subtitle;
    };
    const Case cases[] = {
        {"three spaces", credential, "   ", "   "},
        {"empty description", credential, "", std::nullopt},
        {"no description", credential, std::nullopt, "alice"},
        {"variable",
         {{"ConnectionType", code(ConnectionType::Credential)}, {"Credentials", {{"UserName", "$PARENT_NAME$ admin"}}}},
         std::nullopt,
         std::nullopt},
        {"contact", contact, std::nullopt, "a@x.com"},
        {"data entry", website, std::nullopt, "https://x"},
        {"repaired", credential, "caf\xC3\x83\xC2\xA9", "caf\xC3\xA9"},
        {"long", credential, std::string(600, 'd'), std::string(500, 'd')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntryUIHelper::getSubtitle(entry(c.content, c.description)), c.subtitle) << c.what;
    }
    // The resolved metadata decides whether there is a description; the
    // text shown is the entry's own.
    const DecryptedEntry own = entry(credential, "raw $NAME$ text");
    business::EntryMetaData resolved;
    resolved.description = "";
    EXPECT_EQ(EntryUIHelper::getSubtitle(own, &resolved), std::nullopt);
}

TEST(EntryUIHelperTest, SubtitlesOfZarvixSummariesAndClamping) {
    EXPECT_EQ(EntryUIHelper::getPartialConnectionSubtitle({{"description", "d"},
                                                           {"connectionType", code(ConnectionType::Contact)},
                                                           {"metaInformation", {{"Email", "e"}}}}),
              "d");
    EXPECT_EQ(EntryUIHelper::getPartialConnectionSubtitle({{"description", ""},
                                                           {"userName", "u"},
                                                           {"connectionType", code(ConnectionType::Contact)},
                                                           {"metaInformation", {{"Email", "e"}}}}),
              "e");
    EXPECT_EQ(EntryUIHelper::getPartialConnectionSubtitle({{"userName", "u"}}), "u");
    EXPECT_EQ(EntryUIHelper::getPartialConnectionSubtitle({{"userName", ""}}), std::nullopt);

    // UTF-16 code units: an emoji counts twice and is never cut in half.
    std::string text = std::string(499, 'x') + "\xF0\x9F\x98\x80";
    EXPECT_EQ(EntryUIHelper::clampSubtitle(text), std::string(499, 'x'));
    EXPECT_EQ(EntryUIHelper::clampSubtitle(std::string(500, 'y')), std::string(500, 'y'));
}

TEST(EntryHelperTest, LaunchModeFromTheSpaceRowOrThePreferences) {
    QTemporaryDir folder;
    PreferenceStore preferences(folder.filePath(QStringLiteral("preferences.json")));
    preferences.setBool("launchDirectly", true);
    preferences.setString("launchDirectlySoftware", "StartDirectly.InApp");

    registry::BusinessApplication business;
    business.launchDirectly = 0;
    EXPECT_EQ(EntryHelper::getLaunchDirectly(business, preferences), std::make_pair(StartDirectly::InApp, false));
    registry::ZarvixApplication zarvix;
    zarvix.launchDirectly = 1;
    zarvix.launchDirectlySoftware = "StartDirectly.ORVXX";
    EXPECT_EQ(EntryHelper::getLaunchDirectly(zarvix, preferences), std::make_pair(StartDirectly::Web, true));
    zarvix.launchDirectlySoftware = "StartDirectly.Launcher";
    EXPECT_EQ(EntryHelper::getLaunchDirectly(zarvix, preferences), std::make_pair(StartDirectly::Launcher, true));
    EXPECT_EQ(EntryHelper::getLaunchDirectly(std::monostate{}, preferences),
              std::make_pair(StartDirectly::InApp, true));
}

TEST(EntryHelperTest, ExcludedTypes) {
    const std::vector<std::string> list = {"PasswordList", "GroupFolder", "DataEntrySecureNote"};
    struct Case {
        EntryHelper::TypeValue value;
        bool excluded;
    };
    const Case cases[] = {
        {schema::CredentialResolverConnectionType::PasswordList, true},
        {ConnectionType::Credential, false},
        {ConnectionType::Group, true},
        {schema::DataEntryConnectionType::SecureNote, true},
        {schema::DataEntryConnectionType::CreditCard, false},
        {schema::CredentialResolverConnectionType::Default, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntryHelper::typeIsExcluded(list, c.value), c.excluded);
    }
    EXPECT_FALSE(EntryHelper::typeIsExcluded(std::nullopt, ConnectionType::Group));
}

TEST(EntryHelperTest, FavouritePayloadDefaults) {
    const auto bare = schema::Connection::fromJson(Json{{"Name", "n"}});
    const Json info = Json::parse(EntryHelper::BaseConnectionInfoFromFavoritePayload(bare).toJsonText());
    EXPECT_EQ(info["ConnectionType"], code(ConnectionType::RDPConfigured));
    EXPECT_EQ(info["Repository"], "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(info["Name"], "n");
    EXPECT_EQ(info["ID"], "");
    EXPECT_EQ(info["VPNApplication"], static_cast<int>(schema::VPNApplication::Microsoft));
    EXPECT_TRUE(info["Expiration"].is_null());
    EXPECT_TRUE(info["WebBrowserUrl"].is_null());

    const auto card = schema::Connection::fromJson(
        Json{{"DataEntry",
              {{"ConnectionTypes",
                {{{"DataEntryConnectionType", static_cast<int>(schema::DataEntryConnectionType::CreditCard)}}}},
               {"ConnectionTypeInfos",
                {{{"DataEntryConnectionType", static_cast<int>(schema::DataEntryConnectionType::Alarm)}}}}}}});
    const Json cardInfo = Json::parse(EntryHelper::BaseConnectionInfoFromFavoritePayload(card).toJsonText());
    EXPECT_EQ(cardInfo["DataEntryType"], static_cast<int>(schema::DataEntryConnectionType::CreditCard));

    const Json pam = Json::parse(
        EntryHelper::PamBaseConnectionInfoFromFavoritePayload({{"id", "p1"}, {"connectionSubType", "LocalUser"}})
            .toJsonText());
    EXPECT_EQ(pam["ID"], "p1");
    EXPECT_EQ(pam["SubType"], "LocalUser");
    EXPECT_EQ(pam["Group"], "");
    EXPECT_TRUE(pam["ConnectionType"].is_null());
}

TEST(EntryHelperTest, ExpirationChoicesAndTelemetrySubtypes) {
    const auto translate = [](std::string_view key) {
        return key == "lblXDays" ? std::string("{0} days") : std::string(key);
    };
    const auto choices = PasswordExpirationHelper::buildEntries(translate);
    ASSERT_EQ(choices.size(), 9u);
    EXPECT_EQ(choices[0].label, "lblNever");
    EXPECT_EQ(choices[1].days, 30);
    EXPECT_EQ(choices[1].label, "30 days");
    EXPECT_EQ(choices.back().days, PasswordExpirationHelper::customExpirationValue);
    EXPECT_GT(PasswordExpirationHelper::customExpirationValue, choices[7].days);

    const DecryptedEntry linked = entry(
        {{"ConnectionType", code(ConnectionType::RDPConfigured)}, {"CredentialConnectionID", "c1"}}, std::nullopt);
    const auto create = EntryActionTelemetry::subtypes(EntryActionTelemetry::ActionType::Create,
                                                       EntryActionTelemetry::ActionSubType::New, linked);
    EXPECT_EQ(create.featureSubtype, "Create");
    EXPECT_EQ(create.featureSubtype2, "New");
    EXPECT_EQ(create.featureSubtype3, "RDP");
    EXPECT_EQ(create.featureSubtype4, "CredentialEntry");
    EXPECT_EQ(create.featureSubtype5, std::nullopt);
    const auto edit =
        EntryActionTelemetry::subtypes(EntryActionTelemetry::ActionType::Edit, std::nullopt, DecryptedEntry());
    EXPECT_EQ(edit.featureSubtype2, std::nullopt);
    EXPECT_EQ(edit.featureSubtype3, "Unsupported");
    EXPECT_EQ(edit.featureSubtype4, "SessionSpecific");
}

TEST(CustomFieldEntityHelperTest, HiddenFieldsKeepTheirValueSensitive) {
    for (const bool hidden : {true, false}) {
        auto field = schema::CustomFieldEntity::fromJson(
            Json{{"CustomFieldHidden", hidden}, {"CustomFieldValue", "old"}, {"CustomFieldValueSensitive", "old"}});
        CustomFieldEntityHelper(field).setCustomFieldValueOrSensitive("new");
        EXPECT_EQ(field.customFieldValueSensitive(), hidden ? "new" : "");
        EXPECT_EQ(field.customFieldValue(), hidden ? "" : "new");
    }
}

TEST(ConnectionMetaInformationHelperTest, ReadsTheNumberedCustomFields) {
    const auto meta = schema::ConnectionMetaInformation::fromJson(Json{
        {"CustomField1Title", "Plain"},
        {"CustomField1Value", "shown"},
        {"CustomField1ValueSensitive", "unused"},
        {"CustomField3Title", "Pin"},
        {"CustomField3Hidden", true},
        {"CustomField3Value", ""},
        {"CustomField3ValueSensitive", "4321"},
        {"CustomField5Value", "last"},
    });
    const ConnectionMetaInformationHelper helper(meta);
    const auto fields = helper.customFields();
    ASSERT_EQ(fields.size(), 5u);
    EXPECT_EQ(fields[0].title, "Plain");
    EXPECT_EQ(fields[0].value, "shown");
    EXPECT_FALSE(fields[0].hidden);
    EXPECT_FALSE(fields[1].title);
    EXPECT_FALSE(fields[1].value);
    // A hidden field reads its sensitive value.
    EXPECT_TRUE(fields[2].hidden);
    EXPECT_EQ(fields[2].value, "4321");
    EXPECT_EQ(fields[4].value, "last");
    for (const int outside : {0, 6, -1}) {
        EXPECT_FALSE(helper.customField(outside)) << outside;
    }
}

}  // namespace
}  // namespace korvane::helpers
