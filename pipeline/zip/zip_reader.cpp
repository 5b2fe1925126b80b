/*
 * Reads ZIP archives in two ways. ZipReader works on a seekable file, or on a caller-supplied
 * random-access Source: it finds the end record and any ZIP64 end record, parses the central
 * directory, checks each entry against its local header and data descriptor, and rejects
 * overlapping entries. ZipStream reads sequentially from a descriptor such as a pipe, walking
 * local headers with next and read while keeping header and descriptor bytes. Its finish builds a
 * ZipReader over those kept bytes to validate the listing. EntryDecoder, used by both, undoes AES,
 * inflates, counts output and checks CRC, sizes and MAC.
 */
#include "pipeline/zip/zip_reader.h"

#include "pipeline/file_system.h"
#include "pipeline/job_failure.h"
#include "pipeline/zip/deflate_stream.h"
#include "pipeline/zip/winzip_aes.h"
#include "pipeline/zip/zip_format.h"

#include <QCoreApplication>
#include <QFile>

#include <isa-l/crc.h>
#include <openssl/crypto.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <limits>
#include <map>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zip {
namespace {

// Chunk size for ZipReader::read and the cap on ZipStream's buffer growth.
constexpr size_t READ_CHUNK = 1024 * 1024;
// Far above what any real archive of ours needs (70,000 entries take about 7 MB).
constexpr uint64_t MAX_CENTRAL_DIRECTORY = 512ull * 1024 * 1024;

[[noreturn]] void damaged(const QString &detail)
{
    throw JobFailure{QCoreApplication::translate("Job", "Damaged ZIP archive: %1.").arg(detail)};
}

[[noreturn]] void not_a_zip()
{
    throw JobFailure{QCoreApplication::translate("Job", "Not a ZIP archive.")};
}

QString method_name(uint16_t method)
{
    static const std::map<uint16_t, const char *> names = {
        {1, "Shrink"}, {6, "Implode"}, {9, "Deflate64"}, {10, "PKWARE DCL Implode"}, {12, "BZip2"},
        {14, "LZMA"}, {18, "IBM TERSE"}, {19, "LZ77"}, {93, "Zstandard"}, {94, "MP3"}, {95, "XZ"},
        {96, "JPEG"}, {97, "WavPack"}, {98, "PPMd"}};
    const auto it = names.find(method);
    return it == names.end() ? QCoreApplication::translate("Job", "method %1").arg(method)
                             : QCoreApplication::translate("Job", "%1 (method %2)").arg(QLatin1String(it->second)).arg(method);
}

// DOS years count from 1980 and tm_year counts from 1900, hence the offset of 80. Out-of-range
// fields are clamped, and seconds are stored in two-second units, so a seconds field of 29 gives
// 58.
int64_t dos_to_unix(uint16_t time, uint16_t date)
{
    struct tm t {};
    t.tm_year = 80 + (date >> 9);
    t.tm_mon = std::clamp((date >> 5) & 0xf, 1, 12) - 1;
    t.tm_mday = std::clamp(date & 0x1f, 1, 31);
    t.tm_hour = std::min(time >> 11, 23);
    t.tm_min = std::min((time >> 5) & 0x3f, 59);
    t.tm_sec = std::min((time & 0x1f) * 2, 59);
    // A value of -1 lets mktime decide daylight saving. The DOS fields are taken as local time.
    t.tm_isdst = -1;
    return int64_t(mktime(&t));
}

// The fields of a header that the central directory and the local header share.
struct HeaderFields {
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint64_t compressed = 0;
    uint64_t uncompressed = 0;
    uint64_t offset = 0;            // central only
    bool zip64 = false;             // a ZIP64 field was present
    std::string aes;                // the raw 7 bytes of the AES field, if any
    std::optional<uint32_t> mtime;  // from the extended timestamp
};

// Parses an extra field block; values 0xffffffff in the fixed header are replaced from
// the ZIP64 field in the order the format fixes. `local`: a local header's ZIP64 field
// holds both sizes whenever it is present.
void parse_extra(const unsigned char *p, size_t size, HeaderFields &f, bool local, uint32_t raw_compressed,
                 uint32_t raw_uncompressed, uint32_t raw_offset)
{
    bool seen_zip64 = false, seen_aes = false, seen_time = false;
    while (size > 0) {
        if (size < 4)
            damaged(QCoreApplication::translate("Job", "extra field cut short"));
        const uint16_t id = get16(p);
        const uint16_t length = get16(p + 2);
        // Compared against size - 4 rather than adding, so the check cannot overflow. The branch
        // above guarantees size ≥ 4.
        if (length > size - 4)
            damaged(QCoreApplication::translate("Job", "extra field overruns its header"));
        const unsigned char *v = p + 4;
        if (id == EXTRA_ZIP64) {
            if (seen_zip64)
                damaged(QCoreApplication::translate("Job", "repeated ZIP64 field"));
            seen_zip64 = true;
            f.zip64 = true;
            size_t at = 0;
            const auto take = [&](uint64_t &out) {
                if (at + 8 > length)
                    damaged(QCoreApplication::translate("Job", "ZIP64 field too short"));
                out = get64(v + at);
                at += 8;
            };
            // A central ZIP64 field lists only the values whose fixed field is 0xffffffff, in the
            // order uncompressed, compressed, offset. If only the offset is saturated, the first 8
            // bytes are the offset. A local ZIP64 field always carries both sizes.
            if (local || raw_uncompressed == MAX32)
                take(f.uncompressed);
            if (local || raw_compressed == MAX32)
                take(f.compressed);
            if (!local && raw_offset == MAX32)
                take(f.offset);
        } else if (id == EXTRA_AES) {
            if (seen_aes || length != 7)
                damaged(QCoreApplication::translate("Job", "bad AES field"));
            seen_aes = true;
            f.aes.assign(reinterpret_cast<const char *>(v), 7);
        } else if (id == EXTRA_TIMESTAMP && !seen_time) {
            seen_time = true;
            // Bit 0 of the flags byte says a 32-bit modification time in Unix seconds follows.
            if (length >= 5 && (v[0] & 1))
                f.mtime = get32(v + 1);
        }
        p += 4 + length;
        size -= 4 + size_t(length);
    }
    // Only the uncompressed size is checked here. The caller checks the saturated compressed size
    // and offset against f.zip64.
    if (!local) {
        if (raw_uncompressed == MAX32 && !seen_zip64)
            damaged(QCoreApplication::translate("Job", "missing ZIP64 field"));
    }
}

// What an entry is and needs, from one of its headers; refused by name where we
// cannot give it. `sizes_known`: false for a local header followed by a data descriptor.
ZipEntry describe_entry(const HeaderFields &f, std::string name, bool sizes_known)
{
    ZipEntry entry;
    entry.name = std::move(name);
    const QString shown = entry.display_name();
    if (entry.name.find('\0') != std::string::npos)
        damaged(QCoreApplication::translate("Job", "an entry name holds a NUL byte"));
    // A trailing slash marks a directory entry.
    entry.directory = !entry.name.empty() && entry.name.back() == '/';
    entry.crc = f.crc;
    entry.compressed = f.compressed;
    entry.uncompressed = f.uncompressed;
    entry.mtime = f.mtime.value_or(0);

    if (f.flags & FLAG_STRONG_ENCRYPTION)
        throw JobFailure{QCoreApplication::translate("Job", "Unsupported encryption (PKWARE strong encryption): %1").arg(shown)};
    // For method 99, the real method sits in the 7-byte AES field: version (2 bytes), vendor "AE"
    // (2), strength (1), then method (2).
    if (f.method == METHOD_AES) {
        if (!(f.flags & FLAG_ENCRYPTED) || f.aes.size() != 7)
            damaged(QCoreApplication::translate("Job", "AES entry without its AES field: %1").arg(shown));
        const auto *aes = reinterpret_cast<const unsigned char *>(f.aes.data());
        entry.encrypted = true;
        entry.aes_version = get16(aes);
        entry.aes_strength = aes[4];
        entry.method = get16(aes + 5);
        if ((entry.aes_version != 1 && entry.aes_version != 2) || get16(aes + 2) != AES_VENDOR ||
            entry.aes_strength < 1 || entry.aes_strength > 3)
            damaged(QCoreApplication::translate("Job", "bad AES field: %1").arg(shown));
        // With known sizes, the compressed size must at least hold the salt, verifier and MAC.
        // This also keeps the subtraction below from wrapping.
        if (sizes_known && entry.compressed < aes_overhead(entry.aes_strength))
            damaged(QCoreApplication::translate("Job", "AES entry too short: %1").arg(shown));
    } else {
        if (f.flags & FLAG_ENCRYPTED)
            throw JobFailure{QCoreApplication::translate("Job", "Unsupported encryption (legacy ZipCrypto): %1").arg(shown)};
        if (!f.aes.empty())
            damaged(QCoreApplication::translate("Job", "AES field on an entry that is not AES-encrypted: %1").arg(shown));
        entry.method = f.method;
    }
    if (entry.method != METHOD_STORE && entry.method != METHOD_DEFLATE)
        throw JobFailure{QCoreApplication::translate("Job", "Unsupported compression (%1): %2").arg(method_name(entry.method), shown)};
    if (sizes_known) {
        const uint64_t overhead = entry.encrypted ? aes_overhead(entry.aes_strength) : 0;
        // A stored entry's compressed size is its data plus the AES overhead. A 100-byte stored
        // AES-256 entry has a compressed size of 128.
        if (entry.method == METHOD_STORE && entry.compressed - overhead != entry.uncompressed)
            damaged(QCoreApplication::translate("Job", "stored entry with two sizes: %1").arg(shown));
        if (entry.directory && entry.uncompressed != 0)
            damaged(QCoreApplication::translate("Job", "directory entry with content: %1").arg(shown));
    }
    return entry;
}

}  // namespace

