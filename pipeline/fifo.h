#pragma once

#include <QString>

#include <functional>

// The pipes that join streamed stages: FIFOs in the job's private temporary directory.

// Creates a FIFO (mode 0600); throws JobFailure.
void make_fifo(const QString &path);

// Writing into a pipe whose reader has gone must fail with EPIPE, not end the program.
void ignore_broken_pipe_signal();

// Opens the writing end of a FIFO, non-blocking and with a 1 MiB buffer where the system
// allows, once its reader has opened the other end; -1 when `give_up` says so first.
// Never blocks: a reader that never comes cannot hang the job. Throws JobFailure.
int open_fifo_for_writing(const QString &path, const std::function<bool()> &give_up);

// Gives a reader still waiting for a writer that will never come (one that ended without
// opening the FIFO) an immediate end of file. Does nothing when no reader waits.
void release_waiting_reader(const QString &path);

// Lets a writer still waiting for a reader that will never come open the FIFO, to find
// that nobody reads (its writes fail with EPIPE).
void release_waiting_writer(const QString &path);
