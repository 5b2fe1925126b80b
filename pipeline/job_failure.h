#pragma once

#include <QString>
#include <QThread>

// The one error that crosses a layer: a job failed, with a message for the user.
// Thrown by the stages and the Worker's checks, caught only in Worker::run.
struct JobFailure {
    QString message;
};

// Thrown when the thread running a job was asked to stop (QThread::requestInterruption).
struct JobStopped {};

// Long steps call this between units of work so a stop request ends the job promptly.
inline void throw_if_stop_requested()
{
    if (QThread::currentThread()->isInterruptionRequested())
        throw JobStopped{};
}
