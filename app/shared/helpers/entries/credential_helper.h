#pragma once

// Credential resolution of Zarvix entries: follows the credential source of
// one entry summary (its JSON object) to the summary that really holds the
// credentials (the entry itself, a linked credential entry, a parent folder,
// or a match by name in the user's private vault) and returns them with
// their seal state. Sources this client does not resolve give none.
//
// Every walk ends: an inherited source that leads back to a summary already
// visited gives none, and no chain is followed deeper than maxDepth.

#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::helpers {

// The credentials of a Zarvix entry as this helper fills them.
struct ResolvedCredentials {
    std::string domain;
    std::string password;
    std::string userName;
    std::string pamCredentialID;
    // The source's id: the entry's own for own credentials, the linked id for
    // a repository source; none for a private-vault match.
    std::optional<std::string> connectionID;
    // The summary that holds the credentials.
    nlohmann::json linkedPartial;
    bool isSealed = false;
};

// What resolution reads of the current Zarvix space.
class CredentialHelperServices {
public:
    virtual ~CredentialHelperServices() = default;
    // The summary of an entry with its variables resolved (the Zarvix entry
    // service); none when neither the server nor the cached tree has it.
    virtual QCoro::Task<std::optional<nlohmann::json>> getResolvedPartialConnection(std::string id) = 0;
    // The "userID" of the current Zarvix space in the registry (the id of
    // the user's private vault); none without a space.
    virtual QCoro::Task<std::optional<std::string>> currentSpaceUserId() = 0;
    // The tree of summaries of the private vault.
    virtual QCoro::Task<std::optional<nlohmann::json>> getPrivateVaultTree(std::string userId) = 0;
    // The current space's tree of summaries (the partial-connection state);
    // none when not loaded.
    virtual const nlohmann::json* currentTree() const = 0;
};

class CredentialHelper {
public:
    static constexpr std::string_view inheritedSource = "1310CF82-6FAB-4B7A-9EEA-3E2E451CA2CF";
    static constexpr std::string_view noneSource = "B87B29D9-9239-4D7B-86D8-9B53DCD3BA9F";
    static constexpr std::string_view privateVaultSearchSource = "88E4BE76-4C5B-4694-AA9C-D53B7E0FE0DC";
    static constexpr int maxDepth = 32;

    explicit CredentialHelper(CredentialHelperServices& services);

    QCoro::Task<std::optional<ResolvedCredentials>> resolveCredentials(std::optional<nlohmann::json> summary);
    QCoro::Task<std::optional<ResolvedCredentials>> resolveCredentialsFromRepository(std::string id);
    QCoro::Task<std::optional<ResolvedCredentials>> resolvedCredentialsFromPrivateVaultSeach(
        std::optional<std::string> name);
    QCoro::Task<std::optional<ResolvedCredentials>> resolveInheritedCredentials(nlohmann::json summary);

    // The first node named `name`: the node itself, then its children depth
    // first in order.
    static const nlohmann::json* findPartialByName(const nlohmann::json& node, std::string_view name);
    // The folders of the summary's group path (top first), each the first node
    // of that name in the current tree; folderNames without a match are dropped.
    std::vector<nlohmann::json> findParentChain(const nlohmann::json& summary) const;
    // The first folder (top first) that is not virtual and has a credential
    // source or a non-empty password.
    static std::optional<nlohmann::json> getPartialByCredentialSource(const std::vector<nlohmann::json>& chain);

private:
    QCoro::Task<std::optional<ResolvedCredentials>> resolveWithin(std::optional<nlohmann::json> summary,
                                                                  std::set<std::string> visited);
    QCoro::Task<std::optional<ResolvedCredentials>> inheritedWithin(nlohmann::json summary,
                                                                    std::set<std::string> visited);

    CredentialHelperServices& services;
};

}  // namespace korvane::helpers
