// The terminal and shell session records: the terminal record with its macOS
// and mobile variants and nested records, jump hosts, port knocks, the
// terminal-server console, X Window, PuTTY, iTerm and PowerShell.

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

TEST(TerminalRecords, EmptyObjectsWriteEveryMemberAsNull) {
    struct Case {
        const char* record;
        ordered_json written;
        std::size_t members;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"TerminalConnection", writtenFrom<TerminalConnection>("{}"), 253, "UnknownProperties", "IsEmpty"},
        {"TerminalConnectionMac", writtenFrom<TerminalConnectionMac>("{}"), 255, "UnknownProperties", "IsEmpty"},
        {"TerminalConnectionMobile", writtenFrom<TerminalConnectionMobile>("{}"), 257, "UnknownProperties", "IsEmpty"},
        {"SSHGateway", writtenFrom<SSHGateway>("{}"), 34, "CredentialConnectionGroup", "Username"},
        {"PortForward", writtenFrom<PortForward>("{}"), 8, "Description", "UnknownProperties"},
        {"SSHTerminalEnvironmentVariable", writtenFrom<SSHTerminalEnvironmentVariable>("{}"), 3, "UnknownProperties",
         "Variable"},
        {"TerminalCustomKeyMap", writtenFrom<TerminalCustomKeyMap>("{}"), 4, "Key", "UnknownProperties"},
        {"TerminalMacro", writtenFrom<TerminalMacro>("{}"), 5, "ExpectedPrompt", "UnknownProperties"},
        {"JumpConnection", writtenFrom<JumpConnection>("{}"), 5, "UnknownProperties", "PrivateVaultSearchString"},
        {"JumpCommand", writtenFrom<JumpCommand>("{}"), 7, "UnknownProperties", "ServerDateTimeUtc"},
        {"PortKnock", writtenFrom<PortKnock>("{}"), 4, "Port", "UnknownProperties"},
        {"TerminalServerConnection", writtenFrom<TerminalServerConnection>("{}"), 8, "UnknownProperties", "UserName"},
        {"XWindowConnection", writtenFrom<XWindowConnection>("{}"), 2, "UnknownProperties", "FileName"},
        {"PuttyConnection", writtenFrom<PuttyConnection>("{}"), 124, "UnknownProperties", "Verbose"},
        {"ITermConnection", writtenFrom<ITermConnection>("{}"), 66, "UnknownProperties", "UserName"},
        {"PowerShellConnection", writtenFrom<PowerShellConnection>("{}"), 54, "UnknownProperties", "IsEmpty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        expectEveryMemberNull(c.written, c.members, c.first, c.last);
    }
}

TEST(TerminalRecords, WriterOrderFollowsTheNamesIgnoringCase) {
    const std::vector<std::string> keys = keysOf(TerminalConnection().toJson());
    const auto before = [&keys](const char* first, const char* second) {
        const auto a = std::find(keys.begin(), keys.end(), first);
        const auto b = std::find(keys.begin(), keys.end(), second);
        return a != keys.end() && b != keys.end() && a < b;
    };
    EXPECT_TRUE(before("LogPath", "LogPathSFTP"));
    EXPECT_TRUE(before("SafeSmartcardPin", "SafeSSHGatewayPassword"));
    EXPECT_TRUE(before("SFTPTransferType", "ShowFilesInTreeView"));
    EXPECT_TRUE(before("SshAlgorithmMacList", "SSHGatewayCredentialConnectionGroup"));
    EXPECT_TRUE(before("SSHGateways", "SSHGatewayUsername"));
    EXPECT_TRUE(before("Username", "UseServerWindowTitle"));
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 4),
              (std::vector<std::string>{"UnknownProperties", "AcceptResizeRequestsFromServer", "Account",
                                        "AfterConnectMacroDelay"}));

    // A variant: the terminal record's members, then its own, "IsEmpty" once and last.
    const std::vector<std::string> mobile = keysOf(TerminalConnectionMobile().toJson());
    EXPECT_EQ(std::vector<std::string>(mobile.end() - 6, mobile.end()),
              (std::vector<std::string>{"ZmodemDownloadDirectory", "EnableLoggingAndroid", "EnableLoggingIOS",
                                        "LogPathAndroid", "LogPathIOS", "IsEmpty"}));
    EXPECT_EQ(std::count(mobile.begin(), mobile.end(), "IsEmpty"), 1);

    const std::vector<std::string> powerShell = keysOf(PowerShellConnection().toJson());
    EXPECT_EQ(std::vector<std::string>(powerShell.begin() + 23, powerShell.begin() + 26),
              (std::vector<std::string>{"NoLogo", "NonInteractive", "NoProfile"}));
}

