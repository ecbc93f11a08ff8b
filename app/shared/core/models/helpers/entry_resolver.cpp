#include "shared/core/models/helpers/entry_resolver.h"

#include "runtime/ascii.h"
#include "schema/enums/connection_type.h"
#include "schema/enums/credential_resolver_connection_type.h"
#include "schema/enums/host_source_mode.h"
#include "schema/records/cmd_connection.h"
#include "schema/records/connection.h"
#include "schema/records/connection_meta_information.h"
#include "schema/records/credentials_connection.h"
#include "schema/records/data_entry_connection.h"
#include "schema/records/ftp_connection.h"
#include "schema/records/group_connection.h"
#include "schema/records/host_connection.h"
#include "schema/records/password_list_item.h"
#include "schema/records/power_shell_connection.h"
#include "schema/records/rdp_connection.h"
#include "schema/records/scp_connection.h"
#include "schema/records/team_viewer_connection.h"
#include "schema/records/terminal_connection.h"
#include "schema/records/vnc_connection.h"
#include "schema/records/vpn_connection.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

namespace korvane::models {

using schema::Connection;
using schema::ConnectionMetaInformation;
using schema::ConnectionType;
using Variable = EntryResolver::SupportedVariables;

namespace {

constexpr std::array<std::string_view, 21> tokens{
    "$HOST$",
    "$DOMAIN$",
    "$PORT$",
    "$HOST_WITH_PORT$",
    "$PARENT_HOST$",
    "$PARENT_NAME$",
    "$NAME$",
    "$ALTERNATE_HOST$",
    "$HOST_WITHOUT_DOMAIN$",
    "$REPOSITORY_NAME$",
    "$CREDENTIAL_EMAIL$",
    "$CREDENTIAL_UPN$",
    "$CONTACT_USERNAME$",
    "$CONTACT_DOMAIN$",
    "$VPN_USERNAME$",
    "$VPN_DOMAIN$",
    "$CUSTOM_FIELD1$",
    "$CUSTOM_FIELD2$",
    "$CUSTOM_FIELD3$",
    "$CUSTOM_FIELD4$",
    "$CUSTOM_FIELD5$",
};

bool isWordChar(char c) {
    return ascii::isAlnum(c) || c == '_';
}

std::string text(std::optional<std::string_view> value) {
    return value ? std::string(*value) : std::string();
}

bool hasText(std::optional<std::string_view> value) {
    return value && !value->empty();
}

// The first of the values that holds text, else the empty text.
std::string firstText(std::initializer_list<std::optional<std::string_view>> values) {
    for (const auto& value : values) {
        if (hasText(value)) {
            return std::string(*value);
        }
    }
    return {};
}

// A whole decimal integer, as a person would write it in an address: optional
// white space around, an optional sign, digits only.
std::optional<std::int64_t> parseInteger(std::string_view digits) {
    const std::size_t first = digits.find_first_not_of(ascii::kSpaces);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    digits = digits.substr(first, digits.find_last_not_of(ascii::kSpaces) - first + 1);
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        return std::nullopt;
    }
    return value;
}

bool hostFromSessionOnly(const Connection& record) {
    const auto mode = record.hostSourceMode();
    return !mode || *mode == schema::HostSourceMode::SessionSpecific;
}

const ConnectionMetaInformation* metaOf(const ResolverEntry* entry) {
    const Connection* record = entry ? entry->record() : nullptr;
    return record ? record->metaInformation() : nullptr;
}

// One resolution: its pass count, the entries whose names are being resolved
// on the way here, and the valuation budget it shares with the resolutions it
// starts.
class Resolution {
public:
    explicit Resolution(const ResolverEntry* entry) : valuationsLeft(&ownBudget) {
        if (entry) {
            chain.emplace_back(entry->id());
        }
    }

    // The resolution of another entry's name, started from `outer`.
    Resolution(const Resolution& outer, const ResolverEntry* entry)
        : chain(outer.chain), valuationsLeft(outer.valuationsLeft) {
        chain.emplace_back(entry->id());
    }

