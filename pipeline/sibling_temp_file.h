#pragma once

#include <QString>

// A new, empty temporary file in the directory of `destination`, so that the final
// file appears only by an atomic rename once it is complete. It is unnamed where the
// file system allows (a crash then leaves nothing behind), otherwise a hidden file; it is
// 0600 until commit() gives it a new file's mode. Until commit() the destination is
// untouched; an uncommitted temporary file is wiped on destruction.
class SiblingTempFile {
public:
    explicit SiblingTempFile(const QString &destination);  // throws JobFailure
    ~SiblingTempFile();
    SiblingTempFile(const SiblingTempFile &) = delete;
    SiblingTempFile &operator=(const SiblingTempFile &) = delete;

    // A path that opens the temporary file (for an unnamed one, its /proc link).
    const QString &path() const { return _path; }

    // Renames the temporary file over the destination (replacing a file or a symbolic
    // link of that name, never writing through it). Throws JobFailure.
    void commit();

    // Wipes the temporary file now.
    void discard();

private:
    QString _destination;
    QString _path;
    int _unnamed_fd = -1;
    bool _done = false;
};