TEST(TerminalRecords, FixturesAreFixedPointsAndLoseNothing) {
    for (const char* name : {"terminal_session.json", "shell_sessions.json"}) {
        expectEntryFixedPoint(name);
    }
}

TEST(TerminalRecords, StoredFamiliesReadIntoTypedRecords) {
    const Connection entry = Connection::fromJsonText(fixture("terminal_session.json"));
    const TerminalConnection* terminal = entry.terminal();
    ASSERT_NE(terminal, nullptr);
    EXPECT_EQ(terminal->hostPort(), 22);
    EXPECT_EQ(terminal->encoding(), static_cast<TerminalEncoding>(12));
    ASSERT_TRUE(terminal->sshGateways());
    const auto gateways = *terminal->sshGateways();
    ASSERT_EQ(gateways.size(), 2U);
    EXPECT_EQ(gateways[0], nullptr);
    EXPECT_EQ(gateways[1]->port(), 2222);
    EXPECT_EQ(gateways[1]->portString(), "2222");
    EXPECT_EQ((*terminal->portForwards())[0]->destinationPort(), 5432);
    EXPECT_EQ((*terminal->afterConnectTerminalMacros())[0]->timeoutString(), "45");
    ASSERT_NE(terminal->afterConnectMacros(), nullptr);
    EXPECT_EQ(terminal->afterConnectMacros()->size(), 3U);

    // The variant's own "IsEmpty" answers through the terminal record too.
    ASSERT_NE(entry.terminalMac(), nullptr);
    const TerminalConnection& macAsTerminal = *entry.terminalMac();
    EXPECT_EQ(macAsTerminal.isEmpty(), true);
    EXPECT_EQ(macAsTerminal.fieldValue("isEmpty"), true);
    EXPECT_EQ(terminal->isEmpty(), false);
    EXPECT_EQ(entry.terminalMac()->privateKeySearchString(), "db01 key");
    EXPECT_EQ(entry.terminalMobile()->logPathAndroid(), "/sdcard/korvane");

    // The parent entry of a jump command is a whole entry, nested again.
    const JumpCommand* command = entry.jumpCommand();
    ASSERT_NE(command, nullptr);
    ASSERT_NE(command->parentConnection(), nullptr);
    const JumpCommand* inner = command->parentConnection()->jumpCommand();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->id(), "cmd-2");
    EXPECT_FALSE(inner->localDateTimeUtc()->isUtc());
    EXPECT_TRUE(command->localDateTimeUtc()->isUtc());
    EXPECT_EQ(entry.jump()->jumpType(), static_cast<JumpType>(2));
    EXPECT_EQ(entry.terminalConsole()->autoRefreshInterval(), 60);
    EXPECT_EQ(entry.xWindow()->fileName(), "/usr/bin/xterm");

    const Connection shells = Connection::fromJsonText(fixture("shell_sessions.json"));
    // "SetBaudRate" (a flag) and "BaudRate" (a number) are two members.
    ASSERT_NE(shells.iTerm(), nullptr);
    EXPECT_EQ(shells.iTerm()->setBaudRate(), true);
    EXPECT_EQ(shells.iTerm()->baudRate(), 115200);
    EXPECT_EQ(shells.iTerm()->optionLeft(), static_cast<ITermOptionKeyType>(1));
    EXPECT_EQ(shells.iTerm()->optionRight(), static_cast<ITermOptionKeyType>(2));
    EXPECT_EQ(shells.putty()->loginName(), "admin");
    EXPECT_EQ(shells.putty()->sessionData()->dump(), R"({"Window":{"Columns":132},"Flags":[1,"x",null]})");
    EXPECT_EQ(shells.powerShell()->customParameters()->parameter1Label(), "Server");
    EXPECT_EQ(shells.powerShell()->embeddedScriptCompressed()->dump(), "[31,139,8]");
}

