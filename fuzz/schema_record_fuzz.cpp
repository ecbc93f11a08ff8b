// Feeds outside text to the record readers of the entry schema. A read either
// fails with one of the schema's errors or yields a record whose written text
// is a fixed point: read back and written again it gives the same text, and so
// does a copy of the record. The text reader (on simdjson) is held to
// the reference reader on nlohmann's parser: on well-formed JSON both give the
// same record or the same error and message, on malformed JSON both fail. Any
// other exception, a crash, a text that drifts or a difference between the
// readers is a finding. Seeds: fuzz/seeds/schema_record_fuzz.
#include "schema/records/base_connection_info.h"
#include "schema/records/connection.h"
#include "schema/records/password_list_item.h"
#include "shared/core/models/schema/record_text_reader.h"

#include <nlohmann/json.hpp>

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

// The written record, or the kind and message of the error.
template <typename R, typename Read>
std::string outcomeOf(Read read, std::string_view text) {
    try {
        R record;
        read(record, text);
        return "record " + record.toJsonText();
    } catch (const SchemaTypeError& error) {
        return std::string("type error ") + error.what();
    } catch (const SchemaFormatError& error) {
        return std::string("format error ") + error.what();
    } catch (const SchemaValueError& error) {
        return std::string("value error ") + error.what();
    }
}

template <typename R>
void checkReadersAgree(const char* name, std::string_view text, bool wellFormed) {
    const std::string fast = outcomeOf<R>(readRecordText, text);
    const std::string reference = outcomeOf<R>(readRecordTextReference, text);
    if (wellFormed ? fast != reference : (fast.rfind("record ", 0) == 0 || reference.rfind("record ", 0) == 0)) {
        fail(name, "the text reader and the reference reader differ", fast + "\nreference: " + reference);
    }
}

template <typename R>
void checkRecord(const char* name, std::string_view text, bool wellFormed) {
    checkReadersAgree<R>(name, text, wellFormed);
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
    const bool wellFormed = nlohmann::json::accept(text);
    checkRecord<Connection>("Connection", text, wellFormed);
    checkRecord<PasswordListItem>("PasswordListItem", text, wellFormed);
    checkRecord<BaseConnectionInfo>("BaseConnectionInfo", text, wellFormed);
    return 0;
}
