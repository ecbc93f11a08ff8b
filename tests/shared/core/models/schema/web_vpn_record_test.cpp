// The web, Citrix, VPN, gateway, AI and add-on session records and the
// gateway's own records.

#include "schema/records.h"
#include "schema/schema_enums.h"

#include "schema_fixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace korvane::schema {
namespace {

using nlohmann::ordered_json;
using test::codes;
using test::expectContains;
using test::expectEntryFixedPoint;
using test::expectEveryMemberNull;
using test::fixture;
using test::keysOf;
using test::writtenFrom;

std::ptrdiff_t placeOf(const std::vector<std::string>& keys, const char* key) {
    const auto it = std::find(keys.begin(), keys.end(), key);
    return it == keys.end() ? -1 : it - keys.begin();
}

TEST(WebVpnRecords, EmptyObjectsWriteEveryMemberAsNull) {
    struct Case {
        const char* record;
        ordered_json written;
        std::size_t members;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"WebConnection", writtenFrom<WebConnection>("{}"), 113, "UnknownProperties", "IsEmpty"},
        {"CitrixConnection", writtenFrom<CitrixConnection>("{}"), 134, "UnknownProperties", "UserNameControlId"},
        {"VPNConnection", writtenFrom<VPNConnection>("{}"), 179, "UnknownProperties", "IsEmpty"},
        {"VPNConnectionMac", writtenFrom<VPNConnectionMac>("{}"), 179, "UnknownProperties", "IsEmpty"},
        {"VPNConnectionCommand", writtenFrom<VPNConnectionCommand>("{}"), 15, "AfterConnect",
         "VPNConnectionCommandType"},
        {"KorvaneGatewayToken", writtenFrom<KorvaneGatewayToken>("{}"), 10, "GatewayHost", "Token"},
        {"KorvaneGatewayTunnelConnection", writtenFrom<KorvaneGatewayTunnelConnection>("{}"), 3, "UnknownProperties",
         "Listeners"},
        {"KorvaneGatewayConnection", writtenFrom<KorvaneGatewayConnection>("{}"), 4, "UnknownProperties", "IsEmpty"},
        {"KorvaneGatewayHealth", writtenFrom<KorvaneGatewayHealth>("{}"), 14, "AgentVersion", "Version"},
        {"KorvaneGateway", writtenFrom<KorvaneGateway>("{}"), 36, "ActiveSessions", "UpdateStatus"},
        {"KorvaneGatewaySession", writtenFrom<KorvaneGatewaySession>("{}"), 7, "AlternateHosts", "Type"},
        {"AIConnection", writtenFrom<AIConnection>("{}"), 24, "UnknownProperties", "Username"},
        {"MCPConfiguration", writtenFrom<MCPConfiguration>("{}"), 17, "AccessToken", "Url"},
        {"MCPHttpHeader", writtenFrom<MCPHttpHeader>("{}"), 2, "Key", "Value"},
        {"AddOnConnection", writtenFrom<AddOnConnection>("{}"), 10, "UnknownProperties", "UserName"},
        {"AgentConnection", writtenFrom<AgentConnection>("{}"), 1, "UnknownProperties", "UnknownProperties"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        expectEveryMemberNull(c.written, c.members, c.first, c.last);
    }
}

TEST(WebVpnRecords, WriterOrderIsTheStoredOrder) {
    const std::vector<std::string> web = keysOf(WebConnection().toJson());
    EXPECT_EQ(
        std::vector<std::string>(web.begin(), web.begin() + 7),
        (std::vector<std::string>{"UnknownProperties", "WebBrowserApplication", "AlwaysLaunchOnProtocolRequest",
                                  "AuthenticationMode", "AutoFillDelay", "AutoFillLogin", "UseProfileFolderName"}));
    EXPECT_EQ(placeOf(web, "Password"), placeOf(web, "OverrideDefaultDownloadPath") + 1);

    // The Citrix record: the web run without the four members it redeclares,
    // then its own run, in which they stand.
    const std::vector<std::string> citrix = keysOf(CitrixConnection().toJson());
    EXPECT_EQ(placeOf(citrix, "IsEmpty"), 108);
    EXPECT_EQ(placeOf(citrix, "ApplicationName"), 109);
    EXPECT_EQ(placeOf(citrix, "Password"), 125);
    EXPECT_EQ(placeOf(citrix, "Host"), 124);
    EXPECT_EQ(placeOf(citrix, "FormId"), placeOf(web, "FormId"));
    EXPECT_EQ(placeOf(citrix, "PrivateSession"), placeOf(citrix, "OverrideDefaultDownloadPath") + 1);
    EXPECT_EQ(std::vector<std::string>(citrix.end() - 5, citrix.end()),
              (std::vector<std::string>{"ServerIni", "SubmitControlId", "Url", "UsePasscode", "UserNameControlId"}));

    const std::vector<std::string> vpn = keysOf(VPNConnection().toJson());
    EXPECT_EQ(vpn, keysOf(VPNConnectionMac().toJson()));
    EXPECT_EQ(placeOf(vpn, "AppleVPNMethod"), 70);
    EXPECT_EQ(placeOf(vpn, "PhoneBookType"), placeOf(vpn, "PhonebookEmbeddedData") + 1);
    EXPECT_EQ(placeOf(vpn, "TunnelblickConfiguration"), 177);
    const std::vector<std::string> command = keysOf(VPNConnectionCommand().toJson());
    EXPECT_EQ(std::vector<std::string>(command.end() - 3, command.end()),
              (std::vector<std::string>{"RunAsAdmin", "UnknownProperties", "VPNConnectionCommandType"}));

    const std::vector<std::string> token = keysOf(KorvaneGatewayToken().toJson());
    EXPECT_EQ(placeOf(token, "ProxyPassword") + 1, placeOf(token, "ProxyUsername"));
    EXPECT_EQ(keysOf(KorvaneGatewayConnection().toJson()),
              (std::vector<std::string>{"UnknownProperties", "Host", "Port", "IsEmpty"}));
}

TEST(WebVpnRecords, FixturesAreFixedPointsAndLoseNothing) {
    for (const char* name : {"vpn_sessions.json", "web_sessions.json", "gateway_sessions.json"}) {
        expectEntryFixedPoint(name);
    }
}

TEST(WebVpnRecords, StoredFamiliesReadIntoTypedRecords) {
    const Connection vpnEntry = Connection::fromJsonText(fixture("vpn_sessions.json"));
    const VPNConnection* vpn = vpnEntry.vpn();
    ASSERT_NE(vpn, nullptr);
    EXPECT_EQ(vpn->mode(), static_cast<VPNMode>(3));
    EXPECT_EQ(vpn->vpnName(), "Branch office");
    ASSERT_NE(vpn->gatewayToken(), nullptr);
    EXPECT_EQ(vpn->gatewayToken()->gatewayPort(), 8443);
    ASSERT_NE(vpn->gatewayToken()->gatewayUrl(), nullptr);
    EXPECT_EQ(vpn->gatewayToken()->gatewayUrl()->host(), "gw.example.net");
    ASSERT_NE(vpn->addOn(), nullptr);
    EXPECT_EQ(vpn->addOn()->port(), 8443);
    EXPECT_EQ(vpn->addOn()->fieldValue("safePassword"), R"({"Type":1,"Data":"CCDD"})");
    const auto commands = *vpn->vpnConnectionCommands();
    ASSERT_EQ(commands.size(), 2U);
    EXPECT_EQ(commands[0]->vpnConnectionCommandType(), static_cast<VPNConnectionCommandType>(1));
    EXPECT_EQ(commands[0]->routeMetric(), "10");
    EXPECT_EQ(commands[1], nullptr);
    EXPECT_EQ((*vpn->sshGateways())[1]->username(), "jump");
    EXPECT_EQ(vpn->embeddedConnectScriptCompressed()->dump(), "[31,139,8,0]");
    EXPECT_EQ(vpn->fieldValue("name"), "Branch");
    EXPECT_EQ(vpn->fieldValue("isEmpty"), false);

    const VPNConnectionMac* mac = vpnEntry.vpnMac();
    ASSERT_NE(mac, nullptr);
    EXPECT_EQ(mac->appleVPNName(), "Corp IKEv2");
    ASSERT_NE(mac->gatewayToken(), nullptr);
    EXPECT_EQ(mac->gatewayToken()->toJson().size(), 10U);
    EXPECT_EQ(mac->vpnConnectionCommands()->size(), 0U);
    EXPECT_EQ(vpnEntry.toJson()["VPNMac"]["VPNConnectionCommands"].dump(), "[]");

    const Connection webEntry = Connection::fromJsonText(fixture("web_sessions.json"));
    const WebConnection* web = webEntry.web();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->webBrowserApplication(), static_cast<WebBrowserApplication>(2));
    const auto urls = *web->equivalentUrlItems();
    ASSERT_EQ(urls.size(), 2U);
    EXPECT_EQ(urls[0], nullptr);
    EXPECT_EQ(urls[1]->url(), "https://portal.example.net");
    EXPECT_EQ(web->fieldValue("domain"), "CORP");

