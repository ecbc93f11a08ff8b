// Entry actions of BusinessEntriesService: import, restore, the edit lock,
// the broken flag, history clearing, the per-entry keys, the usage log and
// the state of one entry.

#include "business_entries_service.h"

#include "runtime/bounded_json.h"
#include "shared/core/utils/crypto/crypto_utils.h"
#include "shared/helpers/string_helper.h"

#include <QByteArray>

#include <algorithm>
#include <utility>

namespace korvane::services {
namespace {

using business::Entry;
using models::EntryState;
using OrderedJson = nlohmann::ordered_json;

std::string_view bodyView(const QByteArray& body) {
    return {body.constData(), static_cast<std::size_t>(body.size())};
}

std::optional<EntryState> readState(const http::PlainResponse& response) {
    const auto body = json::parse(bodyView(response.body));
    if (!body || !body->is_object()) {
        throw EntriesFormatError("The entry state answer is not an object");
    }
    return EntryState::fromJson(*body);
}

}  // namespace

QCoro::Task<std::optional<std::vector<Entry>>> BusinessEntriesService::importEntry(std::string vaultId,
                                                                                   std::string sourceEntryId,
                                                                                   std::string messageId,
                                                                                   OrderedJson entries) {
    const http::PlainResponse response =
        co_await sendPost("/vaults/" + vaultId + "/entries/" + sourceEntryId + "/import-from-message/" + messageId,
                          json::dump(entries), std::nullopt);
    if (response.statusCode != 200) {
        co_return std::nullopt;
    }
    const auto body = json::parse(bodyView(response.body));
    if (!body || !body->is_array()) {
        co_return std::nullopt;
    }
    std::vector<Entry> imported;
    try {
        for (const auto& element : *body) {
            if (!element.is_object()) {
                co_return std::nullopt;
            }
            imported.push_back(Entry::fromJson(element));
        }
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    co_return imported;
}

QCoro::Task<std::optional<models::DecryptedEntry>> BusinessEntriesService::restoreEntryVersion(std::string vaultId,
                                                                                               Entry version) {
    const auto keys = deps.keys;
    const auto cache = deps.cache;
    const http::PlainResponse response = co_await sendPut(
        "/vaults/" + vaultId + "/entries/" + version.id.value_or("null"), json::dump(version.toJson()), std::nullopt);
    if (response.statusCode != 200) {
        co_return std::nullopt;
    }
    const auto body = json::parse(bodyView(response.body));
    if (!body || !body->is_object()) {
        throw EntriesFormatError("The restored entry answer is not an object");
    }
    Entry restored = Entry::fromJson(*body);
    const SecretBytes key = co_await keys->getEncryptionKey(std::nullopt);
    models::DecryptedEntry built = buildEntryWithDecryptedData(restored, key.span());
    if (cache) {
        co_await cache->putEntry(vaultId, restored);
    }
    co_return built;
}

QCoro::Task<std::optional<EntryState>> BusinessEntriesService::lockEntry(std::string vaultId, std::string entryId,
                                                                         OrderedJson body) {
    const http::PlainResponse response =
        co_await sendPut("/vaults/" + vaultId + "/entry-states/" + entryId + "/lock", json::dump(body), std::nullopt);
    if (response.statusCode != 200 || response.body.isEmpty()) {
        co_return std::nullopt;
    }
    co_return readState(response);
}

QCoro::Task<std::optional<EntryState>> BusinessEntriesService::unlockEntry(std::string vaultId, std::string entryId,
                                                                           OrderedJson body) {
    const http::PlainResponse response =
        co_await sendPut("/vaults/" + vaultId + "/entry-states/" + entryId + "/unlock", json::dump(body), std::nullopt);
    if (response.statusCode != 200) {
        co_return std::nullopt;
    }
    co_return readState(response);
}

QCoro::Task<bool> BusinessEntriesService::flagAsBroken(std::string vaultId, Entry entry) {
    const http::PlainResponse response =
        co_await sendPut("/vaults/" + vaultId + "/entry-states/" + entry.id.value_or("null") + "/flag-as-broken",
                         std::string(), std::nullopt);
    co_return response.statusCode == 200;
}

QCoro::Task<bool> BusinessEntriesService::removeBrokenFlag(std::string vaultId, models::DecryptedEntry entry) {
    const http::PlainResponse response = co_await sendDelete("/vaults/" + vaultId + "/entry-states/" +
                                                             entry.id.value_or("null") + "/remove-broken-flag");
    co_return response.statusCode == 200;
}

QCoro::Task<bool> BusinessEntriesService::clearHistory(std::string vaultId, std::string entryId) {
    const http::PlainResponse response = co_await sendDelete("/vaults/" + vaultId + "/Entries/" + entryId + "/history");
    co_return response.statusCode == 200;
}

QCoro::Task<std::optional<business::EntryPassword>> BusinessEntriesService::getEntryPasswordKeyWithPermission(
    std::string vaultId, std::string entryId) {
    const http::PlainResponse response = co_await sendGet(
        "/vaults/" + vaultId + "/Entries/" + entryId + "/password-key-permission?permission=5", std::nullopt);
    if (response.statusCode != 200) {
        co_return std::nullopt;
    }
    const auto body = json::parse(bodyView(response.body));
    if (!body || !body->is_object()) {
        co_return std::nullopt;
    }
    try {
        co_return business::EntryPassword::fromJson(*body);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> BusinessEntriesService::getSetPasswordKey(Entry& entry, std::string vaultId) {
    const auto has = [](const std::optional<std::string>& key) { return key && !key->empty(); };
    if (entry.metadata && has(entry.metadata->passwordKey) && has(entry.metadata->sensitiveKey)) {
        co_return;
    }
    const std::optional<business::EntryPassword> keys =
        co_await getEntryPasswordKeyWithPermission(vaultId, entry.id.value_or("null"));
    if (entry.metadata) {
        entry.metadata->passwordKey = keys ? keys->passwordKey : std::nullopt;
        entry.metadata->sensitiveKey = keys ? keys->sensitiveKey : std::nullopt;
    }
}

QCoro::Task<std::vector<business::Log>> BusinessEntriesService::getEntryLogs(std::string vaultId, std::string entryId) {
    const auto keys = deps.keys;
    const http::PlainResponse response =
        co_await sendGet("/vaults/" + vaultId + "/entries/" + entryId + "/logs", std::nullopt);
    std::vector<business::Log> lines;
    if (response.statusCode != 200) {
        co_return lines;
    }
    const auto body = json::parse(bodyView(response.body));
    if (!body || !body->is_array()) {
        throw EntriesFormatError("The entry log answer is not a list");
    }
    for (const auto& element : *body) {
        lines.push_back(business::Log::fromJson(element));
    }
    const SecretBytes key = co_await keys->getEncryptionKey(std::nullopt);
    for (auto& line : lines) {
        if (!line.data) {
            continue;
        }
        std::optional<std::string> plain;
        if (const auto cipher = StringHelper::base64DecodeSafe(*line.data)) {
            try {
                plain = CryptoUtils::decryptDataDesktopSync(std::span<const std::uint8_t>(*cipher), key.span());
            } catch (const std::exception&) {
                plain.reset();
            }
        }
        line.data = std::move(plain);
    }
    for (const auto& line : lines) {
        if (!line.dateTime) {
            throw EntriesFormatError("An entry log line has no date");
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const business::Log& a, const business::Log& b) {
        return b.dateTime->microseconds() < a.dateTime->microseconds();
    });
    co_return lines;
}

QCoro::Task<std::optional<EntryState>> BusinessEntriesService::getEntryState(std::string vaultId, std::string entryId) {
    const http::PlainResponse response =
        co_await sendGet("/vaults/" + vaultId + "/entry-states/" + entryId, std::nullopt);
    if (response.statusCode != 200) {
        co_return std::nullopt;
    }
    co_return readState(response);
}

}  // namespace korvane::services
