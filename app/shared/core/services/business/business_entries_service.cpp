#include "business_entries_service.h"

#include "runtime/bounded_json.h"
#include "schema/enums/connection_type.h"
#include "schema/records/connection.h"
#include "schema/records/connection_events.h"
#include "schema/records/connection_meta_information.h"
#include "shared/core/models/schema/enum_runtime.h"
#include "shared/core/models/schema/record_text_reader.h"
#include "shared/core/models/schema/schema_errors.h"
#include "shared/core/utils/crypto/crypto_utils.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/helpers/string_helper.h"

#include <QByteArray>
#include <QCoro/QCoroFuture>
#include <QFuture>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>
#include <utility>

namespace korvane::services {
namespace {

using business::Entry;
using models::DecryptedEntry;
using models::EntryState;
using OrderedJson = nlohmann::ordered_json;
using StateIndex = std::map<std::string, std::shared_ptr<const EntryState>>;

constexpr std::int64_t kCorrupt = 1;  // UnhealthyFlags::Corrupt

void log(const std::string& message) {
    LogHelper::writeInLog(message);
}

std::string_view bodyView(const QByteArray& body) {
    return {body.constData(), static_cast<std::size_t>(body.size())};
}

std::string nameOf(const Entry& entry, std::string_view fallback) {
    if (entry.metadata && entry.metadata->name) {
        return *entry.metadata->name;
    }
    return std::string(fallback);
}

std::string_view trimLeft(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

bool looksLikeJson(const std::optional<std::string>& data) {
    if (!data || data->empty()) {
        return false;
    }
    const auto trimmed = trimLeft(*data);
    return !trimmed.empty() && (trimmed.front() == '{' || trimmed.front() == '[');
}

bool isEmptyObjectText(std::string_view text) {
    text = trimLeft(text);
    if (text.empty() || text.front() != '{') {
        return false;
    }
    text = trimLeft(text.substr(1));
    if (text.empty() || text.front() != '}') {
        return false;
    }
    return trimLeft(text.substr(1)).empty();
}

// Strict standard Base64 of the cipher text; none when the text is not Base64.
std::optional<QByteArray> decodeCipher(const std::string& data) {
    auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(data.data(), qsizetype(data.size())),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return std::move(*decoded);
}

std::span<const std::uint8_t> asSpan(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())};
}

Bytes toBytes(std::span<const unsigned char> key) {
    return Bytes(key.begin(), key.end());
}

std::string toBase64(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toBase64().toStdString();
}

// A read error as the log may show it: a value the schema refuses is named by
// its kind only, since it comes from decrypted content.
std::string describeReadError(const std::exception& error) {
    if (dynamic_cast<const schema::SchemaValueError*>(&error) != nullptr) {
        return "a member holds a value the schema does not allow";
    }
    return error.what();
}

// Empty meta information and events where the content has none, and the
// label key of the connection type.
void finishConnection(DecryptedEntry& target, schema::Connection connection) {
    if (!connection.metaInformation()) {
        connection.setMetaInformation(std::make_unique<schema::ConnectionMetaInformation>());
    }
    if (!connection.events()) {
        connection.setEvents(std::make_unique<schema::ConnectionEvents>());
    }
    if (const auto type = connection.connectionType()) {
        target.connectionTypeLabelKey = std::string(schema::enumText(*type));
    }
    target.connection = std::move(connection);
}

void readConnection(DecryptedEntry& target, const OrderedJson& content, const std::string& name) {
    try {
        finishConnection(target, schema::Connection::fromJson(content));
    } catch (const std::exception& error) {
        log("Error parsing connection for entry '" + name + "': " + describeReadError(error));
        target.connection = schema::Connection();
    }
}

void copyEntryFields(DecryptedEntry& target, const Entry& entry) {
    target.data = entry.data;
    target.metadata = entry.metadata;
    target.audit = entry.audit;
    target.id = entry.id;
    target.sensitiveKey = entry.sensitiveKey;
    target.passwordKey = entry.passwordKey;
    target.aggregatedUserPermissions = entry.aggregatedUserPermissions;
    target.aggregatedUserTemporaryPermissions = entry.aggregatedUserTemporaryPermissions;
    target.offlineCreationDate = entry.offlineCreationDate;
}

StateIndex indexStates(const std::vector<EntryState>& states) {
    StateIndex index;
    for (const auto& state : states) {
        if (state.entryId) {
            index.try_emplace(*state.entryId, std::make_shared<const EntryState>(state));
        }
    }
    return index;
}

void resolveState(DecryptedEntry& target, const StateIndex& states) {
    if (target.id) {
        if (const auto found = states.find(*target.id); found != states.end()) {
            target.resolvedState = found->second;
        }
    }
}

// One decrypted text of the bulk path: none when the entry has no data or the
// decryption was refused; `unreadable` when the data itself could not be read.
struct BulkText {
    std::optional<std::string> text;
    bool unreadable = false;
};

BulkText decryptForBulk(const Entry& entry, std::span<const unsigned char> key) {
    BulkText result;
    if (!entry.data || entry.data->empty()) {
        return result;
    }
    const auto cipher = decodeCipher(*entry.data);
    if (!cipher) {
        log("Error in bulk decryption: the data of entry '" + entry.id.value_or("null") + "' is not Base64");
        result.unreadable = true;
        return result;
    }
    try {
        result.text = CryptoUtils::decryptDataDesktopSync(asSpan(*cipher), key);
    } catch (const std::exception& error) {
        log("Error in bulk decryption: " + std::string(error.what()));
        result.unreadable = true;
    }
    return result;
}

// Builds one entry from its decrypted text. A text that is no JSON, an empty
// object or a JSON value other than an object marks the entry as corrupt.
DecryptedEntry buildFromResult(const Entry& entry, BulkText decrypted, const StateIndex& states,
                               schema::RecordTextReader& reader) {
    DecryptedEntry built;
    copyEntryFields(built, entry);
    resolveState(built, states);
    if (!decrypted.text) {
        built.connection = schema::Connection();
        built.unhealthyFlags = decrypted.unreadable ? kCorrupt : 0;
        return built;
    }
    std::string& text = *decrypted.text;
    const auto trimmed = trimLeft(text);
    bool read = false;
    if (!trimmed.empty() && trimmed.front() == '{' && !isEmptyObjectText(trimmed)) {
        try {
            finishConnection(built, reader.read<schema::Connection>(text));
            read = true;
        } catch (const std::exception& error) {
            // Tell a content of the wrong shape (kept healthy, empty) from one
            // that is no JSON object at all (corrupt).
            const auto parsed = json::parseOrdered(text);
            if (parsed && parsed->is_object()) {
                log("Error parsing connection for entry '" + nameOf(entry, "null") + "': " + describeReadError(error));
                built.connection = schema::Connection();
                read = true;
            }
        }
    }
    if (!read) {
        if (!isEmptyObjectText(trimmed) && json::parseOrdered(text)) {
            log("Unexpected error processing entry '" + entry.id.value_or("null") +
                "': the decrypted content is not a JSON object");
        }
        built.connection = schema::Connection();
        built.unhealthyFlags = kCorrupt;
    }
    wipeString(text);
    return built;
}

std::vector<DecryptedEntry> buildChunk(const Entry* first, std::size_t count, std::span<const unsigned char> key,
                                       const StateIndex& states, std::size_t& dropped) {
    std::vector<DecryptedEntry> built;
    built.reserve(count);
    schema::RecordTextReader reader;
    for (std::size_t i = 0; i < count; ++i) {
        const Entry& entry = first[i];
        if (!entry.id) {
            log("Warning: Entry has null ID, skipping");
            ++dropped;
            continue;
        }
        try {
            built.push_back(buildFromResult(entry, decryptForBulk(entry, key), states, reader));
        } catch (const std::exception& error) {
            log("Unexpected error processing entry '" + *entry.id + "': " + describeReadError(error));
            ++dropped;
        }
    }
    return built;
}

void logDropped(std::size_t dropped, std::size_t total) {
    if (dropped > 0) {
        log("Warning: " + std::to_string(dropped) + " out of " + std::to_string(total) + " entries failed to process");
    }
}

// A result handed back from the worker pool, with the failure kept for the
// caller's thread.
template <typename T>
struct WorkerOutcome {
    std::optional<T> value;
    std::exception_ptr error;

