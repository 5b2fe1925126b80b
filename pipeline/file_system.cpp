#include "pipeline/file_system.h"

#include "pipeline/job_failure.h"

#include <QFile>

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
