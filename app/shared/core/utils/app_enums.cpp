#include "shared/core/utils/app_enums.h"

#include <array>
#include <string_view>
#include <type_traits>

namespace korvane {

namespace {

template <typename E, std::size_t N>
std::string textOf(std::string_view enumName, const std::array<std::string_view, N>& members, E value) {
    const auto index = static_cast<std::underlying_type_t<E>>(value);
    std::string text(enumName);
    text += '.';
    if (index >= 0 && static_cast<std::size_t>(index) < N) {
        text += members[static_cast<std::size_t>(index)];
    } else {
        text += std::to_string(index);
    }
    return text;
}

// Each table names every member in declaration order. The table is sized by the
// last member, so a member missing from it leaves the last slot empty and the
// check fails at compile time.
#define KORVANE_ENUM_TEXT(Enum, Last, ...)                                                                            \
    std::string toString(Enum value) {                                                                                \
        static constexpr std::array<std::string_view, static_cast<std::size_t>(Enum::Last) + 1> members{__VA_ARGS__}; \
        static_assert(members.back() == #Last);                                                                       \
        return textOf(#Enum, members, value);                                                                         \
    }

}  // namespace

KORVANE_ENUM_TEXT(ApplicationType, Send, "DeprecatedAuthenticator", "DeprecatedPersonal", "Cloud", "Zarvix", "Startup",
                  "Settings", "Tools", "Help", "Send")
KORVANE_ENUM_TEXT(ToolsType, WhatsNew, "Import", "Export", "CustomInstaller", "WhatsNew")
KORVANE_ENUM_TEXT(DesktopSurfaceType, addTessary, "settings", "tools", "send", "passwordGenerator", "addTessary")
KORVANE_ENUM_TEXT(TabType, Session, "VaultView", "Attachment", "Session")
KORVANE_ENUM_TEXT(MenuIndex, noVaultsAccessible, "empty", "vaults", "userVault", "systemVault", "pamVaults", "otps",
                  "administration", "reports", "noVaultsAccessible")
KORVANE_ENUM_TEXT(RevealTimer, OneMinute, "FiveSeconds", "TenSeconds", "FifteenSeconds", "ThirtySeconds", "OneMinute")
KORVANE_ENUM_TEXT(ExportType, OrvxXml, "Html", "Csv", "Json", "OrvxXml")
KORVANE_ENUM_TEXT(SaveTotpStep, Form, "SelectSpace", "SelectVault", "Form")
KORVANE_ENUM_TEXT(SaveTotpImportTo, Zarvix, "Business", "Zarvix")
KORVANE_ENUM_TEXT(RecoveryKeySaveResult, failure, "none", "success", "failure")
KORVANE_ENUM_TEXT(RecoveryKeySaveMethod, copy, "download", "print", "copy")
KORVANE_ENUM_TEXT(MessageType, SSHKey, "newMessage", "password", "attachment", "SSHKey")
KORVANE_ENUM_TEXT(TwoFactorEntryType, sso, "totp", "hotp", "sso")
KORVANE_ENUM_TEXT(EntryType, Root, "Basic", "Root")
KORVANE_ENUM_TEXT(AppActions, view, "add_sub_connection", "copy", "delete", "download", "grantTemporaryAccess", "move",
                  "multi_select", "open_with_orvx", "report_an_issue", "seal", "send", "temporaryAccess", "update",
                  "view")
KORVANE_ENUM_TEXT(TempAccessType, Request, "Grant", "Request")
KORVANE_ENUM_TEXT(TemporaryAccessRequestStatus, Pending, "Allowed", "Denied", "Pending")
KORVANE_ENUM_TEXT(EntrySource, Remote, "Locale", "Remote")
KORVANE_ENUM_TEXT(EnforcementStepKind, acknowledge, "setup", "acknowledge")
KORVANE_ENUM_TEXT(OnboardingFlowStep, QRCode_Display, "Home", "Home_Connected", "CreatePellixBusiness_AccountRequired",
                  "CreatePellixBusiness_Login", "CreatePellixBusiness_Setup", "CreatePellixBusiness_Configure",
                  "CreatePellixBusiness_Connected_Setup", "CreatePellixBusiness_Connected_Configure",
                  "ConnectPellixBusiness_AccountRequired", "ConnectPellixBusiness_Login",
                  "ConnectPellixBusiness_SelectPellix", "ConnectPellixBusiness_Connected_SelectPellix",
                  "ConnectZARVIX_EnterUrl", "ConnectZARVIX_Login", "QRCode_Display")

#undef KORVANE_ENUM_TEXT

}  // namespace korvane
