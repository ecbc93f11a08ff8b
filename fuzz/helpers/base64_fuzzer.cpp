// Checks that the Base64 test and the lenient decoder agree, and that strict
// and lenient decoding round-trip through the encoder for both alphabets.
#include "shared/helpers/base64_helper.h"
#include "shared/helpers/string_helper.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using korvane::Base64;
    using korvane::StringHelper;

    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const bool isBase64 = StringHelper::isBase64Encoded(text);
    const auto decoded = StringHelper::base64DecodeSafe(text);
    require(isBase64 == decoded.has_value());
    if (decoded) {
        const auto alphabet = Base64::detectAlphabet(text);
        require(alphabet.has_value());
        const std::string again = Base64::encode(*decoded, *alphabet, Base64::Padding::Omit);
        require(again.size() == Base64::removePadding(text).size());
        require(Base64::decodeAnyAlphabet(again) == decoded);
    }

    for (const auto alphabet : {Base64::Alphabet::Standard, Base64::Alphabet::UrlSafe}) {
        if (const auto strict = Base64::decode(text, alphabet)) {
            require(Base64::decode(Base64::encode(*strict, alphabet), alphabet) == strict);
        }
        const std::span<const std::uint8_t> bytes(data, size);
        const std::string padded = Base64::encode(bytes, alphabet);
        const auto back = Base64::decode(padded, alphabet);
        require(back.has_value() && back->size() == size && std::equal(back->begin(), back->end(), data));
        const std::string bare = Base64::encode(bytes, alphabet, Base64::Padding::Omit);
        require(bare == Base64::removePadding(padded));
        require(Base64::addPadding(bare) == padded);
    }
    return 0;
}
