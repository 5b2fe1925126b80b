#include "pipeline/sibling_temp_file.h"

#include "pipeline/file_system.h"
#include "pipeline/job_failure.h"
#include "pipeline/secure_remove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

SiblingTempFile::SiblingTempFile(const QString &destination)
    : _destination(destination)
{
    const QString dir = QFileInfo(destination).absolutePath();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Short, hidden name: valid even beside a destination whose name is at the length limit.
        const QString candidate =
            dir + QStringLiteral("/.vxm-%1.part").arg(QRandomGenerator::system()->generate64(), 16, 16, QChar('0'));
        // 0666 before the umask, like any new file.
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            _path = candidate;
            return;
        }
        if (errno != EEXIST)
            throw JobFailure{QStringLiteral("Unable to write %1: %2").arg(destination, system_error_text(errno))};
    }
    throw JobFailure{QStringLiteral("Unable to write %1: no free temporary name").arg(destination)};
}

SiblingTempFile::~SiblingTempFile()
{
    discard();
}

void SiblingTempFile::commit()
{
    if (::rename(QFile::encodeName(_path).constData(), QFile::encodeName(_destination).constData()) != 0) {
        const int error = errno;
        discard();
        throw JobFailure{QStringLiteral("Unable to write %1: %2").arg(_destination, system_error_text(error))};
    }
    _done = true;
}

void SiblingTempFile::discard()
{
    if (!_done) {
        _done = true;
        secure_remove(_path);
    }
}
