#include "shared/core/utils/entries/entries_utils.h"

#include "shared/core/models/resolved_entry/resolved_decrypted_entry.h"

#include "schema/enums/connection_type.h"
#include "schema/enums/connection_user_name_format.h"
#include "schema/enums/credential_resolver_connection_type.h"
#include "schema/enums/credential_source_mode.h"
#include "schema/enums/data_entry_connection_type.h"
#include "schema/enums/vpn_application.h"
#include "schema/records/active_directory_console_connection.h"
#include "schema/records/add_on_connection.h"
#include "schema/records/cmd_connection.h"
#include "schema/records/connection_meta_information.h"
#include "schema/records/connection_otp.h"
#include "schema/records/credentials_connection.h"
#include "schema/records/data_entry_connection.h"
#include "schema/records/data_entry_connection_type_info.h"
#include "schema/records/ftp_connection.h"
#include "schema/records/group_connection.h"
#include "schema/records/host_connection.h"
#include "schema/records/hyper_v_connection.h"
#include "schema/records/i_drac_connection.h"
#include "schema/records/ilo_connection.h"
#include "schema/records/password_list_item.h"
#include "schema/records/power_shell_connection.h"
#include "schema/records/proxy_tunnel_connection.h"
#include "schema/records/putty_connection.h"
#include "schema/records/rdp_connection.h"
#include "schema/records/root_connection.h"
#include "schema/records/scp_connection.h"
#include "schema/records/smb_connection.h"
#include "schema/records/team_viewer_connection.h"
#include "schema/records/terminal_connection.h"
#include "schema/records/vm_ware_connection.h"
#include "schema/records/vnc_connection.h"
#include "schema/records/vpn_connection.h"
#include "schema/records/web_connection.h"
#include "schema/records/web_dav_connection.h"
#include "schema/records/windows_admin_center_connection.h"

#include <QUuid>

#include <algorithm>
#include <set>

