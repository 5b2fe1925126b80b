#pragma once

// WinZip AES (AE-1/AE-2): per-entry keys from PBKDF2-HMAC-SHA1 over a random salt,
// AES in CTR mode with a little-endian counter starting at 1, and HMAC-SHA1 over the
// ciphertext truncated to 10 bytes.

#include "pipeline/zip/zip_format.h"

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;
typedef struct evp_mac_ctx_st EVP_MAC_CTX;

namespace zip {

inline constexpr unsigned AES_KEY_ITERATIONS = 1000;

struct AesKeys {
    std::vector<uint8_t> encryption;
    std::vector<uint8_t> authentication;
    std::array<uint8_t, 2> verifier{};
};

// Derives the keys of one entry; `strength` is 1, 2 or 3 (AES-128, -192, -256).
AesKeys derive_aes_keys(const QByteArray &password, const uint8_t *salt, uint8_t strength);

// Fills `out` with random bytes from the system's generator; throws JobFailure.
void random_salt(uint8_t *out, size_t size);

// The encryption and authentication of one entry's data, in stream order.
class AesCtrHmac {
public:
    AesCtrHmac(const AesKeys &keys, uint8_t strength);
    ~AesCtrHmac();
    AesCtrHmac(const AesCtrHmac &) = delete;
    AesCtrHmac &operator=(const AesCtrHmac &) = delete;

    // In place; the authentication code covers the ciphertext.
    void encrypt(uint8_t *data, size_t size);
    void decrypt(uint8_t *data, size_t size);
    // The 10-byte authentication code of everything passed so far.
    std::array<uint8_t, 10> authentication_code();

    // The two halves, for a reader that learns only after decrypting how much was its own.
    void apply_keystream(uint8_t *data, size_t size);
    void authenticate(const uint8_t *data, size_t size);

private:
    EVP_CIPHER_CTX *_cipher = nullptr;
    EVP_MAC_CTX *_mac = nullptr;
    uint64_t _next_block = 1;
    std::vector<uint8_t> _keystream;
    size_t _keystream_used = 0;
};

}  // namespace zip