QString ZipEntry::display_name() const
{
    const QByteArray bytes = QByteArray::fromStdString(name);
    return QFile::decodeName(bytes);
}

ZipReader::ZipReader(const QString &zip_path)
    : _path(zip_path)
{
    _fd = ::open(QFile::encodeName(zip_path).constData(), O_RDONLY | O_CLOEXEC);
    if (_fd < 0)
        throw JobFailure{QStringLiteral("%1: %2").arg(system_error_text(errno), zip_path)};
    struct stat st {};
    // Only regular files are accepted, since reads use pread at arbitrary offsets.
    if (::fstat(_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISREG(st.st_mode) ? errno : EINVAL;
        ::close(_fd);
        throw JobFailure{QStringLiteral("%1: %2").arg(system_error_text(error), zip_path)};
    }
    _size = uint64_t(st.st_size);
    // A throwing constructor gets no destructor call, so the descriptor is closed here before
    // rethrowing.
    try {
        parse();
    } catch (...) {
        ::close(_fd);
        throw;
    }
}

// Every read goes through the source instead of a file. ZipStream::finish uses this to parse bytes
// it kept in memory.
ZipReader::ZipReader(const QString &shown_path, uint64_t size, Source source)
    : _path(shown_path), _source(std::move(source)), _size(size)
{
    parse();
}

ZipReader::~ZipReader()
{
    if (_fd >= 0)
        ::close(_fd);
}

void ZipReader::read_at(uint64_t offset, void *buffer, size_t size) const
{
    // Written as two comparisons so offset + size cannot overflow.
    if (offset > _size || size > _size - offset)
        damaged(QCoreApplication::translate("Job", "a record lies beyond the end of the file"));
    if (_source)
        return _source(offset, buffer, size);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(_fd, static_cast<char *>(buffer) + got, size - got, off_t(offset + got));
        // Interrupted reads are retried. A zero-byte read means the file is shorter than fstat
        // reported.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw JobFailure{QStringLiteral("%1: %2").arg(system_error_text(errno), _path)};
        if (n == 0)
            damaged(QCoreApplication::translate("Job", "the file ends early"));
        got += size_t(n);
    }
}

