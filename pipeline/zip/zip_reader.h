#pragma once

// A strict reader of ZIP archives: the end records (ZIP64 included) and the central
// directory are parsed and every entry's local header is checked against its central
// record before anything is handed out. Reads WinZip AES (AE-1, AE-2) and unencrypted
// entries, each stored or Deflate-compressed; anything else is refused by name.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zip {

struct ZipEntry {
    std::string name;               // as stored
    bool directory = false;         // the name ends in "/"
    bool encrypted = false;         // WinZip AES
    uint8_t aes_strength = 0;
    uint16_t aes_version = 0;       // 1 (AE-1, CRC checked too) or 2
    uint16_t method = 0;            // the actual compression method: 0 or 8
    uint32_t crc = 0;
    uint64_t compressed = 0;        // stored data, AES salt/verifier/code included
    uint64_t uncompressed = 0;
    uint64_t header_offset = 0;     // where the local header begins
    bool wide_descriptor = false;   // its data descriptor has 8-byte sizes (ZIP64)
    uint64_t data_offset = 0;       // where the stored data begins
    std::optional<uint32_t> mode;   // Unix permission bits, when recorded
    int64_t mtime = 0;              // seconds since the epoch

    // The name for messages: UTF-8 where it is, otherwise decoded as a file name.
    QString display_name() const;
};

class AesCtrHmac;
class Inflater;

// Turns one entry's stored bytes back into its content and verifies it: the AES
// authentication code, the Deflate stream's end, the size and, where there is one,
// the CRC. Everything handed to the sink is unverified until finish() returns.
class EntryDecoder {
public:
    using Sink = std::function<void(const uint8_t *, size_t)>;
    // `aes_header`: the salt and password verifier that open an AES entry's data.
    EntryDecoder(const ZipEntry &entry, const QByteArray &password, const uint8_t *aes_header, Sink sink);
    ~EntryDecoder();
    EntryDecoder(const EntryDecoder &) = delete;
    EntryDecoder &operator=(const EntryDecoder &) = delete;

    // Takes stored bytes (after the salt and verifier); returns how many belonged to the
    // entry, fewer than `size` only when its Deflate stream ended inside them.
    size_t feed(const uint8_t *data, size_t size);
    bool deflate_ended() const;
    // `code`: the 10-byte authentication code that follows an AES entry's data.
    void finish(const uint8_t *code);

private:
    const ZipEntry &_entry;
    QString _shown;
    Sink _sink;
    std::unique_ptr<AesCtrHmac> _crypto;
    std::unique_ptr<Inflater> _inflater;
    std::vector<uint8_t> _scratch;
    uint32_t _crc = 0;
    uint64_t _produced = 0;
};

// Decodes an entry whose stored bytes (salt and verifier, data, authentication code)
// are all in memory; verifies like ZipReader::read. Safe to call from any thread.
void decode_stored_entry(const ZipEntry &entry, const QByteArray &password, const uint8_t *stored, size_t size,
                         const EntryDecoder::Sink &sink);

class ZipReader {
public:
    // Opens and checks the whole structure; throws JobFailure.
    explicit ZipReader(const QString &zip_path);
    // Checks the structure of an archive of `size` bytes whose records `source`
    // provides (its entries' data need not be available).
    using Source = std::function<void(uint64_t offset, void *buffer, size_t size)>;
    ZipReader(const QString &shown_path, uint64_t size, Source source);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    // In central directory order, which is the order of writing.
    const std::vector<ZipEntry> &entries() const { return _entries; }

    // Streams the entry's content into `sink`. Everything handed out is unverified
    // until this returns: a wrong password, an authentication code or CRC that does not
    // match, a short or overlong stream all throw JobFailure, possibly after some output.
    void read(const ZipEntry &entry, const QByteArray &password,
              const std::function<void(const uint8_t *, size_t)> &sink) const;

private:
    void read_at(uint64_t offset, void *buffer, size_t size) const;
    void parse();

    QString _path;
    int _fd = -1;
    Source _source;
    uint64_t _size = 0;
    std::vector<ZipEntry> _entries;
};

// Reads an archive front to back from a pipe as it arrives, trusting nothing until
// finish() has read the central directory and checked the whole structure with the
// strict reader, over the records kept on the way. Throws JobFailure on damage and
// on what a stream cannot follow (a stored entry whose size comes only after it);
// the caller then reads the archive from a file instead.
class ZipStream {
public:
    // `while_waiting` runs every 50 ms while no data comes; it may throw to give up.
    ZipStream(int fd, const QString &shown_path, std::function<void()> while_waiting);
    ~ZipStream();
    ZipStream(const ZipStream &) = delete;
    ZipStream &operator=(const ZipStream &) = delete;

    // The next entry, as its local header has it; nothing once the central directory begins.
    std::optional<ZipEntry> next();
    // Decodes the entry next() returned; the entry must be read before the next one.
    void read(const ZipEntry &entry, const QByteArray &password, const EntryDecoder::Sink &sink);
    // Whether the entry's stored size is known from its header (no data descriptor).
    static bool size_known(const ZipEntry &entry);
    // The stored bytes of an entry whose size is known, to decode elsewhere.
    std::string take_stored(const ZipEntry &entry);
    // Skips whatever is still to come (after a failure, so the writer can finish).
    void drain();
    // Reads the rest and checks the whole archive; its entries in central order.
    std::vector<ZipEntry> finish();

private:
    bool fill(size_t wanted);
    void take(uint8_t *out, size_t size, bool keep_record);
    void keep(uint64_t offset, const uint8_t *data, size_t size);

    int _fd;
    QString _path;
    std::function<void()> _while_waiting;
    std::vector<uint8_t> _buffer;
    size_t _start = 0, _end = 0;   // unread bytes in _buffer
    uint64_t _offset = 0;          // stream offset of _buffer[_start]
    bool _eof = false;
    bool _is_fifo = false;
    std::vector<std::pair<uint64_t, std::string>> _records;  // headers, descriptors, the end
};

}  // namespace zip