    const CitrixConnection* citrix = webEntry.citrix();
    ASSERT_NE(citrix, nullptr);
    EXPECT_EQ(citrix->screenSize(), static_cast<CitrixScreenSize>(20));
    EXPECT_EQ(citrix->fileData()->dump(), R"({"Ica":["[ApplicationServers]",null]})");
    EXPECT_EQ(citrix->fieldValue("host"), "xen.example.net");
    EXPECT_EQ(citrix->fieldValue("url"), "https://xen.example.net/");

    const Connection gatewayEntry = Connection::fromJsonText(fixture("gateway_sessions.json"));
    EXPECT_EQ(gatewayEntry.korvaneGateway()->port(), "8443");
    const auto listeners = *gatewayEntry.korvaneGatewayTunnel()->listeners();
    EXPECT_EQ(listeners[0], nullptr);
    EXPECT_EQ(listeners[1]->bindAddrPort(), 15432);
    const AIConnection* ai = gatewayEntry.ai();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->temperature(), 0.25);
    const auto servers = *ai->mcpServers();
    EXPECT_EQ(servers[0], nullptr);
    EXPECT_EQ((*servers[1]->httpHeaders())[0]->value(), "corp");
    EXPECT_EQ(gatewayEntry.toJson()["Agent"].dump(), R"({"UnknownProperties":[]})");
}

