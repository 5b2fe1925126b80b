/*
 * Creates a temporary file beside a destination, then either commits it into place by rename or
 * discards it. The constructor first tries an unnamed file in the destination's directory and
 * reaches it through its /proc/self/fd path. Failing that, it creates a hidden 0600 file with
 * O_EXCL under a random name. commit sets the mode from the umask and, for an unnamed file, first
 * links it under a hidden name, because rename needs a name. It then renames that name over the
 * destination. _done lets only one of commit and discard take effect, and the destructor relies on
 * it.
 */
#include "pipeline/sibling_temp_file.h"

#include "pipeline/file_system.h"
#include "pipeline/job_failure.h"
#include "pipeline/secure_remove.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Short, hidden name: valid even beside a destination whose name is at the length limit.
QString hidden_sibling(const QString &dir)
{
    // 64 random bits as 16 zero-padded hex digits: the value 0xab gives
    // ".vxm-00000000000000ab.part".
    return dir + QStringLiteral("/.vxm-%1.part").arg(QRandomGenerator::system()->generate64(), 16, 16, QChar('0'));
}

}  // namespace

SiblingTempFile::SiblingTempFile(const QString &destination)
    : _destination(destination)
{
    const QString dir = QFileInfo(destination).absolutePath();
    const int dir_fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd >= 0) {
        _unnamed_fd = open_anonymous_file(dir_fd);
        ::close(dir_fd);
        if (_unnamed_fd >= 0) {
            _path = QStringLiteral("/proc/self/fd/%1").arg(_unnamed_fd);
            return;
        }
    }
    // O_EXCL makes a taken name fail with EEXIST, which tries another random name. Any other error
    // fails at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = hidden_sibling(dir);
        const int fd = ::open(QFile::encodeName(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            _path = candidate;
            return;
        }
        if (errno != EEXIST)
            throw JobFailure{QCoreApplication::translate("Job", "Unable to write %1: %2").arg(destination, system_error_text(errno))};
    }
    throw JobFailure{QCoreApplication::translate("Job", "Unable to write %1: no free temporary name").arg(destination)};
}

SiblingTempFile::~SiblingTempFile()
{
    discard();
}

void SiblingTempFile::commit()
{
    // The temporary file is wiped before the throw, so a failed commit leaves nothing behind and
    // leaves the destination untouched.
    const auto fail = [&](int error) {
        discard();
        throw JobFailure{QCoreApplication::translate("Job", "Unable to write %1: %2").arg(_destination, system_error_text(error))};
    };
    // The mode any new file gets, set before the file has its name. Best effort: a file
    // system without Unix modes (a FAT stick) keeps its own, and the carrier is ciphertext.
    const mode_t mode = 0666 & ~current_umask();
    QString named = _path;
    if (_unnamed_fd >= 0) {
        ::fchmod(_unnamed_fd, mode);
        const int dir_fd = ::open(QFile::encodeName(QFileInfo(_destination).absolutePath()).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir_fd < 0)
            fail(errno);
        // Starting at EEXIST makes the loop run at least once; it retries only while the random
        // name is already taken.
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            named = hidden_sibling(QFileInfo(_destination).absolutePath());
            error = link_anonymous_file(_unnamed_fd, dir_fd, QFile::encodeName(QFileInfo(named).fileName())) == 0
                        ? 0
                        : errno;
        }
        ::close(dir_fd);
        if (error != 0)
            fail(error);
    } else {
        ::chmod(QFile::encodeName(named).constData(), mode);
    }
    // On failure, a name linked just above is removed here; a hidden file's own name is wiped by
    // fail through discard.
    if (::rename(QFile::encodeName(named).constData(), QFile::encodeName(_destination).constData()) != 0) {
        const int error = errno;
        if (named != _path)
            ::unlink(QFile::encodeName(named).constData());
        fail(error);
    }
    // Set before anything else, so the destructor's discard leaves the committed file alone.
    _done = true;
    if (_unnamed_fd >= 0)
        ::close(std::exchange(_unnamed_fd, -1));
}

void SiblingTempFile::discard()
{
    if (_done)
        return;
    _done = true;
    if (_unnamed_fd >= 0) {
        // Unnamed: its blocks go with the descriptor; nothing readable is left.
        ::ftruncate(_unnamed_fd, 0);
        ::close(std::exchange(_unnamed_fd, -1));
    } else {
        // A named temporary file is zeroed and unlinked.
        secure_remove(_path);
    }
}