namespace korvane::utils {

namespace {

using schema::Connection;
using schema::ConnectionType;
using schema::CredentialResolverConnectionType;
using schema::DataEntryConnectionType;
using schema::Record;

// One row of the type table: the sub-record and its user-name, password and
// domain members (empty: none).
struct TypeFields {
    const Record* record = nullptr;
    std::string_view userName;
    std::string_view password;
    std::string_view domain;
    // The JSON keys of the sub-record and of its password member.
    std::string_view recordKey;
    std::string_view passwordKey;
};

std::optional<std::string> textOf(const Record* record, std::string_view member) {
    if (!record || member.empty()) {
        return std::nullopt;
    }
    const schema::OrderedJson value = record->fieldValue(member);
    if (!value.is_string()) {
        return std::nullopt;
    }
    return value.get<std::string>();
}

std::optional<std::string> toText(std::optional<std::string_view> value) {
    return value ? std::optional<std::string>(std::string(*value)) : std::nullopt;
}

TypeFields typeFields(const Connection& c, ConnectionType type) {
    switch (type) {
        case ConnectionType::VNC:
            return {c.vnc(), "msUser", "safePassword", "msDomain", "VNC", "SafePassword"};
        case ConnectionType::AppleRemoteDesktop:
            return {c.vnc(), "msUser", "msSafePassword", "msDomain", "VNC", "MsSafePassword"};
        case ConnectionType::Telnet:
        case ConnectionType::SSHTunnel:
        case ConnectionType::SSHShell:
        case ConnectionType::PortForward:
            return {c.terminal(), "username", "safePassword", "domain", "Terminal", "SafePassword"};
        case ConnectionType::TeamViewer:
            return {c.teamViewer(), "", "safePassword", "", "TeamViewer", "SafePassword"};
        case ConnectionType::Sftp:
        case ConnectionType::FtpNative:
            return {c.ftp(), "userName", "safePassword", "", "Ftp", "SafePassword"};
        case ConnectionType::Scp:
            return {c.scp(), "userName", "safePassword", "", "Scp", "SafePassword"};
        case ConnectionType::RDPConfigured:
            return {c.rdp(), "userName", "safePassword", "domain", "RDP", "SafePassword"};
        case ConnectionType::Host:
            return {c.hostDetails(), "userName", "safePassword", "domain", "HostDetails", "SafePassword"};
        case ConnectionType::CommandLine:
            return {c.cmd(), "userName", "safePassword", "domain", "Cmd", "SafePassword"};
        case ConnectionType::VPN:
            return {c.vpn(), "userName", "vpnSafePassword", "domain", "VPN", "VPNSafePassword"};
        case ConnectionType::ProxyTunnel:
            return {c.proxyTunnel(), "username", "safePassword", "", "ProxyTunnel", "SafePassword"};
        case ConnectionType::SMB:
            return {c.smb(), "userName", "safePassword", "domain", "SMB", "SafePassword"};
        case ConnectionType::VMWare:
            return {c.vmWare(), "userName", "safePassword", "domain", "VMWare", "SafePassword"};
        case ConnectionType::WebDav:
            return {c.webDav(), "userName", "safePassword", "", "WebDav", "SafePassword"};
        case ConnectionType::PowerShellRemoteConsole:
            return {c.powerShell(), "userName", "safePassword", "domain", "PowerShell", "SafePassword"};
        case ConnectionType::Putty:
            return {c.putty(), "loginName", "safePassword", "domain", "Putty", "SafePassword"};
        case ConnectionType::ADConsole:
            return {c.activeDirectoryConsole(), "userName",    "safePassword", "domain",
                    "ActiveDirectoryConsole",   "SafePassword"};
        case ConnectionType::HyperV:
            return {c.hyperV(), "userName", "safePassword", "domain", "HyperV", "SafePassword"};
        case ConnectionType::WindowsAdminCenter:
            return {c.windowsAdminCenter(), "userName", "safePassword", "domain", "WindowsAdminCenter", "SafePassword"};
        case ConnectionType::IDrac:
            return {c.iDrac(), "userName", "safePassword", "domain", "IDrac", "SafePassword"};
        case ConnectionType::Ilo:
            return {c.ilo(), "userName", "safePassword", "domain", "ILO", "SafePassword"};
        case ConnectionType::Group:
            return {c.groupDetails(), "userName", "safePassword", "domain", "GroupDetails", "SafePassword"};
        case ConnectionType::Contact:
            return {c.metaInformation(), "contactUsername",    "safeContactPassword", "",
                    "MetaInformation",   "SafeContactPassword"};
        case ConnectionType::WebBrowser:
            return {c.web(), "userName", "safePassword", "domain", "Web", "SafePassword"};
        case ConnectionType::AddOn:
            return {c.addOn(), "userName", "safePassword", "domain", "AddOn", "SafePassword"};
        default:
            return {};
    }
}

std::optional<DataEntryConnectionType> dataEntrySubType(const Connection& c) {
    const schema::DataEntryConnection* data = c.dataEntry();
    const auto infos = data ? data->connectionTypeInfos() : std::nullopt;
    if (!infos || infos->empty() || !(*infos)[0]) {
        return std::nullopt;
    }
    return (*infos)[0]->dataEntryConnectionType();
}

std::optional<CredentialResolverConnectionType> credentialSubType(const Connection& c) {
    return c.credentials() ? c.credentials()->credentialType() : std::nullopt;
}

bool isShortcut(const DecryptedEntry& entry) {
    return entry.metadata && entry.metadata->connectionType == std::optional<std::int64_t>(shortcutTypeCode);
}

std::optional<std::string> linkIdOf(const DecryptedEntry& entry) {
    if (!entry.connection) {
        return std::nullopt;
    }
    if (entry.metadata && entry.metadata->connectionType == std::optional<std::int64_t>(dataEntryTypeCode)) {
        const auto* data = entry.connection->dataEntry();
        return data ? toText(data->credentialConnectionID()) : std::nullopt;
    }
    return toText(entry.connection->credentialConnectionID());
}

std::optional<std::string_view> connectionIdOf(const DecryptedEntry& entry) {
    return entry.connection ? entry.connection->id() : std::nullopt;
}

const DecryptedEntry* findByConnectionId(std::string_view id, const std::vector<DecryptedEntry>* candidates,
                                         const EntryIndex* byConnectionId) {
    if (byConnectionId) {
        const auto found = byConnectionId->find(id);
        return found == byConnectionId->end() ? nullptr : found->second;
    }
    if (!candidates) {
        return nullptr;
    }
    const auto found = std::find_if(candidates->begin(), candidates->end(), [id](const DecryptedEntry& candidate) {
        return connectionIdOf(candidate) == std::optional<std::string_view>(id);
    });
    return found == candidates->end() ? nullptr : &*found;
}

// The user name of the entry's own type: the type and sub-types read from
// `raw`, the fields from `fields` (the same record, or its resolved twin).
// The resolved reading has no row for Contact and AddOn.
std::optional<std::string> userNameOf(const Connection& raw, const Connection& fields, bool resolved) {
    const auto type = raw.connectionType();
    if (!type) {
        return std::nullopt;
    }
    if (*type == ConnectionType::DataEntry) {
        return dataEntrySubType(raw) == DataEntryConnectionType::Web ? textOf(fields.dataEntry(), "webUserName")
                                                                     : std::nullopt;
    }
    if (*type == ConnectionType::Credential) {
        const auto* credentials = fields.credentials();
        switch (credentialSubType(raw).value_or(CredentialResolverConnectionType::Default)) {
            case CredentialResolverConnectionType::PrivateKey:
                return textOf(credentials, "privateKeyOverrideUsername");
            case CredentialResolverConnectionType::AzureServicePrincipal:
                return textOf(credentials, "clientID");
            default:
                return textOf(credentials, "userName");
        }
    }
    if (resolved && (*type == ConnectionType::Contact || *type == ConnectionType::AddOn)) {
        return std::nullopt;
    }
    const TypeFields row = typeFields(fields, *type);
    return textOf(row.record, row.userName);
}

std::optional<std::string> ownUserName(const DecryptedEntry& entry) {
    return userNameOf(*entry.connection, *entry.connection, false);
}

PasswordResult fromText(std::optional<std::string> text) {
    if (!text) {
        return std::monostate{};
    }
    return std::move(*text);
}

PasswordResult ownPassword(const DecryptedEntry& entry) {
    const Connection& c = *entry.connection;
    const auto type = c.connectionType();
    if (!type) {
        return std::monostate{};
    }
    if (*type == ConnectionType::DataEntry) {
        const auto* data = c.dataEntry();
        switch (dataEntrySubType(c).value_or(DataEntryConnectionType::Default)) {
            case DataEntryConnectionType::Web:
                return fromText(textOf(data, "safeWebPassword"));
            case DataEntryConnectionType::EmailAccount:
                return EmailAccountPasswordResult{textOf(data, "emailPOP3EncryptedPassword"),
                                                  textOf(data, "emailIMAPEncryptedPassword"),
                                                  textOf(data, "emailSMTPEncryptedPassword")};
            case DataEntryConnectionType::CreditCard:
                return CreditCardResult{textOf(data, "safeCreditCardPassword"), textOf(data, "safeCreditCardPin")};
            case DataEntryConnectionType::Wifi:
                return fromText(textOf(data, "safeWifiBaseStationPassword"));
            default:
                return std::monostate{};
        }
    }
    if (*type == ConnectionType::Credential) {
        const auto* credentials = c.credentials();
        switch (credentialSubType(c).value_or(CredentialResolverConnectionType::Default)) {
            case CredentialResolverConnectionType::PrivateKey:
                return fromText(textOf(credentials, "safePrivateKeyOverridePassword"));
            case CredentialResolverConnectionType::AzureServicePrincipal:
                return fromText(textOf(credentials, "safeClientSecret"));
            case CredentialResolverConnectionType::PasswordList: {
                const auto items = credentials ? credentials->passwordList() : std::nullopt;
                if (!items) {
                    return std::monostate{};
                }
                PasswordListResult list;
                for (std::size_t i = 0; i < items->size(); ++i) {
                    list.items.push_back((*items)[i] ? (*items)[i]->toJson() : schema::OrderedJson(nullptr));
                }
                return list;
            }
            case CredentialResolverConnectionType::ApiKey:
                return fromText(textOf(credentials, "safeAPIKey"));
            case CredentialResolverConnectionType::OTP:
                return std::monostate{};
            default:
                return fromText(textOf(credentials, "safePassword"));
        }
    }
    const TypeFields fields = typeFields(c, *type);
    return fromText(textOf(fields.record, fields.password));
}

// The domain of the entry's own type, read as userNameOf reads; the resolved
// reading has no row for AddOn.
std::optional<std::string> domainOf(const Connection& raw, const Connection& fields, bool resolved) {
    const auto type = raw.connectionType();
    if (!type) {
        return std::nullopt;
    }
    if (*type == ConnectionType::DataEntry) {
        return dataEntrySubType(raw) == DataEntryConnectionType::Web ? textOf(fields.dataEntry(), "domain")
                                                                     : std::nullopt;
    }
    if (*type == ConnectionType::Credential) {
        return textOf(fields.credentials(), "domain");
    }
    if (resolved && *type == ConnectionType::AddOn) {
        return std::nullopt;
    }
    const TypeFields row = typeFields(fields, *type);
    return textOf(row.record, row.domain);
}

std::optional<std::string> ownDomain(const DecryptedEntry& entry) {
    return domainOf(*entry.connection, *entry.connection, false);
}

bool sameConnectionId(const DecryptedEntry& a, const DecryptedEntry& b) {
    return connectionIdOf(a) == connectionIdOf(b);
}

bool hasCredentialLink(const DecryptedEntry& entry) {
    return entry.connection && entry.connection->credentialConnectionID().has_value();
}

std::optional<ConnectionType> typeOf(const DecryptedEntry* entry) {
    return entry && entry->connection ? entry->connection->connectionType() : std::nullopt;
}

std::string groupOf(const DecryptedEntry& entry) {
    return entry.connection ? std::string(entry.connection->group().value_or("")) : std::string();
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) {
            return parts;
        }
        start = at + 1;
    }
}

}  // namespace

