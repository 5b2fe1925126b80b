#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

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

class QProcess;

// A child started from the calling thread and running beside it; killed and reaped on
// destruction unless it has ended.
class ChildProcess {
public:
    // Starts the child; throws JobFailure with the system's text when it cannot start.
    explicit ChildProcess(const ChildRun &run);
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Waits up to `ms` milliseconds (0: just looks), collecting its output; true once it has ended.
    bool ended(int ms = 0);
    // Waits for the end, noticing stop requests (then throws JobStopped after killing it).
    ChildResult wait();
    void kill();

private:
    std::unique_ptr<QProcess> _process;
};

// Runs the child to its end on the calling thread. Throws JobFailure with the system's
// text when it cannot be started, and JobStopped (after killing it) when the thread
// is asked to stop.
ChildResult run_child(const ChildRun &run);

// Full path of a command found on PATH, or an empty string.
QString find_command(const QString &name);

// Standard error as a message: UTF-8 (bad bytes become U+FFFD), trimmed.
QString error_text(const QByteArray &standard_error);