    Resolution(const Resolution&) = delete;
    Resolution& operator=(const Resolution&) = delete;

    bool inChain(const ResolverEntry& entry) const {
        return std::find(chain.begin(), chain.end(), entry.id()) != chain.end();
    }

    std::string resolve(const ResolverEntry* entry, std::string_view value);
    std::string pass(const ResolverEntry* entry, std::string_view value);
    std::string valueOf(const ResolverEntry* entry, std::string_view token);

private:
    std::string parentName(const ResolverEntry* entry);
    std::string contactValue(const ResolverEntry* entry,
                             std::optional<std::string_view> (ConnectionMetaInformation::*member)() const);

    int passes = 1;
    std::vector<std::string> chain;
    std::size_t ownBudget = EntryResolver::maxTokenValuations;
    std::size_t* valuationsLeft;
};

std::string Resolution::resolve(const ResolverEntry* entry, std::string_view value) {
    if (!EntryResolver::containsORVXVariable(value)) {
        return std::string(value);
    }
    return pass(entry, value);
}

std::string Resolution::pass(const ResolverEntry* entry, std::string_view value) {
    if (passes > EntryResolver::maxPasses) {
        return std::string(value);
    }
    ++passes;
    std::string out(value);
    for (const std::string_view token : EntryResolver::extractORVXVariables(value)) {
        if (*valuationsLeft == 0) {
            break;
        }
        --*valuationsLeft;
        std::string replacement = valueOf(entry, token);
        if (EntryResolver::containsORVXVariable(replacement)) {
            replacement = pass(entry, replacement);
        }
        const std::size_t at = out.find(token);
        if (at == std::string::npos ||
            out.size() - token.size() + replacement.size() > EntryResolver::maxResolvedLength) {
            continue;
        }
        out.replace(at, token.size(), replacement);
    }
    return out;
}

std::string Resolution::parentName(const ResolverEntry* entry) {
    const std::optional<std::string_view> parentId = entry ? entry->parentId() : std::nullopt;
    const ResolverEntry* parent = hasText(parentId) ? entry->findEntry(*parentId) : nullptr;
    if (!parent) {
        return {};
    }
    const std::optional<std::string_view> name = parent->name();
    if (!name) {
        return pass(parent, "");
    }
    if (inChain(*parent)) {
        // The parent chain loops back to an entry whose name is already being
        // resolved: that name stays as written.
        return std::string(*name);
    }
    Resolution nested(*this, parent);
    return nested.resolve(parent, *name);
}

std::string Resolution::contactValue(const ResolverEntry* entry,
                                     std::optional<std::string_view> (ConnectionMetaInformation::*member)() const) {
    const ConnectionMetaInformation* meta = metaOf(entry);
    std::optional<std::string_view> value;
    if (meta && hasText(meta->contactLinkID())) {
        const ResolverEntry* contact = entry->findEntry(*meta->contactLinkID());
        const ConnectionMetaInformation* contactMeta = metaOf(contact);
        if (contactMeta) {
            value = (contactMeta->*member)();
        }
    }
    if (!value && meta) {
        value = (meta->*member)();
    }
    return pass(entry, value ? *value : std::string_view());
}

std::string Resolution::valueOf(const ResolverEntry* entry, std::string_view token) {
    const std::optional<Variable> variable = EntryResolver::variableOf(token);
    if (!variable) {
        return std::string(token);
    }
    const Connection* record = entry ? entry->record() : nullptr;
    const ConnectionMetaInformation* meta = record ? record->metaInformation() : nullptr;
    const auto customField = [meta](std::optional<bool> hidden, std::optional<std::string_view> value) {
        return meta && !hidden.value_or(false) ? text(value) : std::string();
    };
    switch (*variable) {
        case Variable::HOST:
            return EntryResolver::resolveHost(record);
        case Variable::DOMAIN:
            return EntryResolver::resolveDomain(record);
        case Variable::PORT: {
            const std::int64_t port = EntryResolver::resolvePort(record);
            return port == 0 ? std::string() : std::to_string(port);
        }
        case Variable::HOST_WITH_PORT:
            return EntryResolver::resolveHostWithPort(record);
        case Variable::PARENT_HOST: {
            const std::optional<std::string_view> parentId = entry ? entry->parentId() : std::nullopt;
            const ResolverEntry* parent = hasText(parentId) ? entry->findEntry(*parentId) : nullptr;
            return parent ? pass(parent, EntryResolver::resolveHost(parent->record())) : std::string();
        }
        case Variable::PARENT_NAME:
            return parentName(entry);
        case Variable::NAME:
            return pass(entry, entry && entry->name() ? *entry->name() : std::string_view());
        case Variable::ALTERNATE_HOST:
            return record ? text(record->alternateHosts()) : std::string();
        case Variable::HOST_WITHOUT_DOMAIN:
            return EntryResolver::resolveHostWithoutDomain(record);
        case Variable::REPOSITORY_NAME:
            return entry ? text(entry->vaultName()) : std::string();
        case Variable::CREDENTIAL_EMAIL:
            return meta ? text(meta->associatedEmail()) : std::string();
        case Variable::CREDENTIAL_UPN:
            return meta ? text(meta->upn()) : std::string();
        case Variable::CONTACT_USERNAME:
            return contactValue(entry, &ConnectionMetaInformation::contactUsername);
        case Variable::CONTACT_DOMAIN:
            return contactValue(entry, &ConnectionMetaInformation::contactDomain);
        case Variable::VPN_USERNAME:
            return record && record->vpn() ? text(record->vpn()->userName()) : std::string();
        case Variable::VPN_DOMAIN:
            return record && record->vpn() ? text(record->vpn()->domain()) : std::string();
        case Variable::CUSTOM_FIELD1:
            return meta ? customField(meta->customField1Hidden(), meta->customField1Value()) : std::string();
        case Variable::CUSTOM_FIELD2:
            return meta ? customField(meta->customField2Hidden(), meta->customField2Value()) : std::string();
        case Variable::CUSTOM_FIELD3:
            return meta ? customField(meta->customField3Hidden(), meta->customField3Value()) : std::string();
        case Variable::CUSTOM_FIELD4:
            return meta ? customField(meta->customField4Hidden(), meta->customField4Value()) : std::string();
        case Variable::CUSTOM_FIELD5:
            return meta ? customField(meta->customField5Hidden(), meta->customField5Value()) : std::string();
    }
    return std::string(token);
}

}  // namespace