    T take() {
        if (error) {
            std::rethrow_exception(error);
        }
        return std::move(*value);
    }
};

// The outcome travels behind a shared pointer: QFuture hands out copies of
// its result, and copying thousands of entries would land on the caller.
template <typename T>
using PoolFuture = QFuture<std::shared_ptr<WorkerOutcome<T>>>;

template <typename T, typename F>
PoolFuture<T> runInPool(F work) {
    return QtConcurrent::run(QThreadPool::globalInstance(), [work = std::move(work)]() mutable {
        auto outcome = std::make_shared<WorkerOutcome<T>>();
        try {
            outcome->value = work();
        } catch (...) {
            outcome->error = std::current_exception();
        }
        return outcome;
    });
}

std::string vaultIdsBody(const std::vector<std::string>& ids) {
    return json::dump(OrderedJson(ids));
}

const std::string& requireText(const OrderedJson& value, const char* what) {
    if (!value.is_string()) {
        throw EntriesFormatError(std::string(what) + " is not a text");
    }
    return value.get_ref<const std::string&>();
}

bool presentNotNull(const OrderedJson& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && !found->is_null();
}

std::map<std::string, std::vector<Entry>> parseStreamedChunk(const OrderedJson& items, std::size_t begin,
                                                             std::size_t end) {
    std::map<std::string, std::vector<Entry>> result;
    for (std::size_t i = begin; i < end; ++i) {
        const OrderedJson& item = items[i];
        if (!item.is_object()) {
            throw EntriesFormatError("a streamed vault item is not an object");
        }
        const auto vaultIdValue = item.find("vaultId");
        if (vaultIdValue == item.end()) {
            throw EntriesFormatError("a streamed vault item has no vaultId");
        }
        const std::string& vaultId = requireText(*vaultIdValue, "vaultId");
        const auto entries = item.find("entries");
        if (entries == item.end() || !entries->is_object()) {
            throw EntriesFormatError("the entries of a streamed vault item are not an object");
        }
        std::vector<Entry> list;
        list.reserve(entries->size());
        for (const auto& [name, member] : entries->items()) {
            if (!member.is_object() || !member.contains("entry")) {
                throw EntriesFormatError("a streamed entry has no entry object");
            }
            list.push_back(Entry::fromJson(nlohmann::json(member["entry"])));
        }
        result[vaultId] = std::move(list);
    }
    return result;
}

QString truncatedBody(const QByteArray& body) {
    if (body.isEmpty()) {
        return QStringLiteral("<empty>");
    }
    QString text = QString::fromUtf8(body);
    if (text.size() > 500) {
        text = text.left(500) + QStringLiteral("...(truncated)");
    }
    return text;
}

// Content JSON without null members (nested objects likewise).
OrderedJson withoutNulls(const OrderedJson& value) {
    if (value.is_object()) {
        OrderedJson clean = OrderedJson::object();
        for (const auto& [key, member] : value.items()) {
            if (!member.is_null()) {
                clean[key] = withoutNulls(member);
            }
        }
        return clean;
    }
    if (value.is_array()) {
        OrderedJson clean = OrderedJson::array();
        for (const auto& element : value) {
            clean.push_back(withoutNulls(element));
        }
        return clean;
    }
    return value;
}

const char* keyMember(std::int64_t kind) {
    return kind == 1 ? "passwordKey" : "sensitiveKey";
}

const char* keySegment(std::int64_t kind) {
    return kind == 1 ? "password-key" : "sensitive-key";
}

}  // namespace

