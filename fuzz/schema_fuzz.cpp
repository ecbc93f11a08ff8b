// Feeds outside text to the schema's date-time reader and, decoded as JSON, to
// the enumeration readers: none may crash, and whatever reads must write back
// to a form that reads as the same value.
#include "schema/enums/connection_type.h"
#include "schema/enums/credential_status.h"
#include "schema/enums/free_rdp_codec_level.h"
#include "schema/enums/global_search_entity_source.h"
#include "shared/core/models/schema/enum_runtime.h"
#include "shared/core/models/schema/timestamp.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace korvane::schema;

void checkTimestamp(std::string_view text) {
    const auto timestamp = Timestamp::tryParse(text);
    if (!timestamp) {
        return;
    }
    const auto again = Timestamp::tryParse(timestamp->toIsoString());
    if (!again || *again != *timestamp) {
        std::abort();
    }
}

template <typename E>
void checkEnum(const nlohmann::json& value) {
    try {
        const auto member = readEnum<E>(value);
        nlohmann::json written;
        writeEnum(written, member);
        if (readEnum<E>(written) != member) {
            std::abort();
        }
    } catch (const SchemaValueError&) {
    }
    try {
        const auto members = readEnumList<E>(value);
        nlohmann::json written;
        writeEnumList(written, members);
        if (readEnumList<E>(written) != members) {
            std::abort();
        }
    } catch (const SchemaValueError&) {
    } catch (const SchemaTypeError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkTimestamp(text);

    const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded()) {
        return 0;
    }
    checkEnum<ConnectionType>(value);
    checkEnum<CredentialStatus>(value);
    checkEnum<FreeRDPCodecLevel>(value);
    checkEnum<GlobalSearchEntitySource>(value);
    try {
        if (const auto timestamp = readTimestamp(value)) {
            checkTimestamp(timestamp->toIsoString());
        }
    } catch (const SchemaTypeError&) {
    } catch (const SchemaFormatError&) {
    }
    return 0;
}
