// The file-transfer, tool and tunnel session records: command line, Windows
// Terminal, FTP, SCP, WebDAV, cloud storage, SMB, file explorer, run-as,
// scripts, proxy tunnels and the gateway tunnel's listener and rule items.

#include "schema/records.h"
#include "schema/schema_enums.h"

#include "schema_fixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::schema {
namespace {

using nlohmann::ordered_json;
using test::expectContains;
using test::expectEntryFixedPoint;
using test::fixture;
using test::keysOf;
using test::Writer;
using test::writerOf;

TEST(SessionRecords, EntryFixturesAreFixedPointsAndLoseNothing) {
    for (const char* name : {"session_command_line.json", "session_file_transfer.json", "session_proxy_tunnel.json"}) {
        expectEntryFixedPoint(name);
    }
}

TEST(SessionRecords, EntryFamiliesReadIntoTypedRecords) {
    const Connection tools = Connection::fromJsonText(fixture("session_command_line.json"));
    ASSERT_NE(tools.cmd(), nullptr);
    EXPECT_EQ(tools.cmd()->host(), "db01.corp.example");
    EXPECT_EQ(tools.cmd()->executionMode(), static_cast<CommandLineExecutionMode>(2));
    EXPECT_EQ(tools.cmd()->parameter3DataType(), static_cast<CmdParamDataType>(3));
    EXPECT_FALSE(tools.cmd()->parameter3Label());
    ASSERT_NE(tools.cmd()->customParameters(), nullptr);
    EXPECT_EQ(tools.cmd()->customParameters()->parameter1Label(), "Region");
    ASSERT_TRUE(tools.cmd()->parametersData());
    ASSERT_EQ(tools.cmd()->parametersData()->size(), 3U);
    EXPECT_EQ((*tools.cmd()->parametersData())[0], nullptr);
    EXPECT_EQ((*tools.cmd()->parametersData())[2]->label(), "Batch size");
    EXPECT_FALSE(tools.cmd()->extraParametersData());
    ASSERT_NE(tools.runAsConnection(), nullptr);
    EXPECT_EQ(tools.runAsConnection()->runAsMode(), static_cast<RunAsMode>(1));
    ASSERT_NE(tools.script(), nullptr);
    EXPECT_EQ(tools.script()->embeddedScriptCompressed()->dump(),
              R"({"Algorithm":"deflate","Chunks":["eJzLSM3JyVcozy/KSQEAGgQEXQ==",null,3]})");
    ASSERT_NE(tools.scriptDashboard(), nullptr);
    ASSERT_NE(tools.scriptDashboard()->sharedScriptsIDs(), nullptr);
    EXPECT_EQ(tools.scriptDashboard()->sharedScriptsIDs()->size(), 2U);
    EXPECT_FALSE((*tools.scriptDashboard()->sharedScriptsIDs())[1]);
    ASSERT_NE(tools.windowsTerminal(), nullptr);
    ASSERT_TRUE(tools.windowsTerminal()->contexts());
    const WindowsTerminalContext* context = (*tools.windowsTerminal()->contexts())[0];
    ASSERT_NE(context->profile(), nullptr);
    EXPECT_EQ(context->profile()->name(), "Debian");
    EXPECT_EQ(context->profile()->backgroundImageOpacity(), 0.35);

    const Connection transfer = Connection::fromJsonText(fixture("session_file_transfer.json"));
    ASSERT_NE(transfer.ftp(), nullptr);
    EXPECT_EQ(transfer.ftp()->port(), 22);
    EXPECT_EQ(transfer.ftp()->sftpRemoteLineEnd(), static_cast<SftpLineEnding>(2));
    ASSERT_TRUE(transfer.ftp()->sshGateways().has_value());
    EXPECT_EQ((*transfer.ftp()->sshGateways())[0], nullptr);  // a null item stays null
    ASSERT_NE(transfer.scp(), nullptr);
    EXPECT_EQ(transfer.scp()->shell(), "/bin/bash");
    ASSERT_NE(transfer.webDav(), nullptr);
    EXPECT_EQ(transfer.webDav()->sshPort(), 2222);
    ASSERT_NE(transfer.s3(), nullptr);
    EXPECT_EQ(transfer.s3()->accessKeyId(), "AKIAEXAMPLE");
    ASSERT_NE(transfer.azureStorage(), nullptr);
    EXPECT_EQ(transfer.azureStorage()->useSSL(), true);
    ASSERT_NE(transfer.dropBox(), nullptr);
    EXPECT_EQ(transfer.dropBox()->refreshToken(), "rt-1");
    ASSERT_NE(transfer.skyDrive(), nullptr);
    EXPECT_EQ(transfer.skyDrive()->liveID(), "ops@example.net");
    ASSERT_NE(transfer.smb(), nullptr);
    EXPECT_EQ(transfer.smb()->shareName(), "builds$");
    ASSERT_NE(transfer.fileExplorer(), nullptr);
    EXPECT_EQ(transfer.fileExplorer()->viewStyle(), static_cast<FileViewStyle>(6));

    const Connection tunnel = Connection::fromJsonText(fixture("session_proxy_tunnel.json"));
    ASSERT_NE(tunnel.proxyTunnel(), nullptr);
    EXPECT_EQ(tunnel.proxyTunnel()->usage(), static_cast<ProxyTunnelUsage>(3));
    ASSERT_NE(tunnel.proxyTunnelMac(), nullptr);
    EXPECT_EQ(tunnel.proxyTunnelMac()->proxyHost(), "http-proxy.example.net");
}

TEST(SessionRecords, GatewayTunnelItemsAreFixedPoints) {
    const ordered_json items = ordered_json::parse(fixture("gateway_tunnel_items.json"));
    for (const auto& listener : items["Listeners"]) {
        const std::string written = WirletListener::fromJson(listener).toJsonText();
        EXPECT_EQ(WirletListener::fromJsonText(written).toJsonText(), written);
        expectContains(ordered_json::parse(written), listener, "$");
    }
    for (const auto& rule : items["AllowRules"]) {
        const std::string written = PlenthRule::fromJson(rule).toJsonText();
        EXPECT_EQ(PlenthRule::fromJsonText(written).toJsonText(), written);
        expectContains(ordered_json::parse(written), rule, "$");
    }
    const WirletListener first = WirletListener::fromJson(items["Listeners"][0]);
    EXPECT_EQ(first.bindAddrPort(), 1080);
    EXPECT_EQ(first.mode(), static_cast<WirletListenerMode>(1));
}

TEST(SessionRecords, EmptyObjectWritesEveryMemberAsNull) {
    struct Case {
        const char* record;
        Writer write;
        std::size_t members;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"CmdConnection", writerOf<CmdConnection>(), 48, "UnknownProperties", "IsEmpty"},
        {"WindowsTerminalConnection", writerOf<WindowsTerminalConnection>(), 4, "UnknownProperties", "IsEmpty"},
        {"WindowsTerminalContext", writerOf<WindowsTerminalContext>(), 32, "Arguments", "WorkingDirectory"},
        {"WindowsTerminalProfile", writerOf<WindowsTerminalProfile>(), 31, "AltGrAliasing", "IsEmpty"},
        {"FtpConnection", writerOf<FtpConnection>(), 89, "UnknownProperties", "VerboseLevel"},
        {"ScpConnection", writerOf<ScpConnection>(), 62, "UnknownProperties", "VerboseLevel"},
        {"WebDavConnection", writerOf<WebDavConnection>(), 57, "UnknownProperties", "VerboseLevel"},
        {"S3Connection", writerOf<S3Connection>(), 13, "UnknownProperties", "ShowLocalFiles"},
        {"AzureStorageConnection", writerOf<AzureStorageConnection>(), 11, "UnknownProperties", "UseSSL"},
        {"DropBoxConnection", writerOf<DropBoxConnection>(), 15, "UnknownProperties", "UserToken"},
        {"SkyDriveConnection", writerOf<SkyDriveConnection>(), 8, "UnknownProperties", "UseMyAccountSettings"},
        {"SMBConnection", writerOf<SMBConnection>(), 8, "UnknownProperties", "UserName"},
        {"FileExplorerConnection", writerOf<FileExplorerConnection>(), 13, "UnknownProperties", "ViewStyle"},
        {"RunAsConnection", writerOf<RunAsConnection>(), 13, "UnknownProperties", "UserVaultSearchString"},
        {"ScriptConnection", writerOf<ScriptConnection>(), 12, "UnknownProperties", "UserName"},
        {"ScriptDashboardConnection", writerOf<ScriptDashboardConnection>(), 9, "UnknownProperties",
         "SystemScriptsMode"},
        {"ProxyTunnelConnection", writerOf<ProxyTunnelConnection>(), 13, "UnknownProperties", "Username"},
        {"ProxyTunnelConnectionMac", writerOf<ProxyTunnelConnectionMac>(), 13, "UnknownProperties", "Username"},
        {"WirletListener", writerOf<WirletListener>(), 7, "BindAddr", "UnknownProperties"},
        {"PlenthRule", writerOf<PlenthRule>(), 3, "Description", "UnknownProperties"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const ordered_json written = c.write("{}");
        const std::vector<std::string> keys = keysOf(written);
        ASSERT_EQ(keys.size(), c.members);
        EXPECT_EQ(keys.front(), c.first);
        EXPECT_EQ(keys.back(), c.last);
        for (const auto& value : written) {
            EXPECT_TRUE(value.is_null());
        }
    }

    // The places the alphabetical order does not give.
    const auto context = keysOf(WindowsTerminalContext().toJson());
    EXPECT_EQ(context[4], "IsEmpty");
    EXPECT_EQ(context[30], "UnknownProperties");
    const auto profile = keysOf(WindowsTerminalProfile().toJson());
    EXPECT_EQ(std::vector<std::string>(profile.begin() + 27, profile.end()),
              (std::vector<std::string>{"TabTitle", "UnknownProperties", "UseAcrylic", "IsEmpty"}));
    const auto cmd = keysOf(CmdConnection().toJson());
    EXPECT_EQ(std::vector<std::string>(cmd.begin() + 44, cmd.end()),
              (std::vector<std::string>{"UseDefaultWorkingDirectory", "UserName", "UseShellExecute", "IsEmpty"}));
    const auto ftp = keysOf(FtpConnection().toJson());
    EXPECT_EQ(std::vector<std::string>(ftp.begin() + 74, ftp.begin() + 78),
              (std::vector<std::string>{"SshEngine", "SSHGatewayMode", "SSHGateways", "SshSession"}));
}

TEST(SessionRecords, UnknownEnumerationCodeFailsWithTheExactMessage) {
    struct Case {
        const char* record;
        Writer write;
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"CmdConnection", writerOf<CmdConnection>(), R"({"Parameter3DataType":4})",
         "`4` is not one of the supported values: 0, 1, 2, 3"},
        {"WindowsTerminalContext", writerOf<WindowsTerminalContext>(), R"({"ProfileMode":3})",
         "`3` is not one of the supported values: 0, 1, 2"},
        {"FtpConnection", writerOf<FtpConnection>(), R"({"AlgorithmSupportMode":7})",
         "`7` is not one of the supported values: 0, 1"},
        {"FtpConnection", writerOf<FtpConnection>(), R"({"AlgorithmSupportMode":"1"})",
         "`1` is not one of the supported values: 0, 1"},
        {"FtpConnection", writerOf<FtpConnection>(), R"({"AlgorithmSupportMode":true})",
         "`true` is not one of the supported values: 0, 1"},
        {"ScpConnection", writerOf<ScpConnection>(), R"({"PrivateKeyType":9})",
         "`9` is not one of the supported values: 0, 1, 2, 3, 4, 5, 6, 7, 8"},
        {"WebDavConnection", writerOf<WebDavConnection>(), R"({"ProxyType":5})",
         "`5` is not one of the supported values: 0, 1, 2, 3, 4"},
        {"S3Connection", writerOf<S3Connection>(), R"({"S3Provider":4})",
         "`4` is not one of the supported values: 0, 1, 2, 3"},
        {"FileExplorerConnection", writerOf<FileExplorerConnection>(), R"({"ViewStyle":7})",
         "`7` is not one of the supported values: 0, 1, 2, 3, 4, 5, 6"},
        {"RunAsConnection", writerOf<RunAsConnection>(), R"({"RunAsMode":3})",
         "`3` is not one of the supported values: 0, 1, 2"},
        {"ScriptDashboardConnection", writerOf<ScriptDashboardConnection>(), R"({"SystemScriptsMode":-1})",
         "`-1` is not one of the supported values: 0, 1, 2"},
        {"ProxyTunnelConnection", writerOf<ProxyTunnelConnection>(), R"({"ProxyType":5})",
         "`5` is not one of the supported values: 0, 1, 2, 3, 4"},
        {"ProxyTunnelConnectionMac", writerOf<ProxyTunnelConnectionMac>(), R"({"Usage":4})",
         "`4` is not one of the supported values: 0, 1, 2, 3"},
        {"WirletListener", writerOf<WirletListener>(), R"({"Mode":2.5})",
         "`2.5` is not one of the supported values: 0, 1, 2"},
        // The failure of a family is the failure of the entry.
        {"Connection", writerOf<Connection>(), R"({"Name":"x","Ftp":{"Host":"h","AlgorithmSupportMode":7}})",
         "`7` is not one of the supported values: 0, 1"},
        {"Connection", writerOf<Connection>(), R"({"ProxyTunnelMac":{"ProxyType":5}})",
         "`5` is not one of the supported values: 0, 1, 2, 3, 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.json);
        try {
            c.write(c.json);
            ADD_FAILURE() << "read succeeded";
        } catch (const SchemaValueError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // A whole number in floating-point form is its code.
    EXPECT_EQ(FtpConnection::fromJsonText(R"({"AlgorithmSupportMode":1.0})").toJson()["AlgorithmSupportMode"], 1);
}

TEST(SessionRecords, MembersReadByTheirKind) {
    struct Case {
        const char* record;
        Writer write;
        const char* json;
        const char* member;
        const char* written;  // the member as written back
    };
    const Case cases[] = {
        {"CmdConnection", writerOf<CmdConnection>(), R"({"EmbeddedWaitTime":2.5})", "EmbeddedWaitTime", "2"},
        {"CmdConnection", writerOf<CmdConnection>(), R"({"ParametersData":[null,{}]})", "ParametersData",
         R"([null,{"DefaultValue":null,"Description":null,"HelpMessage":null,"IsMandatory":null,"Label":null,)"
         R"("Tooltip":null,"Type":null,"ValidValues":null,"ValueType":null,"IsEmpty":null}])"},
        {"WindowsTerminalProfile", writerOf<WindowsTerminalProfile>(), R"({"BackgroundImageOpacity":1})",
         "BackgroundImageOpacity", "1.0"},
        {"WindowsTerminalProfile", writerOf<WindowsTerminalProfile>(), R"({"BackgroundOpacity":0.35})",
         "BackgroundOpacity", "0"},
        {"WindowsTerminalConnection", writerOf<WindowsTerminalConnection>(), R"({"ContextList":[null,{}]})", "Contexts",
         "null"},
        {"FtpConnection", writerOf<FtpConnection>(), R"({"Port":21.9})", "Port", "21"},
        {"FtpConnection", writerOf<FtpConnection>(), R"({"VerboseLevel":-3.7})", "VerboseLevel", "-3"},
        {"FtpConnection", writerOf<FtpConnection>(), R"({"TlsParameters":[1,{"a":null}]})", "TlsParameters",
         R"([1,{"a":null}])"},
        {"FtpConnection", writerOf<FtpConnection>(), R"({"SshSession":7})", "SshSession", "7"},
        {"FtpConnection", writerOf<FtpConnection>(), R"({"host":"h"})", "Host", R"("h")"},
        {"ScpConnection", writerOf<ScpConnection>(), R"({"SSHGateways":[null]})", "SSHGateways", "[null]"},
        {"ScpConnection", writerOf<ScpConnection>(), R"({"SSHGateways":[]})", "SSHGateways", "[]"},
        {"WebDavConnection", writerOf<WebDavConnection>(), R"({"SshPort":2222.0})", "SshPort", "2222"},
        {"S3Connection", writerOf<S3Connection>(), R"({"AccessKeyID":"x"})", "AccessKeyId", "null"},
        {"S3Connection", writerOf<S3Connection>(), R"({"accessKeyId":"x"})", "AccessKeyId", R"("x")"},
        {"AzureStorageConnection", writerOf<AzureStorageConnection>(), R"({"AccountName":null,"accountName":"b"})",
         "AccountName", R"("b")"},
        {"AzureStorageConnection", writerOf<AzureStorageConnection>(), R"({"AccountName":"a","accountName":"b"})",
         "AccountName", R"("a")"},
        {"SMBConnection", writerOf<SMBConnection>(), R"({"Port":445.8})", "Port", "445"},
        {"ScriptConnection", writerOf<ScriptConnection>(), R"({"EmbeddedScriptCompressed":"eJw="})",
         "EmbeddedScriptCompressed", R"("eJw=")"},
        {"ScriptDashboardConnection", writerOf<ScriptDashboardConnection>(), R"({"SharedScriptsIDs":["a",null]})",
         "SharedScriptsIDs", R"(["a",null])"},
        {"ProxyTunnelConnection", writerOf<ProxyTunnelConnection>(), R"({"LocalPort":8080.5})", "LocalPort", "8080"},
        {"ProxyTunnelConnection", writerOf<ProxyTunnelConnection>(), R"({"UserName":"u"})", "Username", "null"},
        {"WirletListener", writerOf<WirletListener>(), R"({"unknownProperties":[{"x":1}]})", "UnknownProperties",
         R"([{"x":1}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.json);
        const ordered_json written = c.write(c.json);
        ASSERT_TRUE(written.contains(c.member));
        EXPECT_EQ(written[c.member].dump(), c.written);
    }

    // Keys a table does not name are dropped, including other spellings of a
    // member's name.
    EXPECT_EQ(ProxyTunnelConnection::fromJsonText(R"({"UserName":"u"})").toJson().count("UserName"), 0U);
    EXPECT_EQ(CmdConnection::fromJsonText(R"({"WorkingDirectory":"C:\\"})").toJson().count("WorkingDirectory"), 0U);
    EXPECT_EQ(PlenthRule::fromJsonText(R"({"Target":"x"})").toJson().size(), 3U);
}

TEST(SessionRecords, WrongJsonKindsFailTheRead) {
    struct Case {
        const char* record;
        Writer write;
        const char* json;
    };
    const Case cases[] = {
        {"CmdConnection", writerOf<CmdConnection>(), R"({"RunAsNetOnly":"true"})"},
        {"CmdConnection", writerOf<CmdConnection>(), R"({"ParametersData":[1]})"},
        {"CmdConnection", writerOf<CmdConnection>(), R"({"CustomParameters":[]})"},
        {"CmdConnection", writerOf<CmdConnection>(), R"({"UnknownProperties":{}})"},
        {"WindowsTerminalContext", writerOf<WindowsTerminalContext>(), R"({"Profile":"Debian"})"},
        {"WindowsTerminalProfile", writerOf<WindowsTerminalProfile>(), R"({"BellStyle":[true]})"},
        {"WindowsTerminalProfile", writerOf<WindowsTerminalProfile>(), R"({"FontWeight":600})"},
        {"FtpConnection", writerOf<FtpConnection>(), R"({"SSHGateways":{}})"},
        {"FtpConnection", writerOf<FtpConnection>(), R"({"SSHGateways":["gw"]})"},
        {"ScpConnection", writerOf<ScpConnection>(), R"({"Port":"22"})"},
        {"WebDavConnection", writerOf<WebDavConnection>(), R"({"UseSsl":"true"})"},
        {"DropBoxConnection", writerOf<DropBoxConnection>(), R"({"Email":5})"},
        {"SMBConnection", writerOf<SMBConnection>(), R"({"Port":"445"})"},
        {"ScriptDashboardConnection", writerOf<ScriptDashboardConnection>(), R"({"SharedScriptsIDs":[1]})"},
        {"ScriptDashboardConnection", writerOf<ScriptDashboardConnection>(), R"({"SystemScriptsIDs":"a"})"},
        {"ProxyTunnelConnectionMac", writerOf<ProxyTunnelConnectionMac>(), R"({"UsedAsProxyWithSSHShell":"yes"})"},
        {"WirletListener", writerOf<WirletListener>(), R"({"BindAddrPort":"1080"})"},
        {"WirletListener", writerOf<WirletListener>(), R"({"UnknownProperties":"x"})"},
        {"PlenthRule", writerOf<PlenthRule>(), R"({"Description":false})"},
        {"Connection", writerOf<Connection>(), R"({"Cmd":{"Port":"22"}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " " + c.json);
        EXPECT_THROW(c.write(c.json), SchemaTypeError);
    }
}

TEST(SessionRecords, ProxyTunnelRecordsShareOneForm) {
    const std::string json =
        R"({"UnknownProperties":[1],"Host":"h","LocalPort":8080,"ProxyType":2,"Usage":1,"Username":"u",)"
        R"("SafePassword":"s"})";
    const std::string asTunnel = ProxyTunnelConnection::fromJsonText(json).toJsonText();
    const std::string asMac = ProxyTunnelConnectionMac::fromJsonText(json).toJsonText();
    EXPECT_EQ(asTunnel, asMac);

    // "ProxyTunnel" may hold the macOS record; it writes the same members.
    Connection entry;
    entry.setProxyTunnel(std::make_unique<ProxyTunnelConnectionMac>(ProxyTunnelConnectionMac::fromJsonText(json)));
    ASSERT_NE(entry.proxyTunnel(), nullptr);
    EXPECT_EQ(entry.proxyTunnel()->username(), "u");
    EXPECT_EQ(entry.toJson()["ProxyTunnel"].dump(), ordered_json::parse(asTunnel).dump());
    const Connection copy = entry;
    EXPECT_EQ(copy.toJsonText(), entry.toJsonText());
}

TEST(SessionRecords, ByNameAccessTakesTextOrNullOnly) {
    struct Case {
        const char* record;
        std::function<std::unique_ptr<Record>()> make;
        const char* member;
    };
    const Case cases[] = {
        {"CmdConnection", [] { return std::make_unique<CmdConnection>(); }, "safePassword"},
        {"FtpConnection", [] { return std::make_unique<FtpConnection>(); }, "safePassword"},
        {"SMBConnection", [] { return std::make_unique<SMBConnection>(); }, "safePassword"},
        {"RunAsConnection", [] { return std::make_unique<RunAsConnection>(); }, "safePassword"},
        {"ProxyTunnelConnectionMac", [] { return std::make_unique<ProxyTunnelConnectionMac>(); }, "safePassword"},
        {"WirletListener", [] { return std::make_unique<WirletListener>(); }, "description"},
        {"PlenthRule", [] { return std::make_unique<PlenthRule>(); }, "description"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const std::unique_ptr<Record> record = c.make();
        record->setFieldValue(c.member, "kept");
        EXPECT_THROW(record->setFieldValue(c.member, 42), SchemaTypeError);
        EXPECT_THROW(record->setFieldValue(c.member, ordered_json::array()), SchemaTypeError);
        EXPECT_EQ(record->fieldValue(c.member), "kept");
        record->setFieldValue(c.member, nullptr);
        EXPECT_FALSE(record->isSet(c.member));
    }
    const ScriptConnection script = ScriptConnection::fromJsonText(R"({"Host":"h","Domain":"d"})");
    EXPECT_EQ(script.fieldValue("host"), "h");
    EXPECT_EQ(script.fieldValue("domain"), "d");
    EXPECT_EQ(WindowsTerminalProfile::fromJsonText(R"({"Name":"n","IsEmpty":true})").fieldValue("isEmpty"), true);
}

}  // namespace
}  // namespace korvane::schema
