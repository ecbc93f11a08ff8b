#include "keys.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

#include <algorithm>

namespace fennick {

namespace {

struct CtxFree {
    void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_PKEY_CTX, CtxFree>;

struct BuildFree {
    void operator()(OSSL_PARAM_BLD* bld) const { OSSL_PARAM_BLD_free(bld); }
};
struct ParamsFree {
    void operator()(OSSL_PARAM* params) const { OSSL_PARAM_free(params); }
};
struct CtxBnFree {
    void operator()(BN_CTX* ctx) const { BN_CTX_free(ctx); }
};

const char* curveGroupName(KeyType type) {
    switch (type) {
        case KeyType::ecdsaP256:
            return "P-256";
        case KeyType::ecdsaP384:
            return "P-384";
        case KeyType::ecdsaP521:
            return "P-521";
        default:
            return nullptr;
    }
}

const char* curveSshName(KeyType type) {
    switch (type) {
        case KeyType::ecdsaP256:
            return "nistp256";
        case KeyType::ecdsaP384:
            return "nistp384";
        case KeyType::ecdsaP521:
            return "nistp521";
        default:
            return nullptr;
    }
}

std::size_t curveScalarBytes(KeyType type) {
    switch (type) {
        case KeyType::ecdsaP256:
            return 32;
        case KeyType::ecdsaP384:
            return 48;
        default:
            return 66;
    }
}

BnPtr getBn(const EVP_PKEY* pkey, const char* name) {
    BIGNUM* bn = nullptr;
    if (EVP_PKEY_get_bn_param(pkey, name, &bn) != 1 || bn == nullptr) {
        fail(std::string("missing key parameter ") + name);
    }
    return BnPtr(bn);
}

Bytes getOctets(const EVP_PKEY* pkey, const char* name) {
    std::size_t size = 0;
    if (EVP_PKEY_get_octet_string_param(pkey, name, nullptr, 0, &size) != 1) {
        fail(std::string("missing key parameter ") + name);
    }
    Bytes out(size);
    if (EVP_PKEY_get_octet_string_param(pkey, name, out.data(), out.size(), &size) != 1) {
        fail(std::string("missing key parameter ") + name);
    }
    out.resize(size);
    return out;
}

Bytes ed25519Public(const EVP_PKEY* pkey) {
    Bytes out(32);
    std::size_t size = out.size();
    if (EVP_PKEY_get_raw_public_key(pkey, out.data(), &size) != 1 || size != 32) {
        fail("Ed25519 public key unavailable");
    }
    return out;
}

SecretBytes ed25519Seed(const EVP_PKEY* pkey) {
    SecretBytes out = SecretBytes::locked(32);
    std::size_t size = out.size();
    if (EVP_PKEY_get_raw_private_key(pkey, out.data(), &size) != 1 || size != 32) {
        fail("Ed25519 private key unavailable");
    }
    return out;
}

// ssh-keygen makes RSA moduli of 1024 to 16384 bits; older keys of 512 bits
// are still read. Bounding the size also bounds the cost of the checks below.
void checkRsaModulus(int bits) {
    if (bits < 512 || bits > 16384) {
        fail("unsupported RSA key size");
    }
}

// The one check for every private key read from outside, whatever its
// container (openssh-key-v1, PPK, PKCS#8, traditional PEM): OpenSSL's pairwise
// check proves that the private half matches the public half (d·G = Q for
// ECDSA; for RSA n = p·q, p and q prime, e·d ≡ 1 and the CRT values agree).
// RSA keys have exactly two primes, since the SSH and PuTTY encodings hold two.
void checkKeyPair(KeyType type, EVP_PKEY* pkey) {
    if (type == KeyType::rsa) {
        checkRsaModulus(EVP_PKEY_get_bits(pkey));
        BIGNUM* third = nullptr;
        if (EVP_PKEY_get_bn_param(pkey, OSSL_PKEY_PARAM_RSA_FACTOR3, &third) == 1) {
            BN_clear_free(third);
            fail("RSA keys with more than two primes are not supported");
        }
    }
    CtxPtr check(EVP_PKEY_CTX_new_from_pkey(nullptr, pkey, nullptr));
    if (!check || EVP_PKEY_pairwise_check(check.get()) != 1) {
        fail("private key does not match its public key");
    }
}

KeyPtr makeKey(KeyType type, PkeyPtr pkey) {
    auto key = std::make_shared<KeyMaterial>();
    key->type = type;
    key->pkey = std::move(pkey);
    return key;
}

KeyPtr ed25519FromSeed(std::span<const std::uint8_t> seed, const Bytes& expectedPublic) {
    if (seed.size() != 32 || expectedPublic.size() != 32) {
        fail("bad Ed25519 key size");
    }
    PkeyPtr pkey(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, seed.data(), seed.size()));
    if (!pkey) {
        fail("bad Ed25519 key");
    }
    if (ed25519Public(pkey.get()) != expectedPublic) {
        fail("Ed25519 private key does not match its public key");
    }
    return makeKey(KeyType::ed25519, std::move(pkey));
}

KeyPtr fromData(KeyType type, const char* algorithm, OSSL_PARAM_BLD* bld) {
    std::unique_ptr<OSSL_PARAM, ParamsFree> params(OSSL_PARAM_BLD_to_param(bld));
    CtxPtr ctx(EVP_PKEY_CTX_new_from_name(nullptr, algorithm, nullptr));
    EVP_PKEY* raw = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
        EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_KEYPAIR, params.get()) != 1) {
        fail("invalid key parameters");
    }
    PkeyPtr pkey(raw);
    checkKeyPair(type, pkey.get());
    return makeKey(type, std::move(pkey));
}

