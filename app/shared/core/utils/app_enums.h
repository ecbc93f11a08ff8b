#pragma once

// The application's small enumerations. Their text form is the enumeration's
// name, a dot and the member name ("ToolsType.Import"), as shown in logs and
// used wherever a member is written out by name.

#include <string>

namespace korvane {

// The kind of space or surface a view belongs to.
enum class ApplicationType {
    DeprecatedAuthenticator,
    DeprecatedPersonal,
    Cloud,
    Zarvix,
    Startup,
    Settings,
    Tools,
    Help,
    Send,
};

// The page the tools surface opens on.
enum class ToolsType { Import, Export, CustomInstaller, WhatsNew };

// The surface windows of the desktop layout.
enum class DesktopSurfaceType { settings, tools, send, passwordGenerator, addTessary };

// The kind of a tab of a space's tab strip.
enum class TabType { VaultView, Attachment, Session };

// The sections of a space's navigation menu; `empty` until one is chosen.
enum class MenuIndex {
    empty,
    vaults,
    userVault,
    systemVault,
    pamVaults,
    otps,
    administration,
    reports,
    noVaultsAccessible,
};

// How long a revealed secret stays visible.
enum class RevealTimer { FiveSeconds, TenSeconds, FifteenSeconds, ThirtySeconds, OneMinute };

enum class ExportType { Html, Csv, Json, OrvxXml };

// The steps of saving a scanned one-time-password code into a vault.
enum class SaveTotpStep { SelectSpace, SelectVault, Form };
enum class SaveTotpImportTo { Business, Zarvix };

enum class RecoveryKeySaveResult { none, success, failure };
enum class RecoveryKeySaveMethod { download, print, copy };

// The kind of a secure-send request.
enum class MessageType { newMessage, password, attachment, SSHKey };

enum class TwoFactorEntryType { totp, hotp, sso };

enum class EntryType { Basic, Root };

// Values of the entry action menus. `delete` is a C++ keyword: its member is
// `delete_`, its text form still "AppActions.delete".
enum class AppActions {
    add_sub_connection,
    copy,
    delete_,
    download,
    grantTemporaryAccess,
    move,
    multi_select,
    open_with_orvx,
    report_an_issue,
    seal,
    send,
    temporaryAccess,
    update,
    view,
};

// Which side of a temporary access a form or picker serves.
enum class TempAccessType { Grant, Request };

enum class TemporaryAccessRequestStatus { Allowed, Denied, Pending };

// Where a search row came from: the local cache or a server.
enum class EntrySource { Locale, Remote };

enum class EnforcementStepKind { setup, acknowledge };

// The steps of the add-a-space flow, in the index order the flow views use.
enum class OnboardingFlowStep {
    Home,
    Home_Connected,
    CreatePellixBusiness_AccountRequired,
    CreatePellixBusiness_Login,
    CreatePellixBusiness_Setup,
    CreatePellixBusiness_Configure,
    CreatePellixBusiness_Connected_Setup,
    CreatePellixBusiness_Connected_Configure,
    ConnectPellixBusiness_AccountRequired,
    ConnectPellixBusiness_Login,
    ConnectPellixBusiness_SelectPellix,
    ConnectPellixBusiness_Connected_SelectPellix,
    ConnectZARVIX_EnterUrl,
    ConnectZARVIX_Login,
    QRCode_Display,
};

// Text forms. A value outside the enumeration (a stray cast) gives the
// enumeration's name, a dot and the number, never an exception.
std::string toString(ApplicationType value);
std::string toString(ToolsType value);
std::string toString(DesktopSurfaceType value);
std::string toString(TabType value);
std::string toString(MenuIndex value);
std::string toString(RevealTimer value);
std::string toString(ExportType value);
std::string toString(SaveTotpStep value);
std::string toString(SaveTotpImportTo value);
std::string toString(RecoveryKeySaveResult value);
std::string toString(RecoveryKeySaveMethod value);
std::string toString(MessageType value);
std::string toString(TwoFactorEntryType value);
std::string toString(EntryType value);
std::string toString(AppActions value);
std::string toString(TempAccessType value);
std::string toString(TemporaryAccessRequestStatus value);
std::string toString(EntrySource value);
std::string toString(EnforcementStepKind value);
std::string toString(OnboardingFlowStep value);

}  // namespace korvane
