// The server search of BusinessEntriesService.

#include "business_entries_service.h"

#include "runtime/bounded_json.h"
#include "schema/records/connection.h"
#include "shared/core/models/schema/timestamp.h"

#include <QByteArray>
#include <QCoro/QCoroFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>

namespace korvane::services {
namespace {

using business::Entry;
using models::DecryptedEntry;
using OrderedJson = nlohmann::ordered_json;

std::string_view bodyView(const QByteArray& body) {
    return {body.constData(), static_cast<std::size_t>(body.size())};
}

std::optional<std::string> optionalText(const OrderedJson& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::nullopt;
    }
    if (!found->is_string()) {
        throw EntriesFormatError(std::string("search result member ") + key + " is not a text");
    }
    return found->get<std::string>();
}

std::optional<std::int64_t> optionalInt(const OrderedJson& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() || found->is_null() ? std::nullopt : json::toInt64(*found);
}

schema::Timestamp requiredDate(const OrderedJson& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        throw EntriesFormatError(std::string("search result audit has no ") + key);
    }
    const auto parsed = schema::Timestamp::tryParse(found->get<std::string>());
    if (!parsed) {
        throw EntriesFormatError(std::string("search result audit ") + key + " is not ISO-8601");
    }
    return *parsed;
}

// One result item: id, data, the six audit members, the metadata.
Entry resultEntry(const OrderedJson& item) {
    if (!item.is_object()) {
        throw EntriesFormatError("a search result is not an object");
    }
    const auto metadata = item.find("metadata");
    const auto audit = item.find("audit");
    if (metadata == item.end() || !metadata->is_object() || audit == item.end() || !audit->is_object()) {
        throw EntriesFormatError("a search result has no metadata or audit");
    }
    Entry entry;
    entry.id = optionalText(item, "id");
    entry.data = optionalText(item, "data");
    entry.metadata = business::EntryMetaData::fromJson(nlohmann::json(*metadata));
    business::Audit stamps;
    stamps.createdBy = optionalText(*audit, "createdBy");
    stamps.createdDate = requiredDate(*audit, "createdDate");
    stamps.createdOn = optionalInt(*audit, "createdOn");
    stamps.modifiedBy = optionalText(*audit, "modifiedBy");
    stamps.modifiedDate = requiredDate(*audit, "modifiedDate");
    stamps.modifiedOn = optionalInt(*audit, "modifiedOn");
    entry.audit = std::move(stamps);
    return entry;
}

bool isRootNamed(const Entry& entry) {
    return entry.metadata && entry.metadata->name == business::rootEntryName;
}

std::string searchBody(const std::string& text) {
    return json::dump(OrderedJson{{"name", text}});
}

}  // namespace

std::vector<ParsedVaultResult> BusinessEntriesService::parseSearchStreamedResponse(const QByteArray& body) {
    const auto parsed = json::parseOrdered(bodyView(body));
    if (!parsed || !parsed->is_array()) {
        throw EntriesFormatError("The search answer is not a list");
    }
    std::vector<ParsedVaultResult> grouped;
    for (const auto& element : *parsed) {
        if (!element.is_object()) {
            throw EntriesFormatError("a search answer element is not an object");
        }
        const auto vaultId = element.find("vaultId");
        const auto found = element.find("results");
        if (vaultId == element.end() || vaultId->is_null() || found == element.end() || found->is_null()) {
            continue;
        }
        if (!vaultId->is_string() || !found->is_array()) {
            throw EntriesFormatError("a search answer element has the wrong kinds");
        }
        ParsedVaultResult result{vaultId->get<std::string>(), {}};
        for (const auto& item : *found) {
            Entry entry = resultEntry(item);
            if (!isRootNamed(entry)) {
                result.entries.push_back(std::move(entry));
            }
        }
        grouped.push_back(std::move(result));
    }
    return grouped;
}

QCoro::Task<std::vector<ParsedVaultResult>> BusinessEntriesService::searchEntriesInSpace(std::string text,
                                                                                         BusinessApplication app) {
    const http::PlainResponse response = co_await sendPost("/searches/entries", searchBody(text), app);
    if (response.statusCode != 200) {
        co_return std::vector<ParsedVaultResult>{};
    }
    struct Outcome {
        std::vector<ParsedVaultResult> value;
        std::exception_ptr error;
    };
    // Behind a shared pointer: QFuture hands out copies of its result.
    QFuture<std::shared_ptr<Outcome>> work = QtConcurrent::run(QThreadPool::globalInstance(), [body = response.body]() {
        auto outcome = std::make_shared<Outcome>();
        try {
            outcome->value = parseSearchStreamedResponse(body);
        } catch (...) {
            outcome->error = std::current_exception();
        }
        return outcome;
    });
    const std::shared_ptr<Outcome> outcome = co_await work;
    if (outcome->error) {
        std::rethrow_exception(outcome->error);
    }
    co_return std::move(outcome->value);
}

QCoro::Task<void> BusinessEntriesService::searchAllVaults(std::string text, std::vector<business::Vault> vaults) {
    const auto keys = deps.keys;
    const auto alive = lifetime.guard();
    const http::PlainResponse response = co_await sendPost("/searches/entries", searchBody(text), std::nullopt);
    const SecretBytes key = co_await keys->getEncryptionKey(std::nullopt);
    if (!alive || response.statusCode != 200) {
        co_return;
    }
    const auto body = json::parseOrdered(bodyView(response.body));
    if (!body || !body->is_object()) {
        throw EntriesFormatError("The search answer is not an object");
    }
    for (const auto& [vaultId, items] : body->items()) {
        if (!items.is_array()) {
            throw EntriesFormatError("The search results of a vault are not a list");
        }
        std::string vaultName;
        for (const auto& vault : vaults) {
            if (vault.id == vaultId) {
                vaultName = vault.name;
                break;
            }
        }
        for (const auto& item : items) {
            Entry entry = resultEntry(item);
            if (isRootNamed(entry)) {
                continue;
            }
            results.push_back(buildEntryWithDecryptedData(entry, key.span(), vaultId, vaultName));
        }
    }
}

QCoro::Task<std::vector<DecryptedEntry>> BusinessEntriesService::getEntriesForAdvancedSearch(
    std::optional<business::Vault> vault) {
    const auto keys = deps.keys;
    const std::string vaultId = vault && vault->id ? *vault->id : std::string();
    const std::string vaultName = vault ? vault->name : std::string();
    const http::PlainResponse response = co_await sendGet("/vaults/" + vaultId + "/Entries", std::nullopt);
    std::vector<DecryptedEntry> kept;
    if (response.statusCode != 200 || response.body.isEmpty()) {
        co_return kept;
    }
    const auto body = json::parse(bodyView(response.body));
    if (!body || !body->is_array()) {
        co_return kept;
    }
    const SecretBytes key = co_await keys->getEncryptionKey(std::nullopt);
    for (const auto& element : *body) {
        DecryptedEntry built = buildEntryWithDecryptedData(Entry::fromJson(element), key.span(), vaultId, vaultName);
        const bool typeTwo = built.metadata && built.metadata->type == 2;
        const bool sharedTemplate = built.connection && built.connection->sharedTemplate().value_or(false);
        if (typeTwo || (!isRootNamed(built) && !sharedTemplate)) {
            kept.push_back(std::move(built));
        }
    }
    co_return kept;
}

}  // namespace korvane::services
