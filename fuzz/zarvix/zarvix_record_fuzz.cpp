// Zarvix entry summaries, their trees and the vault and check-out records come
// from servers and from the offline cache. Every reader either gives a record
// or raises RecordTypeError (a tree nested past the depth limit included), and
// what a record writes reads back to a record that writes the same JSON.
#include "runtime/bounded_json.h"
#include "shared/core/models/record_json.h"
#include "shared/core/models/zarvix/pam/zarvix_pam_checkout.h"
#include "shared/core/models/zarvix/partial_connection_model.h"
#include "shared/core/models/zarvix/zarvix_vault.h"

#include <QDir>
#include <QStandardPaths>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

using namespace korvane;
using namespace korvane::zarvix;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void ignoreMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

char fuzzHome[] = "/tmp/korvane-zarvix-fuzz-XXXXXX";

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

// Unreadable list elements write log lines: keep them in a private home.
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
    checkRecord<PartialConnectionModel>(*document);
    checkRecord<PartialConnectionModelCollection>(*document);
    checkRecord<PartialConnectionData>(*document);
    checkRecord<ZarvixVault>(*document);
    checkRecord<ZarvixPamCheckout>(*document);
    return 0;
}