const DecryptedEntry* EntriesUtils::getLinkedCredential(const DecryptedEntry& entry,
                                                        const std::vector<DecryptedEntry>* candidates,
                                                        const EntryIndex* byConnectionId) {
    const auto linkId = linkIdOf(entry);
    if (!linkId) {
        return nullptr;
    }
    return findByConnectionId(*linkId, candidates, byConnectionId);
}

std::optional<std::string> EntriesUtils::getUsernameByEntry(const DecryptedEntry& entry,
                                                            const std::vector<DecryptedEntry>* candidates,
                                                            const EntryIndex* byConnectionId) {
    if (const auto* linked = getLinkedCredential(entry, candidates, byConnectionId)) {
        return linked->connection ? textOf(linked->connection->credentials(), "userName") : std::nullopt;
    }
    if (isShortcut(entry) || !entry.connection) {
        return std::nullopt;
    }
    if (entry.isFolder() || entry.isRoot()) {
        auto own = textOf(entry.connection->groupDetails(), "userName");
        return own ? own : textOf(entry.connection->root(), "userName");
    }
    return ownUserName(entry);
}

PasswordResult EntriesUtils::getPasswordByEntry(const DecryptedEntry& entry,
                                                const std::vector<DecryptedEntry>* candidates,
                                                const EntryIndex* byConnectionId) {
    if (const auto* linked = getLinkedCredential(entry, candidates, byConnectionId)) {
        return linked->connection ? fromText(textOf(linked->connection->credentials(), "safePassword"))
                                  : PasswordResult(std::monostate{});
    }
    if (isShortcut(entry) || !entry.connection) {
        return std::monostate{};
    }
    if (entry.isFolder() || entry.isRoot()) {
        auto own = textOf(entry.connection->groupDetails(), "safePassword");
        return fromText(own ? own : textOf(entry.connection->root(), "safePassword"));
    }
    return ownPassword(entry);
}