BusinessEntriesService::BusinessEntriesService(BusinessEntriesDependencies dependencies)
    : http::BusinessRequests(dependencies.requests), deps(std::move(dependencies)) {}

// The request options are built as named values here, outside any coroutine:
// g++ 12 destroys brace-initialised coroutine arguments twice.
QCoro::Task<http::PlainResponse> BusinessEntriesService::sendGet(const std::string& path,
                                                                 const std::optional<BusinessApplication>& app) {
    http::BusinessRequestOptions options;
    options.app = app;
    return get(path, createHttpRequestHeader(), std::move(options));
}

QCoro::Task<http::PlainResponse> BusinessEntriesService::sendPost(const std::string& path, const std::string& body,
                                                                  const std::optional<BusinessApplication>& app) {
    http::BusinessRequestOptions options;
    options.app = app;
    return post(path, createHttpRequestHeader(), body, std::move(options));
}

QCoro::Task<http::PlainResponse> BusinessEntriesService::sendPut(const std::string& path, const std::string& body,
                                                                 const std::optional<BusinessApplication>& app) {
    http::BusinessRequestOptions options;
    options.app = app;
    return put(path, createHttpRequestHeader(), body, std::move(options));
}

QCoro::Task<http::PlainResponse> BusinessEntriesService::sendDelete(const std::string& path,
                                                                    std::optional<std::string> body) {
    return deleteRequest(path, createHttpRequestHeader(), std::move(body));
}

// --- Reading -----------------------------------------------------------------------

QCoro::Task<EntriesResult> BusinessEntriesService::listEntries(std::string path, std::string failureText,
                                                               std::optional<BusinessApplication> app, bool getRoot) {
    const http::PlainResponse response = co_await sendGet(path, app);
    if (response.statusCode != 200) {
        log(failureText + ", status " + std::to_string(response.statusCode));
        co_return EntriesResult{{}, true};
    }
    const auto body = json::parse(bodyView(response.body));
    if (!body || !body->is_array()) {
        throw EntriesFormatError("The entries answer is not a list");
    }
    EntriesResult result;
    result.entries.reserve(body->size());
    for (const auto& element : *body) {
        Entry entry = Entry::fromJson(element);
        if (!getRoot && entry.metadata && entry.metadata->name == business::rootEntryName) {
            continue;
        }
        result.entries.push_back(std::move(entry));
    }
    co_return result;
}

QCoro::Task<EntriesResult> BusinessEntriesService::getAllResult(std::optional<std::string> vaultId,
                                                                std::optional<BusinessApplication> app, bool getRoot) {
    if (!vaultId) {
        co_return EntriesResult{};
    }
    EntriesResult result = co_await listEntries("/vaults/" + *vaultId + "/entries",
                                                "Error getting entries for vault " + *vaultId, app, getRoot);
    co_return result;
}

QCoro::Task<std::vector<Entry>> BusinessEntriesService::getAll(std::string vaultId,
                                                               std::optional<BusinessApplication> app, bool getRoot) {
    EntriesResult result = co_await getAllResult(vaultId, app, getRoot);
    co_return std::move(result.entries);
}

QCoro::Task<EntriesResult> BusinessEntriesService::getOfflineEntriesResult(std::optional<std::string> vaultId,
                                                                           std::optional<BusinessApplication> app) {
    if (!vaultId) {
        co_return EntriesResult{};
    }
    EntriesResult result = co_await listEntries("/offline/vaults/" + *vaultId + "/entries",
                                                "Error getting offline entries for vault " + *vaultId, app, true);
    co_return result;
}

QCoro::Task<std::optional<DecryptedEntry>> BusinessEntriesService::getEntry(std::string vaultId, std::string entryId,
                                                                            std::optional<BusinessApplication> app) {
    const auto keys = deps.keys;
    const http::PlainResponse response = co_await sendGet("/vaults/" + vaultId + "/entries/" + entryId, app);
    if (response.statusCode != 200) {
        co_return std::nullopt;
    }
    const SecretBytes key = co_await keys->getEncryptionKey(app);
    const auto body = json::parse(bodyView(response.body));
    if (!body || !body->is_object()) {
        throw EntriesFormatError("The entry answer is not an object");
    }
    co_return buildEntryWithDecryptedData(Entry::fromJson(*body), key.span());
}

QCoro::Task<std::optional<DecryptedEntry>> BusinessEntriesService::fetchRootEntry(
    std::string vaultId, std::optional<BusinessApplication> app) {
    const auto keys = deps.keys;
    std::vector<Entry> entries = co_await getAll(vaultId, app, true);
    const auto root = std::find_if(entries.begin(), entries.end(), [](const Entry& e) { return e.isRootEntry(); });
    if (root == entries.end()) {
        co_return std::nullopt;
    }
    const SecretBytes key = co_await keys->getEncryptionKey(app);
    co_return buildEntryWithDecryptedData(*root, key.span());
}