TEST(WebVpnRecords, ARedeclaredMemberIsOneValueWrittenInTheDerivedRun) {
    CitrixConnection citrix;
    WebConnection& asWeb = citrix;
    asWeb.setPassword("secret");
    asWeb.setFormId("form");
    EXPECT_EQ(citrix.password(), "secret");
    EXPECT_EQ(asWeb.password(), "secret");

    const ordered_json written = citrix.toJson();
    const std::vector<std::string> keys = keysOf(written);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "Password"), 1);
    EXPECT_EQ(placeOf(keys, "Password"), placeOf(keys, "Host") + 1);
    EXPECT_EQ(written["Password"], "secret");
    EXPECT_EQ(written["FormId"], "form");
    std::size_t holding = 0;
    for (const auto& [key, value] : written.items()) {
        holding += value == "secret" ? 1 : 0;
    }
    EXPECT_EQ(holding, 1U);

    // Stored under "Web", a Citrix record writes its own form.
    auto held = std::make_unique<CitrixConnection>();
    held->setUserNameControlId("login");
    Connection entry;
    entry.setWeb(std::move(held));
    const ordered_json underWeb = entry.toJson()["Web"];
    EXPECT_EQ(underWeb.size(), 134U);
    EXPECT_EQ((--underWeb.end()).key(), "UserNameControlId");
    EXPECT_EQ(entry.web()->userNameControlId(), "login");
}

