// The Pellix API records come from servers. Every reader either gives a record
// or raises RecordTypeError, and what a record writes reads back to a record
// that writes the same JSON.
#include "runtime/bounded_json.h"
#include "shared/core/business/api/access_request.h"
#include "shared/core/business/api/entry.h"
#include "shared/core/business/api/entry_requests.h"
#include "shared/core/business/api/passphrase_configuration.h"
#include "shared/core/business/api/pellix_access.h"
#include "shared/core/business/api/system_permission.h"
#include "shared/core/business/api/user.h"
#include "shared/core/business/api/vault.h"
#include "shared/core/models/record_json.h"

#include <QDir>
#include <QStandardPaths>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace korvane;
using namespace korvane::business;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void ignoreMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

char fuzzHome[] = "/tmp/korvane-pellix-fuzz-XXXXXX";

void removeFuzzHome() {
    QDir(QString::fromLocal8Bit(fuzzHome)).removeRecursively();
}

template <typename R>
void checkRecord(const nlohmann::json& json) {
    std::optional<R> record;
    try {
        record = R::fromJson(json);
    } catch (const RecordTypeError&) {
        return;
    }
    // Outside the try: a record that cannot read its own writing is a fault.
    const nlohmann::ordered_json written = record->toJson();
    const auto reparsed = json::parse(json::dump(written));
    require(reparsed.has_value());
    require(R::fromJson(*reparsed).toJson() == written);
}

}  // namespace

// Lists with unreadable elements write log lines: keep them in a private home.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    require(::mkdtemp(fuzzHome) != nullptr);
    std::atexit(removeFuzzHome);
    ::setenv("HOME", fuzzHome, 1);
    ::setenv("XDG_DATA_HOME", fuzzHome, 1);
    ::setenv("XDG_CONFIG_HOME", fuzzHome, 1);
    QStandardPaths::setTestModeEnabled(true);
    qInstallMessageHandler(ignoreMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document) {
        return 0;
    }
    checkRecord<Entry>(*document);
    checkRecord<Vault>(*document);
    checkRecord<TransactionStates>(*document);
    checkRecord<AuthenticatedUser>(*document);
    checkRecord<SystemPermissions>(*document);
    checkRecord<EntryRole>(*document);
    checkRecord<VaultRole>(*document);
    checkRecord<TemporaryAccessRequest>(*document);
    checkRecord<VaultAccessRequest>(*document);
    checkRecord<PellixAccess>(*document);
    checkRecord<Log>(*document);
    checkRecord<PassphraseGeneratorConfiguration>(*document);
    if (document->is_array()) {
        const std::vector<Vault> vaults = Vault::listFromJson(*document);
        require(vaults.size() <= document->size());
    }
    return 0;
}