QCoro::Task<std::vector<DecryptedEntry>> BusinessEntriesService::getFolders(std::string vaultId,
                                                                            BusinessApplication app) {
    const auto keys = deps.keys;
    const auto alive = lifetime.guard();
    const http::PlainResponse response = co_await sendGet("/vaults/" + vaultId + "/Entries", app);
    if (response.statusCode == 200) {
        const SecretBytes key = co_await keys->getEncryptionKey(app);
        if (!alive) {
            co_return std::vector<DecryptedEntry>{};
        }
        const auto body = json::parse(bodyView(response.body));
        if (!body || !body->is_array()) {
            throw EntriesFormatError("The entries answer is not a list");
        }
        std::vector<DecryptedEntry> found;
        for (const auto& element : *body) {
            DecryptedEntry built = buildEntryWithDecryptedData(Entry::fromJson(element), key.span());
            if (built.isFolder() && built.id) {
                found.push_back(std::move(built));
            }
        }
        folders = std::move(found);
        foldersVaultId = vaultId;
    }
    // The folders of another vault are never handed out for this one.
    if (!alive || foldersVaultId != vaultId) {
        co_return std::vector<DecryptedEntry>{};
    }
    std::vector<DecryptedEntry> copy = folders;
    co_return copy;
}

// --- Decrypting --------------------------------------------------------------------

std::optional<OrderedJson> BusinessEntriesService::decryptEntry(const Entry& entry,
                                                                std::span<const unsigned char> key) {
    if (looksLikeJson(entry.data)) {
        if (auto parsed = json::parseOrdered(*entry.data); parsed && parsed->is_object()) {
            return parsed;
        }
    }
    if (!entry.data || entry.data->empty()) {
        return OrderedJson::object();
    }
    const auto cipher = decodeCipher(*entry.data);
    if (!cipher) {
        return OrderedJson::object();
    }
    std::optional<std::string> text;
    try {
        text = CryptoUtils::decryptDataDesktopSync(asSpan(*cipher), key);
    } catch (const std::exception&) {
        text.reset();
    }
    if (!text) {
        return OrderedJson::object();
    }
    auto parsed = json::parseOrdered(*text);
    wipeString(*text);
    if (!parsed) {
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        log("Error decoding json in decryptEntry.");
        return std::nullopt;
    }
    return parsed;
}

DecryptedEntry BusinessEntriesService::buildEntryWithDecryptedData(const Entry& entry,
                                                                   std::span<const unsigned char> key,
                                                                   std::optional<std::string> parentVaultId,
                                                                   std::optional<std::string> parentVaultName,
                                                                   const std::vector<EntryState>& states) {
    const auto content = decryptEntry(entry, key);
    const bool empty = !content || content->empty();
    if (empty) {
        log("The entry " + nameOf(entry, "Unknown") + " cannot be decrypted.");
    }
    DecryptedEntry built;
    copyEntryFields(built, entry);
    built.vaultId = entry.vaultId;
    built.parentVaultId = std::move(parentVaultId);
    built.parentVaultName = std::move(parentVaultName);
    built.unhealthyFlags = content ? 0 : kCorrupt;
    resolveState(built, indexStates(states));
    if (empty) {
        built.connection = schema::Connection();
    } else {
        readConnection(built, *content, nameOf(entry, "null"));
    }
    return built;
}

QCoro::Task<DecryptedEntry> BusinessEntriesService::buildEntryWithDecryptedData(
    Entry entry, std::optional<BusinessApplication> app) {
    const auto keys = deps.keys;
    const SecretBytes key = co_await keys->getEncryptionKey(app);
    co_return buildEntryWithDecryptedData(entry, key.span());
}

std::vector<DecryptedEntry> BusinessEntriesService::buildDecryptedEntries(const std::vector<Entry>& entries,
                                                                          std::span<const unsigned char> key,
                                                                          const std::vector<EntryState>& states) {
    std::size_t dropped = 0;
    auto built = buildChunk(entries.data(), entries.size(), key, indexStates(states), dropped);
    logDropped(dropped, entries.size());
    return built;
}

QCoro::Task<std::vector<DecryptedEntry>> BusinessEntriesService::buildDecryptedEntriesInPool(
    std::vector<Entry> entries, SecretBytes key, std::vector<EntryState> states) {
    const auto shared = std::make_shared<const std::vector<Entry>>(std::move(entries));
    const auto sharedKey = std::make_shared<const SecretBytes>(std::move(key));
    const auto index = std::make_shared<const StateIndex>(indexStates(states));
    struct ChunkResult {
        std::vector<DecryptedEntry> built;
        std::size_t dropped = 0;
    };
    std::vector<PoolFuture<ChunkResult>> pending;
    for (std::size_t begin = 0; begin < shared->size(); begin += kDecryptionChunkSize) {
        const std::size_t count = std::min(kDecryptionChunkSize, shared->size() - begin);
        pending.push_back(runInPool<ChunkResult>([shared, sharedKey, index, begin, count]() {
            ChunkResult chunk;
            chunk.built = buildChunk(shared->data() + begin, count, sharedKey->span(), *index, chunk.dropped);
            return chunk;
        }));
    }
    std::vector<DecryptedEntry> result;
    result.reserve(shared->size());
    std::size_t dropped = 0;
    for (auto& future : pending) {
        const std::shared_ptr<WorkerOutcome<ChunkResult>> outcome = co_await future;
        ChunkResult chunk = outcome->take();
        dropped += chunk.dropped;
        std::move(chunk.built.begin(), chunk.built.end(), std::back_inserter(result));
    }
    logDropped(dropped, shared->size());
    co_return result;
}