std::optional<std::string> EntriesUtils::getDomainByEntry(const DecryptedEntry& entry,
                                                          const std::vector<DecryptedEntry>* candidates,
                                                          const EntryIndex* byConnectionId) {
    const auto* linked = getLinkedCredential(entry, candidates, byConnectionId);
    if (isShortcut(entry)) {
        return std::nullopt;
    }
    if (linked) {
        return linked->connection ? textOf(linked->connection->credentials(), "domain") : std::nullopt;
    }
    if (!entry.connection) {
        return std::nullopt;
    }
    return ownDomain(entry);
}

std::optional<std::string> EntriesUtils::getUsernameFormatByEntry(const DecryptedEntry* entry,
                                                                  const std::vector<DecryptedEntry>* candidates,
                                                                  const EntryIndex* byConnectionId) {
    if (!entry || !entry->connection || !entry->connection->userNameFormat()) {
        return std::nullopt;
    }
    const auto user = [&] { return getUsernameByEntry(*entry, candidates, byConnectionId).value_or(""); };
    const auto domain = [&] { return getDomainByEntry(*entry, candidates, byConnectionId).value_or(""); };
    switch (*entry->connection->userNameFormat()) {
        case schema::ConnectionUserNameFormat::DomainBackslashUser:
            return domain() + "\\" + user();
        case schema::ConnectionUserNameFormat::UserAtDomain:
            return user() + "@" + domain();
        case schema::ConnectionUserNameFormat::User:
            return getUsernameByEntry(*entry, candidates, byConnectionId);
        case schema::ConnectionUserNameFormat::AssociatedEmail:
            return textOf(entry->connection->metaInformation(), "associatedEmail");
        case schema::ConnectionUserNameFormat::UPN:
            return textOf(entry->connection->metaInformation(), "upn");
        default:
            return std::nullopt;
    }
}

namespace {

EntryJsonPath pathOf(std::string_view text) {
    // Every path below is of the parsed form.
    return *EntryJsonPath::parse(text);
}

EntryJsonPath memberPath(std::string_view record, std::string_view member) {
    return pathOf("$." + std::string(record) + "." + std::string(member));
}

}  // namespace

PasswordJsonPathResult EntriesUtils::getPasswordJsonPathByEntry(const DecryptedEntry& entry,
                                                                const std::vector<DecryptedEntry>* candidates) {
    const auto* linked = getLinkedCredential(entry, candidates);
    if (isShortcut(entry)) {
        return std::monostate{};
    }
    if (linked) {
        return pathOf("$.Credentials.SafePassword");
    }
    if (!entry.connection) {
        return std::monostate{};
    }
    const Connection& c = *entry.connection;
    const auto type = c.connectionType();
    if (!type) {
        return std::monostate{};
    }
    if (*type == ConnectionType::DataEntry) {
        switch (dataEntrySubType(c).value_or(DataEntryConnectionType::Default)) {
            case DataEntryConnectionType::Web:
                return pathOf("$.DataEntry.SafeWebPassword");
            case DataEntryConnectionType::EmailAccount:
                return EmailAccountPasswordJsonResult{pathOf("$.DataEntry.EmailPOP3EncryptedPassword"),
                                                      pathOf("$.DataEntry.EmailIMAPEncryptedPassword"),
                                                      pathOf("$.DataEntry.EmailSMTPEncryptedPassword")};
            case DataEntryConnectionType::CreditCard:
                return CreditCardJsonResult{pathOf("$.DataEntry.SafeCreditCardPin"),
                                            pathOf("$.DataEntry.SafeCreditCardPassword")};
            case DataEntryConnectionType::Wifi:
                return pathOf("$.DataEntry.SafeWifiBaseStationPassword");
            default:
                return std::monostate{};
        }
    }
    if (*type == ConnectionType::Credential) {
        switch (credentialSubType(c).value_or(CredentialResolverConnectionType::Default)) {
            case CredentialResolverConnectionType::PrivateKey:
                return pathOf("$.Credentials.SafePrivateKeyOverridePassword");
            case CredentialResolverConnectionType::AzureServicePrincipal:
                return pathOf("$.Credentials.SafeClientSecret");
            case CredentialResolverConnectionType::PasswordList:
                return pathOf("$.Credentials.PasswordList[*].SafePassword");
            case CredentialResolverConnectionType::ApiKey:
                return pathOf("$.Credentials.SafeAPIKey");
            default:
                // OTP credentials too: they have no password of their own.
                return pathOf("$.Credentials.SafePassword");
        }
    }
    const TypeFields fields = typeFields(c, *type);
    if (fields.recordKey.empty()) {
        return std::monostate{};
    }
    return memberPath(fields.recordKey, fields.passwordKey);
}