KeyPtr ecdsaFromParts(KeyType type, const Bytes& point, const BIGNUM* d) {
    std::unique_ptr<OSSL_PARAM_BLD, BuildFree> bld(OSSL_PARAM_BLD_new());
    if (!bld || OSSL_PARAM_BLD_push_utf8_string(bld.get(), OSSL_PKEY_PARAM_GROUP_NAME, curveGroupName(type), 0) != 1 ||
        OSSL_PARAM_BLD_push_octet_string(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size()) != 1 ||
        OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_PRIV_KEY, d) != 1) {
        fail("out of memory");
    }
    return fromData(type, "EC", bld.get());
}

KeyPtr rsaFromParts(const BIGNUM* n, const BIGNUM* e, const BIGNUM* d, const BIGNUM* p, const BIGNUM* q,
                    const BIGNUM* iqmp) {
    // The size first, before any arithmetic on numbers from the file.
    checkRsaModulus(BN_num_bits(n));
    if (BN_is_zero(p) || BN_is_zero(q) || BN_is_one(p) || BN_is_one(q)) {
        fail("invalid RSA key");
    }
    std::unique_ptr<BN_CTX, CtxBnFree> ctx(BN_CTX_new());
    BnPtr pm1(BN_dup(p));
    BnPtr qm1(BN_dup(q));
    BnPtr dmp1(BN_new());
    BnPtr dmq1(BN_new());
    if (!ctx || !pm1 || !qm1 || !dmp1 || !dmq1 || BN_sub_word(pm1.get(), 1) != 1 || BN_sub_word(qm1.get(), 1) != 1 ||
        BN_mod(dmp1.get(), d, pm1.get(), ctx.get()) != 1 || BN_mod(dmq1.get(), d, qm1.get(), ctx.get()) != 1) {
        fail("invalid RSA key");
    }
    std::unique_ptr<OSSL_PARAM_BLD, BuildFree> bld(OSSL_PARAM_BLD_new());
    if (!bld || OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n) != 1 ||
        OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e) != 1 ||
        OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_D, d) != 1 ||
        OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR1, p) != 1 ||
        OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_FACTOR2, q) != 1 ||
        OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1, dmp1.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2, dmq1.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1, iqmp) != 1) {
        fail("out of memory");
    }
    return fromData(KeyType::rsa, "RSA", bld.get());
}