void ZipReader::parse()
{
    if (_size < END_SIZE)
        not_a_zip();

    // The end record is the last one whose comment reaches exactly to the end of the file.
    const size_t tail_size = size_t(std::min<uint64_t>(_size, END_SIZE + 0xffff));
    std::vector<unsigned char> tail(tail_size);
    read_at(_size - tail_size, tail.data(), tail_size);
    std::optional<size_t> end_at;
    // Scans backwards from the last position where a whole record fits, so the latest match wins.
    // The comment-length check rejects signature bytes that appear inside a comment.
    for (size_t i = tail_size - END_SIZE + 1; i-- > 0;) {
        if (get32(&tail[i]) == END_SIG && i + END_SIZE + get16(&tail[i + 20]) == tail_size) {
            end_at = i;
            break;
        }
    }
    if (!end_at)
        not_a_zip();
    const unsigned char *end = &tail[*end_at];
    const uint64_t end_offset = _size - tail_size + *end_at;
    uint64_t entries_disk = get16(end + 8), entries_total = get16(end + 10);
    uint64_t cd_size = get32(end + 12), cd_offset = get32(end + 16);
    // Offsets 4 and 6 hold this disk's number and the disk where the central directory starts.
    // Both must be zero.
    if (get16(end + 4) != 0 || get16(end + 6) != 0)
        throw JobFailure{QCoreApplication::translate("Job", "Archives split over several disks are not supported.")};

    uint64_t records_start = end_offset;  // where the central directory must end
    unsigned char locator[ZIP64_LOCATOR_SIZE];
    // A ZIP64 locator, when present, sits immediately before the classic end record.
    if (end_offset >= ZIP64_LOCATOR_SIZE) {
        read_at(end_offset - ZIP64_LOCATOR_SIZE, locator, sizeof locator);
        if (get32(locator) == ZIP64_LOCATOR_SIG) {
            const uint64_t zip64_end = get64(locator + 8);
            const uint64_t locator_offset = end_offset - ZIP64_LOCATOR_SIZE;
            // The locator holds the disk of the ZIP64 end record at offset 4 and the total disk
            // count at offset 16.
            if (get32(locator + 4) != 0 || get32(locator + 16) > 1)
                throw JobFailure{QCoreApplication::translate("Job", "Archives split over several disks are not supported.")};
            if (zip64_end > locator_offset || locator_offset - zip64_end < ZIP64_END_SIZE)
                damaged(QCoreApplication::translate("Job", "bad ZIP64 end record location"));
            unsigned char record[ZIP64_END_SIZE];
            read_at(zip64_end, record, sizeof record);
            // The size field excludes the 12 bytes of signature and size. Requiring it to reach
            // exactly to the locator accepts no gap and no stray bytes between them.
            if (get32(record) != ZIP64_END_SIG || get64(record + 4) != locator_offset - zip64_end - 12)
                damaged(QCoreApplication::translate("Job", "bad ZIP64 end record"));
            if (get32(record + 16) != 0 || get32(record + 20) != 0)
                throw JobFailure{QCoreApplication::translate("Job", "Archives split over several disks are not supported.")};
            const uint64_t z_disk = get64(record + 24), z_total = get64(record + 32);
            const uint64_t z_size = get64(record + 40), z_offset = get64(record + 48);
            // The classic record holds either the same values or the "see ZIP64" markers.
            if ((entries_disk != MAX16 && entries_disk != z_disk) || (entries_total != MAX16 && entries_total != z_total) ||
                (cd_size != MAX32 && cd_size != z_size) || (cd_offset != MAX32 && cd_offset != z_offset))
                damaged(QCoreApplication::translate("Job", "the end records disagree"));
            entries_disk = z_disk;
            entries_total = z_total;
            cd_size = z_size;
            cd_offset = z_offset;
            // With ZIP64, the central directory must end right where the ZIP64 end record begins.
            records_start = zip64_end;
        }
    }
    if (entries_disk != entries_total)
        damaged(QCoreApplication::translate("Job", "the entry counts disagree"));
    // The central directory must run exactly up to the end records, with no gap.
    if (cd_offset > records_start || cd_size != records_start - cd_offset)
        damaged(QCoreApplication::translate("Job", "the central directory is not where the end record says"));
    if (cd_size > MAX_CENTRAL_DIRECTORY)
        damaged(QCoreApplication::translate("Job", "the central directory is too large"));
    // Each record takes at least 46 bytes, which bounds the count and the reserve calls below.
    if (entries_total > cd_size / CENTRAL_HEADER_SIZE)
        damaged(QCoreApplication::translate("Job", "the entry count does not fit the central directory"));

    std::vector<unsigned char> cd(static_cast<size_t>(cd_size));
    if (cd_size > 0)
        read_at(cd_offset, cd.data(), cd.size());

    struct Span {
        uint64_t begin, end;
        size_t index;
    };
    std::vector<Span> spans;
    _entries.reserve(size_t(entries_total));
    spans.reserve(size_t(entries_total));
    size_t at = 0;
    for (uint64_t i = 0; i < entries_total; ++i) {
        if (cd.size() - at < CENTRAL_HEADER_SIZE || get32(&cd[at]) != CENTRAL_HEADER_SIG)
            damaged(QCoreApplication::translate("Job", "bad central directory record"));
        const unsigned char *h = &cd[at];
        const uint16_t made_by = get16(h + 4);
        HeaderFields central;
        central.flags = get16(h + 8);
        central.method = get16(h + 10);
        const uint16_t dos_time = get16(h + 12), dos_date = get16(h + 14);
        central.crc = get32(h + 16);
        const uint32_t raw_compressed = get32(h + 20), raw_uncompressed = get32(h + 24);
        const size_t name_size = get16(h + 28), extra_size = get16(h + 30), comment_size = get16(h + 32);
        const uint16_t disk = get16(h + 34);
        const uint32_t external = get32(h + 38);
        const uint32_t raw_offset = get32(h + 42);
        const size_t record_size = CENTRAL_HEADER_SIZE + name_size + extra_size + comment_size;
        if (cd.size() - at < record_size)
            damaged(QCoreApplication::translate("Job", "central directory record overruns the directory"));
        if (disk != 0 && disk != MAX16)
            throw JobFailure{QCoreApplication::translate("Job", "Archives split over several disks are not supported.")};
        central.compressed = raw_compressed;
        central.uncompressed = raw_uncompressed;
        central.offset = raw_offset;
        parse_extra(h + CENTRAL_HEADER_SIZE + name_size, extra_size, central, false, raw_compressed,
                    raw_uncompressed, raw_offset);
        // The saturated uncompressed size was already checked in parse_extra. The compressed size
        // and offset are checked here.
        if ((raw_compressed == MAX32 || raw_offset == MAX32) && !central.zip64)
            damaged(QCoreApplication::translate("Job", "missing ZIP64 field"));

        ZipEntry entry = describe_entry(
            central, std::string(reinterpret_cast<const char *>(h + CENTRAL_HEADER_SIZE), name_size), true);
        const QString shown = entry.display_name();
        // A high made-by byte of 3 marks a Unix creator, whose st_mode lives in the upper 16 bits
        // of the external attributes. Only permission and special bits are kept.
        if ((made_by >> 8) == 3 && (external >> 16) != 0)
            entry.mode = (external >> 16) & 07777;
        // The extended timestamp wins over the DOS fields.
        entry.mtime = central.mtime ? int64_t(*central.mtime) : dos_to_unix(dos_time, dos_date);

        // The local header must tell the same story.
        unsigned char l[LOCAL_HEADER_SIZE];
        read_at(central.offset, l, sizeof l);
        if (get32(l) != LOCAL_HEADER_SIG)
            damaged(QCoreApplication::translate("Job", "no local header for %1").arg(shown));
        HeaderFields local;
        local.flags = get16(l + 6);
        local.method = get16(l + 8);
        local.crc = get32(l + 14);
        const uint32_t l_compressed = get32(l + 18), l_uncompressed = get32(l + 22);
        local.compressed = l_compressed;
        local.uncompressed = l_uncompressed;
        const size_t l_name = get16(l + 26), l_extra = get16(l + 28);
        std::vector<unsigned char> l_rest(l_name + l_extra);
        read_at(central.offset + LOCAL_HEADER_SIZE, l_rest.data(), l_rest.size());
        // A local header has no offset field, so 0 is passed and never matches MAX32.
        parse_extra(l_rest.data() + l_name, l_extra, local, true, l_compressed, l_uncompressed, 0);
        // With a data descriptor, a local header may hold saturated sizes without a ZIP64 field.
        if (!local.zip64 && (l_compressed == MAX32 || l_uncompressed == MAX32) &&
            !(local.flags & FLAG_DATA_DESCRIPTOR))
            damaged(QCoreApplication::translate("Job", "missing ZIP64 field in the local header of %1").arg(shown));
        if (l_name != name_size || (name_size > 0 && std::memcmp(l_rest.data(), entry.name.data(), name_size) != 0))
            damaged(QCoreApplication::translate("Job", "local and central names differ for %1").arg(shown));
        if (local.flags != central.flags || local.method != central.method || local.aes != central.aes)
            damaged(QCoreApplication::translate("Job", "local and central headers differ for %1").arg(shown));
        const bool descriptor = central.flags & FLAG_DATA_DESCRIPTOR;
        // When a data descriptor is used, the local header may carry zeros for the CRC and sizes.
        // Any other value must match the central one.
        const auto agrees = [&](uint64_t local_value, uint64_t central_value) {
            return local_value == central_value || (descriptor && local_value == 0);
        };
        if (!agrees(local.crc, central.crc) || !agrees(local.compressed, central.compressed) ||
            !agrees(local.uncompressed, central.uncompressed))
            damaged(QCoreApplication::translate("Job", "local and central sizes differ for %1").arg(shown));

        entry.data_offset = central.offset + LOCAL_HEADER_SIZE + l_rest.size();
        // Entry data must lie entirely before the central directory.
        if (entry.data_offset > cd_offset || entry.compressed > cd_offset - entry.data_offset)
            damaged(QCoreApplication::translate("Job", "the data of %1 runs past its end").arg(shown));
        uint64_t span_end = entry.data_offset + entry.compressed;
        if (descriptor) {
            const size_t size_width = local.zip64 ? 8 : 4;
            unsigned char d[4 + 4 + 16];
            const size_t wanted = 4 + 4 + 2 * size_width;
            // The unsigned form needs wanted - 4 bytes, which must fit before the central
            // directory.
            if (cd_offset - span_end < wanted - 4)
                damaged(QCoreApplication::translate("Job", "the data descriptor of %1 is missing").arg(shown));
            read_at(span_end, d, std::min<uint64_t>(wanted, cd_offset - span_end));
            // The signature is accepted only if the full signed form fits. Otherwise the bytes are
            // read as an unsigned descriptor starting with the CRC.
            const bool signed_descriptor = get32(d) == DATA_DESCRIPTOR_SIG && cd_offset - span_end >= wanted;
            const unsigned char *v = signed_descriptor ? d + 4 : d;
            const uint64_t d_compressed = size_width == 8 ? get64(v + 4) : get32(v + 4);
            const uint64_t d_uncompressed = size_width == 8 ? get64(v + 4 + size_width) : get32(v + 4 + size_width);
            if (get32(v) != central.crc || d_compressed != central.compressed ||
                d_uncompressed != central.uncompressed)
                damaged(QCoreApplication::translate("Job", "the data descriptor of %1 disagrees").arg(shown));
            // The span covers the descriptor too, so the overlap check includes it.
            span_end += (signed_descriptor ? 4 : 0) + 4 + 2 * size_width;
        }
        entry.header_offset = central.offset;
        spans.push_back({central.offset, span_end, size_t(i)});
        _entries.push_back(std::move(entry));
        at += record_size;
    }
    if (at != cd.size())
        damaged(QCoreApplication::translate("Job", "the central directory holds more than its entries"));

    // After sorting by start, each span must end no later than the next begins. Two entries
    // pointing into the same data therefore fail.
    std::sort(spans.begin(), spans.end(), [](const Span &a, const Span &b) { return a.begin < b.begin; });
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i].begin < spans[i - 1].end)
            damaged(QCoreApplication::translate("Job", "entries overlap"));
}