std::map<std::string, OrderedJson> BusinessEntriesService::batchDecryptToJson(const std::vector<Entry>& entries,
                                                                              std::span<const unsigned char> key) {
    std::map<std::string, OrderedJson> result;
    for (const Entry& entry : entries) {
        if (!entry.id) {
            continue;
        }
        BulkText decrypted = decryptForBulk(entry, key);
        if (!decrypted.text) {
            continue;
        }
        auto parsed = json::parseOrdered(*decrypted.text);
        wipeString(*decrypted.text);
        if (!parsed) {
            continue;
        }
        if (!parsed->is_object()) {
            throw EntriesFormatError("The decrypted content of entry '" + *entry.id + "' is not a JSON object");
        }
        if (!parsed->empty()) {
            result[*entry.id] = std::move(*parsed);
        }
    }
    return result;
}

bool BusinessEntriesService::isAlreadyDecrypted(std::string_view text) {
    return text.find("\"Data\":") == std::string_view::npos && text.find("\"Type\":1") == std::string_view::npos;
}

// --- Batched fetch -----------------------------------------------------------------

BatchedVaultEntries BusinessEntriesService::parseVaultEntriesResponseLight(const QByteArray& body) {
    const auto parsed = json::parseOrdered(bodyView(body));
    if (!parsed || !parsed->is_array()) {
        throw EntriesFormatError("The batched entries answer is not a list");
    }
    BatchedVaultEntries result;
    for (const auto& item : *parsed) {
        if (!item.is_object() || !presentNotNull(item, "vaultId") || !presentNotNull(item, "entries")) {
            continue;
        }
        const std::string& vaultId = requireText(item["vaultId"], "vaultId");
        const OrderedJson& entries = item["entries"];
        if (!entries.is_array()) {
            throw EntriesFormatError("The entries of vault " + vaultId + " are not a list");
        }
        std::vector<LightEntry> light;
        std::vector<OrderedJson> raw;
        for (const auto& entry : entries) {
            if (!entry.is_object() || !presentNotNull(entry, "id")) {
                continue;
            }
            LightEntry view{requireText(entry["id"], "an entry id"), std::nullopt, std::nullopt};
            if (const auto data = entry.find("data"); data != entry.end() && data->is_string()) {
                view.data = data->get<std::string>();
            }
            if (const auto metadata = entry.find("metadata"); metadata != entry.end() && metadata->is_object()) {
                if (const auto name = metadata->find("name"); name != metadata->end() && name->is_string()) {
                    view.name = name->get<std::string>();
                }
            }
            light.push_back(std::move(view));
            raw.push_back(entry);
        }
        result.lightEntries[vaultId] = std::move(light);
        result.rawJsonByVault[vaultId] = std::move(raw);
    }
    return result;
}

std::map<std::string, std::vector<Entry>> BusinessEntriesService::parseStreamedEntries(const QByteArray& body) {
    const auto parsed = json::parseOrdered(bodyView(body));
    if (!parsed || !parsed->is_array()) {
        throw EntriesFormatError("The streamed entries answer is not a list");
    }
    const auto items = std::make_shared<const OrderedJson>(std::move(*parsed));
    const std::size_t total = items->size();
    std::vector<std::map<std::string, std::vector<Entry>>> chunks;
    if (total <= kStreamedChunkSize) {
        if (total > 0) {
            chunks.push_back(parseStreamedChunk(*items, 0, total));
        }
    } else {
        using ChunkMap = std::map<std::string, std::vector<Entry>>;
        std::vector<PoolFuture<ChunkMap>> pending;
        for (std::size_t begin = 0; begin < total; begin += kStreamedChunkSize) {
            const std::size_t end = std::min(total, begin + kStreamedChunkSize);
            pending.push_back(
                runInPool<ChunkMap>([items, begin, end]() { return parseStreamedChunk(*items, begin, end); }));
        }
        for (auto& future : pending) {
            future.waitForFinished();
            chunks.push_back(future.result()->take());
        }
    }
    std::map<std::string, std::vector<Entry>> merged;
    for (auto& chunk : chunks) {
        for (auto& [vaultId, entries] : chunk) {
            auto& target = merged[vaultId];
            std::move(entries.begin(), entries.end(), std::back_inserter(target));
        }
    }
    return merged;
}

QCoro::Task<BatchedVaultEntries> BusinessEntriesService::fetchEntriesFromVaultsBatched(
    std::vector<std::string> vaultIds, BusinessApplication app) {
    BatchedVaultEntries merged;
    if (vaultIds.empty()) {
        co_return merged;
    }
    std::vector<QCoro::Task<http::PlainResponse>> requests;
    for (std::size_t begin = 0; begin < vaultIds.size(); begin += kVaultBatchSize) {
        const auto end = vaultIds.begin() + std::ptrdiff_t(std::min(vaultIds.size(), begin + kVaultBatchSize));
        const std::vector<std::string> batch(vaultIds.begin() + std::ptrdiff_t(begin), end);
        requests.push_back(sendPost("/vault-entries?withEntryStates=false", vaultIdsBody(batch), app));
    }
    for (auto& request : requests) {
        const http::PlainResponse response = co_await request;
        if (response.statusCode != 200) {
            continue;
        }
        auto work =
            runInPool<BatchedVaultEntries>([body = response.body]() { return parseVaultEntriesResponseLight(body); });
        const std::shared_ptr<WorkerOutcome<BatchedVaultEntries>> outcome = co_await work;
        BatchedVaultEntries batch = outcome->take();
        for (auto& [vaultId, light] : batch.lightEntries) {
            merged.lightEntries[vaultId] = std::move(light);
        }
        for (auto& [vaultId, raw] : batch.rawJsonByVault) {
            merged.rawJsonByVault[vaultId] = std::move(raw);
        }
    }
    co_return merged;
}

