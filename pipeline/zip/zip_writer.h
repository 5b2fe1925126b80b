#pragma once

// Writes a ZIP whose file entries are Deflate-compressed and WinZip AES-256 (AE-2)
// encrypted, empty files included; directory entries carry no data. Files are
// compressed on a pool of threads, large ones in 1 MiB pieces, while entries are
// written strictly in the order they were added. ZIP64 records appear only where a
// size, offset or count needs them.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace zip {

class ThreadPool;
struct CentralRecord;
struct PendingPiece;

// Large files are split into pieces of this size, compressed in parallel.
inline constexpr size_t PIECE_SIZE = 1024 * 1024;

// Entry metadata taken from the file system.
struct EntryStat {
    mode_t mode = 0;         // permission bits
    int64_t mtime = 0;       // seconds since the epoch
};

class ZipWriter {
public:
    // Creates (or replaces) the archive at `zip_path`. `threads` 0 means one per core.
    ZipWriter(const QString &zip_path, const QString &password, int threads = 0);
    // Writes into `fd` (a pipe, say), which it takes over; `shown_path` names it in
    // messages. While the reader lags, `while_blocked` runs every 50 ms.
    ZipWriter(int fd, const QString &shown_path, const QString &password, std::function<void()> while_blocked,
              int threads = 0);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // Adds the regular file at `native_path` as one entry. `name` is the entry name's
    // bytes: flagged as UTF-8 when it is valid UTF-8, stored raw otherwise.
    void add_file(const QByteArray &native_path, const QByteArray &name);
    // Adds a directory entry; a "/" is appended to `name` if missing.
    void add_directory(const QByteArray &name, const EntryStat &stat);
    // Writes every pending entry and the central directory, and closes the file.
    void close();
    // Bytes of the archive written so far; after close(), its whole size.
    uint64_t size() const { return _offset; }

private:
    void enqueue(std::shared_ptr<PendingPiece> piece);
    void write_front();
    void write(const void *data, size_t size);
    void write(const std::string &bytes) { write(bytes.data(), bytes.size()); }
    void flush();
    void write_fully(const char *data, size_t size);
    void start(int threads);
    void write_central_directory();

    QString _path;
    QByteArray _password;
    int _fd = -1;
    std::function<void()> _while_blocked;
    uint64_t _offset = 0;  // bytes written so far, buffered ones included
    std::string _buffer;
    std::unique_ptr<ThreadPool> _pool;
    size_t _max_pending;
    std::deque<std::shared_ptr<PendingPiece>> _pending;
    std::vector<CentralRecord> _central;
};

}  // namespace zip