EntryDecoder::EntryDecoder(const ZipEntry &entry, const QByteArray &password, const uint8_t *aes_header, Sink sink)
    : _entry(entry), _shown(entry.display_name()), _sink(std::move(sink))
{
    if (entry.encrypted) {
        const AesKeys keys = derive_aes_keys(password, aes_header, entry.aes_strength);
        // aes_header holds the salt, then the verifier. A mismatch rejects the password before any
        // data is read. A wrong password that happens to match the two bytes is caught later by
        // the MAC.
        if (std::memcmp(keys.verifier.data(), aes_header + aes_salt_size(entry.aes_strength), AES_VERIFIER_SIZE) != 0)
            throw JobFailure{QCoreApplication::translate("Job", "Incorrect password for %1").arg(_shown)};
        _crypto = std::make_unique<AesCtrHmac>(keys, entry.aes_strength);
    }
    if (entry.method == METHOD_DEFLATE)
        _inflater = std::make_unique<Inflater>();
}

EntryDecoder::~EntryDecoder() = default;

bool EntryDecoder::deflate_ended() const
{
    return _inflater && _inflater->finished();
}

size_t EntryDecoder::feed(const uint8_t *data, size_t size)
{
    // AE-2 entries carry no meaningful CRC, so the check is kept only for plain and AE-1 entries.
    const bool check_crc = !_entry.encrypted || _entry.aes_version == 1;
    const auto emit = [&](const uint8_t *out, size_t n) {
        _produced += n;
        // Counted before reaching the sink, so surplus output fails before it is passed on.
        if (_produced > _entry.uncompressed)
            damaged(QCoreApplication::translate("Job", "%1 holds more data than its header says").arg(_shown));
        if (check_crc)
            _crc = crc32_gzip_refl(_crc, out, n);
        _sink(out, n);
    };
    // Decrypted on a copy: only what the entry turns out to own is authenticated.
    _scratch.assign(data, data + size);
    if (_crypto)
        _crypto->apply_keystream(_scratch.data(), size);
    // Stored data is passed through whole, so all of it counts as used.
    const size_t used = _inflater ? _inflater->feed_until_end(_scratch.data(), size, emit) : (emit(_scratch.data(), size), size);
    // Authenticates the original ciphertext, and only the bytes the entry owned. Bytes past the
    // deflate end belong to the following record.
    if (_crypto)
        _crypto->authenticate(data, used);
    return used;
}

