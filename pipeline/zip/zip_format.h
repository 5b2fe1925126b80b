/*
 * Defines the ZIP record signatures, fixed header sizes, flag bits, method and extra-field ids,
 * and the WinZip AES size rules. It also provides little-endian byte helpers: the get helpers read
 * raw bytes and the put helpers append to a std::string.
 */
#pragma once

// Record layouts and constants of the ZIP format (APPNOTE 6.3) and of WinZip AES,
// shared by the writer and the reader. All integers are little-endian.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace zip {

inline constexpr uint32_t LOCAL_HEADER_SIG = 0x04034b50;
inline constexpr uint32_t CENTRAL_HEADER_SIG = 0x02014b50;
inline constexpr uint32_t DATA_DESCRIPTOR_SIG = 0x08074b50;
inline constexpr uint32_t END_SIG = 0x06054b50;
inline constexpr uint32_t ZIP64_END_SIG = 0x06064b50;
inline constexpr uint32_t ZIP64_LOCATOR_SIG = 0x07064b50;

inline constexpr size_t LOCAL_HEADER_SIZE = 30;
inline constexpr size_t CENTRAL_HEADER_SIZE = 46;
inline constexpr size_t END_SIZE = 22;
inline constexpr size_t ZIP64_END_SIZE = 56;
inline constexpr size_t ZIP64_LOCATOR_SIZE = 20;

inline constexpr uint16_t FLAG_ENCRYPTED = 1u << 0;
inline constexpr uint16_t FLAG_DATA_DESCRIPTOR = 1u << 3;
inline constexpr uint16_t FLAG_STRONG_ENCRYPTION = 1u << 6;
inline constexpr uint16_t FLAG_UTF8 = 1u << 11;

inline constexpr uint16_t METHOD_STORE = 0;
inline constexpr uint16_t METHOD_DEFLATE = 8;
inline constexpr uint16_t METHOD_AES = 99;

inline constexpr uint16_t EXTRA_ZIP64 = 0x0001;
inline constexpr uint16_t EXTRA_TIMESTAMP = 0x5455;
inline constexpr uint16_t EXTRA_AES = 0x9901;

// These all-ones values in a fixed-size field mean the real value lives in a ZIP64 record.
inline constexpr uint32_t MAX32 = 0xffffffffu;
inline constexpr uint16_t MAX16 = 0xffffu;

// WinZip AES: salt, password verifier and authentication code sizes.
inline constexpr size_t AES_VERIFIER_SIZE = 2;
inline constexpr size_t AES_MAC_SIZE = 10;
inline constexpr uint16_t AES_VENDOR = 0x4541;  // "AE"
inline constexpr uint8_t AES_STRENGTH_256 = 3;

// Strengths 1, 2 and 3 give salts of 8, 12 and 16 bytes.
inline constexpr size_t aes_salt_size(uint8_t strength) { return 4 + 4 * size_t(strength); }
// Strengths 1, 2 and 3 give keys of 16, 24 and 32 bytes, matching AES-128, -192 and -256.
inline constexpr size_t aes_key_size(uint8_t strength) { return 8 + 8 * size_t(strength); }
// The bytes an AES entry's compressed size holds beyond its data. For strength 3 that is 16 + 2 +
// 10 = 28.
inline constexpr size_t aes_overhead(uint8_t strength)
{
    return aes_salt_size(strength) + AES_VERIFIER_SIZE + AES_MAC_SIZE;
}

// Bytes are combined with shifts, so the result does not depend on host byte order or on
// alignment.
inline uint16_t get16(const unsigned char *p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t get32(const unsigned char *p) { return uint32_t(get16(p)) | uint32_t(get16(p + 2)) << 16; }
inline uint64_t get64(const unsigned char *p) { return uint64_t(get32(p)) | uint64_t(get32(p + 4)) << 32; }

// The low byte goes first: put16(out, 0x1234) appends 0x34, then 0x12.
inline void put16(std::string &out, uint16_t v)
{
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}
inline void put32(std::string &out, uint32_t v)
{
    put16(out, uint16_t(v & 0xffff));
    put16(out, uint16_t(v >> 16));
}
inline void put64(std::string &out, uint64_t v)
{
    put32(out, uint32_t(v & 0xffffffffu));
    put32(out, uint32_t(v >> 32));
}

}  // namespace zip
