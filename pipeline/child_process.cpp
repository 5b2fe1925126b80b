#include "pipeline/child_process.h"

#include "pipeline/job_failure.h"

#include <QProcess>
#include <QStandardPaths>

#include <csignal>

#include <sys/prctl.h>

QString find_command(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

QString error_text(const QByteArray &standard_error)
{
    return QString::fromUtf8(standard_error).trimmed();
}

ChildProcess::ChildProcess(const ChildRun &run)
    : _process(std::make_unique<QProcess>())
{
    // A child dies with the job's thread: a job killed outright must not leave a cat or an
    // openssl waiting forever on a pipe nobody will open.
    _process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    _process->setProgram(run.program);
    _process->setArguments(run.arguments);
    if (run.forward_input)
        _process->setInputChannelMode(QProcess::ForwardedInputChannel);
    if (!run.standard_output_file.isEmpty())
        _process->setStandardOutputFile(run.standard_output_file, QIODevice::Truncate);
    _process->start();
    if (!_process->waitForStarted(-1))
        throw JobFailure{_process->errorString()};
    if (!run.forward_input) {
        _process->write(run.standard_input);
        _process->closeWriteChannel();
    }
}

ChildProcess::~ChildProcess()
{
    kill();
}

bool ChildProcess::ended(int ms)
{
    if (_process->state() == QProcess::NotRunning)
        return true;
    return _process->waitForFinished(ms) || _process->state() == QProcess::NotRunning;
}

void ChildProcess::kill()
{
    if (_process->state() != QProcess::NotRunning) {
        _process->kill();
        _process->waitForFinished(-1);
    }
}

ChildResult ChildProcess::wait()
{
    // Poll so that a stop request is noticed while the child works; output is drained as it comes.
    while (!ended(100)) {
        if (QThread::currentThread()->isInterruptionRequested()) {
            kill();
            throw JobStopped{};
        }
    }
    ChildResult result;
    result.standard_error = _process->readAllStandardError();
    result.succeeded = _process->exitStatus() == QProcess::NormalExit && _process->exitCode() == 0;
    return result;
}

ChildResult run_child(const ChildRun &run)
{
    return ChildProcess(run).wait();
}