void EntryDecoder::finish(const uint8_t *code)
{
    // The MAC is checked first, so tampered data is reported as an authentication failure rather
    // than as damage. CRYPTO_memcmp compares in constant time.
    if (_crypto) {
        const auto computed = _crypto->authentication_code();
        if (CRYPTO_memcmp(code, computed.data(), AES_MAC_SIZE) != 0)
            throw JobFailure{QCoreApplication::translate("Job", "Authentication failed, the data was changed: %1").arg(_shown)};
    }
    if (_inflater && !_inflater->finished())
        damaged(QCoreApplication::translate("Job", "the compressed data of %1 is cut short").arg(_shown));
    if (_produced != _entry.uncompressed)
        damaged(QCoreApplication::translate("Job", "%1 holds less data than its header says").arg(_shown));
    if ((!_entry.encrypted || _entry.aes_version == 1) && _crc != _entry.crc)
        damaged(QCoreApplication::translate("Job", "CRC mismatch in %1").arg(_shown));
}

void ZipReader::read(const ZipEntry &entry, const QByteArray &password,
                     const std::function<void(const uint8_t *, size_t)> &sink) const
{
    uint64_t begin = entry.data_offset;
    uint64_t end = entry.data_offset + entry.compressed;
    // Sized for the largest salt, 16 bytes, plus the verifier.
    uint8_t head[16 + AES_VERIFIER_SIZE];
    if (entry.encrypted) {
        const size_t header = aes_salt_size(entry.aes_strength) + AES_VERIFIER_SIZE;
        read_at(begin, head, header);
        begin += header;
        // The trailing MAC is read separately after the loop.
        end -= AES_MAC_SIZE;
    }
    EntryDecoder decoder(entry, password, head, sink);
    // At least one byte even for an empty entry, and at most READ_CHUNK.
    std::vector<uint8_t> buffer(size_t(std::min<uint64_t>(READ_CHUNK, std::max<uint64_t>(end - begin, 1))));
    for (uint64_t at = begin; at < end;) {
        throw_if_stop_requested();
        const size_t n = size_t(std::min<uint64_t>(buffer.size(), end - at));
        read_at(at, buffer.data(), n);
        // With known sizes, the deflate stream must end exactly at the last byte. Any leftover is
        // trailing data.
        if (decoder.feed(buffer.data(), n) != n)
            damaged(QCoreApplication::translate("Job", "data after the end of the compressed stream of %1").arg(entry.display_name()));
        at += n;
    }
    uint8_t code[AES_MAC_SIZE];
    if (entry.encrypted)
        read_at(end, code, sizeof code);
    decoder.finish(code);
}

