#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

struct archive;

// The inner layer: a ZIP whose entries are Deflate-compressed and WinZip-AES-256
// encrypted under the password (UTF-8). Every failure throws JobFailure carrying
// the system's or the ZIP library's message.

// Deflate level of new archives: throughput over the last few percent of size.
inline constexpr int ZIP_DEFLATE_LEVEL = 1;

// The source's top-level name in the archive, unique among `used` (which it joins):
// report.txt, report.txt_2, ...; the file-system root becomes "payload".
QString unique_arcname(const QString &path, QSet<QString> &used);

// A new inner ZIP being written. The archive is complete only after close().
class ZipWriter {
public:
    ZipWriter(const QString &zip_path, const QString &password);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    void add_file(const QString &file_path, const QString &entry_name);
    void add_directory(const QString &entry_name, const QString &dir_path);
    void close();

private:
    [[noreturn]] void fail(const QString &context = {});
    struct archive *_archive = nullptr;
};

// Adds a file as one entry named `archive_root`, or a directory tree below it
// (sorted component by component; empty directories kept as directory entries).
void add_path_to_zip(ZipWriter &zf, const QString &source, const QString &archive_root);

// Entry names of an inner ZIP, in the archive's order.
QStringList zip_entry_names(const QString &zip_path, const QString &password);

// Extracts every entry below `extract_dir`; `after_entry(index from 1, count, name)`
// runs after each one. A file appears only once its data passed every integrity
// check; entries extracted before a failure stay.
void extract_zip(const QString &zip_path, const QString &password, const QString &extract_dir,
                 const std::function<void(int, int, const QString &)> &after_entry);

// An entry name reduced to a relative path that cannot leave the extraction directory.
QString safe_relative_path(const QString &entry_name);