std::string_view EntryResolver::tokenOf(SupportedVariables variable) {
    return tokens[static_cast<std::size_t>(variable)];
}

std::optional<EntryResolver::SupportedVariables> EntryResolver::variableOf(std::string_view token) {
    const auto it = std::find(tokens.begin(), tokens.end(), token);
    if (it == tokens.end()) {
        return std::nullopt;
    }
    return static_cast<SupportedVariables>(it - tokens.begin());
}

const std::vector<std::string_view>& EntryResolver::supportedVariableSet() {
    static const std::vector<std::string_view> set(tokens.begin(), tokens.end());
    return set;
}

const std::vector<std::string_view>& EntryResolver::parentVariables() {
    static const std::vector<std::string_view> parents = [] {
        std::vector<std::string_view> out;
        for (const std::string_view token : tokens) {
            if (token.find("PARENT") != std::string_view::npos) {
                out.push_back(token);
            }
        }
        return out;
    }();
    return parents;
}

bool EntryResolver::containsORVXVariable(std::string_view value) {
    if (value.find('$') == std::string_view::npos) {
        return false;
    }
    return std::any_of(tokens.begin(), tokens.end(),
                       [value](std::string_view token) { return value.find(token) != std::string_view::npos; });
}

std::vector<std::string_view> EntryResolver::extractORVXVariables(std::string_view value) {
    std::vector<std::string_view> found;
    std::size_t at = 0;
    while ((at = value.find('$', at)) != std::string_view::npos) {
        std::size_t end = at + 1;
        while (end < value.size() && isWordChar(value[end])) {
            ++end;
        }
        if (end > at + 1 && end < value.size() && value[end] == '$') {
            found.push_back(value.substr(at, end + 1 - at));
            at = end + 1;
        } else {
            at = end;
        }
    }
    return found;
}

