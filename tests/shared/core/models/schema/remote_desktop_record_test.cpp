// The remote-desktop session records: RDP with its RD gateway, session
// recording and Azure Bastion records, VNC, Intel AMT, DCV, SPICE and Apple
// Remote Management, the remote-assistance tools and the hypervisor consoles.

#include "schema/records.h"
#include "schema/schema_enums.h"

#include "schema_fixtures.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace korvane::schema {
namespace {

using nlohmann::ordered_json;
using test::codes;
using test::expectContains;
using test::expectEntryFixedPoint;
using test::fixture;
using test::keysOf;
using test::writtenFrom;

TEST(RemoteDesktopRecords, EmptyObjectsWriteEveryMemberAsNull) {
    struct Case {
        const char* record;
        ordered_json written;
        std::size_t members;
        const char* last;
    };
    const Case cases[] = {
        {"RDPConnection", writtenFrom<RDPConnection>("{}"), 155, "IsEmpty"},
        {"RecordingConnection", writtenFrom<RecordingConnection>("{}"), 13, "IsEmpty"},
        {"RDGatewayConnection", writtenFrom<RDGatewayConnection>("{}"), 6, "Username"},
        {"AzureBastionConnection", writtenFrom<AzureBastionConnection>("{}"), 23, "VPNMode"},
        {"VNCConnection", writtenFrom<VNCConnection>("{}"), 59, "ZoomLevel"},
        {"IntelConnection", writtenFrom<IntelConnection>("{}"), 35, "WindowsKeySymbol"},
        {"DCVConnection", writtenFrom<DCVConnection>("{}"), 39, "WebUrlPath"},
        {"SpiceConnection", writtenFrom<SpiceConnection>("{}"), 19, "ViewOnly"},
        {"AppleRemoteManagementConnection", writtenFrom<AppleRemoteManagementConnection>("{}"), 15, "UserName"},
        {"RadminConnection", writtenFrom<RadminConnection>("{}"), 13, "Username"},
        {"DamewareConnection", writtenFrom<DamewareConnection>("{}"), 15, "UseVNCViewer"},
        {"JumpDesktopConnection", writtenFrom<JumpDesktopConnection>("{}"), 12, "Width"},
        {"SplashtopDashboardConnection", writtenFrom<SplashtopDashboardConnection>("{}"), 10, "Url"},
        {"CloudBerryRemoteAssistantConnection", writtenFrom<CloudBerryRemoteAssistantConnection>("{}"), 3, "SafeLink"},
        {"VMRCConnection", writtenFrom<VMRCConnection>("{}"), 24, "VMWareRemoteConnectionType"},
        {"VMWareConnection", writtenFrom<VMWareConnection>("{}"), 16, "VMWareRemoteConsoleMode"},
        {"HyperVConnection", writtenFrom<HyperVConnection>("{}"), 14, "UseSSL"},
        {"ProxmoxConnection", writtenFrom<ProxmoxConnection>("{}"), 12, "IsEmpty"},
        {"VirtualBoxConnection", writtenFrom<VirtualBoxConnection>("{}"), 3, "MachineName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ASSERT_EQ(c.written.size(), c.members);
        EXPECT_EQ(c.written.begin().key(), "UnknownProperties");
        EXPECT_EQ((--c.written.end()).key(), c.last);
        for (auto it = c.written.begin(); it != c.written.end(); ++it) {
            EXPECT_TRUE(it.value().is_null()) << it.key();
        }
    }
    EXPECT_EQ(VirtualBoxConnection().toJsonText(), R"({"UnknownProperties":null,"Headless":null,"MachineName":null})");
    EXPECT_EQ(RDGatewayConnection().toJsonText(),
              R"({"UnknownProperties":null,"Domain":null,"Host":null,"Password":null,"SafePassword":null,)"
              R"("Username":null})");
}

TEST(RemoteDesktopRecords, WriterOrderComparesLettersIgnoringCase) {
    const auto expectRun = [](const ordered_json& written, const std::vector<std::string>& run) {
        const std::vector<std::string> keys = keysOf(written);
        const auto at = std::search(keys.begin(), keys.end(), run.begin(), run.end());
        EXPECT_NE(at, keys.end()) << run.front();
    };
    expectRun(RDPConnection().toJson(),
              {"RdpAuthenticationPackage", "RDPLogOffMethod", "RDPLogOffWhenDisconnecting", "RdpSecurity", "RDPType",
               "RedirectCameras", "RedirectDrivesMac", "RedirectedDrives", "RedirectedDrivesAndroid",
               "RedirectedDrivesIOS", "RedirectedDrivesMac", "RedirectHomeMac"});
    expectRun(RDPConnection().toJson(),
              {"UseRedirectionServerName", "UserName", "UserSpecifiedServerName", "UseWinposstr", "Version"});
    expectRun(VNCConnection().toJson(), {"DisableClipboard", "DSM", "EmbeddedConfiguration"});
    expectRun(VNCConnection().toJson(), {"ViewOnly", "VNCConfig", "VNCEmbeddedType", "VNCType", "WindowskeySymbol"});
    expectRun(IntelConnection().toJson(), {"ViewOnly", "VNCEmbeddedType", "VNCType", "WindowsKeySymbol"});
    expectRun(SplashtopDashboardConnection().toJson(), {"UnknownProperties", "Account", "APIKey", "ClientID"});
    expectRun(DamewareConnection().toJson(), {"UseRDPProtocol", "UserName", "UseVNCViewer"});
    expectRun(VMRCConnection().toJson(), {"UseVMPlayer", "VMid", "VMName", "VMPathAndFile", "VMwareApiMode",
                                          "VMWareConsole", "VMWareRemoteConnectionType"});
    expectRun(ProxmoxConnection().toJson(), {"Url", "UserName", "IsEmpty"});
}

TEST(RemoteDesktopRecords, FixturesAreFixedPointsAndLoseNothing) {
    for (const char* name :
         {"remote_desktop.json", "remote_display.json", "remote_assistance.json", "hypervisor_consoles.json"}) {
        expectEntryFixedPoint(name);
    }
}

TEST(RemoteDesktopRecords, StoredFamiliesReadIntoTypedRecords) {
    const Connection desktop = Connection::fromJsonText(fixture("remote_desktop.json"));
    const RDPConnection* rdp = desktop.rdp();
    ASSERT_NE(rdp, nullptr);
    // "ConnectionType" inside the record is the kind of network link.
    EXPECT_EQ(rdp->connectionType(), static_cast<RDPNetworkConnectionType>(6));
    EXPECT_EQ(rdp->alternateKeyMask(), rdp->commandKeyMask());
    EXPECT_EQ(rdp->shiftKeyMask(), static_cast<RDPKeyMask>(1048576));
    EXPECT_EQ(rdp->azureInstanceID(), 7);
    EXPECT_EQ(rdp->hyperVInstanceID(), "vm-42");
    EXPECT_EQ(rdp->redirectDrivesMac(), false);
    ASSERT_TRUE(rdp->redirectedDrivesMac());
    EXPECT_EQ(rdp->redirectedDrivesMac()->size(), 2U);
    EXPECT_FALSE(rdp->redirectedDrivesAndroid());
    const ordered_json rdpJson = desktop.toJson()["RDP"];
    EXPECT_EQ(rdpJson["RedirectedDrives"].dump(), R"(["C:",null,"D:"])");
    EXPECT_EQ(rdpJson["RedirectedDrivesIOS"].dump(), "[]");
    EXPECT_TRUE(rdpJson["RedirectedDrivesAndroid"].is_null());
    EXPECT_EQ(rdpJson["AlternateKeyMask"], 262144);
    EXPECT_EQ(rdpJson["CommandKeyMask"], 262144);
    EXPECT_EQ(rdpJson["UnknownProperties"].dump(), R"([{"LegacyFlag":true}])");

    EXPECT_EQ(desktop.recording()->mode(), static_cast<SessionRecordingMode>(2));
    EXPECT_EQ(desktop.rdGateway()->username(), "gwuser");
    const ordered_json bastion = desktop.toJson()["AzureBastion"];
    EXPECT_EQ(bastion["ProxyHostPort"].dump(), "3128");
    EXPECT_EQ(bastion.count("IsEmpty"), 0U);

    const Connection display = Connection::fromJsonText(fixture("remote_display.json"));
    EXPECT_EQ(display.vnc()->windowskeySymbol(), static_cast<VNCKeySymbol>(65515));
    EXPECT_EQ(display.vnc()->msUser(), "bob");
    EXPECT_EQ(display.intel()->windowsKeySymbol(), static_cast<VNCKeySymbol>(65515));
    EXPECT_EQ(display.intel()->username(), "admin");
    EXPECT_EQ(display.dcv()->fullscreen(), true);
    EXPECT_EQ(display.dcv()->proxyUserName(), "p");
    EXPECT_EQ(display.spice()->proxyUsername(), "pu");
    EXPECT_EQ(display.appleRemoteManagement()->port(), 3283);

    const Connection assistance = Connection::fromJsonText(fixture("remote_assistance.json"));
    EXPECT_EQ(assistance.radmin()->phonebookFileName(), "C:\\radmin.rpb");
    EXPECT_EQ(assistance.dameware()->authentificationMode(), static_cast<DamewareAuthentificationMode>(2));
    EXPECT_EQ(assistance.jumpDesktop()->depth(), static_cast<JumpDesktopDepth>(16));
    EXPECT_EQ(assistance.toJson()["JumpDesktop"]["Depth"], 16);
    EXPECT_EQ(assistance.splashtopDashboard()->clientID(), "client-1");
    EXPECT_EQ(assistance.cloudBerryRemoteAssistant()->safeLink(), R"({"Type":1,"Data":"Bw=="})");

    const Connection consoles = Connection::fromJsonText(fixture("hypervisor_consoles.json"));
    EXPECT_EQ(consoles.vmrc()->fullsreen(), true);
    EXPECT_EQ(consoles.vmrc()->vMid(), "vm-101");
    EXPECT_EQ(consoles.vmrc()->vMwareApiMode(), static_cast<VMWareApiMode>(2));
    EXPECT_EQ(consoles.vmWare()->vMwareApiMode(), static_cast<VMWareApiMode>(1));
    EXPECT_EQ(consoles.toJson()["HyperV"]["InstanceCount"].dump(), "2");
    EXPECT_EQ(consoles.proxmox()->isEmpty(), false);
    EXPECT_EQ(consoles.virtualBox()->machineName(), "Ubuntu 24.04");
}

TEST(RemoteDesktopRecords, KeysAreReadOnlyInTheirOwnSpelling) {
    // Only the first letter is tried in both cases: another inner capital is
    // another member, dropped on reading.
    EXPECT_FALSE(RDGatewayConnection::fromJsonText(R"({"UserName":"u"})").username());
    EXPECT_EQ(RDGatewayConnection::fromJsonText(R"({"username":"u"})").username(), "u");
    EXPECT_EQ(RDGatewayConnection::fromJsonText(R"({"UserName":"u"})").toJson().count("UserName"), 0U);
    EXPECT_FALSE(RadminConnection::fromJsonText(R"({"UserName":"u"})").username());
    EXPECT_FALSE(RadminConnection::fromJsonText(R"({"PhoneBookFileName":"p"})").phonebookFileName());
    EXPECT_FALSE(JumpDesktopConnection::fromJsonText(R"({"UserName":"u"})").username());
    EXPECT_FALSE(DamewareConnection::fromJsonText(R"({"Username":"u"})").userName());
    EXPECT_FALSE(DamewareConnection::fromJsonText(R"({"AuthenticationMode":1})").authentificationMode());
    EXPECT_FALSE(VNCConnection::fromJsonText(R"({"WindowsKeySymbol":65515})").windowskeySymbol());
    EXPECT_FALSE(IntelConnection::fromJsonText(R"({"WindowskeySymbol":65515})").windowsKeySymbol());
    EXPECT_FALSE(DCVConnection::fromJsonText(R"({"FullScreen":true})").fullscreen());
    EXPECT_FALSE(DCVConnection::fromJsonText(R"({"ProxyUsername":"p"})").proxyUserName());
    EXPECT_FALSE(VMRCConnection::fromJsonText(R"({"Fullscreen":true})").fullsreen());
    EXPECT_FALSE(VMWareConnection::fromJsonText(R"({"VMWareApiMode":1})").vMwareApiMode());
    EXPECT_EQ(VMRCConnection::fromJsonText(R"({"vMwareApiMode":1})").vMwareApiMode(), static_cast<VMWareApiMode>(1));
}

TEST(RemoteDesktopRecords, AnUnknownEnumerationCodeFailsTheEntryWithItsMessage) {
    struct Case {
        const char* json;
        std::string message;
    };
    const std::string tail = "` is not one of the supported values: ";
    const std::string keyMasks = "131072, 262144, 524288, 1048576";
    const Case cases[] = {
        {R"({"RDP":{"ConnectionType":7}})", "`7" + tail + codes(7)},
        // The key masks are single bits: a sum of two is no member.
        {R"({"RDP":{"ShiftKeyMask":393216}})", "`393216" + tail + keyMasks},
        {R"({"RDP":{"ControlKeyMask":"262144"}})", "`262144" + tail + keyMasks},
        {R"({"Recording":{"Mode":7}})", "`7" + tail + codes(7)},
        {R"({"AzureBastion":{"AzureCloud":true}})", "`true" + tail + codes(5)},
        {R"({"VNC":{"VNCType":-1}})", "`-1" + tail + codes(static_cast<int>(EnumInfo<VNCType>::values.size()))},
        {R"({"Intel":{"RedirectionType":4}})", "`4" + tail + codes(4)},
        {R"({"DCV":{"Transport":4}})", "`4" + tail + codes(4)},
        {R"({"JumpDesktop":{"Depth":24}})", "`24" + tail + "8, 16"},
        {R"({"SplashtopDashboard":{"Region":3}})", "`3" + tail + codes(3)},
        {R"({"VMRC":{"VMwareApiMode":3}})", "`3" + tail + codes(3)},
        {R"({"Proxmox":{"AuthenticationMode":2}})", "`2" + tail + codes(2)},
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
    // A code is compared by numeric equality.
    EXPECT_EQ(RDPConnection::fromJsonText(R"({"ShiftKeyMask":131072.0})").shiftKeyMask(),
              static_cast<RDPKeyMask>(131072));
}

TEST(RemoteDesktopRecords, WrongJsonKindsFailTheRead) {
    for (const char* json : {
             R"({"RDP":{"RedirectedDrivesMac":["a",1]}})",
             R"({"RDP":{"RedirectedDrives":"C:"}})",
             R"({"RDP":{"AzureInstanceID":"7"}})",
             R"({"RDP":{"HyperVInstanceID":7}})",
             R"({"RDP":{"UnknownProperties":{}}})",
             R"({"RDGateway":[]})",
             R"({"VNC":{"Port":"5900"}})",
             R"({"HyperV":{"UseSSL":"true"}})",
         }) {
        SCOPED_TRACE(json);
        EXPECT_THROW(Connection::fromJsonText(json), SchemaTypeError);
    }
}

TEST(RemoteDesktopRecords, RdpSearchCoversTextsNumbersAndDriveListsOnly) {
    struct Case {
        const char* json;
        const char* query;
        bool found;
    };
    const Case cases[] = {
        {R"({"CustomWidth":1920})", "1920", true},
        {R"({"GatewayAccessToken":"only-here"})", "ONLY-HERE", true},
        {R"({"RedirectedDrivesIOS":["Documents",null]})", "docum", true},
        {R"({"UserName":"alice","Domain":"EXAMPLE"})", "example", true},
        {R"({"Password":"hunter2"})", "hunter2", false},
        {R"({"SafePassword":"hunter2"})", "hunter2", false},
        {R"({"GatewayPassword":"hunter2"})", "hunter2", false},
        {R"({"GatewaySafePassword":"hunter2"})", "hunter2", false},
        {R"({"RemoteApp":true})", "true", false},
        {R"({"ConnectionType":6})", "6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.json) + " / " + c.query);
        EXPECT_EQ(RDPConnection::fromJsonText(c.json).searchInProperties(c.query), c.found);
    }
    // The other records have no text search.
    EXPECT_FALSE(VNCConnection::fromJsonText(R"({"Host":"vnc01"})").searchInProperties("vnc01"));
}

TEST(RemoteDesktopRecords, MembersReachedByName) {
    RDPConnection rdp;
    RDGatewayConnection gateway;
    VNCConnection vnc;
    IntelConnection intel;
    DCVConnection dcv;
    SpiceConnection spice;
    AppleRemoteManagementConnection apple;
    RadminConnection radmin;
    DamewareConnection dameware;
    JumpDesktopConnection jumpDesktop;
    VMRCConnection vmrc;
    VMWareConnection vmWare;
    HyperVConnection hyperV;
    ProxmoxConnection proxmox;
    for (Record* record : std::initializer_list<Record*>{&rdp, &gateway, &vnc, &intel, &dcv, &spice, &apple, &radmin,
                                                         &dameware, &jumpDesktop, &vmrc, &vmWare, &hyperV, &proxmox}) {
        SCOPED_TRACE(record->schemaInfo().name);
        record->setFieldValue("safePassword", "envelope");
        EXPECT_THROW(record->setFieldValue("safePassword", 42), SchemaTypeError);
        EXPECT_EQ(record->fieldValue("safePassword"), "envelope");
        EXPECT_EQ(record->toJson()["SafePassword"], "envelope");
        record->setFieldValue("safePassword", nullptr);
        EXPECT_TRUE(record->fieldValue("safePassword").is_null());
    }
    rdp.setDomain("EXAMPLE");
    rdp.setIsEmpty(true);
    EXPECT_EQ(rdp.fieldValue("domain"), "EXAMPLE");
    EXPECT_EQ(rdp.fieldValue("isEmpty"), true);
    gateway.setUsername("gw");
    EXPECT_EQ(gateway.fieldValue("username"), "gw");
    intel.setUsername("amt");
    EXPECT_EQ(intel.fieldValue("username"), "amt");
    RecordingConnection recording;
    recording.setMode(static_cast<SessionRecordingMode>(1));
    EXPECT_EQ(recording.toJson()["Mode"], 1);
    AzureBastionConnection bastion;
    bastion.setHost("bastion");
    EXPECT_EQ(bastion.fieldValue("host"), "bastion");
    vnc.setHost("vnc01");
    EXPECT_EQ(vnc.fieldValue("host"), "vnc01");
}

}  // namespace
}  // namespace korvane::schema
