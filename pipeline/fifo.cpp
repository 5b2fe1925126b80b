/*
 * Creates the FIFOs that join streamed stages and opens or releases their ends without ever
 * blocking the calling thread. A writer polls until a reader appears, and either side can be
 * unblocked when its partner will never come.
 */
#include "pipeline/fifo.h"

#include "pipeline/file_system.h"
#include "pipeline/job_failure.h"

#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void make_fifo(const QString &path)
{
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        throw JobFailure{QStringLiteral("%1: %2").arg(system_error_text(errno), path)};
}

void ignore_broken_pipe_signal()
{
    struct sigaction current {};
    // Only a default disposition is replaced, so a handler or ignore set elsewhere stays.
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        ::signal(SIGPIPE, SIG_IGN);
}

int open_fifo_for_writing(const QString &path, const std::function<bool()> &give_up)
{
    const QByteArray native = QFile::encodeName(path);
    for (;;) {
        const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::fcntl(fd, F_SETPIPE_SZ, 1024 * 1024);  // fewer wake-ups; the default stays if refused
            return fd;
        }
        // A non-blocking open for writing fails with ENXIO while no reader has the FIFO open; that
        // case is retried every 2 ms until give_up returns true.
        if (errno != ENXIO)
            throw JobFailure{QStringLiteral("%1: %2").arg(system_error_text(errno), path)};
        if (give_up())
            return -1;
        QThread::msleep(2);
    }
}

void release_waiting_reader(const QString &path)
{
    // Succeeds only if a reader holds the FIFO open; closing at once then gives it end of file.
    // ENXIO means nobody waits and is ignored.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

void release_waiting_writer(const QString &path)
{
    // Opening for reading never blocks with O_NONBLOCK; the waiting writer's open returns.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}