ZipStream::ZipStream(int fd, const QString &shown_path, std::function<void()> while_waiting)
    : _fd(fd), _path(shown_path), _while_waiting(std::move(while_waiting)), _buffer(64 * 1024)
{
    struct stat st {};
    // A FIFO needs different end-of-input handling in fill.
    _is_fifo = ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
}

ZipStream::~ZipStream()
{
    ::close(_fd);
}

// Compacts the unread bytes to the front, grows the buffer if one request needs more, then reads
// until at least `wanted` bytes are buffered or input ends. It returns whether that much is there.
bool ZipStream::fill(size_t wanted)
{
    if (_end - _start >= wanted)
        return true;
    if (_start > 0) {
        std::memmove(_buffer.data(), _buffer.data() + _start, _end - _start);
        _end -= _start;
        _start = 0;
    }
    if (_buffer.size() < wanted)
        _buffer.resize(wanted);
    while (_end < wanted && !_eof) {
        const ssize_t n = ::read(_fd, _buffer.data() + _end, _buffer.size() - _end);
        if (n > 0) {
            _end += size_t(n);
            // Doubles from 64 KiB only when a read fills the buffer, and stops once it reaches
            // READ_CHUNK.
            if (_end == _buffer.size() && _buffer.size() < READ_CHUNK)
                _buffer.resize(_buffer.size() * 2);  // grows only for archives that need it
        } else if (n == 0) {
            // A FIFO reads as empty also before its writer has opened it: there only a
            // hang-up is the end. Anything else ends at the first empty read.
            if (!_is_fifo) {
                _eof = true;
                break;
            }
            // Waits up to 50 ms. A hang-up with no readable data means the writer has gone and
            // nothing is left.
            struct pollfd p {_fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, 50);
            if (ready > 0 && (p.revents & POLLHUP) && !(p.revents & POLLIN))
                _eof = true;
            else if (ready == 0) {
                // On each idle timeout a stop request can end the job, and the caller's callback
                // runs.
                throw_if_stop_requested();
                _while_waiting();
            }
        } else if (errno == EAGAIN) {
            struct pollfd p {_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) == 0) {
                throw_if_stop_requested();
                _while_waiting();
            }
        } else if (errno != EINTR) {
            throw JobFailure{QStringLiteral("%1: %2").arg(system_error_text(errno), _path)};
        }
    }
    return _end - _start >= wanted;
}