namespace {

// What the resolved readers read the fields from: the resolved content, or
// the entry's own when it was made without one.
const Connection* resolvedFieldsOf(const models::ResolvedDecryptedEntry& entry) {
    if (entry.resolvedConnection()) {
        return &*entry.resolvedConnection();
    }
    return entry.raw().connection ? &*entry.raw().connection : nullptr;
}

// The linked credential resolved in its turn, within the same vault and list.
std::unique_ptr<models::ResolvedDecryptedEntry> resolvedLinkedCredential(
    const DecryptedEntry& linkFrom, const ResolvedEntryList& candidates,
    const std::shared_ptr<const business::Vault>& vault) {
    const DecryptedEntry* linked = EntriesUtils::getLinkedCredential(linkFrom, candidates.get());
    if (!linked) {
        return nullptr;
    }
    return models::ResolvedDecryptedEntry::create(*linked, vault, candidates);
}

}  // namespace

std::optional<std::string> EntriesUtils::getUsernameByResolvedEntry(
    const models::ResolvedDecryptedEntry& entry, const ResolvedEntryList& candidates,
    const std::shared_ptr<const business::Vault>& vault) {
    const auto linked = resolvedLinkedCredential(entry.raw(), candidates, vault);
    if (isShortcut(entry)) {
        return std::nullopt;
    }
    if (linked) {
        const Connection* fields = resolvedFieldsOf(*linked);
        return fields ? textOf(fields->credentials(), "userName") : std::nullopt;
    }
    const Connection* fields = resolvedFieldsOf(entry);
    if (!entry.raw().connection || !fields) {
        return std::nullopt;
    }
    return userNameOf(*entry.raw().connection, *fields, true);
}

std::optional<std::string> EntriesUtils::getDomainByResolvedEntry(const models::ResolvedDecryptedEntry& entry,
                                                                  const ResolvedEntryList& candidates,
                                                                  const std::shared_ptr<const business::Vault>& vault) {
    const auto linked = resolvedLinkedCredential(entry, candidates, vault);
    if (isShortcut(entry)) {
        return std::nullopt;
    }
    if (linked) {
        const Connection* fields = resolvedFieldsOf(*linked);
        return fields ? textOf(fields->credentials(), "domain") : std::nullopt;
    }
    const Connection* fields = resolvedFieldsOf(entry);
    if (!entry.raw().connection || !fields) {
        return std::nullopt;
    }
    return domainOf(*entry.raw().connection, *fields, true);
}

std::optional<std::string> EntriesUtils::getUsernameFormatByResolvedEntry(
    const models::ResolvedDecryptedEntry* entry, const ResolvedEntryList& candidates,
    const std::shared_ptr<const business::Vault>& vault) {
    if (!entry || !entry->connection || !entry->connection->userNameFormat()) {
        return std::nullopt;
    }
    const auto user = [&] { return getUsernameByResolvedEntry(*entry, candidates, vault); };
    const auto domain = [&] { return getDomainByResolvedEntry(*entry, candidates, vault); };
    const Connection* fields = resolvedFieldsOf(*entry);
    const Record* meta = fields ? fields->metaInformation() : nullptr;
    switch (*entry->connection->userNameFormat()) {
        case schema::ConnectionUserNameFormat::DomainBackslashUser:
            return domain().value_or("") + "\\" + user().value_or("");
        case schema::ConnectionUserNameFormat::UserAtDomain:
            return user().value_or("") + "@" + domain().value_or("");
        case schema::ConnectionUserNameFormat::User:
            return user();
        case schema::ConnectionUserNameFormat::AssociatedEmail:
            return textOf(meta, "associatedEmail");
        case schema::ConnectionUserNameFormat::UPN:
            return textOf(meta, "upn");
        default:
            return std::nullopt;
    }
}

bool EntriesUtils::isValidPassword(const PasswordResult& password) {
    if (const auto* text = std::get_if<std::string>(&password)) {
        return !text->empty();
    }
    if (const auto* email = std::get_if<EmailAccountPasswordResult>(&password)) {
        const auto filled = [](const std::optional<std::string>& value) { return value && !value->empty(); };
        return filled(email->pop3) || filled(email->imap) || filled(email->smtp);
    }
    if (const auto* card = std::get_if<CreditCardResult>(&password)) {
        return (card->pin && !card->pin->empty()) || (card->password && !card->password->empty());
    }
    // A password list holds records, never texts; nothing else is valid.
    return false;
}

bool EntriesUtils::isChild(const DecryptedEntry& parent, const DecryptedEntry& child) {
    if (sameConnectionId(parent, child)) {
        return false;
    }
    const std::optional<std::string> parentId = child.metadata ? child.metadata->parentId : std::nullopt;
    if (typeOf(&parent) == ConnectionType::Root) {
        if (!parentId || *parentId == zeroId) {
            return true;
        }
        return parentId == parent.id;
    }
    if (!parentId || parentId != parent.id) {
        return false;
    }
    if (!child.isShortcutZarvix) {
        return true;
    }
    const std::string childGroup = groupOf(child);
    const std::string parentGroup = groupOf(parent);
    const auto folders = split(childGroup, ';');
    return std::find(folders.begin(), folders.end(), std::string_view(parentGroup)) != folders.end();
}

