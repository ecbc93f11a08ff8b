// Checks that the tolerant reader never fails, agrees with a plain parse on
// well-formed documents, and that whatever it decodes survives a write and a
// second read unchanged.
#include "runtime/error_sink.h"
#include "shared/helpers/string_helper.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void ignoreMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

// Failures are logged on purpose; keep them off the fuzzer's output.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    korvane::setErrorSink([](std::string_view) {});
    qInstallMessageHandler(ignoreMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using korvane::StringHelper;
    using Json = nlohmann::json;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Json result = StringHelper::jsonDecodeSafe(text);

    if (result.is_string()) {
        return 0;
    }
    require(result.is_object() || result.is_array());

    // A text no longer than the depth bound cannot be nested beyond it, so a
    // plain parse that succeeds must give the same value.
    if (size <= static_cast<std::size_t>(StringHelper::kMaxJsonDepth)) {
        const Json plain = Json::parse(text, nullptr, false);
        if (!plain.is_discarded()) {
            require(plain == result);
        }
    }

    const std::string written = StringHelper::jsonEncodeSafe(result);
    require(StringHelper::jsonDecodeSafe(written) == result);
    return 0;
}