// Appends to the last record when the bytes continue it, so contiguous header bytes stay in one
// string. Records arrive in increasing offset order, which the search in finish relies on.
void ZipStream::keep(uint64_t offset, const uint8_t *data, size_t size)
{
    if (!_records.empty() && _records.back().first + _records.back().second.size() == offset)
        _records.back().second.append(reinterpret_cast<const char *>(data), size);
    else
        _records.emplace_back(offset, std::string(reinterpret_cast<const char *>(data), size));
}

// Consumes exactly `size` bytes or fails. A null `out` skips the bytes, and `keep_record` saves
// them for finish.
void ZipStream::take(uint8_t *out, size_t size, bool keep_record)
{
    if (!fill(size))
        damaged(QCoreApplication::translate("Job", "the archive ends early"));
    if (keep_record)
        keep(_offset, _buffer.data() + _start, size);
    if (out)
        std::memcpy(out, _buffer.data() + _start, size);
    _start += size;
    _offset += size;
}

std::optional<ZipEntry> ZipStream::next()
{
    throw_if_stop_requested();
    if (!fill(4))
        damaged(QCoreApplication::translate("Job", "the archive ends early"));
    const uint32_t signature = get32(_buffer.data() + _start);
    // A central header, end record or ZIP64 end record means no local entries remain.
    if (signature == CENTRAL_HEADER_SIG || signature == END_SIG || signature == ZIP64_END_SIG)
        return std::nullopt;
    if (signature != LOCAL_HEADER_SIG || !fill(LOCAL_HEADER_SIZE))
        damaged(QCoreApplication::translate("Job", "no local header where an entry should begin"));
    const uint8_t *l = _buffer.data() + _start;
    const size_t name_size = get16(l + 26), extra_size = get16(l + 28);
    const uint64_t header_offset = _offset;
    std::vector<uint8_t> header(LOCAL_HEADER_SIZE + name_size + extra_size);
    // The header is kept so the reader built in finish can compare it with the central record.
    take(header.data(), header.size(), true);
    l = header.data();

    HeaderFields local;
    local.flags = get16(l + 6);
    local.method = get16(l + 8);
    local.crc = get32(l + 14);
    local.compressed = get32(l + 18);
    local.uncompressed = get32(l + 22);
    parse_extra(l + LOCAL_HEADER_SIZE + name_size, extra_size, local, true, get32(l + 18), get32(l + 22), 0);
    const bool descriptor = local.flags & FLAG_DATA_DESCRIPTOR;
    ZipEntry entry = describe_entry(
        local, std::string(reinterpret_cast<const char *>(l + LOCAL_HEADER_SIZE), name_size), !descriptor);
    // A stored entry with a descriptor has no end marker in its data, so its length cannot be
    // found. A deflate stream ends by itself.
    if (descriptor && entry.method != METHOD_DEFLATE)
        throw JobFailure{QCoreApplication::translate("Job", "A stored entry of unknown size cannot be streamed: %1").arg(entry.display_name())};
    entry.header_offset = header_offset;
    entry.data_offset = _offset;
    if (descriptor) {
        // The maximum uncompressed size serves as the marker of unknown size, read by read and
        // size_known. It also keeps the decoder's overflow check from tripping.
        entry.compressed = 0;  // known only at its end
        entry.uncompressed = std::numeric_limits<uint64_t>::max();
        entry.crc = 0;
    }
    entry.wide_descriptor = local.zip64;  // 8-byte sizes when the local header has a ZIP64 field
    return entry;
}