std::string EntryResolver::resolveAllVariables(const ResolverEntry* entry, std::string_view value) {
    Resolution resolution(entry);
    return resolution.resolve(entry, value);
}

std::string EntryResolver::recursiveFindAndReplaceVariables(const ResolverEntry* entry, std::string_view value) {
    Resolution resolution(entry);
    return resolution.pass(entry, value);
}

std::string EntryResolver::findResolveMatch(const ResolverEntry* entry, std::string_view token) {
    Resolution resolution(entry);
    return resolution.valueOf(entry, token);
}

std::string EntryResolver::resolveParentHost(const ResolverEntry* entry) {
    return findResolveMatch(entry, tokenOf(SupportedVariables::PARENT_HOST));
}

std::string EntryResolver::resolveParentName(const ResolverEntry* entry) {
    return findResolveMatch(entry, tokenOf(SupportedVariables::PARENT_NAME));
}

std::string EntryResolver::resolveContactUserName(const ResolverEntry* entry) {
    return findResolveMatch(entry, tokenOf(SupportedVariables::CONTACT_USERNAME));
}

std::string EntryResolver::resolveContactDomain(const ResolverEntry* entry) {
    return findResolveMatch(entry, tokenOf(SupportedVariables::CONTACT_DOMAIN));
}

std::string EntryResolver::resolveName(const ResolverEntry* entry) {
    return findResolveMatch(entry, tokenOf(SupportedVariables::NAME));
}

std::string EntryResolver::resolveHost(const Connection* record) {
    if (!record || !record->connectionType()) {
        return {};
    }
    switch (*record->connectionType()) {
        case ConnectionType::Group:
            return record->groupDetails() ? text(record->groupDetails()->host()) : std::string();
        case ConnectionType::CommandLine:
            return record->cmd() ? text(record->cmd()->host()) : std::string();
        case ConnectionType::Credential:
            return resolveHostCredentialConnectionType(*record);
        case ConnectionType::DataEntry:
            return resolveHostDataEntryConnectionType(*record);
        case ConnectionType::Ftp:
        case ConnectionType::FtpNative:
        case ConnectionType::Sftp:
            return record->ftp() ? text(record->ftp()->host()) : std::string();
        case ConnectionType::Host:
            return firstText({record->hostDetails() ? record->hostDetails()->host() : std::nullopt, record->host()});
        case ConnectionType::Gateway:
            return record->rdp() ? text(record->rdp()->gatewayHostname()) : std::string();
        case ConnectionType::PowerShell:
        case ConnectionType::PowerShellRemoteConsole:
            return record->powerShell() ? text(record->powerShell()->host()) : std::string();
        case ConnectionType::RDPConfigured:
            return resolveHostRDPConnectionType(*record);
        case ConnectionType::SSHTunnel:
        case ConnectionType::SSHShell:
        case ConnectionType::PortForward:
        case ConnectionType::Telnet:
            return record->terminal() ? text(record->terminal()->host()) : std::string();
        case ConnectionType::Scp:
            return record->scp() ? text(record->scp()->host()) : std::string();
        case ConnectionType::TeamViewer:
            return resolveHostForTeamViewer(*record);
        case ConnectionType::VNC:
            return record->vnc() ? text(record->vnc()->host()) : std::string();
        default:
            return {};
    }
}

