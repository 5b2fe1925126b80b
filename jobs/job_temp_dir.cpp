#include "jobs/job_temp_dir.h"

#include "pipeline/file_system.h"
#include "pipeline/job_failure.h"
#include "pipeline/secure_remove.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString PREFIX = QStringLiteral("vexmoor_");

QString temp_location()
{
    // QDir::tempPath() takes TMPDIR as it stands; a missing directory would silently send
    // the job elsewhere (or fail with a vague reason), so it is named instead.
    const QByteArray tmpdir = qgetenv("TMPDIR");
    if (!tmpdir.isEmpty()) {
        struct stat st {};
        if (::stat(tmpdir.constData(), &st) != 0)
            throw JobFailure{QCoreApplication::translate("Job", "The temporary directory named by TMPDIR cannot be used: %1: %2")
                                 .arg(system_error_text(errno), QFile::decodeName(tmpdir))};
        if (!S_ISDIR(st.st_mode))
            throw JobFailure{QCoreApplication::translate("Job", "The temporary directory named by TMPDIR cannot be used: %1: %2")
                                 .arg(system_error_text(ENOTDIR), QFile::decodeName(tmpdir))};
    }
    return QDir::tempPath();
}

}  // namespace

long long process_start_time(long long pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name (field 2) may hold spaces and parentheses: count from the last ')'.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Field 22 (starttime) is the 20th after the command name.
    return fields.size() > 19 ? fields[19].toLongLong() : -1;
}

QString make_job_temp_dir()
{
    const long long pid = QCoreApplication::applicationPid();
    const QString owner = QStringLiteral("%1.%2").arg(pid).arg(process_start_time(pid));
    const QString location = temp_location();
    QTemporaryDir dir(location + '/' + PREFIX + owner + QStringLiteral("_XXXXXX"));  // mode 0700
    if (!dir.isValid())
        throw JobFailure{QCoreApplication::translate("Job", "Unable to create a temporary directory: %1: %2")
                             .arg(dir.errorString(), location)};
    dir.setAutoRemove(false);
    return dir.path();
}

void remove_stale_job_temp_dirs() noexcept
{
    try {
        static const QRegularExpression OWNED(QStringLiteral("^vexmoor_(\\d+)\\.(\\d+)_[^/]+$"));
        const QString location = QDir::tempPath();
        const QStringList names = QDir(location).entryList({PREFIX + '*'}, QDir::AllEntries | QDir::Hidden | QDir::System);
        for (const QString &name : names) {
            const QRegularExpressionMatch owner = OWNED.match(name);
            if (!owner.hasMatch())
                continue;  // no owner recorded: cannot tell whether it is in use
            const QString path = location + '/' + name;
            struct stat st {};
            if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
                st.st_uid != ::geteuid())
                continue;
            const long long pid = owner.captured(1).toLongLong();
            if (process_start_time(pid) == owner.captured(2).toLongLong())
                continue;  // its owner still runs
            // Stage files are wiped as a job wipes them; then the rest goes.
            for (const QString &stage : QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System))
                secure_remove(path + '/' + stage);
            remove_directory_tree(QFile::encodeName(path));
        }
    } catch (...) {
    }
}

void remove_job_temp_dir(const QString &dir)
{
    const auto [error, where] = remove_directory_tree(QFile::encodeName(dir));
    if (error != 0)
        throw JobFailure{QCoreApplication::translate("Job", "Unable to remove temporary directory: %1: %2")
                             .arg(system_error_text(error), QFile::decodeName(where))};
}
