#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// The system's text for an errno value.
QString system_error_text(int error_number);

// Creates a directory with any missing parents; throws JobFailure with the system's reason.
void create_directories(const QString &path);

// The process's file creation mask, read without changing it (umask() would change it
// for every thread for a moment).
mode_t current_umask();

// An unnamed file (mode 0600) in the directory `dir_fd`, which appears under a name only
// through link_anonymous_file(), so a crash leaves nothing visible. Returns -1 with errno
// set where the file system has no unnamed files.
int open_anonymous_file(int dir_fd);

// Gives the unnamed file `fd` the name `name` in the directory `dir_fd` (0 or -1, errno).
int link_anonymous_file(int fd, int dir_fd, const QByteArray &name);
