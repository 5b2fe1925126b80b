/*
 * Thin wrappers over system calls for error text, directory creation, the umask and unnamed files;
 * failures throw JobFailure or return -1 with errno set.
 */
#include "pipeline/file_system.h"

#include "pipeline/job_failure.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

QString system_error_text(int error_number)
{
    return QString::fromLocal8Bit(std::strerror(error_number));
}

void create_directories(const QString &path)
{
    std::error_code ec;
    std::filesystem::create_directories(QFile::encodeName(path).toStdString(), ec);
    if (ec)
        throw JobFailure{QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(ec.message().c_str()), path)};
}

mode_t current_umask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    }
    // Used when /proc cannot be read or has no Umask line.
    return 022;
}

int open_anonymous_file(int dir_fd)
{
    // O_TMPFILE on "." places the unnamed file in dir_fd itself.
    return ::openat(dir_fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
}

int link_anonymous_file(int fd, int dir_fd, const QByteArray &name)
{
    // Through /proc rather than AT_EMPTY_PATH, which needs CAP_DAC_READ_SEARCH.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    // AT_SYMLINK_FOLLOW makes linkat follow the /proc link to the open file, not link the link.
    return ::linkat(AT_FDCWD, self.constData(), dir_fd, name.constData(), AT_SYMLINK_FOLLOW);
}
