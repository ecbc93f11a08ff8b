#include "shared/helpers/entries/connection_type_resolver_helper.h"
#include "shared/helpers/entries/entry_helper.h"

#include "schema/enums/connection_type.h"
#include "schema/enums/credential_resolver_connection_type.h"
#include "schema/enums/data_entry_connection_type.h"
#include "shared/core/models/schema/enum_runtime.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

namespace korvane::helpers {
namespace {

using schema::ConnectionType;
using Json = nlohmann::json;

// The current language in these tests translates only these "lbl" keys.
bool translated(std::string_view key) {
    static const std::set<std::string_view> keys = {"lblDataEntry", "lblCreditCard", "lblEmployee", "lblGoogleCloud"};
    return keys.contains(key);
}
bool nothingTranslated(std::string_view) {
    return false;
}

int code(ConnectionType type) {
    return static_cast<int>(type);
}
template <typename E>
std::string name(E value) {
    return std::string(schema::enumName(value));
}

schema::Connection record(Json content) {
    return schema::Connection::fromJson(content);
}

TEST(ConnectionTypeResolverHelperTest, LabelsOfEntryTypesAndSubTypes) {
    const auto dataEntry = [](Json infos, Json extra = Json::object()) {
        Json content = {{"ConnectionType", code(ConnectionType::DataEntry)},
                        {"DataEntry", {{"ConnectionTypeInfos", infos}}}};
        content.update(extra);
        return content;
    };
    const auto credential = [](Json credentials) {
        return Json{{"ConnectionType", code(ConnectionType::Credential)}, {"Credentials", credentials}};
    };
    const int alarm = static_cast<int>(schema::DataEntryConnectionType::Alarm);
    const int creditCard = static_cast<int>(schema::DataEntryConnectionType::CreditCard);
    struct Case {
        const char* what;
        Json content;
        std::string withTranslations;
        std::string withoutTranslations;
    };
    const Case cases[] = {
        {"data entry: the first item decides",
         dataEntry({{{"DataEntryConnectionType", alarm}}, {{"DataEntryConnectionType", creditCard}}}), "lblAlarmCodes",
         "lblAlarmCodes"},
        {"data entry without a row", dataEntry({{{"DataEntryConnectionType", creditCard}}}), "lblCreditCard",
         "CreditCard"},
        {"data entry: the item's Data text", dataEntry({{{"Data", "Employee"}}}), "lblEmployee", "Employee"},
        {"data entry: the record's sub-type", dataEntry({Json::object()}, {{"ConnectionSubType", "Gadget"}}), "Gadget",
         "Gadget"},
        {"data entry: nothing named", dataEntry({Json::object()}), "", ""},
        {"data entry without items", dataEntry(Json::array()), "lblDataEntry", "DataEntry"},
        {"credential without kind", credential(Json::object()), "lblDefault", "lblDefault"},
        {"credential without sub-record", Json{{"ConnectionType", code(ConnectionType::Credential)}}, "lblDefault",
         "lblDefault"},
        {"credential redirection",
         credential(
             {{"CredentialType", static_cast<int>(schema::CredentialResolverConnectionType::ChromeZovidizoVuvaror)}}),
         "lblCredentialRedirection", "lblCredentialRedirection"},
        {"credential kind with a row",
         credential({{"CredentialType", static_cast<int>(schema::CredentialResolverConnectionType::PassPortal)}}),
         "Passportal", "Passportal"},
        {"credential kind by fallback",
         credential({{"CredentialType", static_cast<int>(schema::CredentialResolverConnectionType::WindowsVault)}}),
         "WindowsVault", "WindowsVault"},
        {"contact kind",
         Json{{"ConnectionType", code(ConnectionType::Contact)}, {"MetaInformation", {{"ContactType", 1}}}},
         "lblEmployee", "Employee"},
        {"contact without kind", Json{{"ConnectionType", code(ConnectionType::Contact)}}, "Contact", "Contact"},
        {"ftp", Json{{"ConnectionType", code(ConnectionType::Ftp)}}, "FileZillaWinSCPFTP", "FileZillaWinSCPFTP"},
        {"vmware", Json{{"ConnectionType", code(ConnectionType::VMWare)}}, "VMWarePlayerWorkstationVSphere",
         "VMWarePlayerWorkstationVSphere"},
        {"type row", Json{{"ConnectionType", code(ConnectionType::RDPConfigured)}}, "lblRDPMicrosoftRemoteDesktop",
         "lblRDPMicrosoftRemoteDesktop"},
        {"type by fallback", Json{{"ConnectionType", code(ConnectionType::GoogleCloud)}}, "lblGoogleCloud",
         "GoogleCloud"},
    };
    for (const Case& c : cases) {
        const auto connection = record(c.content);
        EXPECT_EQ(ConnectionTypeResolverHelper::getConnectionTypeLabel(connection, translated), c.withTranslations)
            << c.what;
        EXPECT_EQ(ConnectionTypeResolverHelper::getConnectionTypeLabel(connection, nothingTranslated),
                  c.withoutTranslations)
            << c.what;
    }
}

TEST(ConnectionTypeResolverHelperTest, CanonicalKeys) {
    struct Case {
        std::optional<ConnectionType> type;
        std::string key;
    };
    const Case cases[] = {
        {std::nullopt, "lblUnknown"},
        {ConnectionType::Undefined, "lblUnknown"},
        {ConnectionType::VNC, "VNC"},
        {ConnectionType::Spice, "Spice"},
        {ConnectionType::Shortcut, "lblShortcut"},
        {ConnectionType::None, "lblNone"},
        {ConnectionType::Ftp, "ConnectionType_Ftp"},
        {ConnectionType::VMWare, "ConnectionType_VMWare"},
        {ConnectionType::Group, "lblFolder"},
        {ConnectionType::Pellix, "KorvaneCloud"},
        {ConnectionType::GoogleCloud, "GoogleCloud"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConnectionTypeResolverHelper::getCanonicalConnectionTypeKey(c.type, nothingTranslated), c.key);
    }
    EXPECT_EQ(ConnectionTypeResolverHelper::getCanonicalConnectionTypeKey(ConnectionType::GoogleCloud, translated),
              "lblGoogleCloud");
    // Every member gets a key.
    for (const ConnectionType type : schema::EnumInfo<ConnectionType>::values) {
        EXPECT_FALSE(ConnectionTypeResolverHelper::getCanonicalConnectionTypeKey(type, nothingTranslated).empty());
    }
}

TEST(ConnectionTypeResolverHelperTest, ResourceKeyRows) {
    EXPECT_EQ(ConnectionTypeResolverHelper::dataEntryTypeResourceKey(schema::DataEntryConnectionType::Wifi),
              "lblWIFIInformation");
    EXPECT_EQ(ConnectionTypeResolverHelper::dataEntryTypeResourceKey(schema::DataEntryConnectionType::CreditCard),
              std::nullopt);
    EXPECT_EQ(ConnectionTypeResolverHelper::connectionTypeResourceKey(ConnectionType::TFtp), "TFTP");
    EXPECT_EQ(ConnectionTypeResolverHelper::connectionTypeResourceKey(ConnectionType::VNC), std::nullopt);
    EXPECT_EQ(ConnectionTypeResolverHelper::connectionTypeResourceKey(std::nullopt), std::nullopt);
}

TEST(ConnectionTypeResolverHelperTest, ZarvixSummaryLabels) {
    struct Case {
        Json summary;
        std::string key;
    };
    const Case cases[] = {
        {{{"connectionSubType", "DomainAdmin"}}, "lblDomainAdmin"},
        {{{"connectionSubType", "Folder"}}, "lblFolder"},
        {{{"connectionSubType", "Group"}}, "lblFolder"},
        {{{"connectionSubType", "Custom"}, {"data", {{"providerTemplateName", "Vendor X"}}}}, "Vendor X"},
        {{{"connectionSubType", "Custom"}, {"data", {{"providerTemplateName", 5}}}}, "lblCustom"},
        {{{"connectionSubType", "Custom"}}, "lblCustom"},
        {{{"connectionSubType", "custom"}}, "lblUnknown"},
        {{{"connectionSubType", "Other"}}, "lblUnknown"},
        {Json::object(), "lblUnknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConnectionTypeResolverHelper::getConnectionTypeLabelFromPartialConnection(&c.summary), c.key)
            << c.summary.dump();
    }
    EXPECT_EQ(ConnectionTypeResolverHelper::getConnectionTypeLabelFromPartialConnection(nullptr), "lblUnknown");
}

models::DecryptedEntry decrypted(Json content) {
    models::DecryptedEntry entry;
    entry.connection = schema::Connection::fromJson(content);
    entry.metadata.emplace();
    return entry;
}

TEST(EntryHelperTest, SubtypeTexts) {
    const auto translate = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    const auto display = [](std::optional<ConnectionType> type, std::optional<schema::DataEntryConnectionType> kind) {
        return (type ? name(*type) : std::string("-")) + "/" + (kind ? name(*kind) : std::string("-"));
    };
    auto shortcut = decrypted({{"ConnectionType", code(ConnectionType::RDPConfigured)}});
    shortcut.metadata->connectionType = 42;
    auto favourites = decrypted({{"ConnectionType", code(ConnectionType::Group)}});
    favourites.isFavoriteEntry = true;
    models::DecryptedEntry noRecord;

    struct Case {
        const char* what;
        const models::DecryptedEntry& entry;
        std::string text;
    };
    const auto credentialWithoutKind = decrypted({{"ConnectionType", code(ConnectionType::Credential)}});
    const auto folder = decrypted({{"ConnectionType", code(ConnectionType::Group)}});
    const auto card = decrypted(
        {{"ConnectionType", code(ConnectionType::DataEntry)},
         {"DataEntry",
          {{"ConnectionTypeInfos",
            {{{"DataEntryConnectionType", static_cast<int>(schema::DataEntryConnectionType::CreditCard)}}}}}}});
    const auto rdp = decrypted({{"ConnectionType", code(ConnectionType::RDPConfigured)}});
    const Case cases[] = {
        {"shortcut", shortcut, "<lblShortcut>"},
        {"credential without kind", credentialWithoutKind, "<lblUserNamePassword>"},
        {"folder", folder, "<lblFolder>"},
        {"favourites folder", favourites, "<lblFavorites> <lblFolder>"},
        {"data entry", card, "DataEntry/CreditCard"},
        {"session", rdp, "RDPConfigured/-"},
        {"no record", noRecord, "-/-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntryHelper::getSubtype(c.entry, translate, display), c.text) << c.what;
    }
}

TEST(EntryHelperTest, TelemetryTypeLabels) {
    const auto dataEntry = [](schema::DataEntryConnectionType kind) {
        return decrypted(
            {{"ConnectionType", code(ConnectionType::DataEntry)},
             {"DataEntry", {{"ConnectionTypeInfos", {{{"DataEntryConnectionType", static_cast<int>(kind)}}}}}}});
    };
    struct Case {
        models::DecryptedEntry entry;
        std::string label;
    };
    Case cases[] = {
        {models::DecryptedEntry(), "Unsupported"},
        {dataEntry(schema::DataEntryConnectionType::Wifi), "Wi-Fi"},
        {dataEntry(schema::DataEntryConnectionType::Serial), "Software License"},
        {dataEntry(schema::DataEntryConnectionType::TravelInfo), "Data Entry"},
        {decrypted({{"ConnectionType", code(ConnectionType::DataEntry)}}), "Data Entry"},
        {decrypted({{"ConnectionType", code(ConnectionType::Credential)},
                    {"Credentials",
                     {{"CredentialType", static_cast<int>(schema::CredentialResolverConnectionType::PasswordList)}}}}),
         "Password List"},
        {decrypted({{"ConnectionType", code(ConnectionType::Credential)}}), "Credential"},
        {decrypted({{"ConnectionType", code(ConnectionType::VPN)}, {"VPN", {{"Application", 17}}}}),
         "Custom VPN (PowerShell)"},
        {decrypted({{"ConnectionType", code(ConnectionType::VPN)}}), "VPN"},
        {decrypted({{"ConnectionType", code(ConnectionType::RDPConfigured)}}), "RDP"},
        {decrypted({{"ConnectionType", code(ConnectionType::Group)}}), "Folder"},
        {decrypted({{"ConnectionType", code(ConnectionType::Putty)}}), "Unsupported"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EntryHelper::getEntryTypeLabel(c.entry), c.label);
    }
}

}  // namespace
}  // namespace korvane::helpers
