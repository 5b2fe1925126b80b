#pragma once

#include <QString>

// Overwrites a regular file once with zeros, syncs it to storage and deletes it; a
// directory is removed with its tree. Best-effort: never fails, never throws.
// No promise of physical erasure (flash, journaling file systems, snapshots).
void secure_remove(const QString &path) noexcept;