void ZipStream::read(const ZipEntry &header_entry, const QByteArray &password, const EntryDecoder::Sink &sink)
{
    const ZipEntry &entry = header_entry;
    const bool descriptor = entry.uncompressed == std::numeric_limits<uint64_t>::max();
    uint8_t head[16 + AES_VERIFIER_SIZE];
    size_t head_size = 0;
    if (entry.encrypted) {
        head_size = aes_salt_size(entry.aes_strength) + AES_VERIFIER_SIZE;
        take(head, head_size, false);
    }
    // With a descriptor, the CRC and sizes are checked against it once it has come.
    ZipEntry checked = entry;
    uint64_t produced = 0;
    EntryDecoder decoder(checked, password, head, [&](const uint8_t *data, size_t size) {
        produced += size;
        sink(data, size);
    });
    uint64_t stored = 0;
    // With known sizes, only the bytes between the AES header and the MAC are fed.
    const uint64_t data_size = descriptor ? 0 : entry.compressed - head_size - (entry.encrypted ? AES_MAC_SIZE : 0);
    for (;;) {
        throw_if_stop_requested();
        if (!descriptor && stored == data_size)
            break;
        // Without known sizes, only the end of the deflate stream marks the end of the data.
        if (descriptor && decoder.deflate_ended())
            break;
        if (!fill(1))
            damaged(QCoreApplication::translate("Job", "the archive ends inside %1").arg(entry.display_name()));
        // Feeds everything buffered. The inflater reports how much belonged to the entry, and the
        // rest stays for the descriptor.
        size_t n = _end - _start;
        if (!descriptor)
            n = size_t(std::min<uint64_t>(n, data_size - stored));
        const size_t used = decoder.feed(_buffer.data() + _start, n);
        if (!descriptor && used != n)
            damaged(QCoreApplication::translate("Job", "data after the end of the compressed stream of %1").arg(entry.display_name()));
        _start += used;
        _offset += used;
        stored += used;
    }
    uint8_t code[AES_MAC_SIZE] = {};
    if (entry.encrypted)
        take(code, sizeof code, false);
    if (!descriptor) {
        decoder.finish(code);
        return;
    }
    // The descriptor: an optional signature, the CRC, then both sizes.
    if (!fill(4))
        damaged(QCoreApplication::translate("Job", "the data descriptor of %1 is missing").arg(entry.display_name()));
    // The signature is optional. If the first four bytes equal it, they are taken as the signature
    // rather than the CRC.
    const bool signed_descriptor = get32(_buffer.data() + _start) == DATA_DESCRIPTOR_SIG;
    const size_t width = entry.wide_descriptor ? 8 : 4;
    uint8_t d[4 + 4 + 16];
    const size_t d_size = (signed_descriptor ? 4 : 0) + 4 + 2 * width;
    take(d, d_size, true);
    const uint8_t *v = d + (signed_descriptor ? 4 : 0);
    const uint64_t d_compressed = width == 8 ? get64(v + 4) : get32(v + 4);
    const uint64_t d_uncompressed = width == 8 ? get64(v + 4 + width) : get32(v + 4 + width);
    // The decoder checks its CRC and output size against these descriptor values in finish.
    checked.crc = get32(v);
    checked.uncompressed = produced;
    decoder.finish(code);
    // The descriptor's compressed size includes the AES header and MAC. For AES-256 with 500 data
    // bytes it must be 18 + 500 + 10 = 528.
    const uint64_t actual = head_size + stored + (entry.encrypted ? AES_MAC_SIZE : 0);
    if (d_compressed != actual || d_uncompressed != produced)
        damaged(QCoreApplication::translate("Job", "the data descriptor of %1 disagrees").arg(entry.display_name()));
}

bool ZipStream::size_known(const ZipEntry &entry)
{
    return entry.uncompressed != std::numeric_limits<uint64_t>::max();
}

std::string ZipStream::take_stored(const ZipEntry &entry)
{
    // Reads the whole compressed size into memory, AES header and MAC included, for
    // decode_stored_entry.
    std::string stored(size_t(entry.compressed), '\0');
    take(reinterpret_cast<uint8_t *>(stored.data()), stored.size(), false);
    return stored;
}

void decode_stored_entry(const ZipEntry &entry, const QByteArray &password, const uint8_t *stored, size_t size,
                         const EntryDecoder::Sink &sink)
{
    const size_t head = entry.encrypted ? aes_salt_size(entry.aes_strength) + AES_VERIFIER_SIZE : 0;
    const size_t tail = entry.encrypted ? AES_MAC_SIZE : 0;
    // The buffer must be exactly the compressed size and must hold at least the AES header and
    // MAC. For AES-256 that is 18 + 10 = 28 bytes.
    if (size != entry.compressed || size < head + tail)
        damaged(QCoreApplication::translate("Job", "%1 is cut short").arg(entry.display_name()));
    EntryDecoder decoder(entry, password, stored, sink);
    const size_t data = size - head - tail;
    if (decoder.feed(stored + head, data) != data)
        damaged(QCoreApplication::translate("Job", "data after the end of the compressed stream of %1").arg(entry.display_name()));
    decoder.finish(stored + head + data);
}

// Discards all remaining input while keeping _offset in step.
void ZipStream::drain()
{
    while (fill(1)) {
        throw_if_stop_requested();
        _offset += _end - _start;
        _start = _end;
    }
}

// Keeps everything from the central directory to the end of input. The bound is the directory
// limit plus 0x20000 bytes for the end records and comment.
std::vector<ZipEntry> ZipStream::finish()
{
    // Everything from the central directory on is kept, within the reader's own bounds.
    const uint64_t tail_start = _offset;
    while (fill(1)) {
        if (_offset - tail_start > MAX_CENTRAL_DIRECTORY + 0x20000)
            damaged(QCoreApplication::translate("Job", "the central directory is too large"));
        keep(_offset, _buffer.data() + _start, _end - _start);
        _offset += _end - _start;
        _start = _end;
    }
    // Entry data was not kept: it reads as zeros, which no record can be mistaken for.
    const auto &records = _records;
    // The reader sees a file of _offset bytes. Each read zero-fills, then copies in any kept
    // records it overlaps.
    const ZipReader reader(_path, _offset, [&records](uint64_t offset, void *out, size_t size) {
        std::memset(out, 0, size);
        // upper_bound finds the first record starting after `offset`. Stepping back one also
        // includes a record that starts earlier but may still cover `offset`.
        auto it = std::upper_bound(records.begin(), records.end(), offset,
                                   [](uint64_t value, const auto &record) { return value < record.first; });
        if (it != records.begin())
            --it;
        for (; it != records.end() && it->first < offset + size; ++it) {
            const uint64_t from = std::max(offset, it->first);
            const uint64_t to = std::min<uint64_t>(offset + size, it->first + it->second.size());
            if (from < to)
                std::memcpy(static_cast<char *>(out) + (from - offset), it->second.data() + (from - it->first),
                            size_t(to - from));
        }
    });
    // Parsing has compared every central record with its kept local header and descriptor, and has
    // checked all entries for overlap.
    return reader.entries();
}

}  // namespace zip
