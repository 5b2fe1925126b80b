#pragma once

#include "pipeline/zip/zip_writer.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The inner layer: a ZIP whose entries are Deflate-compressed and WinZip-AES-256
// encrypted under the password (UTF-8). Every failure throws JobFailure carrying
// the system's or the ZIP layer's message.

using zip::ZipWriter;

// The source's top-level name in the archive, unique among `used` (which it joins):
// report.txt, report.txt_2, ...; the file-system root becomes "payload".
QString unique_arcname(const QString &path, QSet<QString> &used);

// Adds a file as one entry named `archive_root`, or a directory tree below it
// (sorted component by component; empty directories kept as directory entries).
void add_path_to_zip(ZipWriter &zf, const QString &source, const QString &archive_root);

// Entry names of an inner ZIP, in the archive's order. Checks the archive's structure.
QStringList zip_entry_names(const QString &zip_path);

// Extracts every entry below `extract_dir`; `after_entry(index from 1, count, name)`
// runs after each one. A file appears only once its data passed every integrity
// check; entries extracted before a failure stay.
void extract_zip(const QString &zip_path, const QString &password, const QString &extract_dir,
                 const std::function<void(int, int, const QString &)> &after_entry);

// Extraction from a ZIP that arrives through a pipe: each file is written under a hidden
// name as the archive streams in, and renamed into place only by commit(), once the
// whole archive has been checked. Files not committed are wiped when it goes.
class StreamedExtraction {
public:
    StreamedExtraction(const QString &extract_dir, const QString &password);
    ~StreamedExtraction();
    StreamedExtraction(const StreamedExtraction &) = delete;
    StreamedExtraction &operator=(const StreamedExtraction &) = delete;

    // Reads the archive from `fd` (taken over) to its end and checks it; throws
    // JobFailure, after reading on to the end so that the writer can finish.
    void read(int fd, const QString &shown_path, const std::function<void()> &while_waiting);
    // Renames the files into place and creates the directories, in archive order.
    void commit(const std::function<void(int, int, const QString &)> &after_entry);

private:
    struct State;
    std::unique_ptr<State> _state;
};

// An entry name reduced to a relative path that cannot leave the extraction directory:
// empty, "." and ".." components go. Everything else is an ordinary name on this
// platform ("C:", a backslash).
QByteArray safe_relative_path(const QByteArray &entry_name);
