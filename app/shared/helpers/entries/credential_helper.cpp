#include "shared/helpers/entries/credential_helper.h"

#include <array>
#include <utility>

namespace korvane::helpers {
namespace {

using Json = nlohmann::json;

constexpr std::string_view zeroSource = "00000000-0000-0000-0000-000000000000";
// Sources this client does not resolve.
constexpr std::array<std::string_view, 6> unsupportedSources = {
    "0C0C8D0A-CE6D-40E7-84D0-343D488E2DBA",  // own credential source of the Pellix resolver
    "245A4245-48E7-4DF5-9C4C-11861D8E1F81",  // personal
    "56EDBCA3-E76A-457B-8F6A-6B78F3D084CE",  // unsupported source
    "9F3C3BCF-068A-4927-B996-CA52154CAE3B",  // my default
    "0BCD4B51-1E29-4FCF-9B01-15684E1FA033",  // my privileged account
    "96F36952-FA6D-42DF-BB25-3316A9CD9498",  // linked host
};

std::optional<std::string> textOf(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto found = object.find(std::string(key));
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

const Json* dataOf(const Json& summary) {
    if (!summary.is_object()) {
        return nullptr;
    }
    const auto found = summary.find("data");
    return found != summary.end() && found->is_object() ? &*found : nullptr;
}

bool isSealed(const Json& summary) {
    const auto found = summary.find("sealState");
    if (found == summary.end()) {
        return false;
    }
    return (found->is_number_integer() && found->get<std::int64_t>() == 1) ||
           (found->is_string() && (found->get<std::string>() == "Sealed" || found->get<std::string>() == "1"));
}

bool isVirtual(const Json& node) {
    const auto found = node.find("isVirtual");
    return found != node.end() && found->is_boolean() && found->get<bool>();
}

ResolvedCredentials recordFrom(const Json& summary, std::optional<std::string> connectionId) {
    ResolvedCredentials credentials;
    credentials.password = textOf(summary, "password").value_or(std::string());
    credentials.userName = textOf(summary, "userName").value_or(std::string());
    credentials.connectionID = std::move(connectionId);
    credentials.linkedPartial = summary;
    credentials.isSealed = isSealed(summary);
    return credentials;
}

void flatten(const Json& node, std::vector<const Json*>& out) {
    out.push_back(&node);
    if (!node.is_object()) {
        return;
    }
    const auto children = node.find("partialConnections");
    if (children != node.end() && children->is_array()) {
        for (const Json& child : *children) {
            flatten(child, out);
        }
    }
}

}  // namespace

CredentialHelper::CredentialHelper(CredentialHelperServices& credentialServices) : services(credentialServices) {}

QCoro::Task<std::optional<ResolvedCredentials>> CredentialHelper::resolveCredentials(std::optional<Json> summary) {
    std::set<std::string> visited;
    auto result = co_await resolveWithin(std::move(summary), std::move(visited));
    co_return result;
}

QCoro::Task<std::optional<ResolvedCredentials>> CredentialHelper::resolveWithin(std::optional<Json> summary,
                                                                                std::set<std::string> visited) {
    if (!summary || !summary->is_object()) {
        co_return std::nullopt;
    }
    const std::optional<std::string> ownId = textOf(*summary, "id");
    if (ownId && !visited.insert(*ownId).second) {
        co_return std::nullopt;
    }
    if (visited.size() > static_cast<std::size_t>(maxDepth)) {
        co_return std::nullopt;
    }
    std::optional<std::string> source = textOf(*summary, "resolvedCredentialConnectionId");
    if (source && source == ownId) {
        const Json* data = dataOf(*summary);
        source = data ? textOf(*data, "credentialConnectionId") : std::nullopt;
    }
    if (!source) {
        co_return std::nullopt;
    }
    if (source->empty() || *source == zeroSource || *source == noneSource) {
        co_return recordFrom(*summary, ownId);
    }
    if (*source == inheritedSource) {
        auto inherited = co_await inheritedWithin(std::move(*summary), std::move(visited));
        co_return inherited;
    }
    if (*source == privateVaultSearchSource) {
        const Json* data = dataOf(*summary);
        std::optional<std::string> searchName;
        if (data) {
            searchName = textOf(*data, "privateVaultSearchString");
        }
        auto found = co_await resolvedCredentialsFromPrivateVaultSeach(std::move(searchName));
        co_return found;
    }
    for (const std::string_view unsupported : unsupportedSources) {
        if (*source == unsupported) {
            co_return std::nullopt;
        }
    }
    std::string linkedId = *source;
    auto linked = co_await resolveCredentialsFromRepository(std::move(linkedId));
    co_return linked;
}

QCoro::Task<std::optional<ResolvedCredentials>> CredentialHelper::resolveCredentialsFromRepository(std::string id) {
    std::string askedId = id;
    std::optional<Json> summary = co_await services.getResolvedPartialConnection(std::move(askedId));
    if (!summary) {
        co_return std::nullopt;
    }
    co_return recordFrom(*summary, id);
}

QCoro::Task<std::optional<ResolvedCredentials>> CredentialHelper::resolvedCredentialsFromPrivateVaultSeach(
    std::optional<std::string> name) {
    std::optional<std::string> userId = co_await services.currentSpaceUserId();
    if (!userId || userId->empty() || !name) {
        co_return std::nullopt;
    }
    std::string privateVaultId = *userId;
    std::optional<Json> tree = co_await services.getPrivateVaultTree(std::move(privateVaultId));
    if (!tree) {
        co_return std::nullopt;
    }
    const Json* node = findPartialByName(*tree, *name);
    const std::optional<std::string> nodeId = node ? textOf(*node, "id") : std::nullopt;
    if (!nodeId) {
        co_return std::nullopt;
    }
    std::string id = *nodeId;
    std::optional<Json> summary = co_await services.getResolvedPartialConnection(std::move(id));
    if (!summary) {
        co_return std::nullopt;
    }
    co_return recordFrom(*summary, std::nullopt);
}

QCoro::Task<std::optional<ResolvedCredentials>> CredentialHelper::resolveInheritedCredentials(Json summary) {
    std::set<std::string> visited;
    if (auto id = textOf(summary, "id")) {
        visited.insert(std::move(*id));
    }
    auto result = co_await inheritedWithin(std::move(summary), std::move(visited));
    co_return result;
}

QCoro::Task<std::optional<ResolvedCredentials>> CredentialHelper::inheritedWithin(Json summary,
                                                                                  std::set<std::string> visited) {
    const std::optional<Json> folder = getPartialByCredentialSource(findParentChain(summary));
    const std::optional<std::string> folderId = folder ? textOf(*folder, "id") : std::nullopt;
    if (!folderId || visited.contains(*folderId)) {
        co_return std::nullopt;
    }
    std::string id = *folderId;
    std::optional<Json> resolved = co_await services.getResolvedPartialConnection(std::move(id));
    if (!resolved) {
        co_return std::nullopt;
    }
    auto result = co_await resolveWithin(std::move(resolved), std::move(visited));
    co_return result;
}

const Json* CredentialHelper::findPartialByName(const Json& node, std::string_view name) {
    std::vector<const Json*> nodes;
    flatten(node, nodes);
    for (const Json* candidate : nodes) {
        if (textOf(*candidate, "name") == name) {
            return candidate;
        }
    }
    return nullptr;
}

std::vector<Json> CredentialHelper::findParentChain(const Json& summary) const {
    std::vector<std::string> folderNames;
    const std::string group = textOf(summary, "group").value_or(std::string());
    std::size_t start = 0;
    for (;;) {
        const auto slash = group.find('\\', start);
        std::string folderName = group.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!folderName.empty()) {
            folderNames.push_back(std::move(folderName));
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    const Json* tree = services.currentTree();
    if (folderNames.empty() || !tree) {
        return {};
    }
    std::vector<const Json*> nodes;
    flatten(*tree, nodes);
    std::vector<Json> chain;
    for (const std::string& folderName : folderNames) {
        for (const Json* node : nodes) {
            if (textOf(*node, "name") == folderName) {
                chain.push_back(*node);
                break;
            }
        }
    }
    return chain;
}

std::optional<Json> CredentialHelper::getPartialByCredentialSource(const std::vector<Json>& chain) {
    for (const Json& folder : chain) {
        if (isVirtual(folder)) {
            continue;
        }
        const bool hasSource = textOf(folder, "resolvedCredentialConnectionId").has_value();
        const bool hasPassword = !textOf(folder, "password").value_or(std::string()).empty();
        if (hasSource || hasPassword) {
            return folder;
        }
    }
    return std::nullopt;
}

}  // namespace korvane::helpers