std::string EntryResolver::resolveDomain(const Connection* record) {
    if (!record || !record->connectionType()) {
        return {};
    }
    switch (*record->connectionType()) {
        case ConnectionType::Group:
            return record->groupDetails() ? text(record->groupDetails()->domain()) : std::string();
        case ConnectionType::DataEntry: {
            const schema::DataEntryConnection* data = record->dataEntry();
            return data ? firstText({data->domain(), data->webDomain()}) : std::string();
        }
        case ConnectionType::Credential:
            return record->credentials() ? text(record->credentials()->domain()) : std::string();
        case ConnectionType::Host:
            return record->hostDetails() ? text(record->hostDetails()->domain()) : std::string();
        case ConnectionType::CommandLine:
            return record->cmd() ? text(record->cmd()->domain()) : std::string();
        case ConnectionType::Gateway:
            return record->rdp() ? text(record->rdp()->gatewayDomain()) : std::string();
        case ConnectionType::PowerShell:
        case ConnectionType::PowerShellRemoteConsole:
            return record->powerShell() ? text(record->powerShell()->domain()) : std::string();
        case ConnectionType::RDPConfigured:
            return record->rdp() ? text(record->rdp()->domain()) : std::string();
        case ConnectionType::SSHTunnel:
        case ConnectionType::SSHShell:
        case ConnectionType::PortForward:
        case ConnectionType::Telnet:
            return record->terminal() ? text(record->terminal()->domain()) : std::string();
        case ConnectionType::VNC:
            return record->vnc() ? text(record->vnc()->msDomain()) : std::string();
        default:
            return {};
    }
}

std::int64_t EntryResolver::resolvePort(const Connection* record) {
    if (!record || !record->connectionType()) {
        return 0;
    }
    switch (*record->connectionType()) {
        case ConnectionType::CommandLine:
            return record->cmd() ? record->cmd()->port().value_or(0) : 0;
        case ConnectionType::Ftp:
            if (!record->ftp()) {
                return 0;
            }
            return (record->subMode() == 3 ? record->ftp()->scpPort() : record->ftp()->port()).value_or(0);
        case ConnectionType::FtpNative:
        case ConnectionType::Sftp:
            return record->ftp() ? record->ftp()->port().value_or(0) : 0;
        case ConnectionType::PowerShell:
        case ConnectionType::PowerShellRemoteConsole:
            return record->powerShell() ? record->powerShell()->port().value_or(0) : 0;
        case ConnectionType::RDPConfigured:
            return extractPort(record->url());
        case ConnectionType::Scp:
            return record->scp() ? record->scp()->port().value_or(0) : 0;
        case ConnectionType::PortForward:
        case ConnectionType::SSHShell:
        case ConnectionType::SSHTunnel:
        case ConnectionType::Telnet:
            return record->terminal() ? record->terminal()->hostPort().value_or(0) : 0;
        case ConnectionType::VNC:
            return record->vnc() ? record->vnc()->port().value_or(0) : 0;
        default:
            return 0;
    }
}

std::string EntryResolver::resolveHostWithPort(const Connection* record) {
    std::string out = resolveHost(record);
    const std::int64_t port = resolvePort(record);
    if (port != 0) {
        out += ':';
        out += std::to_string(port);
    }
    return out;
}

std::string EntryResolver::resolveHostWithoutDomain(const Connection* record) {
    const std::string host = resolveHost(record);
    if (isValidIP(host)) {
        return host;
    }
    const std::string first = host.substr(0, host.find('.'));
    return first.empty() ? host : first;
}

std::string EntryResolver::resolveHostRDPConnectionType(const Connection& record) {
    if (!hostFromSessionOnly(record) || !record.url()) {
        return {};
    }
    return extractHostOrSchemeFromUrl(record);
}

std::string EntryResolver::extractHostOrSchemeFromUrl(const Connection& record) {
    const std::string_view url = record.url().value_or(std::string_view());
    return std::string(url.substr(0, url.find(':')));
}