std::vector<const DecryptedEntry*> EntriesUtils::getAncestors(const DecryptedEntry& entry,
                                                              const std::vector<DecryptedEntry>& entries) {
    std::vector<const DecryptedEntry*> ancestors;
    std::set<const DecryptedEntry*> visited{&entry};
    const DecryptedEntry* current = &entry;
    while (current->metadata && current->metadata->parentId) {
        const auto found = std::find_if(entries.begin(), entries.end(), [current](const DecryptedEntry& candidate) {
            return isChild(candidate, *current);
        });
        // A parent chain that loops ends at the first entry met again.
        if (found == entries.end() || !visited.insert(&*found).second) {
            break;
        }
        ancestors.push_back(&*found);
        current = &*found;
    }
    const auto root = std::find_if(entries.begin(), entries.end(), [](const DecryptedEntry& candidate) {
        return typeOf(&candidate) == ConnectionType::Root;
    });
    if (root != entries.end()) {
        ancestors.push_back(&*root);
    }
    return ancestors;
}

bool EntriesUtils::isDescendant(const DecryptedEntry& folder, const DecryptedEntry& entry,
                                const std::vector<DecryptedEntry>& entries) {
    if (sameConnectionId(folder, entry)) {
        return false;
    }
    const auto ancestors = getAncestors(entry, entries);
    return std::any_of(ancestors.begin(), ancestors.end(),
                       [&folder](const DecryptedEntry* ancestor) { return ancestor->id == folder.id; });
}

bool EntriesUtils::isChildFromGroup(const DecryptedEntry* parent, const DecryptedEntry& child) {
    if (!parent || sameConnectionId(*parent, child)) {
        return false;
    }
    const auto parentType = typeOf(parent);
    if (parentType != ConnectionType::Root && parentType != ConnectionType::Group) {
        return false;
    }
    const std::optional<std::string_view> childGroup = child.connection ? child.connection->group() : std::nullopt;
    const std::string parentGroup = groupOf(*parent);
    const bool childIsFolder = typeOf(&child) == ConnectionType::Group;
    if (childIsFolder && parentType == ConnectionType::Group && childGroup.value_or("") == parentGroup) {
        return false;
    }
    if (childIsFolder) {
        const std::string name(child.connection->name().value_or(""));
        if (childGroup.value_or("") == parentGroup + "\\" + name) {
            return true;
        }
        return parentType == ConnectionType::Root && childGroup.value_or("") == name;
    }
    if (parentType == ConnectionType::Root) {
        return childGroup && childGroup->empty();
    }
    return childGroup && *childGroup == parentGroup;
}

const DecryptedEntry* EntriesUtils::getParentFromGroup(const DecryptedEntry& entry,
                                                       const std::vector<DecryptedEntry>& entries) {
    // Only the empty text means "at the top"; an absent path still looks.
    if (entry.connection && entry.connection->group() == std::optional<std::string_view>("")) {
        return nullptr;
    }
    const auto found = std::find_if(entries.begin(), entries.end(), [&entry](const DecryptedEntry& candidate) {
        return isChildFromGroup(&candidate, entry);
    });
    return found == entries.end() ? nullptr : &*found;
}

const DecryptedEntry* EntriesUtils::getInheritedOtpEntry(const DecryptedEntry& entry,
                                                         const std::vector<DecryptedEntry>& entries) {
    for (const DecryptedEntry* ancestor : getAncestors(entry, entries)) {
        const schema::ConnectionOTP* otp = ancestor->connection ? ancestor->connection->otp() : nullptr;
        if (!otp) {
            continue;
        }
        const auto linked = otp->connectionID();
        if (otp->sourceMode() == schema::CredentialSourceMode::CredentialEntry && linked && !linked->empty()) {
            const auto found = std::find_if(entries.begin(), entries.end(), [linked](const DecryptedEntry& candidate) {
                return candidate.id && *candidate.id == *linked;
            });
            return found == entries.end() ? nullptr : &*found;
        }
        if (otp->safeKey()) {
            return ancestor;
        }
    }
    return nullptr;
}

const DecryptedEntry* EntriesUtils::getInheritedOrLinkedEntry(const DecryptedEntry& entry,
                                                              const std::vector<DecryptedEntry>* entries,
                                                              const EntryIndex* byConnectionId) {
    const DecryptedEntry* current = &entry;
    // A chain that comes back to an entry already visited ends there.
    std::set<const DecryptedEntry*> visited{current};
    while (true) {
        if (!entries || entries->empty() || !current->connection) {
            return current;
        }
        const auto linkId = current->connection->credentialConnectionID();
        if (!linkId) {
            return current;
        }
        const DecryptedEntry* next = findByConnectionId(*linkId, entries, byConnectionId);
        if (!next && *linkId == inheritCredentialMarker) {
            std::vector<const DecryptedEntry*> ancestors = getAncestors(*current, *entries);
            // Deepest first, the vault root last: the walk's order already.
            next = getEntryByCredentialSource(ancestors);
        }
        if (!next || !visited.insert(next).second) {
            return current;
        }
        current = next;
    }
}

