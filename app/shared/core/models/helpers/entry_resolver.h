#pragma once

// Replaces the variables of an entry's texts ("$HOST$", "$PARENT_NAME$" ...)
// with values taken from the entry: its record and sub-records, its metadata,
// its vault, its parent folder and its linked contact.
//
// A candidate token is a dollar sign, one or more ASCII letters, digits or
// underscores and a dollar sign; only the 21 tokens of SupportedVariables are
// replaced, by exact (case-sensitive) comparison, and every other token stays
// as written. Tokens do not overlap: the dollar sign that closes one cannot
// open the next.
//
// One resolution runs at most maxPasses replacement passes (the first pass,
// the passes over values that hold variables themselves, and the passes of
// the name, parent-host and contact rules); a pass beyond that leaves its text
// as it is, tokens included. The pass count belongs to the resolution, so
// resolutions never disturb each other. A parent's name is resolved by a
// resolution of its own; an entry whose name is already being resolved
// further up (a parent chain that loops back) keeps its name as written, so
// every resolution ends. A resolution also stops valuing tokens after
// maxTokenValuations and stops replacing once its text would exceed
// maxResolvedLength bytes, so that crafted names cannot stall the caller.
//
// Resolved texts are for showing and launching. Copying a value to the
// clipboard and typing it into another window use the raw record: a password
// that contains "$HOST$" is copied as written (see EntryRecords in
// resolved_record.h).
//
// Nothing here fails: an absent record, sub-record, member, parent, contact
// or vault gives the empty text (0 for a port, shown as the empty text).

#include "shared/core/models/helpers/resolver_entry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::schema {
class Connection;
}

namespace korvane::models {

class EntryResolver {
public:
    // In declaration order; each stands for its name between two dollar signs.
    enum class SupportedVariables {
        HOST,
        DOMAIN,
        PORT,
        HOST_WITH_PORT,
        PARENT_HOST,
        PARENT_NAME,
        NAME,
        ALTERNATE_HOST,
        HOST_WITHOUT_DOMAIN,
        REPOSITORY_NAME,
        CREDENTIAL_EMAIL,
        CREDENTIAL_UPN,
        CONTACT_USERNAME,
        CONTACT_DOMAIN,
        VPN_USERNAME,
        VPN_DOMAIN,
        CUSTOM_FIELD1,
        CUSTOM_FIELD2,
        CUSTOM_FIELD3,
        CUSTOM_FIELD4,
        CUSTOM_FIELD5,
    };

    static constexpr int maxPasses = 5;
    static constexpr std::size_t maxTokenValuations = 1024;
    static constexpr std::size_t maxResolvedLength = 64 * 1024;
    // The port of an RDP address that names none.
    static constexpr std::int64_t defaultRdpPort = 3389;

    EntryResolver() = delete;

    // "$HOST$" for HOST, and so on.
    static std::string_view tokenOf(SupportedVariables variable);
    // The variable whose token is exactly `token`, if any.
    static std::optional<SupportedVariables> variableOf(std::string_view token);
    // The 21 tokens in declaration order.
    static const std::vector<std::string_view>& supportedVariableSet();
    // The tokens that name the parent: "$PARENT_HOST$", "$PARENT_NAME$".
    static const std::vector<std::string_view>& parentVariables();

    // The text with its supported variables replaced for `entry`; a text
    // without a supported token comes back unchanged.
    static std::string resolveAllVariables(const ResolverEntry* entry, std::string_view text);
    // Whether one of the 21 tokens occurs in `text`.
    static bool containsORVXVariable(std::string_view text);
    // Every candidate token, left to right, each the whole matched text.
    static std::vector<std::string_view> extractORVXVariables(std::string_view text);
    // One replacement pass, and the value of one token, each as the first
    // step of a resolution of its own.
    static std::string recursiveFindAndReplaceVariables(const ResolverEntry* entry, std::string_view text);
    static std::string findResolveMatch(const ResolverEntry* entry, std::string_view token);

    // The host, domain and port rules by entry type.
    static std::string resolveHost(const schema::Connection* record);
    static std::string resolveDomain(const schema::Connection* record);
    static std::int64_t resolvePort(const schema::Connection* record);  // 0: no port
    static std::string resolveHostWithPort(const schema::Connection* record);
    static std::string resolveHostWithoutDomain(const schema::Connection* record);
    static std::string resolveHostRDPConnectionType(const schema::Connection& record);
    static std::string extractHostOrSchemeFromUrl(const schema::Connection& record);
    static std::string resolveHostCredentialConnectionType(const schema::Connection& record);
    static std::string resolveHostDataEntryConnectionType(const schema::Connection& record);
    static std::string resolveHostForTeamViewer(const schema::Connection& record);
    // The port of an RDP address; 3389 when it names none or cannot be read.
    static std::int64_t extractPort(std::optional<std::string_view> address);
    static std::int64_t extractPortRegex(std::string_view address);
    // A loose IPv4 test that looks at the last two dot-separated parts only:
    // two to four parts, the second-to-last not empty, and the last one
    // empty (a text ending in a dot) or one decimal byte (0 to 255, up to
    // three digits, leading zeros allowed). "10.0", "server.10" and "10.0.0."
    // pass; "10", "1..5" and "1.2.3.4.5" do not.
    static bool isValidIP(std::string_view text);
    // One decimal byte as isValidIP reads it.
    static bool isIpByte(std::string_view part);

    // Values taken from other entries, each as a resolution of its own.
    static std::string resolveParentHost(const ResolverEntry* entry);
    static std::string resolveParentName(const ResolverEntry* entry);
    static std::string resolveContactUserName(const ResolverEntry* entry);
    static std::string resolveContactDomain(const ResolverEntry* entry);
    // The entry's metadata name after one pass against the entry.
    static std::string resolveName(const ResolverEntry* entry);
};

}  // namespace korvane::models