// The type of a key that OpenSSL decoded.
KeyType pkeyType(const EVP_PKEY* pkey) {
    switch (EVP_PKEY_get_base_id(pkey)) {
        case EVP_PKEY_ED25519:
            return KeyType::ed25519;
        case EVP_PKEY_RSA:
            return KeyType::rsa;
        case EVP_PKEY_EC: {
            char group[64] = {};
            std::size_t size = 0;
            if (EVP_PKEY_get_utf8_string_param(pkey, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof(group), &size) != 1) {
                fail("unsupported curve");
            }
            const std::string_view name(group);
            if (name == "prime256v1" || name == "P-256") {
                return KeyType::ecdsaP256;
            }
            if (name == "secp384r1" || name == "P-384") {
                return KeyType::ecdsaP384;
            }
            if (name == "secp521r1" || name == "P-521") {
                return KeyType::ecdsaP521;
            }
            fail("unsupported curve");
        }
        default:
            fail("unsupported key algorithm");
    }
}

void expectName(Reader& in, const char* expected) {
    if (in.text() != expected) {
        fail("key parameters do not match the key type");
    }
}

}  // namespace

std::string sshKeyTypeName(KeyType type) {
    switch (type) {
        case KeyType::ed25519:
            return "ssh-ed25519";
        case KeyType::ecdsaP256:
            return "ecdsa-sha2-nistp256";
        case KeyType::ecdsaP384:
            return "ecdsa-sha2-nistp384";
        case KeyType::ecdsaP521:
            return "ecdsa-sha2-nistp521";
        case KeyType::rsa:
            return "ssh-rsa";
    }
    return {};
}

KeyType keyTypeFromName(std::string_view name) {
    for (const KeyType type :
         {KeyType::ed25519, KeyType::ecdsaP256, KeyType::ecdsaP384, KeyType::ecdsaP521, KeyType::rsa}) {
        if (name == sshKeyTypeName(type)) {
            return type;
        }
    }
    fail("unsupported key type");
}

KeyPtr generateKey(KeyType type, std::size_t rsaBits) {
    EVP_PKEY* raw = nullptr;
    switch (type) {
        case KeyType::ed25519:
            raw = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
            break;
        case KeyType::rsa:
            // ssh-keygen's bounds for RSA moduli.
            if (rsaBits < 1024 || rsaBits > 16384) {
                fail("unsupported RSA key size");
            }
            raw = EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", rsaBits);
            break;
        default:
            raw = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", curveGroupName(type));
            break;
    }
    if (raw == nullptr) {
        fail("key generation failed");
    }
    return makeKey(type, PkeyPtr(raw));
}

KeyPtr keyFromPkey(PkeyPtr pkey) {
    const KeyType type = pkeyType(pkey.get());
    checkKeyPair(type, pkey.get());
    return makeKey(type, std::move(pkey));
}

Bytes publicBlob(const KeyMaterial& key) {
    Writer out;
    out.string(sshKeyTypeName(key.type));
    if (key.type == KeyType::ed25519) {
        out.string(ed25519Public(key.pkey.get()));
    } else if (key.type == KeyType::rsa) {
        out.mpint(getBn(key.pkey.get(), OSSL_PKEY_PARAM_RSA_E).get());
        out.mpint(getBn(key.pkey.get(), OSSL_PKEY_PARAM_RSA_N).get());
    } else {
        out.string(curveSshName(key.type));
        out.string(getOctets(key.pkey.get(), OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY));
    }
    return out.take();
}

void writeOpenSshPrivate(Writer& out, const KeyMaterial& key) {
    const EVP_PKEY* pkey = key.pkey.get();
    out.string(sshKeyTypeName(key.type));
    if (key.type == KeyType::ed25519) {
        // The public key, then seed‖public as one string.
        const Bytes pub = ed25519Public(pkey);
        const SecretBytes seed = ed25519Seed(pkey);
        out.string(pub);
        out.u32(static_cast<std::uint32_t>(seed.size() + pub.size()));
        out.raw(seed.span());
        out.raw(pub);
    } else if (key.type == KeyType::rsa) {
        out.mpint(getBn(pkey, OSSL_PKEY_PARAM_RSA_N).get());
        out.mpint(getBn(pkey, OSSL_PKEY_PARAM_RSA_E).get());
        out.mpint(getBn(pkey, OSSL_PKEY_PARAM_RSA_D).get());
        out.mpint(getBn(pkey, OSSL_PKEY_PARAM_RSA_COEFFICIENT1).get());
        out.mpint(getBn(pkey, OSSL_PKEY_PARAM_RSA_FACTOR1).get());
        out.mpint(getBn(pkey, OSSL_PKEY_PARAM_RSA_FACTOR2).get());
    } else {
        out.string(curveSshName(key.type));
        out.string(getOctets(pkey, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY));
        out.mpint(getBn(pkey, OSSL_PKEY_PARAM_PRIV_KEY).get());
    }
}

