/*
 * Writes a ZIP archive of WinZip AES-256 (AE-2) encrypted, Deflate-compressed files and plain
 * directory entries, to a new file or to a descriptor that may be a non-blocking pipe. add_file
 * splits each file into pieces that a thread pool reads and compresses in parallel, while the
 * pieces wait in a bounded queue in the order they were added. write_front takes them strictly
 * from the front, waiting on each piece's future, and records each entry's offset and sizes as the
 * bytes go out. An entry of one piece arrives fully sealed and gets its sizes in the local header;
 * a longer one is encrypted in write order by a single cipher and ends with a data descriptor.
 * close() drains the queue and then writes the central directory from the records collected,
 * adding ZIP64 end records when counts or offsets overflow.
 */
#include "pipeline/zip/zip_writer.h"

#include "pipeline/file_system.h"
#include "pipeline/job_failure.h"
#include "pipeline/zip/deflate_stream.h"
#include "pipeline/zip/thread_pool.h"
#include "pipeline/zip/winzip_aes.h"
#include "pipeline/zip/zip_format.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zip {

// The data shared by an entry's local and central headers; write_front fills in offset and
// compressed as the entry's bytes are written, so a central header is only built after that.
struct CentralRecord {
    std::string name;
    uint16_t flags = 0;
    uint16_t method = METHOD_STORE;
    uint16_t dos_time = 0;
    uint16_t dos_date = 0;
    uint64_t compressed = 0;
    uint64_t uncompressed = 0;
    uint64_t offset = 0;
    uint32_t external = 0;
    bool aes = false;
    bool zip64_local = false;    // the local header carries a ZIP64 field
    std::optional<uint32_t> mtime;  // for the extended timestamp
};