TEST(TerminalRecords, ParentEntriesNestAsWholeEntriesWithinTheDepthBound) {
    EXPECT_EQ(JumpCommand::fromJsonText(R"({"ParentConnection":{}})").toJson()["ParentConnection"].size(),
              Connection().toJson().size());
    std::string deep;
    for (int i = 0; i < 10000; ++i) {
        deep += R"({"JumpCommand":{"ParentConnection":)";
    }
    EXPECT_THROW(Connection::fromJsonText(deep), SchemaFormatError);

    std::string nested = "{}";
    for (int i = 0; i < 20; ++i) {
        nested = R"({"JumpCommand":{"ParentConnection":)" + nested + "}}";
    }
    const std::string written = Connection::fromJsonText(nested).toJsonText();
    EXPECT_EQ(Connection::fromJsonText(written).toJsonText(), written);
}

TEST(TerminalRecords, ADerivedRecordWritesItsOwnFormUnderItsBase) {
    auto mac = std::make_unique<TerminalConnectionMac>();
    mac->setHost("db01");
    mac->setPrivateKeyConnectionID("key-1");
    mac->setIsEmpty(true);
    Connection entry;
    entry.setTerminal(std::move(mac));
    const ordered_json terminal = entry.toJson()["Terminal"];
    EXPECT_EQ(terminal.size(), 255U);
    EXPECT_EQ(terminal["PrivateKeyConnectionID"], "key-1");
    EXPECT_EQ((--terminal.end()).key(), "IsEmpty");
    EXPECT_EQ(terminal["IsEmpty"], true);

    // Read back under "Terminal" it is a plain terminal record: the variant's
    // own members are not the terminal record's and are dropped.
    const ordered_json reread = Connection::fromJson(entry.toJson()).toJson()["Terminal"];
    EXPECT_EQ(reread.size(), 253U);
    EXPECT_EQ(reread.count("PrivateKeyConnectionID"), 0U);
    EXPECT_EQ(reread["Host"], "db01");
    EXPECT_EQ(reread["IsEmpty"], true);
}