QCoro::Task<std::map<std::string, std::vector<Entry>>> BusinessEntriesService::fetchAllEntriesFromVaults(
    std::vector<std::string> vaultIds, BusinessApplication app) {
    const http::PlainResponse response =
        co_await sendPost("/autofill/from-vaults-list/streamed", vaultIdsBody(vaultIds), app);
    if (response.statusCode != 200) {
        co_return std::map<std::string, std::vector<Entry>>{};
    }
    auto work = runInPool<std::map<std::string, std::vector<Entry>>>(
        [body = response.body]() { return parseStreamedEntries(body); });
    const std::shared_ptr<WorkerOutcome<std::map<std::string, std::vector<Entry>>>> outcome = co_await work;
    co_return outcome->take();
}

QCoro::Task<void> BusinessEntriesService::getAllEntriesFromVaultsList(std::vector<std::string> vaultIds,
                                                                      std::optional<std::string> spaceId) {
    const auto cache = deps.cache;
    const auto syncing = deps.syncing;
    std::optional<BusinessApplication> app;
    try {
        app = deps.requests->registry().getBusinessApplication(spaceId);
    } catch (const std::exception& error) {
        log("BusinessEntriesService.getAllEntriesFromVaultsList - " + std::string(error.what()));
    }
    const http::PlainResponse response =
        co_await sendPost("/autofill/from-vaults-list/streamed", vaultIdsBody(vaultIds), app);
    if (response.statusCode == 200) {
        auto work = runInPool<std::map<std::string, std::vector<Entry>>>(
            [body = response.body]() { return parseStreamedEntries(body); });
        const std::shared_ptr<WorkerOutcome<std::map<std::string, std::vector<Entry>>>> outcome = co_await work;
        auto byVault = outcome->take();
        for (auto& [vaultId, entries] : byVault) {
            LogHelper::writeInLog("AutoSync refreshed entries for vault: " + vaultId, LogLevel::error);
            if (cache) {
                co_await cache->putEntries(vaultId, std::move(entries));
            }
        }
    }
    if (syncing) {
        syncing->stopSyncing(spaceId.value_or(std::string()));
    }
}

// --- Saving ------------------------------------------------------------------------

QCoro::Task<std::optional<std::string>> BusinessEntriesService::encryptEntry(
    const DecryptedEntry& entry, std::optional<BusinessApplication> businessApp) {
    if (!entry.connection) {
        co_return std::nullopt;
    }
    const auto keys = deps.keys;
    std::string text = json::dump(withoutNulls(entry.connection->toJson()));
    std::optional<CryptoData> cipher;
    try {
        const SecretBytes key = co_await keys->getEncryptionKey(businessApp);
        Bytes keyBytes = toBytes(key.span());
        std::optional<CryptoData> encrypted = co_await CryptoUtils::encryptData(text, keyBytes, false);
        wipeBytes(keyBytes.data(), keyBytes.size());
        cipher = std::move(encrypted);
    } catch (const std::exception& error) {
        log("BusinessEntriesService.encryptEntry - " + std::string(error.what()));
        wipeString(text);
        co_return std::string();
    }
    wipeString(text);
    const Bytes* bytes = cipher ? std::get_if<Bytes>(&*cipher) : nullptr;
    if (bytes == nullptr) {
        log("BusinessEntriesService.encryptEntry - the content could not be encrypted");
        co_return std::string();
    }
    co_return toBase64(*bytes);
}

QCoro::Task<std::optional<DecryptedEntry>> BusinessEntriesService::upsertEntry(std::string vaultId,
                                                                               std::optional<DecryptedEntry> entry,
                                                                               std::optional<BusinessApplication> app) {
    if (!entry) {
        co_return std::nullopt;
    }
    if (!entry->connection) {
        throw EntriesFormatError("An entry without content cannot be saved");
    }
    const auto keys = deps.keys;
    const auto cache = deps.cache;
    const std::string entryId = entry->id.value_or("null");
    entry->connection->setId(entry->id);

    Entry sent;
    sent.id = entry->id;
    sent.audit = entry->audit;
    sent.metadata = entry->metadata;
    sent.sensitiveKey = entry->sensitiveKey;
    sent.passwordKey = entry->passwordKey;
    sent.aggregatedUserTemporaryPermissions = entry->aggregatedUserTemporaryPermissions;
    sent.aggregatedUserPermissions = entry->aggregatedUserPermissions;
    const std::optional<std::string> data = co_await encryptEntry(*entry, app);
    if (!data || data->empty()) {
        co_return std::nullopt;
    }
    sent.data = data;

    const http::PlainResponse response =
        co_await sendPut("/vaults/" + vaultId + "/entries/" + entryId, json::dump(sent.toJson()), app);
    if (response.statusCode != 200) {
        const auto type = entry->connection->connectionType();
        const std::string typeText = type ? std::string(schema::enumText(*type)) : std::string("null");
        log("BusinessEntriesService.upsertEntry failed: status=" + std::to_string(response.statusCode) +
            " vault=" + vaultId + " entry=" + entryId + " connectionType=" + typeText +
            " body=" + truncatedBody(response.body).toStdString());
        co_return std::nullopt;
    }
    const auto body = json::parse(bodyView(response.body));
    if (!body || !body->is_object()) {
        throw EntriesFormatError("The saved entry answer is not an object");
    }
    Entry saved = Entry::fromJson(*body);
    const SecretBytes key = co_await keys->getEncryptionKey(app);
    DecryptedEntry built = buildEntryWithDecryptedData(saved, key.span());
    built.resolvedState = entry->resolvedState;
    if (cache) {
        co_await cache->putEntry(vaultId, saved);
    }
    co_return built;
}

