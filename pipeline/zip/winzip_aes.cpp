/*
 * Implements WinZip AES for one entry at a time. PBKDF2-HMAC-SHA1 turns the password and salt into
 * an encryption key, an authentication key and a two-byte verifier. AesCtrHmac then XORs data with
 * a CTR keystream, made by ECB-encrypting batches of counter blocks, and feeds an HMAC-SHA1.
 * encrypt applies the keystream before the MAC and decrypt applies it after, so in both directions
 * the MAC covers ciphertext. Failures from OpenSSL or the random generator become JobFailure.
 */
#include "pipeline/zip/winzip_aes.h"

#include "pipeline/job_failure.h"

#include <QCoreApplication>

#include <nettle/pbkdf2.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>

namespace zip {
namespace {

// Counter blocks encrypted per call: one ECB call over many blocks keeps AES-NI busy.
constexpr size_t KEYSTREAM_BLOCKS = 4096;

[[noreturn]] void crypto_failure()
{
    throw JobFailure{QCoreApplication::translate("Job", "The cryptographic library failed.")};
}

EVP_MAC *hmac_algorithm()
{
    // Fetched once per process and shared by every context. A failed fetch stays null, and the
    // constructor turns that into a failure.
    static EVP_MAC *const mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    return mac;
}

// Any strength other than 1 or 2 selects AES-256. Callers pass 1, 2 or 3.
const EVP_CIPHER *ecb_cipher(uint8_t strength)
{
    switch (strength) {
    case 1: return EVP_aes_128_ecb();
    case 2: return EVP_aes_192_ecb();
    default: return EVP_aes_256_ecb();
    }
}

}  // namespace

AesKeys derive_aes_keys(const QByteArray &password, const uint8_t *salt, uint8_t strength)
{
    const size_t key_size = aes_key_size(strength);
    // The derived bytes are the encryption key, then an authentication key of the same size, then
    // the two verifier bytes. For strength 3 that is 32 + 32 + 2 = 66 bytes.
    std::vector<uint8_t> derived(2 * key_size + 2);
    // nettle's PBKDF2 keeps the HMAC pads between iterations: about twice as fast as
    // OpenSSL's PKCS5_PBKDF2_HMAC_SHA1 here, which counts with thousands of entries.
    pbkdf2_hmac_sha1(size_t(password.size()), reinterpret_cast<const uint8_t *>(password.constData()),
                     AES_KEY_ITERATIONS, aes_salt_size(strength), salt, derived.size(), derived.data());
    AesKeys keys;
    keys.encryption.assign(derived.begin(), derived.begin() + ptrdiff_t(key_size));
    keys.authentication.assign(derived.begin() + ptrdiff_t(key_size), derived.begin() + ptrdiff_t(2 * key_size));
    keys.verifier = {derived[2 * key_size], derived[2 * key_size + 1]};
    return keys;
}

void random_salt(uint8_t *out, size_t size)
{
    if (RAND_bytes(out, int(size)) != 1)
        throw JobFailure{QCoreApplication::translate("Job", "The system's random generator failed.")};
}

AesCtrHmac::AesCtrHmac(const AesKeys &keys, uint8_t strength)
    : _keystream(KEYSTREAM_BLOCKS * 16)
{
    // Marking the whole buffer as used makes the first apply_keystream call generate the first
    // batch before XORing.
    _keystream_used = _keystream.size();
    _cipher = EVP_CIPHER_CTX_new();
    _mac = hmac_algorithm() ? EVP_MAC_CTX_new(hmac_algorithm()) : nullptr;
    if (!_cipher || !_mac)
        crypto_failure();
    // ECB over counter blocks, with padding off, maps each 16-byte counter to exactly 16 keystream
    // bytes. That is what makes this CTR mode.
    if (EVP_EncryptInit_ex(_cipher, ecb_cipher(strength), nullptr, keys.encryption.data(), nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(_cipher, 0) != 1)
        crypto_failure();
    char digest[] = "SHA1";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    if (EVP_MAC_init(_mac, keys.authentication.data(), keys.authentication.size(), params) != 1)
        crypto_failure();
}

AesCtrHmac::~AesCtrHmac()
{
    EVP_CIPHER_CTX_free(_cipher);
    EVP_MAC_CTX_free(_mac);
}

void AesCtrHmac::apply_keystream(uint8_t *data, size_t size)
{
    while (size > 0) {
        if (_keystream_used == _keystream.size()) {
            // The counter is a little-endian 128-bit number; entries stay far below 2^64 blocks.
            std::memset(_keystream.data(), 0, _keystream.size());
            // Each block gets its counter little-endian in its low 8 bytes, and the memset leaves
            // the upper 8 bytes zero. The first batch covers counters 1 to 4096, and the next
            // batch starts at 4097.
            for (size_t b = 0; b < KEYSTREAM_BLOCKS; ++b) {
                uint64_t counter = _next_block++;
                for (int i = 0; i < 8; ++i, counter >>= 8)
                    _keystream[b * 16 + size_t(i)] = uint8_t(counter);
            }
            int produced = 0;
            // Encrypts the whole batch in place, 4096 × 16 = 65536 bytes. Any output shorter than
            // the full batch counts as a failure.
            if (EVP_EncryptUpdate(_cipher, _keystream.data(), &produced, _keystream.data(), int(_keystream.size())) != 1 ||
                size_t(produced) != _keystream.size())
                crypto_failure();
            _keystream_used = 0;
        }
        // Unused keystream carries over to the next call. Data split across calls at any byte
        // boundary therefore gets the same keystream as a single call would.
        const size_t n = std::min(size, _keystream.size() - _keystream_used);
        const uint8_t *stream = _keystream.data() + _keystream_used;
        for (size_t i = 0; i < n; ++i)
            data[i] ^= stream[i];
        _keystream_used += n;
        data += n;
        size -= n;
    }
}

void AesCtrHmac::authenticate(const uint8_t *data, size_t size)
{
    if (size > 0 && EVP_MAC_update(_mac, data, size) != 1)
        crypto_failure();
}

void AesCtrHmac::encrypt(uint8_t *data, size_t size)
{
    apply_keystream(data, size);
    authenticate(data, size);
}

void AesCtrHmac::decrypt(uint8_t *data, size_t size)
{
    authenticate(data, size);
    apply_keystream(data, size);
}

std::array<uint8_t, 10> AesCtrHmac::authentication_code()
{
    uint8_t full[EVP_MAX_MD_SIZE];
    size_t length = 0;
    // HMAC-SHA1 yields 20 bytes, and only the first 10 form the WinZip code. Finalizing consumes
    // the MAC context's state.
    if (EVP_MAC_final(_mac, full, &length, sizeof full) != 1 || length < 10)
        crypto_failure();
    std::array<uint8_t, 10> code{};
    std::copy_n(full, 10, code.begin());
    return code;
}

}  // namespace zip