TEST(WebVpnRecords, AnUnknownEnumerationCodeFailsTheEntryWithItsMessageAlone) {
    struct Case {
        const char* json;
        std::string message;
    };
    const std::string tail = "` is not one of the supported values: ";
    const Case cases[] = {
        {R"({"VPN":{"Mode":10}})", "`10" + tail + codes(10)},
        {R"({"VPNMac":{"Mode":"1"}})", "`1" + tail + codes(10)},
        {R"({"VPN":{"VPNConnectionCommands":[null,{"VPNConnectionCommandType":4}]}})", "`4" + tail + codes(4)},
        {R"({"VPN":{"PhoneBookType":true}})", "`true" + tail + codes(4)},
        {R"({"Web":{"WebBrowserApplication":7}})", "`7" + tail + codes(7)},
        {R"({"Web":{"EquivalentUrlItems":[{"CompareType":99}]}})", "`99" + tail + codes(8)},
        {R"({"Citrix":{"ScreenSize":21}})", "`21" + tail + codes(21)},
        {R"({"Citrix":{"UseWebPageTitle":3}})", "`3" + tail + codes(3)},
        {R"({"KorvaneGatewayTunnel":{"Listeners":[{"Mode":9}]}})", "`9" + tail + codes(3)},
        {R"({"AI":{"MCPServers":[{"Transport":2}]}})", "`2" + tail + codes(2)},
        {R"({"AI":{"Provider":14}})", "`14" + tail + codes(14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            Connection::fromJsonText(c.json);
            ADD_FAILURE() << "read succeeded";
        } catch (const SchemaValueError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    for (const char* json : {R"({"GatewayType":3})", R"({"Members":[null,{"UpdateStatus":4}]})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(KorvaneGateway::fromJsonText(json), SchemaValueError);
    }
    // A code is compared by numeric equality.
    EXPECT_EQ(VPNConnection::fromJsonText(R"({"Mode":2.0})").mode(), static_cast<VPNMode>(2));
}

TEST(WebVpnRecords, MembersReadByTheirKindAndLookupRule) {
    using Check = std::function<void()>;
    struct Case {
        const char* what;
        Check check;
    };
    const Case cases[] = {
        {"whole and real numbers",
         [] {
             EXPECT_EQ(VPNConnection::fromJsonText(R"({"ProcessID":12.9})").processID(), 12);
             EXPECT_EQ(WebConnection::fromJsonText(R"({"AutoFillDelay":-2.9})").autoFillDelay(), -2);
             EXPECT_EQ(KorvaneGatewayToken::fromJsonText(R"({"GatewayPort":8443.0})").toJson()["GatewayPort"], 8443);
             EXPECT_EQ(AIConnection::fromJsonText(R"({"MaxTokenCount":4096.7})").maxTokenCount(), 4096);
             const ordered_json temperature =
                 AIConnection::fromJsonText(R"({"Temperature":1})").toJson()["Temperature"];
             EXPECT_TRUE(temperature.is_number_float());
             EXPECT_EQ(temperature.dump(), "1.0");
             EXPECT_EQ(CitrixConnection::fromJsonText(R"({"Port":1494.9})").toJson()["Port"], 1494);
         }},
        {"a wrong JSON type is a type error",
         [] {
             EXPECT_THROW(VPNConnection::fromJsonText(R"({"ProcessID":"12"})"), SchemaTypeError);
             EXPECT_THROW(VPNConnection::fromJsonText(R"({"KorvaneGatewayAlternateIDs":["a",1]})"), SchemaTypeError);
             EXPECT_THROW(VPNConnection::fromJsonText(R"({"GatewayToken":[]})"), SchemaTypeError);
             EXPECT_THROW(VPNConnectionMac::fromJsonText(R"({"UnknownProperties":{}})"), SchemaTypeError);
             EXPECT_THROW(KorvaneGatewayToken::fromJsonText(R"({"GatewayUrl":"https://gw"})"), SchemaTypeError);
             EXPECT_THROW(KorvaneGatewayConnection::fromJsonText(R"({"Port":3389})"), SchemaTypeError);
             EXPECT_THROW(WebConnection::fromJsonText(R"({"ClearCache":"true"})"), SchemaTypeError);
             EXPECT_THROW(WebConnection::fromJsonText(R"({"CustomAutoFillHtmlItems":[1]})"), SchemaTypeError);
             EXPECT_THROW(AddOnConnection::fromJsonText(R"({"Fields":[2]})"), SchemaTypeError);
             EXPECT_THROW(KorvaneGatewayHealth::fromJsonText(R"({"TimeChecked":"soon"})"), SchemaFormatError);
             EXPECT_THROW(KorvaneGateway::fromJsonText(R"({"Health":"up"})"), SchemaTypeError);
         }},
        {"only the first letter is tried in two cases",
         [] {
             EXPECT_EQ(VPNConnection::fromJsonText(R"({"vPNName":"v"})").vpnName(), "v");
             EXPECT_FALSE(VPNConnection::fromJsonText(R"({"vpnName":"v"})").vpnName());
             EXPECT_EQ(VPNConnection::fromJsonText(R"({"sSHGateways":[]})").sshGateways()->size(), 0U);
             EXPECT_FALSE(VPNConnection::fromJsonText(R"({"sshGateways":[]})").sshGateways());
             EXPECT_EQ(VPNConnection::fromJsonText(R"({"VPNName":null,"vPNName":"v"})").vpnName(), "v");
             EXPECT_EQ(VPNConnection::fromJsonText(R"({"VPNName":"V","vPNName":"v"})").vpnName(), "V");
             EXPECT_EQ(WebConnection::fromJsonText(R"({"safePassword":"s"})").safePassword(), "s");
             EXPECT_EQ(KorvaneGatewayToken::fromJsonText(R"({"sessionID":"s"})").sessionID(), "s");
             EXPECT_EQ(KorvaneGateway::fromJsonText(R"({"name":"g","iD":"1"})").toJson()["ID"], "1");
         }},
        {"members the table does not name are dropped",
         [] {
             EXPECT_EQ(AgentConnection::fromJsonText(R"({"Timeout":5})").toJson().dump(),
                       R"({"UnknownProperties":null})");
             const ordered_json vpn =
                 VPNConnection::fromJsonText(R"({"Bogus":1,"UnknownProperties":[{"A":1}]})").toJson();
             EXPECT_EQ(vpn.count("Bogus"), 0U);
             EXPECT_EQ(vpn["UnknownProperties"].dump(), R"([{"A":1}])");
             EXPECT_EQ(KorvaneGatewayToken::fromJsonText(R"({"Extra":1})").toJson().count("Extra"), 0U);
         }},
        {"any-value members and lists with null items travel unchanged",
         [] {
             for (const char* value : {"[1,2,3]", "\"abc\"", "7", R"({"a":[null]})", "true"}) {
                 const std::string vpn = std::string(R"({"EmbeddedConnectScriptCompressed":)") + value + "}";
                 EXPECT_EQ(VPNConnection::fromJsonText(vpn).toJson()["EmbeddedConnectScriptCompressed"].dump(), value);
                 const std::string citrix = std::string(R"({"FileData":)") + value + "}";
                 EXPECT_EQ(CitrixConnection::fromJsonText(citrix).toJson()["FileData"].dump(), value);
             }
             EXPECT_EQ(VPNConnection::fromJsonText(R"({"KorvaneGatewayAlternateIDs":[null,"gw"]})")
                           .toJson()["KorvaneGatewayAlternateIDs"]
                           .dump(),
                       R"([null,"gw"])");
             EXPECT_EQ(AIConnection::fromJsonText(R"({"MCPServers":[null]})").toJson()["MCPServers"].dump(), "[null]");
             EXPECT_EQ(MCPConfiguration::fromJsonText(R"({"HttpHeaders":[null]})").toJson()["HttpHeaders"].dump(),
                       "[null]");
             EXPECT_EQ(MCPHttpHeader::fromJsonText(R"({"Key":"k"})").toJson().dump(), R"({"Key":"k","Value":null})");
         }},
        {"dates keep their zone and their microseconds",
         [] {
             const auto written = [](const char* time) {
                 return KorvaneGatewayHealth::fromJsonText(std::string(R"({"TimeChecked":")") + time + "\"}")
                     .toJson()["TimeChecked"];
             };
             EXPECT_EQ(written("2024-03-01T10:05:09Z"), "2024-03-01T10:05:09.000Z");
             EXPECT_EQ(written("2024-03-01T10:05:09"), "2024-03-01T10:05:09.000");
             EXPECT_EQ(written("2024-03-01T10:05:09.00025Z"), "2024-03-01T10:05:09.000250Z");
             EXPECT_EQ(KorvaneGateway::fromJsonText(R"({"UpdateStartDate":"2024-05-01T10:00:00+02:00"})")
                           .toJson()["UpdateStartDate"],
                       "2024-05-01T08:00:00.000Z");
         }},
        {"a farm's members are whole gateways",
         [] {
             const KorvaneGateway farm = KorvaneGateway::fromJsonText(
                 R"({"Members":[null,{"Name":"gw-2","Members":[{"Health":{"Up":true}}]}]})");
             const auto members = *farm.gatewayMembers();
             ASSERT_EQ(members.size(), 2U);
             EXPECT_EQ(members[0], nullptr);
             EXPECT_EQ(members[1]->name(), "gw-2");
             EXPECT_EQ((*members[1]->gatewayMembers())[0]->health()->up(), true);
             const ordered_json written = farm.toJson();
             EXPECT_TRUE(written["Members"][0].is_null());
             EXPECT_EQ(written["Members"][1].size(), 36U);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check();
    }
}

TEST(WebVpnRecords, TextSearchCoversTheListedMembersOnly) {
    struct Case {
        const char* json;
        const char* query;
        bool citrix;
        bool found;
    };
    const Case cases[] = {
        {R"({"ProxyPort":8080})", "808", false, true},
        {R"({"SafePassword":"needle"})", "needle", false, false},
        {R"({"Password":"needle","ProxyPassword":"needle"})", "needle", false, false},
        {R"({"UserNameControlId":"login-needle"})", "NEEDLE", false, true},
        {R"({"ClientIni":"[Needle]"})", "needle", true, true},
        {R"({"Port":1494.9})", "149", true, true},
        {R"({"Password":"needle"})", "needle", true, false},
        // The Citrix search covers its own members, not the inherited ones.
        {R"({"UserName":"needle","Domain":"needle"})", "needle", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const bool found = c.citrix ? CitrixConnection::fromJsonText(c.json).searchInProperties(c.query)
                                    : WebConnection::fromJsonText(c.json).searchInProperties(c.query);
        EXPECT_EQ(found, c.found);
    }
}

TEST(WebVpnRecords, SafePasswordByNameTakesTextOrNullOnly) {
    WebConnection web;
    CitrixConnection citrix;
    AddOnConnection addOn;
    for (Record* record : std::initializer_list<Record*>{&web, &citrix, &addOn}) {
        SCOPED_TRACE(record->schemaInfo().name);
        record->setFieldValue("safePassword", "envelope");
        EXPECT_THROW(record->setFieldValue("safePassword", 42), SchemaTypeError);
        EXPECT_EQ(record->fieldValue("safePassword"), "envelope");
        record->setFieldValue("safePassword", nullptr);
        EXPECT_TRUE(record->fieldValue("safePassword").is_null());
    }
}

}  // namespace
}  // namespace korvane::schema