QCoro::Task<std::string> BusinessEntriesService::encryptPassword(std::string vaultId, std::optional<Entry> entry,
                                                                 std::optional<std::string> value, int kind,
                                                                 bool isAdd) {
    if (isAdd) {
        if (!value) {
            throw std::invalid_argument("encryptPassword: no value to encrypt");
        }
        const std::string keyText =
            entry && entry->metadata ? entry->metadata->passwordKey.value_or(std::string()) : std::string();
        auto key = StringHelper::base64DecodeSafe(keyText);
        if (!key) {
            throw CryptoError("encryptPassword: the entry's password key is not Base64");
        }
        std::optional<CryptoData> cipher = co_await CryptoUtils::encryptData(*value, *key, false);
        wipeBytes(key->data(), key->size());
        const Bytes* bytes = cipher ? std::get_if<Bytes>(&*cipher) : nullptr;
        if (bytes == nullptr) {
            throw CryptoError("encryptPassword: the value could not be encrypted");
        }
        co_return toBase64(*bytes);
    }
    if (!entry || !entry->id) {
        throw std::invalid_argument("encryptPassword: no entry to update");
    }
    const http::PlainResponse response =
        co_await sendGet("/vaults/" + vaultId + "/Entries/" + *entry->id + "/" + keySegment(kind), std::nullopt);
    if (response.statusCode != 200) {
        co_return std::string();
    }
    const auto body = json::parse(bodyView(response.body));
    if (!body || !body->is_object()) {
        throw EntriesFormatError("The entry key answer is not an object");
    }
    const auto member = body->find(keyMember(kind));
    if (member == body->end() || !member->is_string()) {
        co_return std::string();
    }
    auto key = StringHelper::base64DecodeSafe(member->get<std::string>());
    if (!key) {
        co_return std::string();
    }
    std::optional<CryptoData> cipher = co_await CryptoUtils::encryptData(value.value_or(std::string()), *key, false);
    wipeBytes(key->data(), key->size());
    const Bytes* bytes = cipher ? std::get_if<Bytes>(&*cipher) : nullptr;
    co_return bytes ? toBase64(*bytes) : std::string();
}

QCoro::Task<bool> BusinessEntriesService::deleteEntry(std::string vaultId, DecryptedEntry entry) {
    const auto cache = deps.cache;
    const std::string entryId = entry.id.value_or("null");
    const http::PlainResponse response = co_await sendDelete("/vaults/" + vaultId + "/entries/" + entryId);
    if (response.statusCode != 200) {
        co_return false;
    }
    if (cache && entry.id) {
        co_await cache->deleteEntryById(*entry.id);
    }
    co_return true;
}

// --- Hidden values, history ----------------------------------------------------------

QCoro::Task<std::optional<std::string>> BusinessEntriesService::resolvePassword(
    std::optional<std::string> value, std::string vaultId, std::optional<DecryptedEntry> entry,
    std::optional<std::string> entryId, std::optional<BusinessApplication> app,
    std::optional<std::string> promptResponse) {
    bool offline = false;
    try {
        offline = deps.requests->windowState().isOffline();
    } catch (const std::exception&) {
        offline = false;
    }
    if (!value || value->empty()) {
        co_return std::nullopt;
    }
    if (isAlreadyDecrypted(*value)) {
        co_return value;
    }
    const std::string label =
        entry && entry->metadata && entry->metadata->name ? *entry->metadata->name : entryId.value_or("null");
    auto parsed = json::parseOrdered(*value);
    if (parsed && !parsed->is_object()) {
        log("Error parsing JSON in resolvePassword: the value is JSON of type " + std::string(parsed->type_name()));
        parsed.reset();
    }
    if (!parsed) {
        log("Failed to parse sensitive data JSON for entry " + label);
        co_return std::nullopt;
    }
    const auto data = parsed->find("Data");
    if (data == parsed->end() || data->is_null()) {
        co_return value;
    }
    std::int64_t kind = 0;
    if (const auto type = parsed->find("Type"); type != parsed->end() && !type->is_null()) {
        kind = json::toInt64(*type).value_or(0);
    }
    CryptoData cipher = std::string();
    if (data->is_string()) {
        cipher = data->get<std::string>();
    } else if (data->is_array()) {
        Bytes bytes;
        for (const auto& element : *data) {
            bytes.push_back(static_cast<std::uint8_t>(json::toInt64(element).value_or(0)));
        }
        cipher = std::move(bytes);
    } else {
        cipher = json::dump(*data);
    }

    const bool local = offline || (entry && entry->isFromTemplate);
    std::optional<Bytes> key;
    if (local) {
        if (kind != 0 && kind != 1) {
            co_return std::string();
        }
        const auto& metadata = entry ? entry->metadata : std::nullopt;
        const std::optional<std::string> keyText =
            metadata ? (kind == 1 ? metadata->passwordKey : metadata->sensitiveKey) : std::nullopt;
        if (!keyText || keyText->empty()) {
            co_return std::string();
        }
        key = StringHelper::base64DecodeSafe(*keyText);
        if (!key) {
            throw CryptoError("resolvePassword: the entry's key is not Base64");
        }
    } else {
        const char* member = keyMember(kind);
        const std::string id = entry && entry->id ? *entry->id : entryId.value_or("null");
        try {
            std::optional<OrderedJson> answer;
            if (!promptResponse) {
                const http::PlainResponse response =
                    co_await sendGet("/vaults/" + vaultId + "/Entries/" + id + "/" + keySegment(kind), app);
                if (response.body.isEmpty()) {
                    co_return std::nullopt;
                }
                answer = json::parseOrdered(bodyView(response.body));
                if (!answer || !answer->is_object() || !answer->contains(member)) {
                    log("Response missing key '" + std::string(member) + "' for entry " + label);
                    co_return std::nullopt;
                }
            } else {
                answer = json::parseOrdered(*promptResponse);
                if (!answer || !answer->is_object() || !answer->contains(member)) {
                    log("Prompt response missing key '" + std::string(member) + "' for entry " + label);
                    co_return std::nullopt;
                }
            }
            const OrderedJson& keyValue = (*answer)[member];
            if (!keyValue.is_string()) {
                throw EntriesFormatError("the key is not a text");
            }
            key = StringHelper::base64DecodeSafe(keyValue.get<std::string>());
            if (!key) {
                throw EntriesFormatError("the key is not Base64");
            }
        } catch (const std::exception& error) {
            log((promptResponse ? "Error decrypting password with prompt response for entry "
                                : "Error decrypting password for entry ") +
                label + ": " + error.what());
            co_return std::nullopt;
        }
    }
    std::optional<CryptoData> plain = co_await CryptoUtils::decryptData(cipher, *key);
    wipeBytes(key->data(), key->size());
    const std::string* text = plain ? std::get_if<std::string>(&*plain) : nullptr;
    if (text == nullptr) {
        co_return std::string();
    }
    co_return StringHelper::utf8Decode(*text);
}