KeyPtr readOpenSshPrivate(Reader& in, KeyType type) {
    if (type == KeyType::ed25519) {
        const Bytes pub = in.string();
        const Bytes secret = in.string();
        if (secret.size() != 64 || pub.size() != 32 || !std::equal(pub.begin(), pub.end(), secret.begin() + 32)) {
            fail("bad Ed25519 key");
        }
        return ed25519FromSeed(std::span<const std::uint8_t>(secret).first(32), pub);
    }
    if (type == KeyType::rsa) {
        const BnPtr n = in.mpint();
        const BnPtr e = in.mpint();
        const BnPtr d = in.mpint();
        const BnPtr iqmp = in.mpint();
        const BnPtr p = in.mpint();
        const BnPtr q = in.mpint();
        return rsaFromParts(n.get(), e.get(), d.get(), p.get(), q.get(), iqmp.get());
    }
    expectName(in, curveSshName(type));
    const Bytes point = in.string();
    const BnPtr d = in.mpint();
    return ecdsaFromParts(type, point, d.get());
}

Bytes ppkPrivateBlob(const KeyMaterial& key) {
    const EVP_PKEY* pkey = key.pkey.get();
    Writer out;
    if (key.type == KeyType::ed25519) {
        out.string(ed25519Seed(pkey).span());
    } else if (key.type == KeyType::rsa) {
        out.mpint(getBn(pkey, OSSL_PKEY_PARAM_RSA_D).get());
        out.mpint(getBn(pkey, OSSL_PKEY_PARAM_RSA_FACTOR1).get());
        out.mpint(getBn(pkey, OSSL_PKEY_PARAM_RSA_FACTOR2).get());
        out.mpint(getBn(pkey, OSSL_PKEY_PARAM_RSA_COEFFICIENT1).get());
    } else {
        out.mpint(getBn(pkey, OSSL_PKEY_PARAM_PRIV_KEY).get());
    }
    return out.take();
}

KeyPtr keyFromPpkBlobs(KeyType type, const Bytes& publicKeyBlob, std::span<const std::uint8_t> privateBlob) {
    Reader pub(publicKeyBlob);
    expectName(pub, sshKeyTypeName(type).c_str());
    Reader priv(privateBlob);
    if (type == KeyType::ed25519) {
        const Bytes point = pub.string();
        // The private blob holds the 32-byte seed (PuTTY writes it as a string,
        // which may have lost leading zeros).
        const Bytes stored = priv.string();
        if (stored.size() > 32) {
            fail("bad Ed25519 key");
        }
        SecretBytes seed = SecretBytes::locked(32);
        std::copy(stored.begin(), stored.end(), seed.data() + (32 - stored.size()));
        return ed25519FromSeed(seed.span(), point);
    }
    if (type == KeyType::rsa) {
        const BnPtr e = pub.mpint();
        const BnPtr n = pub.mpint();
        const BnPtr d = priv.mpint();
        const BnPtr p = priv.mpint();
        const BnPtr q = priv.mpint();
        const BnPtr iqmp = priv.mpint();
        return rsaFromParts(n.get(), e.get(), d.get(), p.get(), q.get(), iqmp.get());
    }
    expectName(pub, curveSshName(type));
    const Bytes point = pub.string();
    const BnPtr d = priv.mpint();
    if (static_cast<std::size_t>(BN_num_bytes(d.get())) > curveScalarBytes(type)) {
        fail("bad ECDSA key");
    }
    return ecdsaFromParts(type, point, d.get());
}

SecretString pkcs8Pem(const KeyMaterial& key) {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_secmem()), &BIO_free);
    if (!bio || PEM_write_bio_PKCS8PrivateKey(bio.get(), key.pkey.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        fail("PKCS#8 encoding failed");
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return SecretString(data, static_cast<std::size_t>(size));
}

}  // namespace fennick
