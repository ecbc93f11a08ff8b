// Feeds outside bytes to the channel codecs as a value, a method call and a
// reply envelope: none may crash, read out of bounds or recurse without limit,
// and whatever decodes must survive a trip back through the encoder unchanged.
#include "runtime/standard_codec.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using korvane::StandardMessageCodec;
    using korvane::StandardMethodCodec;

    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    if (const auto value = StandardMessageCodec::decode(input)) {
        const QByteArray encoded = StandardMessageCodec::encode(*value);
        const auto again = StandardMessageCodec::decode(encoded);
        if (!again || !(*again == *value) || StandardMessageCodec::encode(*again) != encoded) {
            std::abort();
        }
    }

    if (const auto call = StandardMethodCodec::decodeMethodCall(input)) {
        const auto again = StandardMethodCodec::decodeMethodCall(StandardMethodCodec::encodeMethodCall(*call));
        if (!again || !(*again == *call)) {
            std::abort();
        }
    }

    if (const auto response = StandardMethodCodec::decodeEnvelope(input)) {
        const auto again = StandardMethodCodec::decodeEnvelope(StandardMethodCodec::encodeResponse(*response));
        if (!again || !(*again == *response)) {
            std::abort();
        }
    }
    return 0;
}
