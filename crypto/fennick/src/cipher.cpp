#include "cipher.h"

#include "wire.h"

#include <climits>
#include <memory>

namespace fennick {

namespace {

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

void aesWithoutPadding(const EVP_CIPHER* cipher, std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                       std::span<const std::uint8_t> input, std::span<std::uint8_t> output, CipherDirection direction) {
    const int mode = EVP_CIPHER_get_mode(cipher);
    if (mode != EVP_CIPH_CBC_MODE && mode != EVP_CIPH_CTR_MODE) {
        fail("unsupported cipher mode");
    }
    if (key.size() != static_cast<std::size_t>(EVP_CIPHER_get_key_length(cipher)) ||
        iv.size() != static_cast<std::size_t>(EVP_CIPHER_get_iv_length(cipher))) {
        fail("bad cipher key or IV size");
    }
    // CBC works on whole 16-byte blocks; CTR reports a block size of 1.
    const auto blockSize = static_cast<std::size_t>(EVP_CIPHER_get_block_size(cipher));
    if (input.size() % blockSize != 0) {
        fail("cipher input is not a whole number of blocks");
    }
    if (output.size() != input.size() || input.size() > static_cast<std::size_t>(INT_MAX)) {
        fail("bad cipher buffer size");
    }
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    int written = 0;
    int last = 0;
    // Whole blocks without padding: OpenSSL writes exactly the input's size in
    // the update and nothing in the final step.
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), iv.data(),
                          direction == CipherDirection::encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_CipherUpdate(ctx.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1 ||
        static_cast<std::size_t>(written) != input.size() ||
        EVP_CipherFinal_ex(ctx.get(), output.data() + written, &last) != 1 || last != 0) {
        fail("cipher failed");
    }
}

}  // namespace fennick