std::string EntryResolver::resolveHostCredentialConnectionType(const Connection& record) {
    if (!hostFromSessionOnly(record)) {
        return {};
    }
    const schema::CredentialsConnection* credentials = record.credentials();
    if (!credentials || credentials->credentialType() != schema::CredentialResolverConnectionType::PasswordList ||
        !credentials->passwordList()) {
        return {};
    }
    const auto items = *credentials->passwordList();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] && hasText(items[i]->host())) {
            return std::string(*items[i]->host());
        }
    }
    return {};
}

std::string EntryResolver::resolveHostDataEntryConnectionType(const Connection& record) {
    const schema::DataEntryConnection* data = record.dataEntry();
    const ConnectionMetaInformation* meta = record.metaInformation();
    return firstText({data ? data->host() : std::nullopt, meta ? meta->machineName() : std::nullopt,
                      meta ? meta->ip() : std::nullopt});
}

std::string EntryResolver::resolveHostForTeamViewer(const Connection& record) {
    const std::string id = record.teamViewer() ? text(record.teamViewer()->id()) : std::string();
    return isValidIP(id) || containsORVXVariable(id) ? id : std::string();
}

std::int64_t EntryResolver::extractPort(std::optional<std::string_view> address) {
    if (!address || address->find(':') == std::string_view::npos) {
        return defaultRdpPort;
    }
    const std::string_view value = *address;
    const std::size_t colons = static_cast<std::size_t>(std::count(value.begin(), value.end(), ':'));
    if (colons < 2) {
        const std::optional<std::int64_t> port = parseInteger(value.substr(value.rfind(':') + 1));
        return port ? *port : extractPortRegex(value);
    }
    // A bracketed IPv6 address, maybe followed by a colon and the port.
    const std::size_t bracket = value.rfind(']');
    if (bracket == std::string_view::npos || bracket + 1 == value.size() || value[bracket + 1] != ':') {
        return defaultRdpPort;
    }
    return parseInteger(value.substr(bracket + 2)).value_or(defaultRdpPort);
}

std::int64_t EntryResolver::extractPortRegex(std::string_view address) {
    // The first match of "(^(\w+):\/\/)?([^/]+)?:([0-9]+)", its last group:
    // from a start, the run up to the next slash is taken whole and given
    // back from its end until a colon followed by a digit is found.
    const auto portIn = [address](std::size_t from) -> std::optional<std::int64_t> {
        const std::size_t end = std::min(address.find('/', from), address.size());
        for (std::size_t colon = end; colon-- > from;) {
            if (address[colon] == ':' && colon + 1 < address.size() && ascii::isDigit(address[colon + 1])) {
                std::size_t last = colon + 1;
                while (last < address.size() && ascii::isDigit(address[last])) {
                    ++last;
                }
                return parseInteger(address.substr(colon + 1, last - colon - 1)).value_or(defaultRdpPort);
            }
        }
        return std::nullopt;
    };
    std::size_t scheme = 0;
    while (scheme < address.size() && isWordChar(address[scheme])) {
        ++scheme;
    }
    if (scheme > 0 && address.substr(scheme, 3) == "://") {
        if (const auto port = portIn(scheme + 3)) {
            return *port;
        }
    }
    // A start inside a run of non-slashes finds what the run's start finds.
    for (std::size_t start = 0; start < address.size();) {
        if (const auto port = portIn(start)) {
            return *port;
        }
        start = address.find('/', start);
        if (start == std::string_view::npos) {
            break;
        }
        ++start;
    }
    return defaultRdpPort;
}

bool EntryResolver::isValidIP(std::string_view value) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t dot = value.find('.', start);
        parts.push_back(value.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    const std::size_t count = parts.size();
    if (count < 2 || count > 4 || parts[count - 2].empty()) {
        return false;
    }
    // A text ending in a dot after a non-empty part.
    return parts[count - 1].empty() || isIpByte(parts[count - 1]);
}

bool EntryResolver::isIpByte(std::string_view part) {
    // "^(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$": up to three digits, 0 to 255.
    if (part.empty() || part.size() > 3 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return ascii::isDigit(c); })) {
        return false;
    }
    return std::stoi(std::string(part)) <= 255;
}

}  // namespace korvane::models
