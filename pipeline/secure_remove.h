#pragma once

#include <QByteArray>
#include <QString>

// Overwrites a regular file once with zeros, syncs it to storage and deletes it; a
// directory is removed with its tree. Best-effort: never fails, never throws.
// No promise of physical erasure (flash, journaling file systems, snapshots).
void secure_remove(const QString &path) noexcept;

// The first thing a tree removal could not remove: its errno and path (error 0: none).
struct TreeRemovalFailure {
    int error = 0;
    QByteArray path;
};

// Removes a directory tree without following links, going past whatever cannot be
// removed; tells the first failure.
TreeRemovalFailure remove_directory_tree(const QByteArray &dir);