const DecryptedEntry* EntriesUtils::getEntryByCredentialSource(const std::vector<const DecryptedEntry*>& candidates) {
    // The candidates themselves are the list the password reader looks links up in.
    EntryIndex index;
    for (const DecryptedEntry* other : candidates) {
        if (const auto id = other ? connectionIdOf(*other) : std::nullopt) {
            index.try_emplace(std::string(*id), other);
        }
    }
    for (const DecryptedEntry* candidate : candidates) {
        if (!candidate || isShortcut(*candidate)) {
            continue;
        }
        if (hasCredentialLink(*candidate)) {
            return candidate;
        }
        if (isValidPassword(getPasswordByEntry(*candidate, nullptr, &index))) {
            return candidate;
        }
    }
    return nullptr;
}

const DecryptedEntry* EntriesUtils::getRecursiveInheritedCredentialEntry(const DecryptedEntry* entry,
                                                                         const std::vector<DecryptedEntry>& entries,
                                                                         int depth) {
    if (!entry || depth >= maxInheritanceDepth) {
        return nullptr;
    }
    for (const DecryptedEntry* ancestor : getAncestors(*entry, entries)) {
        if (hasCredentialLink(*ancestor)) {
            if (!isChild(*ancestor, *entry)) {
                continue;
            }
            if (*ancestor->connection->credentialConnectionID() == inheritCredentialMarker) {
                return getRecursiveInheritedCredentialEntry(ancestor, entries, depth + 1);
            }
            return ancestor;
        }
        if (ancestor->isRoot()) {
            return ancestor;
        }
        const schema::GroupConnection* details = ancestor->connection ? ancestor->connection->groupDetails() : nullptr;
        if (details && (details->isSet("userName") || details->isSet("domain") || details->isSet("safePassword"))) {
            return ancestor;
        }
    }
    return nullptr;
}

QCoro::Task<std::optional<DecryptedEntry>> EntriesUtils::getAncestorDecryptedEntry(EntriesUtilsServices& services,
                                                                                   std::string vaultId,
                                                                                   DecryptedEntry entry) {
    const std::vector<DecryptedEntry> entries = co_await services.getAllEntries(std::move(vaultId));
    const DecryptedEntry* found = getRecursiveInheritedCredentialEntry(&entry, entries);
    std::optional<DecryptedEntry> answer;
    if (found) {
        answer = *found;
    }
    co_return answer;
}

namespace {

QCoro::Task<> fillEntryKey(EntriesUtilsServices& services, std::shared_ptr<DecryptedEntry> entry, std::string vaultId,
                           EntriesUtilsServices::KeyKind kind) {
    if (!entry) {
        co_return;
    }
    const auto field = [kind](business::EntryMetaData& metadata) -> std::optional<std::string>& {
        return kind == EntriesUtilsServices::KeyKind::password ? metadata.passwordKey : metadata.sensitiveKey;
    };
    if (entry->metadata && field(*entry->metadata)) {
        co_return;
    }
    std::optional<std::string> key = co_await services.getPasswordOrSensitiveKey(std::move(vaultId), entry->id, kind);
    // The entry is held by this call, so it is still there; a key another
    // call stored meanwhile is replaced by this answer, as the fetch returns.
    if (!entry->metadata) {
        entry->metadata.emplace();
    }
    field(*entry->metadata) = std::move(key);
}

}  // namespace

QCoro::Task<> EntriesUtils::setEntryPasswordKey(EntriesUtilsServices& services, std::shared_ptr<DecryptedEntry> entry,
                                                std::string vaultId) {
    co_await fillEntryKey(services, std::move(entry), std::move(vaultId), EntriesUtilsServices::KeyKind::password);
}

QCoro::Task<> EntriesUtils::setEntrySensitiveKey(EntriesUtilsServices& services, std::shared_ptr<DecryptedEntry> entry,
                                                 std::string vaultId) {
    co_await fillEntryKey(services, std::move(entry), std::move(vaultId), EntriesUtilsServices::KeyKind::sensitive);
}

EntryIndex EntriesUtils::indexByConnectionId(const std::vector<DecryptedEntry>* entries) {
    EntryIndex index;
    if (!entries) {
        return index;
    }
    for (const auto& entry : *entries) {
        if (const auto id = connectionIdOf(entry)) {
            index.try_emplace(std::string(*id), &entry);
        }
    }
    return index;
}

