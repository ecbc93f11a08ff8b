// Feeds outside text to the record readers of the entry schema. A read either
// fails with one of the schema's errors or yields a record whose written text
// is a fixed point: read back and written again it gives the same text, and so
// does a copy of the record. Any other exception, a crash or a text that drifts
// is a finding. Seeds: fuzz/seeds/schema_record_fuzz.
#include "schema/records/base_connection_info.h"
#include "schema/records/connection.h"
#include "schema/records/password_list_item.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace korvane::schema;

[[noreturn]] void fail(const char* record, const char* what, const std::string& written) {
    std::fprintf(stderr, "%s: %s\nwritten: %.2000s\n", record, what, written.c_str());
    std::abort();
}

template <typename R>
void checkRecord(const char* name, std::string_view text) {
    std::optional<R> record;
    try {
        record.emplace(R::fromJsonText(text));
    } catch (const SchemaTypeError&) {
        return;
    } catch (const SchemaFormatError&) {
        return;
    } catch (const SchemaValueError&) {
        return;
    }

    const std::string written = record->toJsonText();
    std::string again;
    try {
        again = R::fromJsonText(written).toJsonText();
    } catch (const std::exception& error) {
        fail(name, error.what(), written);
    }
    if (again != written) {
        fail(name, "written text does not read back to itself", written);
    }
    const R copy(*record);
    if (copy.toJsonText() != written) {
        fail(name, "a copy writes a different text", written);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkRecord<Connection>("Connection", text);
    checkRecord<PasswordListItem>("PasswordListItem", text);
    checkRecord<BaseConnectionInfo>("BaseConnectionInfo", text);
    return 0;
}
