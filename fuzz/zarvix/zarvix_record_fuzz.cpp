// Zarvix entry summaries, their trees and the vault and check-out records come
// from servers and from the offline cache. Every reader either gives a record
// or raises RecordTypeError (a tree nested past the depth limit included), and
// what a record writes reads back to a record that writes the same JSON.
#include "record_round_trip.h"
#include "shared/core/models/zarvix/pam/zarvix_pam_checkout.h"
#include "shared/core/models/zarvix/partial_connection_model.h"
#include "shared/core/models/zarvix/zarvix_vault.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace korvane;
using namespace korvane::zarvix;

namespace {
char fuzzHome[] = "/tmp/korvane-zarvix-fuzz-XXXXXX";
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
    korvane::fuzz::checkRecordRoundTrip<PartialConnectionModel>(*document);
    korvane::fuzz::checkRecordRoundTrip<PartialConnectionModelCollection>(*document);
    korvane::fuzz::checkRecordRoundTrip<PartialConnectionData>(*document);
    korvane::fuzz::checkRecordRoundTrip<ZarvixVault>(*document);
    korvane::fuzz::checkRecordRoundTrip<ZarvixPamCheckout>(*document);
    return 0;
}