namespace {

// Small writes are gathered up to 1 MiB before a system call; a single write at least this large
// goes straight to the descriptor.
constexpr size_t OUTPUT_BUFFER = 1024 * 1024;
constexpr uint8_t STRENGTH = AES_STRENGTH_256;
constexpr size_t SALT_SIZE = aes_salt_size(STRENGTH);
// Files from this size on get ZIP64 sizes in their local header: Deflate and AES can
// only grow the data by a few bytes per 64 KiB, far less than the margin left.
constexpr uint64_t ZIP64_FILE_SIZE = 0xf0000000ull;
// The Unix host byte is what lets readers take the high 16 bits of the external attributes as a
// mode.
constexpr uint16_t VERSION_MADE_BY = (3u << 8) | 63;  // Unix, APPNOTE 6.3
constexpr uint16_t VERSION_AES = 51;
constexpr uint16_t VERSION_ZIP64 = 45;
constexpr uint16_t VERSION_DEFAULT = 20;

// Message format is "<system error text>: <path>", thrown as a JobFailure.
[[noreturn]] void fail_errno(int error, const QString &path)
{
    throw JobFailure{QStringLiteral("%1: %2").arg(system_error_text(error), path)};
}

// Invalid sequences decode to replacement characters, so the round trip differs from the input
// bytes and the UTF-8 flag is not set.
bool is_valid_utf8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

// DOS fields pack year-1980 (7 bits), month and day, and hour, minute and seconds/2, in local
// time; tm_year counts from 1900. For example, 2024-03-15 10:30:45 gives date (44<<9)|(3<<5)|15 =
// 22639 and time (10<<11)|(30<<5)|22 = 21462. Years before 1980 clamp to 1980-01-01 and years
// after 2107 clamp to 2107-12-31 23:59:58.
void set_dos_time(CentralRecord &r, int64_t mtime)
{
    const time_t t = time_t(mtime);
    struct tm local {};
    if (!localtime_r(&t, &local) || local.tm_year < 80) {
        r.dos_date = (0 << 9) | (1 << 5) | 1;  // 1980-01-01 00:00
        r.dos_time = 0;
        return;
    }
    if (local.tm_year > 207) {
        r.dos_date = uint16_t((127 << 9) | (12 << 5) | 31);
        r.dos_time = uint16_t((23 << 11) | (59 << 5) | 29);
        return;
    }
    r.dos_date = uint16_t(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    r.dos_time = uint16_t((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

CentralRecord record_for(const QByteArray &name, const EntryStat &stat)
{
    CentralRecord r;
    r.name = name.toStdString();
    if (is_valid_utf8(name))
        r.flags |= FLAG_UTF8;
    set_dos_time(r, stat.mtime);
    // Times before 1970 or beyond INT32_MAX get no extended timestamp, only the DOS fields.
    if (stat.mtime >= 0 && stat.mtime <= INT32_MAX)
        r.mtime = uint32_t(stat.mtime);
    return r;
}

uint16_t version_needed(const CentralRecord &r)
{
    // AES needs 5.1, which already covers ZIP64; central_header may raise the result to 4.5 for
    // its own ZIP64 field.
    return r.aes ? VERSION_AES : r.zip64_local ? VERSION_ZIP64 : VERSION_DEFAULT;
}

// Both header kinds call this, so the AES and timestamp extras are byte-identical locally and
// centrally. The AES body is 7 bytes: version (2), vendor (2), strength (1) and the real method
// (2); the timestamp body is a flags byte plus 4 bytes of time.
void put_common_extras(std::string &extra, const CentralRecord &r)
{
    if (r.aes) {
        put16(extra, EXTRA_AES);
        put16(extra, 7);
        put16(extra, 2);  // AE-2: no CRC, the authentication code protects the data
        put16(extra, AES_VENDOR);
        extra.push_back(char(STRENGTH));
        put16(extra, METHOD_DEFLATE);
    }
    if (r.mtime) {
        put16(extra, EXTRA_TIMESTAMP);
        put16(extra, 5);
        extra.push_back(1);  // modification time present
        put32(extra, *r.mtime);
    }
}

// `sizes_known`: false when a data descriptor follows the data.
std::string local_header(const CentralRecord &r, bool sizes_known)
{
    // The ZIP64 local field holds uncompressed, then compressed; both are zero when a data
    // descriptor carries the sizes after the data.
    std::string extra;
    if (r.zip64_local) {
        put16(extra, EXTRA_ZIP64);
        put16(extra, 16);
        put64(extra, sizes_known ? r.uncompressed : 0);
        put64(extra, sizes_known ? r.compressed : 0);
    }
    put_common_extras(extra, r);

    std::string h;
    h.reserve(LOCAL_HEADER_SIZE + r.name.size() + extra.size());
    put32(h, LOCAL_HEADER_SIG);
    put16(h, version_needed(r));
    put16(h, r.flags);
    put16(h, r.method);
    put16(h, r.dos_time);
    put16(h, r.dos_date);
    put32(h, 0);  // CRC: AE-2 stores none, directories have no data
    // With ZIP64 the 32-bit slots are all ones so readers use the extra field; without known sizes
    // they are zero and the descriptor flag sends readers past the data.
    put32(h, r.zip64_local ? MAX32 : sizes_known ? uint32_t(r.compressed) : 0);
    put32(h, r.zip64_local ? MAX32 : sizes_known ? uint32_t(r.uncompressed) : 0);
    put16(h, uint16_t(r.name.size()));
    put16(h, uint16_t(extra.size()));
    h += r.name;
    h += extra;
    return h;
}

std::string central_header(const CentralRecord &r)
{
    // Only the values whose 32-bit slot overflows go in, in the fixed order uncompressed,
    // compressed, offset. For example, an entry at offset 100 with both sizes at 5 GiB gets a
    // 16-byte field, and its offset stays in the header.
    std::string zip64;
    if (r.uncompressed >= MAX32)
        put64(zip64, r.uncompressed);
    if (r.compressed >= MAX32)
        put64(zip64, r.compressed);
    if (r.offset >= MAX32)
        put64(zip64, r.offset);
    std::string extra;
    if (!zip64.empty()) {
        put16(extra, EXTRA_ZIP64);
        put16(extra, uint16_t(zip64.size()));
        extra += zip64;
    }
    put_common_extras(extra, r);

    std::string h;
    put32(h, CENTRAL_HEADER_SIG);
    put16(h, VERSION_MADE_BY);
    // At least 4.5 whenever a ZIP64 field is present, even for an entry that needed none locally.
    put16(h, std::max(version_needed(r), zip64.empty() ? uint16_t(0) : VERSION_ZIP64));
    put16(h, r.flags);
    put16(h, r.method);
    put16(h, r.dos_time);
    put16(h, r.dos_date);
    // CRC stays zero: every file entry is AE-2 and directories carry no data.
    put32(h, 0);
    put32(h, uint32_t(std::min<uint64_t>(r.compressed, MAX32)));
    put32(h, uint32_t(std::min<uint64_t>(r.uncompressed, MAX32)));
    put16(h, uint16_t(r.name.size()));
    put16(h, uint16_t(extra.size()));
    put16(h, 0);  // comment
    put16(h, 0);  // disk
    put16(h, 0);  // internal attributes
    put32(h, r.external);
    put32(h, uint32_t(std::min<uint64_t>(r.offset, MAX32)));
    h += r.name;
    h += extra;
    return h;
}

// Owns the source descriptor; the entry state and all of its pieces share it, so it is closed once
// the last of them is gone.
struct SourceFile {
    int fd = -1;
    QString path;
    ~SourceFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

}  // namespace

// One entry being written; shared by its pieces.
struct EntryState {
    CentralRecord record;
    std::shared_ptr<SourceFile> file;
    uint64_t size = 0;
    // True when the whole file fits in one PIECE_SIZE piece; that piece's task then seals the
    // entry completely.
    bool single_piece = true;
    // Drawn by the first piece's task; write_front reads it only after that piece's future has
    // completed.
    std::array<uint8_t, SALT_SIZE> salt{};
    AesKeys keys;                         // set by the first piece's task
    std::unique_ptr<AesCtrHmac> crypto;   // multi-piece entries: used in write order
};

// out holds raw Deflate output for a piece of a multi-piece entry, and salt, verifier, ciphertext
// and code for a single-piece entry. done stays invalid for directories, which are never
// submitted.
struct PendingPiece {
    std::shared_ptr<EntryState> entry;  // none for a directory entry
    uint64_t offset = 0;
    size_t length = 0;
    bool first = false;
    bool last = false;
    std::future<void> done;
    std::string out;
};

namespace {

// Reads the piece with up to 32 KiB before it and compresses it; the first piece
// also draws the entry's salt and derives its keys, and an entry of one piece is
// encrypted here too, so that small files are sealed in parallel. Runs on a pool thread.
void compress_piece(PendingPiece &piece, const QByteArray &password)
{
    EntryState &entry = *piece.entry;
    // The preceding bytes, at most DEFLATE_WINDOW, serve as history for the piece. A piece at
    // offset 0 has none; each later piece re-reads the tail of the one before it.
    const uint64_t before = std::min<uint64_t>(piece.offset, DEFLATE_WINDOW);
    // Reused for every piece run on the same pool thread, so its capacity is allocated only once
    // per thread.
    thread_local std::vector<uint8_t> input;
    input.resize(size_t(before) + piece.length);
    size_t got = 0;
    while (got < input.size()) {
        const ssize_t n = ::pread(entry.file->fd, input.data() + got, input.size() - got,
                                  off_t(piece.offset - before + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail_errno(errno, entry.file->path);
        // A zero read before the buffer is full means the file is now shorter than the size fstat
        // reported when it was added.
        if (n == 0)
            throw JobFailure{QCoreApplication::translate("Job", "File changed size while being sealed: %1").arg(entry.file->path)};
        got += size_t(n);
    }

    // Only the first piece touches salt and keys; the other pieces of the entry run in parallel
    // and do nothing with them.
    if (piece.first) {
        random_salt(entry.salt.data(), entry.salt.size());
        entry.keys = derive_aes_keys(password, entry.salt.data(), STRENGTH);
    }
    // Encryption is left to write_front because the CTR counter and HMAC run over the whole entry
    // in order; only the last piece ends the Deflate stream.
    if (!entry.single_piece) {
        // The extra room covers data that does not compress and grows slightly.
        piece.out.reserve(piece.length + piece.length / 16 + 1024);
        deflate_piece(input.data(), size_t(before), input.data() + before, piece.length, piece.last, piece.out);
        return;
    }
    // salt, password verifier, ciphertext, authentication code
    piece.out.reserve(SALT_SIZE + AES_VERIFIER_SIZE + piece.length + piece.length / 16 + 64);
    piece.out.append(reinterpret_cast<const char *>(entry.salt.data()), entry.salt.size());
    piece.out.append(reinterpret_cast<const char *>(entry.keys.verifier.data()), entry.keys.verifier.size());
    const size_t data_start = piece.out.size();
    deflate_piece(nullptr, 0, input.data(), piece.length, true, piece.out);
    // The authentication code covers the ciphertext only, computed after encryption.
    AesCtrHmac crypto(entry.keys, STRENGTH);
    crypto.encrypt(reinterpret_cast<uint8_t *>(piece.out.data()) + data_start, piece.out.size() - data_start);
    const auto code = crypto.authentication_code();
    piece.out.append(reinterpret_cast<const char *>(code.data()), code.size());
}

}  // namespace

ZipWriter::ZipWriter(const QString &zip_path, const QString &password, int threads)
    : _path(zip_path), _password(password.toUtf8())
{
    // Created owner-only (0600), and truncated if it already exists.
    _fd = ::open(QFile::encodeName(zip_path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (_fd < 0)
        fail_errno(errno, zip_path);
    start(threads);
}

// The descriptor becomes the writer's to close; writes that return EAGAIN wait in write_fully and
// call while_blocked.
ZipWriter::ZipWriter(int fd, const QString &shown_path, const QString &password, std::function<void()> while_blocked,
                     int threads)
    : _path(shown_path), _password(password.toUtf8()), _fd(fd), _while_blocked(std::move(while_blocked))
{
    start(threads);
}

void ZipWriter::start(int threads)
{
    const int count = threads > 0 ? threads : std::max(1, QThread::idealThreadCount());
    // For example, 4 threads allow 10 queued pieces, enough to keep the pool busy while the front
    // piece is written, yet small enough to bound memory.
    _max_pending = size_t(2 * count + 2);
    _buffer.reserve(OUTPUT_BUFFER);
    _pool = std::make_unique<ThreadPool>(count);
}

ZipWriter::~ZipWriter()
{
    // Tasks reach their pieces through raw pointers and read through the source descriptors, so
    // they must stop before those are released.
    _pool.reset();  // waits for the pieces being compressed
    if (_fd >= 0)
        ::close(_fd);
}

void ZipWriter::add_file(const QByteArray &native_path, const QByteArray &name)
{
    auto file = std::make_shared<SourceFile>();
    file->path = QFile::decodeName(native_path);
    // Non-blocking, so that a FIFO put in the file's place cannot hang the job.
    file->fd = ::open(native_path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file->fd < 0)
        fail_errno(errno, file->path);
    // fstat on the open descriptor checks the very file that will be read, not whatever the path
    // names later.
    struct stat st {};
    if (::fstat(file->fd, &st) != 0)
        fail_errno(errno, file->path);
    if (!S_ISREG(st.st_mode))
        throw JobFailure{QCoreApplication::translate("Job", "Not a regular file: %1").arg(file->path)};

    auto entry = std::make_shared<EntryState>();
    entry->record = record_for(name, {mode_t(st.st_mode & 07777), int64_t(st.st_mtim.tv_sec)});
    entry->record.flags |= FLAG_ENCRYPTED;
    entry->record.method = METHOD_AES;
    entry->record.aes = true;
    entry->record.uncompressed = uint64_t(st.st_size);
    // Decided from the uncompressed size before compression, relying on the margin explained at
    // ZIP64_FILE_SIZE.
    entry->record.zip64_local = uint64_t(st.st_size) >= ZIP64_FILE_SIZE;
    entry->record.external = uint32_t(S_IFREG | (st.st_mode & 07777)) << 16;
    entry->file = std::move(file);
    entry->size = uint64_t(st.st_size);
    // The do-while below makes at least one piece, so an empty file becomes a single piece of
    // length 0. For example, a file of 2.5 pieces becomes three pieces, the last one half full and
    // marked last.
    entry->single_piece = entry->size <= PIECE_SIZE;
    if (!entry->single_piece)
        entry->record.flags |= FLAG_DATA_DESCRIPTOR;

    uint64_t offset = 0;
    do {
        auto piece = std::make_shared<PendingPiece>();
        piece->entry = entry;
        piece->offset = offset;
        piece->length = size_t(std::min<uint64_t>(PIECE_SIZE, entry->size - offset));
        piece->first = offset == 0;
        offset += piece->length;
        piece->last = offset == entry->size;
        auto task = std::make_shared<std::packaged_task<void()>>(
            [raw = piece.get(), password = _password] { compress_piece(*raw, password); });
        piece->done = task->get_future();
        enqueue(piece);
        _pool->submit([task, keep = piece] { (*task)(); });
    } while (offset < entry->size);
}

void ZipWriter::add_directory(const QByteArray &name, const EntryStat &stat)
{
    auto entry = std::make_shared<EntryState>();
    // With aes left false, write_front treats this entry as a directory; the trailing slash is
    // added when missing.
    entry->record = record_for(name.endsWith('/') ? name : name + '/', stat);
    entry->record.external = (uint32_t(S_IFDIR | (stat.mode & 07777)) << 16) | 0x10;  // MS-DOS directory bit
    auto piece = std::make_shared<PendingPiece>();
    piece->entry = entry;
    piece->first = piece->last = true;
    enqueue(piece);
}

void ZipWriter::enqueue(std::shared_ptr<PendingPiece> piece)
{
    // Bounded: memory stays at a few pieces however large the input.
    while (_pending.size() >= _max_pending)
        write_front();
    _pending.push_back(std::move(piece));
}

// Pieces are written strictly in queue order, so an entry's pieces reach the cipher in file order
// and each entry's offset is recorded before the next entry begins.
void ZipWriter::write_front()
{
    throw_if_stop_requested();
    const std::shared_ptr<PendingPiece> piece = std::move(_pending.front());
    _pending.pop_front();
    if (piece->done.valid())
        piece->done.get();  // rethrows the task's failure
    EntryState &entry = *piece->entry;
    CentralRecord &r = entry.record;

    if (!r.aes) {  // a directory
        // A directory header carries sizes of zero and no data.
        r.offset = _offset;
        write(local_header(r, true));
        _central.push_back(r);
        return;
    }
    if (entry.single_piece) {
        r.offset = _offset;
        // compressed counts every stored byte: salt, verifier, ciphertext and code.
        r.compressed = piece->out.size();
        write(local_header(r, true));
        write(piece->out);
        _central.push_back(r);
        return;
    }
    if (piece->first) {
        r.offset = _offset;
        write(local_header(r, false));
        write(entry.salt.data(), entry.salt.size());
        write(entry.keys.verifier.data(), entry.keys.verifier.size());
        // Starts the count with salt and verifier; each piece and the code are added below.
        r.compressed = entry.salt.size() + entry.keys.verifier.size();
        entry.crypto = std::make_unique<AesCtrHmac>(entry.keys, STRENGTH);
    }
    // Encrypted in place, continuing the counter from the previous piece of this entry.
    entry.crypto->encrypt(reinterpret_cast<uint8_t *>(piece->out.data()), piece->out.size());
    write(piece->out);
    r.compressed += piece->out.size();
    if (!piece->last)
        return;
    const auto code = entry.crypto->authentication_code();
    write(code.data(), code.size());
    r.compressed += code.size();
    // Without a ZIP64 local field the descriptor has only 4-byte sizes, so the stored size must
    // fit in them.
    if (!r.zip64_local && r.compressed >= MAX32)
        throw JobFailure{QCoreApplication::translate("Job", "Entry too large for its header: %1").arg(QString::fromUtf8(r.name))};
    std::string descriptor;
    put32(descriptor, DATA_DESCRIPTOR_SIG);
    put32(descriptor, 0);
    // The descriptor's width follows the local header: 8-byte sizes exactly when that header had a
    // ZIP64 field.
    if (r.zip64_local) {
        put64(descriptor, r.compressed);
        put64(descriptor, r.uncompressed);
    } else {
        put32(descriptor, uint32_t(r.compressed));
        put32(descriptor, uint32_t(r.uncompressed));
    }
    write(descriptor);
    entry.crypto.reset();
    _central.push_back(r);
}

void ZipWriter::write(const void *data, size_t size)
{
    // _offset counts bytes still sitting in the buffer too, so offsets recorded at header time are
    // positions in the archive.
    _offset += size;
    if (_buffer.size() + size <= OUTPUT_BUFFER) {
        _buffer.append(static_cast<const char *>(data), size);
        return;
    }
    flush();
    // After the flush, a large block goes out directly, so its bytes keep their place in the
    // order.
    if (size < OUTPUT_BUFFER)
        _buffer.append(static_cast<const char *>(data), size);
    else
        write_fully(static_cast<const char *>(data), size);
}

void ZipWriter::flush()
{
    write_fully(_buffer.data(), _buffer.size());
    _buffer.clear();
}

void ZipWriter::write_fully(const char *data, size_t size)
{
    // Partial writes advance and loop; EINTR retries at once.
    while (size > 0) {
        const ssize_t n = ::write(_fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {  // a non-blocking pipe that is full
            struct pollfd ready {_fd, POLLOUT, 0};
            // Only a 50 ms timeout with no room runs the stop check and while_blocked, either of
            // which may throw; any other poll result retries the write.
            if (::poll(&ready, 1, 50) == 0) {
                throw_if_stop_requested();
                if (_while_blocked)
                    _while_blocked();
            }
            continue;
        }
        if (n < 0)
            fail_errno(errno, _path);
        data += n;
        size -= size_t(n);
    }
}

void ZipWriter::write_central_directory()
{
    const uint64_t start = _offset;
    for (const CentralRecord &r : _central)
        write(central_header(r));
    const uint64_t size = _offset - start;
    const uint64_t count = _central.size();
    // For example, 70000 entries exceed 0xFFFF, so the ZIP64 records are written and the classic
    // end record holds all-ones markers.
    const bool zip64 = count >= MAX16 || start >= MAX32 || size >= MAX32;
    if (zip64) {
        const uint64_t zip64_end = _offset;
        std::string record;
        put32(record, ZIP64_END_SIG);
        // The record's size field leaves out its 4-byte signature and the 8-byte size field
        // itself.
        put64(record, ZIP64_END_SIZE - 12);
        put16(record, VERSION_MADE_BY);
        put16(record, VERSION_ZIP64);
        put32(record, 0);
        put32(record, 0);
        put64(record, count);
        put64(record, count);
        put64(record, size);
        put64(record, start);
        // The locator points at the ZIP64 end record, on disk 0 of 1 disk in total.
        put32(record, ZIP64_LOCATOR_SIG);
        put32(record, 0);
        put64(record, zip64_end);
        put32(record, 1);
        write(record);
    }
    std::string end;
    put32(end, END_SIG);
    put16(end, 0);
    put16(end, 0);
    put16(end, zip64 ? MAX16 : uint16_t(count));
    put16(end, zip64 ? MAX16 : uint16_t(count));
    put32(end, zip64 ? MAX32 : uint32_t(size));
    put32(end, zip64 ? MAX32 : uint32_t(start));
    put16(end, 0);
    write(end);
}

void ZipWriter::close()
{
    // Waits for every queued piece, so all central records exist before the directory is built.
    while (!_pending.empty())
        write_front();
    write_central_directory();
    flush();
    // The descriptor is cleared before closing, so the destructor never closes it a second time,
    // even when close fails.
    const int fd = std::exchange(_fd, -1);
    if (::close(fd) != 0)
        fail_errno(errno, _path);
}

}  // namespace zip
