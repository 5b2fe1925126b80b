#pragma once

#include <QString>

// A job's private temporary directory lives in the system's temporary location (TMPDIR,
// or /tmp), mode 0700, named "vexmoor_<pid>.<process start time>_XXXXXX": the name says
// which process owns it, so that a directory left by a job killed outright can be told
// from one whose job still runs.

// Creates a fresh job directory. Throws JobFailure (a TMPDIR that names no directory is
// reported as such, never replaced by another location).
QString make_job_temp_dir();

// Removes this user's job directories whose owning process has ended, wiping the stage
// files inside first. Directories of running processes, of other users, links and names
// without an owner are never touched. Never throws.
void remove_stale_job_temp_dirs() noexcept;

// Removes a job directory. Throws JobFailure with the system's reason and the path of what
// could not be removed.
void remove_job_temp_dir(const QString &dir);

// The start time of process `pid` in clock ticks since boot, or -1 when no such process runs.
long long process_start_time(long long pid);