TEST(TerminalRecords, AnUnknownEnumerationCodeFailsTheEntryWithItsMessageAlone) {
    struct Case {
        const char* json;
        std::string message;
    };
    const std::string tail = "` is not one of the supported values: ";
    const Case cases[] = {
        {R"({"Terminal":{"Encoding":41}})", "`41" + tail + codes(41)},
        {R"({"Terminal":{"SSHGateways":[null,{"PrivateKeyType":99}]}})", "`99" + tail + codes(9)},
        {R"({"TerminalMac":{"PortForwards":[{"Mode":3}]}})", "`3" + tail + codes(3)},
        {R"({"TerminalMobile":{"CustomKeyMaps":[{"Modifier":8}]}})", "`8" + tail + codes(8)},
        {R"({"Jump":{"JumpType":6}})", "`6" + tail + codes(6)},
        {R"({"JumpCommand":{"ParentConnection":{"Putty":{"ColorBold":16}}}})", "`16" + tail + codes(16)},
        {R"({"ITerm":{"OptionRight":"1"}})", "`1" + tail + codes(3)},
        {R"({"PowerShell":{"Version":4}})", "`4" + tail + codes(4)},
        {R"({"PowerShell":{"TerminalApplication":true}})", "`true" + tail + codes(5)},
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
    try {
        PortKnock::fromJsonText(R"({"Port":7000.9,"ProtocolType":5})");
        ADD_FAILURE() << "read succeeded";
    } catch (const SchemaValueError& error) {
        EXPECT_EQ(std::string(error.what()), "`5" + tail + codes(2));
    }
    // A code is compared by numeric equality.
    EXPECT_EQ(TerminalConnection::fromJsonText(R"({"Engine":2.0})").engine(), static_cast<SSHEngine>(2));
}

TEST(TerminalRecords, MembersReadByTheirKindAndLookupRule) {
    using Check = std::function<void()>;
    struct Case {
        const char* what;
        Check check;
    };
    const Case cases[] = {
        {"whole numbers truncate toward zero",
         [] {
             EXPECT_EQ(TerminalConnection::fromJsonText(R"({"HostPort":22.9})").hostPort(), 22);
             EXPECT_EQ(TerminalConnection::fromJsonText(R"({"HostPort":-3.7})").hostPort(), -3);
             EXPECT_EQ(PortKnock::fromJsonText(R"({"Port":7000.9})").port(), 7000);
             EXPECT_EQ(ITermConnection::fromJsonText(R"({"FontSize":12.9})").toJson()["FontSize"], 12);
         }},
        {"a wrong JSON type is a type error",
         [] {
             EXPECT_THROW(TerminalConnection::fromJsonText(R"({"HostPort":"22"})"), SchemaTypeError);
             EXPECT_THROW(TerminalConnection::fromJsonText(R"({"AfterConnectMacros":["a",1]})"), SchemaTypeError);
             EXPECT_THROW(TerminalConnection::fromJsonText(R"({"SSHGateways":[1]})"), SchemaTypeError);
             EXPECT_THROW(TerminalConnection::fromJsonText(R"({"UnknownProperties":{}})"), SchemaTypeError);
             EXPECT_THROW(SSHGateway::fromJsonText(R"({"UnknownProperties":{}})"), SchemaTypeError);
             EXPECT_THROW(TerminalConnectionMobile::fromJsonText(R"({"LogPathIOS":1})"), SchemaTypeError);
             EXPECT_THROW(XWindowConnection::fromJsonText(R"({"FileName":1})"), SchemaTypeError);
             EXPECT_THROW(PowerShellConnection::fromJsonText(R"({"Port":"5986"})"), SchemaTypeError);
             EXPECT_THROW(PowerShellConnection::fromJsonText(R"({"CustomParameters":[]})"), SchemaTypeError);
             EXPECT_THROW(JumpCommand::fromJsonText(R"({"ServerDateTimeUtc":0})"), SchemaTypeError);
             EXPECT_THROW(JumpCommand::fromJsonText(R"({"ParentConnection":"x"})"), SchemaTypeError);
             EXPECT_THROW(JumpCommand::fromJsonText(R"({"ServerDateTimeUtc":"yesterday"})"), SchemaFormatError);
         }},
        {"only the first letter is tried in two cases",
         [] {
             EXPECT_EQ(TerminalConnection::fromJsonText(R"({"Host":null,"host":"h"})").host(), "h");
             EXPECT_EQ(TerminalConnection::fromJsonText(R"({"sshAlgorithmCipherList":"c"})").sshAlgorithmCipherList(),
                       "c");
             EXPECT_FALSE(TerminalConnection::fromJsonText(R"({"sftpTransferType":1})").sftpTransferType());
             EXPECT_FALSE(TerminalConnection::fromJsonText(R"({"tcpKeepaliveInterval":1})").tcpKeepaliveInterval());
             EXPECT_EQ(TerminalConnection::fromJsonText(R"({"sSHGateways":[]})").sshGateways()->size(), 0U);
             EXPECT_FALSE(TerminalConnection::fromJsonText(R"({"HOST":"h"})").host());
             EXPECT_EQ(TerminalConnectionMac::fromJsonText(R"({"isEmpty":true})").toJson()["IsEmpty"], true);
             EXPECT_EQ(SSHGateway::fromJsonText(R"({"ID":null,"iD":"g"})").id(), "g");
             EXPECT_EQ(SSHTerminalEnvironmentVariable::fromJsonText(R"({"variable":"LANG"})").toJson()["Variable"],
                       "LANG");
             EXPECT_EQ(XWindowConnection::fromJsonText(R"({"FileName":null,"fileName":"x"})").fileName(), "x");
             EXPECT_FALSE(XWindowConnection::fromJsonText(R"({"Filename":"x"})").fileName());
             EXPECT_FALSE(TerminalServerConnection::fromJsonText(R"({"Username":"u"})").userName());
             EXPECT_EQ(TerminalServerConnection::fromJsonText(R"({"userName":"u"})").userName(), "u");
         }},
        {"members the table does not name are dropped",
         [] {
             const ordered_json written =
                 TerminalConnection::fromJsonText(
                     R"({"Bogus":1,"PrivateKeySearchString":"k","UnknownProperties":[{"A":1}]})")
                     .toJson();
             EXPECT_EQ(written.count("Bogus"), 0U);
             EXPECT_EQ(written.count("PrivateKeySearchString"), 0U);
             EXPECT_EQ(written["UnknownProperties"].dump(), R"([{"A":1}])");
             EXPECT_EQ(PowerShellConnection::fromJsonText(R"({"Extra":true})").toJson().count("Extra"), 0U);
         }},
        {"paired members stay independent",
         [] {
             const auto terminal =
                 TerminalConnection::fromJsonText(R"({"AlwaysAcceptFingerprint":true,"Compression":1})");
             EXPECT_FALSE(terminal.alwaysAcceptFingerprintDefaultBoolean());
             const auto macro = TerminalMacro::fromJsonText(R"({"Timeout":30,"TimeoutString":"90"})").toJson();
             EXPECT_EQ(macro["Timeout"], 30);
             EXPECT_EQ(macro["TimeoutString"], "90");
             const auto shell = PowerShellConnection::fromJsonText(R"({"ExecutionPolicy":"Bypass"})");
             EXPECT_FALSE(shell.executionPolicyValue());
         }},
        {"dates keep their zone",
         [] {
             const auto written =
                 JumpCommand::fromJsonText(
                     R"({"LocalDateTimeUtc":"2024-03-01T10:15:00+02:00","ServerDateTimeUtc":"2024-03-01T08:15:00"})")
                     .toJson();
             EXPECT_EQ(written["LocalDateTimeUtc"], "2024-03-01T08:15:00.000Z");
             EXPECT_EQ(written["ServerDateTimeUtc"], "2024-03-01T08:15:00.000");
         }},
        {"any-value members and lists with null items travel unchanged",
         [] {
             for (const char* value : {"[1,2,3]", "\"abc\"", "7", R"({"a":[null]})"}) {
                 const std::string json = std::string(R"({"EmbeddedScriptCompressed":)") + value + "}";
                 EXPECT_EQ(PowerShellConnection::fromJsonText(json).toJson()["EmbeddedScriptCompressed"].dump(), value);
             }
             EXPECT_EQ(PuttyConnection::fromJsonText(R"({"PortFowardingList":["a",null,"b"]})")
                           .toJson()["PortFowardingList"]
                           .dump(),
                       R"(["a",null,"b"])");
             const auto gateways =
                 TerminalConnectionMac::fromJsonText(R"({"SSHGateways":[null,{}]})").toJson()["SSHGateways"];
             EXPECT_TRUE(gateways[0].is_null());
             EXPECT_EQ(gateways[1].size(), 34U);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check();
    }
}

TEST(TerminalRecords, SafePasswordByNameTakesTextOrNullOnly) {
    TerminalConnection terminal;
    SSHGateway gateway;
    TerminalServerConnection console;
    PowerShellConnection shell;
    for (Record* record : std::initializer_list<Record*>{&terminal, &gateway, &console, &shell}) {
        SCOPED_TRACE(record->schemaInfo().name);
        record->setFieldValue("safePassword", "envelope");
        EXPECT_THROW(record->setFieldValue("safePassword", 42), SchemaTypeError);
        EXPECT_EQ(record->fieldValue("safePassword"), "envelope");
        record->setFieldValue("safePassword", nullptr);
        EXPECT_TRUE(record->fieldValue("safePassword").is_null());
    }
    terminal.setHost("h");
    terminal.setUsername("u");
    EXPECT_EQ(terminal.fieldValue("host"), "h");
    EXPECT_EQ(terminal.fieldValue("username"), "u");
}

}  // namespace
}  // namespace korvane::schema
