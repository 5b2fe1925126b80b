#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A child process run from an argument vector (never through a shell).
struct ChildRun {
    QString program;              // full path of the executable
    QStringList arguments;        // arguments after argv[0]
    QByteArray standard_input;    // written then closed; ignored when forward_input is set
    bool forward_input = false;   // inherit the program's standard input instead
    QString standard_output_file; // when set, standard output goes straight into this file
};

struct ChildResult {
    bool succeeded = false;  // exited normally with status 0
    QByteArray standard_error;
};

// Runs the child to its end on the calling thread. Throws JobFailure with the system's
// text when it cannot be started, and JobStopped (after killing it) when the thread
// is asked to stop.
ChildResult run_child(const ChildRun &run);

// Full path of a command found on PATH, or an empty string.
QString find_command(const QString &name);

// Standard error as a message: UTF-8 (bad bytes become U+FFFD), trimmed.
QString error_text(const QByteArray &standard_error);