QCoro::Task<std::optional<std::string>> BusinessEntriesService::getPasswordOrSensitiveKey(std::string vaultId,
                                                                                          std::string entryId,
                                                                                          int kind) {
    const http::PlainResponse response =
        co_await sendGet("/vaults/" + vaultId + "/Entries/" + entryId + "/" + keySegment(kind), std::nullopt);
    if (response.statusCode != 200) {
        co_return std::nullopt;
    }
    const auto body = json::parse(bodyView(response.body));
    if (!body || !body->is_object()) {
        throw EntriesFormatError("The entry key answer is not an object");
    }
    const auto member = body->find(keyMember(kind));
    if (member == body->end() || !member->is_string()) {
        co_return std::nullopt;
    }
    co_return member->get<std::string>();
}

QCoro::Task<bool> BusinessEntriesService::sendLogsAfterReveal(std::optional<std::string> vaultId,
                                                              std::optional<std::string> entryId, bool isCopy,
                                                              bool isSensitive,
                                                              std::optional<BusinessApplication> app) {
    if (!vaultId || !entryId) {
        co_return false;
    }
    const std::string path = "/vaults/" + *vaultId + "/Entries/" + *entryId +
                             "/show-password?isCopy=" + (isCopy ? "true" : "false") +
                             "&isSensitive=" + (isSensitive ? "true" : "false");
    const http::PlainResponse response = co_await sendPost(path, std::string(), app);
    co_return response.statusCode == 200;
}

QCoro::Task<std::optional<std::string>> BusinessEntriesService::sendConnectionLogEntity(
    std::string vaultId, std::optional<std::string> entryId, OrderedJson connectionLogEntity) {
    if (!entryId) {
        co_return std::nullopt;
    }
    const auto keys = deps.keys;
    const SecretBytes key = co_await keys->getEncryptionKey(std::nullopt);
    Bytes keyBytes = toBytes(key.span());
    std::optional<CryptoData> cipher = co_await CryptoUtils::encryptData(json::dump(connectionLogEntity), keyBytes);
    wipeBytes(keyBytes.data(), keyBytes.size());
    const std::string* encrypted = cipher ? std::get_if<std::string>(&*cipher) : nullptr;
    if (encrypted == nullptr) {
        throw CryptoError("sendConnectionLogEntity: the record could not be encrypted");
    }
    // "permissonType" is spelt as the server reads it.
    const OrderedJson body = {{"connectionLogEntityData", *encrypted}, {"permissonType", 5}};
    const http::PlainResponse response =
        co_await sendPost("/vaults/" + vaultId + "/entries/" + *entryId + "/password-key-permission-with-prompt",
                          json::dump(body), std::nullopt);
    if (response.statusCode != 200) {
        co_return std::nullopt;
    }
    co_return response.body.toStdString();
}

QCoro::Task<std::vector<Entry>> BusinessEntriesService::getHistory(std::string vaultId, std::string entryId) {
    const http::PlainResponse response =
        co_await sendGet("/vaults/" + vaultId + "/Entries/" + entryId + "/history", std::nullopt);
    std::vector<Entry> history;
    if (response.statusCode != 200) {
        co_return history;
    }
    const auto body = json::parse(bodyView(response.body));
    if (!body || !body->is_array()) {
        throw EntriesFormatError("The history answer is not a list");
    }
    for (const auto& element : *body) {
        history.push_back(Entry::fromJson(element));
    }
    co_return history;
}

QCoro::Task<std::vector<EntryState>> BusinessEntriesService::getEntryStates(
    std::optional<std::string> vaultId, std::optional<BusinessApplication> businessApp) {
    std::vector<EntryState> states;
    if (!vaultId) {
        co_return states;
    }
    const http::PlainResponse response = co_await sendGet("/vaults/" + *vaultId + "/entry-states", businessApp);
    if (response.statusCode != 200) {
        co_return states;
    }
    const auto body = json::parse(bodyView(response.body));
    if (!body || !body->is_array()) {
        throw EntriesFormatError("The entry states answer is not a list");
    }
    for (const auto& element : *body) {
        if (!element.is_object()) {
            throw EntriesFormatError("An entry state is not an object");
        }
        states.push_back(EntryState::fromJson(element));
    }
    co_return states;
}

}  // namespace korvane::services
