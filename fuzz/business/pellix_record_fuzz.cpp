// The Pellix API records come from servers. Every reader either gives a record
// or raises RecordTypeError, and what a record writes reads back to a record
// that writes the same JSON.
#include "record_round_trip.h"
#include "shared/core/business/api/access_request.h"
#include "shared/core/business/api/entry.h"
#include "shared/core/business/api/entry_requests.h"
#include "shared/core/business/api/passphrase_configuration.h"
#include "shared/core/business/api/pellix_access.h"
#include "shared/core/business/api/system_permission.h"
#include "shared/core/business/api/user.h"
#include "shared/core/business/api/vault.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

using namespace korvane;
using namespace korvane::business;

namespace {
char fuzzHome[] = "/tmp/korvane-pellix-fuzz-XXXXXX";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    korvane::fuzz::usePrivateHome(fuzzHome);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document) {
        return 0;
    }
    korvane::fuzz::checkRecordRoundTrip<Entry>(*document);
    korvane::fuzz::checkRecordRoundTrip<Vault>(*document);
    korvane::fuzz::checkRecordRoundTrip<TransactionStates>(*document);
    korvane::fuzz::checkRecordRoundTrip<AuthenticatedUser>(*document);
    korvane::fuzz::checkRecordRoundTrip<SystemPermissions>(*document);
    korvane::fuzz::checkRecordRoundTrip<EntryRole>(*document);
    korvane::fuzz::checkRecordRoundTrip<VaultRole>(*document);
    korvane::fuzz::checkRecordRoundTrip<TemporaryAccessRequest>(*document);
    korvane::fuzz::checkRecordRoundTrip<VaultAccessRequest>(*document);
    korvane::fuzz::checkRecordRoundTrip<PellixAccess>(*document);
    korvane::fuzz::checkRecordRoundTrip<Log>(*document);
    korvane::fuzz::checkRecordRoundTrip<PassphraseGeneratorConfiguration>(*document);
    if (document->is_array()) {
        const std::vector<Vault> vaults = Vault::listFromJson(*document);
        korvane::fuzz::require(vaults.size() <= document->size());
    }
    return 0;
}
