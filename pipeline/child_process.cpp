#include "pipeline/child_process.h"

#include "pipeline/job_failure.h"

#include <QProcess>
#include <QStandardPaths>

QString find_command(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

QString error_text(const QByteArray &standard_error)
{
    return QString::fromUtf8(standard_error).trimmed();
}

ChildResult run_child(const ChildRun &run)
{
    QProcess process;
    process.setProgram(run.program);
    process.setArguments(run.arguments);
    if (run.forward_input)
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
    if (!run.standard_output_file.isEmpty())
        process.setStandardOutputFile(run.standard_output_file, QIODevice::Truncate);
    process.start();
    if (!process.waitForStarted(-1))
        throw JobFailure{process.errorString()};
    if (!run.forward_input) {
        process.write(run.standard_input);
        process.closeWriteChannel();
    }

    ChildResult result;
    // Poll so that a stop request is noticed while the child works; output is drained as it comes.
    while (!process.waitForFinished(100)) {
        if (process.state() == QProcess::NotRunning)
            break;
        if (QThread::currentThread()->isInterruptionRequested()) {
            process.kill();
            process.waitForFinished(-1);
            throw JobStopped{};
        }
    }
    result.standard_error = process.readAllStandardError();
    result.succeeded = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return result;
}