std::vector<DecryptedEntry>& EntriesUtils::updateEntriesIdAndLinkId(std::vector<DecryptedEntry>& entries,
                                                                    const std::function<std::string()>& newId) {
    const auto draw = [&newId] {
        return newId ? newId() : QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    };
    std::map<std::string, std::string> renamed;
    for (auto& entry : entries) {
        std::vector<DecryptedEntry*> children;
        for (auto& candidate : entries) {
            if (&candidate != &entry && isChild(entry, candidate)) {
                children.push_back(&candidate);
            }
        }
        if (!entry.connection) {
            entry.connection.emplace();
        }
        const std::optional<std::string> oldId = toText(entry.connection->id());
        entry.originalID = oldId;
        const std::string fresh = draw();
        if (oldId) {
            renamed[*oldId] = fresh;
        }
        entry.connection->setId(fresh);
        entry.id = fresh;
        for (DecryptedEntry* child : children) {
            if (!child->metadata) {
                child->metadata.emplace();
            }
            child->metadata->parentId = fresh;
        }
    }
    const auto relink = [&renamed](std::optional<std::string_view> link) -> std::optional<std::string> {
        if (!link) {
            return std::nullopt;
        }
        const auto found = renamed.find(std::string(*link));
        return found == renamed.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    for (auto& entry : entries) {
        if (auto* data = entry.connection->dataEntry()) {
            data->setCredentialConnectionID(relink(data->credentialConnectionID()));
        } else {
            entry.connection->setCredentialConnectionID(relink(entry.connection->credentialConnectionID()));
        }
    }
    return entries;
}

bool EntriesUtils::isEntrySupported(DecryptedEntry& entry) {
    if (!entry.connection) {
        return false;
    }
    Connection& c = *entry.connection;
    const auto type = c.connectionType();
    if (type == ConnectionType::DataEntry) {
        static const std::set<DataEntryConnectionType> supported = {
            DataEntryConnectionType::Alarm,         DataEntryConnectionType::BankInfo,
            DataEntryConnectionType::CreditCard,    DataEntryConnectionType::DoorEntryCode,
            DataEntryConnectionType::EmailAccount,  DataEntryConnectionType::Passport,
            DataEntryConnectionType::SafetyDeposit, DataEntryConnectionType::SecureNote,
            DataEntryConnectionType::Serial,        DataEntryConnectionType::DriverLicense,
            DataEntryConnectionType::Membership,    DataEntryConnectionType::SocialSecurityNumber,
            DataEntryConnectionType::Wifi,          DataEntryConnectionType::Vehicle,
            DataEntryConnectionType::Firearm,       DataEntryConnectionType::Custom};
        const auto subType = dataEntrySubType(c);
        return subType && supported.contains(*subType);
    }
    if (type == ConnectionType::Credential) {
        static const std::set<CredentialResolverConnectionType> supported = {
            CredentialResolverConnectionType::AccessCode, CredentialResolverConnectionType::ApiKey,
            CredentialResolverConnectionType::PrivateKey, CredentialResolverConnectionType::AzureServicePrincipal,
            CredentialResolverConnectionType::OTP,        CredentialResolverConnectionType::PasswordList,
            CredentialResolverConnectionType::Passkey,    CredentialResolverConnectionType::Default};
        schema::CredentialsConnection* credentials = c.credentials();
        if (credentials && !credentials->credentialType()) {
            credentials->setCredentialType(CredentialResolverConnectionType::Default);
        }
        const auto subType = credentialSubType(c);
        return subType && supported.contains(*subType);
    }
    if (type == ConnectionType::VPN) {
        const auto application = c.vpn() ? c.vpn()->application() : std::nullopt;
        return application == schema::VPNApplication::CustomPowerShell || application == schema::VPNApplication::Custom;
    }
    static const std::set<ConnectionType> supported = {
        ConnectionType::DataEntry,   ConnectionType::Contact,       ConnectionType::WebBrowser,
        ConnectionType::Credential,  ConnectionType::Document,      ConnectionType::Host,
        ConnectionType::CommandLine, ConnectionType::RDPConfigured, ConnectionType::PortForward,
        ConnectionType::SSHShell,    ConnectionType::SSHTunnel,     ConnectionType::Telnet,
        ConnectionType::VNC,         ConnectionType::Scp,           ConnectionType::Sftp,
        ConnectionType::TeamViewer,  ConnectionType::Group,         ConnectionType::Root};
    return type && supported.contains(*type);
}

std::optional<std::vector<const DecryptedEntry*>> EntriesUtils::findContactsAndParents(
    const std::vector<DecryptedEntry>* entries, std::optional<schema::ContactConnectionType> contactType) {
    if (!entries) {
        return std::nullopt;
    }
    std::map<std::string, const DecryptedEntry*> byId;
    for (const auto& entry : *entries) {
        if (entry.id) {
            byId[*entry.id] = &entry;
        }
    }
    std::vector<const DecryptedEntry*> ordered;
    std::set<const DecryptedEntry*> seen;
    for (const auto& entry : *entries) {
        if (typeOf(&entry) != ConnectionType::Contact) {
            continue;
        }
        if (contactType) {
            const auto* meta = entry.connection->metaInformation();
            if (!meta || meta->contactType() != contactType) {
                continue;
            }
        }
        if (seen.insert(&entry).second) {
            ordered.push_back(&entry);
        }
        const DecryptedEntry* current = &entry;
        while (current->metadata && current->metadata->parentId) {
            const auto found = byId.find(*current->metadata->parentId);
            if (found == byId.end() || !seen.insert(found->second).second) {
                break;
            }
            ordered.push_back(found->second);
            current = found->second;
        }
    }
    return ordered;
}

}  // namespace korvane::utils
