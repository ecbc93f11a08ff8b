#include "shared/helpers/entries/connection_type_resolver_helper.h"

#include "schema/enums/connection_type.h"
#include "schema/enums/contact_connection_type.h"
#include "schema/enums/credential_resolver_connection_type.h"
#include "schema/enums/data_entry_connection_type.h"
#include "schema/enums/document_connection_type.h"
#include "schema/enums/session_tool_connection_type.h"
#include "schema/enums/sync_connection_type.h"
#include "schema/enums/vpn_application.h"
#include "schema/records/connection_meta_information.h"
#include "schema/records/credentials_connection.h"
#include "schema/records/data_entry_connection.h"
#include "schema/records/data_entry_connection_type_info.h"
#include "schema/records/document_connection.h"
#include "schema/records/sync_connection.h"
#include "schema/records/tool_connection.h"
#include "schema/records/vpn_connection.h"
#include "shared/core/models/schema/enum_runtime.h"
#include "shared/core/utils/translations/app_localizations.h"

#include <algorithm>
#include <array>

namespace korvane::helpers {
namespace {

using schema::ConnectionType;
using schema::enumName;

const LabelMap& dataEntryKeys() {
    static const LabelMap map = {
        {"Alarm", "lblAlarmCodes"},        {"BankInfo", "lblBankAccount"},
        {"Wifi", "lblWIFIInformation"},    {"ApplicationSendKey", "lblApplicationSendKeysLegacy"},
        {"DoorEntryCode", "lblDoorCodes"}, {"ITAsset", "lblITAssetPrinterMonitorCable"},
        {"IPList", "lblIPAddressList"},    {"Firearm", "lblFirearmRegistration"},
    };
    return map;
}

const LabelMap& connectionTypeKeys() {
    static const LabelMap map = {
        {"VirtualPC", "VirtualPC"},
        {"PCAnywhere", "PCAnywhere"},
        {"RemoteAssistance", "RemoteAssistance"},
        {"WindowsVirtualPC", "WindowsVirtualPC"},
        {"HpRgs", "HpRgs"},
        {"SecureCRT", "SecureCRT"},
        {"Iterm", "Iterm"},
        {"ServiceNow", "ServiceNow"},
        {"RDCommander", "RDCommander"},
        {"GoToAssist", "GoToAssist"},
        {"NoVNC", "NoVNC"},
        {"Splashtop", "Splashtop"},
        {"MSPAnywhere", "MSPAnywhere"},
        {"RustDesk", "RustDesk"},
        {"TakeControl", "TakeControl"},
        {"TN3270", "TN3270"},
        {"NiceDCV", "NiceDCV"},
        {"IBM5250", "IBM5250"},
        {"Spice", "Spice"},
        {"RDPConfigured", "lblRDPMicrosoftRemoteDesktop"},
        {"WebBrowser", "lblWebsite"},
        {"AddOn", "lblAddOnType"},
        {"S3", "lblAmazonS3Explorer"},
        {"AzureTableStorage", "lblMicrosoftAzureTableStorageExplorer"},
        {"Aws", "lblAmazonAWSDashboard"},
        {"Sync", "lblSynchronizer"},
        {"PlayList", "lblPlaylist"},
        {"IDrac", "lblDellIDRACWeb"},
        {"Ilo", "lblHPILOWeb"},
        {"BeyondTrustPasswordSafeConsole", "lblBeyondTrustPasswordSafeDashboard"},
        {"MsSQLServerConsole", "SqlDataSource"},
        {"PowerShellRemoteConsole", "lblPowerShellTerminalRemote"},
        {"Scp", "SCP"},
        {"Sftp", "SFTP"},
        {"AzureBlobStorage", "AzureBlobStorageExplorer"},
        {"TFtp", "TFTP"},
        {"CyberArkJump", "CyberArkPSMServer"},
        {"ZARVIXPamDashboard", "lblKorvanePAMDashboard"},
        {"SSHKeyDashboard", "lblViewSSHKeyDashboard"},
        {"CyberArkAccount", "lblAccount"},
        {"CyberArkMachine", "lblMachine"},
        {"PAMProvider", "lblPamProvider"},
        {"TicketingJiraDashboard", "lblJiraTicketingDashboard"},
        {"DnsDashboard", "lblDNSDashboard"},
    };
    return map;
}

const LabelMap& credentialKeys() {
    static const LabelMap map = {
        {"AddOn", "lblConnectionAddon"},
        {"AccessCode", "lblSecret"},
        {"PassPortal", "Passportal"},
        {"DataVault", "DataVault"},
        {"ManagedEngine", "ManagedEngine"},
        {"Passbolt", "Passbolt"},
        {"TrueKey", "TrueKey"},
        {"OnePasswordTeam", "OnePasswordTeam"},
        {"TPAM", "TPAM"},
        {"PellixPersonal", "PellixPersonal"},
        {"DropBoxPasswords", "DropBoxPasswords"},
        {"AzurePim", "AzurePim"},
        {"JWT", "JWT"},
        {"PGP", "PGP"},
        {"LockSelf", "LockSelf"},
    };
    return map;
}

const LabelMap& documentKeys() {
    static const LabelMap map = {
        {"Dockerfile", "Dockerfile"}, {"Terraform", "Terraform"}, {"YAML", "YAML"}, {"Diagram", "lblDiagram"}};
    return map;
}

const LabelMap& syncKeys() {
    static const LabelMap map = {
        {"VMWare", "VMware"}, {"EC2", "EC2"}, {"KeePassXml", "KeePassXml"}, {"JAMF", "JAMF"}, {"NetBox", "NetBox"}};
    return map;
}

const LabelMap& vpnKeys() {
    static const LabelMap map = {{"Cisco", "CiscoVPN"},
                                 {"SonicWall", "SonicWallVPN"},
                                 {"AddOn", "lblConnectionAddon"},
                                 {"ExistingProxyTunnel", "lblProxyTunnel"}};
    return map;
}

const LabelMap& toolKeys() {
    static const LabelMap map = {{"PowerShellLocal", "lblPowerShellScript"},
                                 {"WASPPowerShell", "WASPPowerShell"},
                                 {"AutoIT", "AutoIt"},
                                 {"SSHCommandLine", "lblTerminalCommand"}};
    return map;
}

const LabelMap& noKeys() {
    static const LabelMap map;
    return map;
}

// Members whose canonical key is their name.
constexpr std::array<std::string_view, 60> canonicalByName = {
    "VNC",
    "LogMeIn",
    "TeamViewer",
    "Putty",
    "VirtualPC",
    "Radmin",
    "PCAnywhere",
    "ICA",
    "XWindow",
    "RemoteAssistance",
    "VirtualBox",
    "VMRC",
    "WindowsVirtualPC",
    "HpRgs",
    "ScreenConnect",
    "PSExec",
    "AppleRemoteDesktop",
    "Spiceworks",
    "DeskRoll",
    "SecureCRT",
    "Iterm",
    "ServiceNow",
    "Splunk",
    "Jira",
    "Telnet",
    "Telmo",
    "ControlUp",
    "ChromeRemoteDesktop",
    "RDCommander",
    "WebDav",
    "FtpNative",
    "BeyondTrustPasswordSafe",
    "GoToAssist",
    "NoVNC",
    "Splashtop",
    "JumpDesktop",
    "BoxNet",
    "MSPAnywhere",
    "CloudBerryRemoteAssistant",
    "ITGlue",
    "WindowsAdminCenter",
    "KorvaneGateway",
    "SMB",
    "AppleRemoteManagement",
    "RustDesk",
    "PAM",
    "TakeControl",
    "AzureBastion",
    "WindowsTerminal",
    "DellRemoteAccessController",
    "HPIntegratedLightsOut",
    "TN3270",
    "NiceDCV",
    "IBM5250",
    "CyberArkSIA",
    "GoogleWorkspace",
    "ControlR",
    "GetScreen",
    "PowerShellUniversal",
    "Spice",
};

// Members whose canonical key is "lbl" and their name.
constexpr std::array<std::string_view, 58> canonicalByLblName = {
    "RDPFilename",
    "XenServer",
    "AIAssistant",
    "ApplicationTool",
    "Contact",
    "DataEntry",
    "DataReport",
    "Agent",
    "HostList",
    "DropBox",
    "AzureStorage",
    "CitrixWeb",
    "HostSessionTool",
    "Shortcut",
    "Document",
    "VMWareConsole",
    "InventoryReport",
    "SkyDrive",
    "AzureQueueStorage",
    "TemplateGroup",
    "Host",
    "Database",
    "Customer",
    "ADConsole",
    "SNMPReport",
    "TerminalConsole",
    "TeamViewerConsole",
    "SSHTunnel",
    "SSHShell",
    "ResetPassword",
    "Root",
    "FileExplorer",
    "IPTable",
    "SmartFolder",
    "ProxmoxConsole",
    "RDGatewayConsole",
    "CyberArkDashboard",
    "CustomImage",
    "KorvaneGatewayTunnel",
    "UnixTerminal",
    "AzurePIM",
    "ScriptDashboard",
    "SplashtopDashboard",
    "NativeApplicationLogin",
    "EntraIDConsole",
    "RDPOverDelineaSecretServerProxy",
    "SSHOverDelineaSecretServerProxy",
    "CyberArkPSMProxy",
    "PAMScriptConfiguration",
    "None",
    "AWSIdentityAccessManagementConsole",
    "BeyondTrustAdminSession",
    "NutanixConsole",
    "TicketingServiceNowDashboard",
    "SynchronizerCustom",
    "SalesforceCloudConsole",
    "DockerManagement",
    "Internal",
};

const LabelMap& canonicalOtherKeys() {
    static const LabelMap map = {
        {"RDPConfigured", "lblRDPMicrosoftRemoteDesktop"},
        {"CommandLine", "lblCommandLineExternalApplication"},
        {"WebBrowser", "lblWebsite"},
        {"Ftp", "ConnectionType_Ftp"},
        {"Dameware", "DameWareMRC"},
        {"VMWare", "ConnectionType_VMWare"},
        {"HyperV", "lblMicrosoftHyperVDashboard"},
        {"AddOn", "lblAddOnType"},
        {"VPN", "lblVPNTunnelGateway"},
        {"Group", "lblFolder"},
        {"Credential", "lblCredentialEntry"},
        {"SessionTool", "lblMacroScriptTool"},
        {"S3", "lblAmazonS3Explorer"},
        {"PowerShell", "lblPowerShellTerminalLocal"},
        {"IntelAMT", "IntelAMTKVM"},
        {"Azure", "lblMicrosoftAzureDashboard"},
        {"AzureTableStorage", "lblMicrosoftAzureTableStorageExplorer"},
        {"Aws", "lblAmazonAWSDashboard"},
        {"Sync", "lblSynchronizer"},
        {"Gateway", "RDPGateway"},
        {"PlayList", "lblPlaylist"},
        {"PortForward", "lblSshPortForward"},
        {"Serial", "lblSerialPort"},
        {"DataSource", "lblTessaryShortcut"},
        {"IDrac", "lblDellIDRACWeb"},
        {"Ilo", "lblHPILOWeb"},
        {"BeyondTrustPasswordSafeConsole", "lblBeyondTrustPasswordSafeDashboard"},
        {"MsSQLServerConsole", "SqlDataSource"},
        {"PowerShellRemoteConsole", "lblPowerShellTerminalRemote"},
        {"ProxyTunnel", "lblProxyTunnelHTTPSOCKS4SOCKS4ASOCKS5"},
        {"Scp", "SCP"},
        {"Sftp", "SFTP"},
        {"AzureBlobStorage", "AzureBlobStorageExplorer"},
        {"TFtp", "TFTP"},
        {"Pellix", "KorvaneCloud"},
        {"Repository", "lblVaultShortcut"},
        {"CyberArkPSM", "lblCyberArkPSMConnection"},
        {"CyberArkJump", "CyberArkPSMServer"},
        {"ZARVIXPamDashboard", "lblKorvanePAMDashboard"},
        {"SSHKeyDashboard", "lblViewSSHKeyDashboard"},
        {"CyberArkAccount", "lblAccount"},
        {"CyberArkMachine", "lblMachine"},
        {"PAMProvider", "lblPamProvider"},
        {"TicketingJiraDashboard", "lblJiraTicketingDashboard"},
        {"DnsDashboard", "lblDNSDashboard"},
    };
    return map;
}

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool translationExists(std::string_view key) {
    return appLocalizations_TranslationExist(key);
}

template <typename E>
std::optional<std::string_view> nameOf(const std::optional<E>& value) {
    if (!value) {
        return std::nullopt;
    }
    return enumName(*value);
}

const schema::DataEntryConnectionTypeInfo* firstTypeInfo(const schema::Connection& connection) {
    const auto* data = connection.dataEntry();
    if (!data) {
        return nullptr;
    }
    const auto infos = data->connectionTypeInfos();
    if (!infos || infos->empty()) {
        return nullptr;
    }
    return (*infos)[0];
}

}  // namespace

std::optional<std::string> ConnectionTypeResolverHelper::dataEntryTypeResourceKey(
    schema::DataEntryConnectionType type) {
    const auto& map = dataEntryKeys();
    const auto found = map.find(enumName(type));
    return found == map.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::optional<std::string> ConnectionTypeResolverHelper::connectionTypeResourceKey(
    std::optional<schema::ConnectionType> type) {
    if (!type) {
        return std::nullopt;
    }
    const auto& map = connectionTypeKeys();
    const auto found = map.find(enumName(*type));
    return found == map.end() ? std::nullopt : std::optional<std::string>(found->second);
}

std::string ConnectionTypeResolverHelper::getLabelWithFallback(std::optional<std::string_view> name,
                                                               const LabelMap& map, const TranslationExists& exists) {
    if (!name || name->empty()) {
        return {};
    }
    if (const auto found = map.find(*name); found != map.end()) {
        return std::string(found->second);
    }
    std::string prefixed = "lbl" + std::string(*name);
    if (exists && exists(prefixed)) {
        return prefixed;
    }
    return std::string(*name);
}

std::string ConnectionTypeResolverHelper::getConnectionTypeLabel(const schema::Connection& connection) {
    return getConnectionTypeLabel(connection, translationExists);
}

std::string ConnectionTypeResolverHelper::getConnectionTypeLabel(const schema::Connection& connection,
                                                                 const TranslationExists& exists) {
    const auto type = connection.connectionType();
    const auto byType = [&]() { return getLabelWithFallback(nameOf(type), connectionTypeKeys(), exists); };
    if (!type) {
        return byType();
    }
    switch (*type) {
        case ConnectionType::DataEntry: {
            const auto* info = firstTypeInfo(connection);
            if (!info) {
                return byType();
            }
            std::optional<std::string_view> name = nameOf(info->dataEntryConnectionType());
            if (!name) {
                name = info->data();
            }
            if (!name) {
                name = connection.connectionSubType();
            }
            return getLabelWithFallback(name, dataEntryKeys(), exists);
        }
        case ConnectionType::Credential: {
            const auto* credentials = connection.credentials();
            if (!credentials || !credentials->credentialType()) {
                return "lblDefault";
            }
            const std::string_view kind = enumName(*credentials->credentialType());
            if (kind == "ChromeZovidizoVuvaror" || kind == "FirefoxZovidizoVuvaror") {
                return "lblCredentialRedirection";
            }
            if (kind == "Vesterhold") {
                return "Vesterhold";
            }
            if (kind == "X509") {
                return "lblX509Certificate";
            }
            return getLabelWithFallback(kind, credentialKeys(), exists);
        }
        case ConnectionType::Document:
            if (const auto* document = connection.document(); document && document->documentType()) {
                return getLabelWithFallback(nameOf(document->documentType()), documentKeys(), exists);
            }
            return byType();
        case ConnectionType::Contact:
            if (const auto* meta = connection.metaInformation(); meta && meta->contactType()) {
                return getLabelWithFallback(nameOf(meta->contactType()), noKeys(), exists);
            }
            return byType();
        case ConnectionType::Sync:
            if (const auto* sync = connection.sync(); sync && sync->syncType()) {
                return getLabelWithFallback(nameOf(sync->syncType()), syncKeys(), exists);
            }
            return byType();
        case ConnectionType::VPN:
            if (const auto* vpn = connection.vpn(); vpn && vpn->application()) {
                return getLabelWithFallback(nameOf(vpn->application()), vpnKeys(), exists);
            }
            return byType();
        case ConnectionType::SessionTool:
            if (const auto* tools = connection.tools(); tools && tools->connectionType()) {
                return getLabelWithFallback(nameOf(tools->connectionType()), toolKeys(), exists);
            }
            return byType();
        case ConnectionType::Ftp:
            return "FileZillaWinSCPFTP";
        case ConnectionType::VMWare:
            return "VMWarePlayerWorkstationVSphere";
        default:
            return byType();
    }
}

std::string ConnectionTypeResolverHelper::getCanonicalConnectionTypeKey(std::optional<schema::ConnectionType> type) {
    return getCanonicalConnectionTypeKey(type, translationExists);
}

std::string ConnectionTypeResolverHelper::getCanonicalConnectionTypeKey(std::optional<schema::ConnectionType> type,
                                                                        const TranslationExists& exists) {
    if (!type || *type == ConnectionType::Undefined) {
        return "lblUnknown";
    }
    const std::string_view name = enumName(*type);
    if (contains(canonicalByName, name)) {
        return std::string(name);
    }
    if (contains(canonicalByLblName, name)) {
        return "lbl" + std::string(name);
    }
    const auto& other = canonicalOtherKeys();
    if (const auto found = other.find(name); found != other.end()) {
        return std::string(found->second);
    }
    // GoogleCloud, GoogleDrive, TicketingHaloPSADashboard and any member
    // added later.
    return getLabelWithFallback(name, noKeys(), exists);
}

std::string ConnectionTypeResolverHelper::getConnectionTypeLabelFromPartialConnection(const nlohmann::json* summary) {
    if (!summary || !summary->is_object()) {
        return "lblUnknown";
    }
    const auto subType = summary->find("connectionSubType");
    if (subType == summary->end() || !subType->is_string()) {
        return "lblUnknown";
    }
    const std::string& text = subType->get_ref<const std::string&>();
    if (text == "Custom") {
        const auto data = summary->find("data");
        if (data != summary->end() && data->is_object()) {
            const auto templateName = data->find("providerTemplateName");
            if (templateName != data->end() && templateName->is_string()) {
                return templateName->get<std::string>();
            }
        }
        return "lblCustom";
    }
    if (text == "Group" || text == "Folder") {
        return "lblFolder";
    }
    static constexpr std::array<std::string_view, 15> prefixed = {
        "Unknown",     "Standalone",          "LocalUser",   "DomainUser", "DomainAdmin", "SqlServer",
        "Certificate", "WindowsLocalAccount", "AzureADUser", "MySqlUser",  "OracleUser",  "CiscoHost",
        "Root",        "PostgreSQL",          "AWSIAMUser"};
    if (contains(prefixed, text)) {
        return "lbl" + text;
    }
    return "lblUnknown";
}

}  // namespace korvane::helpers
