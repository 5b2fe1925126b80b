#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QString>
#include <QtTest>

#include <functional>

#include "pipeline/job_failure.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace support {

// The message of the JobFailure that `action` throws, or an empty string.
inline QString failure_of(const std::function<void()> &action)
{
    try {
        action();
    } catch (const JobFailure &f) {
        return f.message;
    }
    return {};
}

inline void write_file(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray read_file(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray random_bytes(qsizetype size, quint32 seed = 7)
{
    QRandomGenerator gen(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(gen.generate() & 0xff);
    return bytes;
}

// Every entry below `root`: "dir/" for directories, "file" -> content for files.
inline QMap<QString, QByteArray> snapshot(const QString &root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir())
            tree.insert(rel + '/', {});
        else
            tree.insert(rel, read_file(path));
    }
    return tree;
}

inline quint32 crc32_of(const QByteArray &data)
{
    quint32 crc = 0xffffffffu;
    for (char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A plain ZIP of stored entries, each followed by a data descriptor, as a tool writing
// to a pipe makes it: the size of an entry comes only after its data.
inline QByteArray stored_zip_with_descriptors(const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    const auto le = [](quint64 v, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 0xff);
        return out;
    };
    QByteArray zip, central;
    for (const auto &[name, content] : entries) {
        const quint32 crc = crc32_of(content);
        const qsizetype offset = zip.size();
        zip += QByteArray("PK\x03\x04", 4) + le(20, 2) + le(8, 2) + le(0, 2) + le(0, 4) + le(0, 4) + le(0, 4) +
               le(0, 4) + le(name.size(), 2) + le(0, 2) + name + content;
        zip += QByteArray("PK\x07\x08", 4) + le(crc, 4) + le(content.size(), 4) + le(content.size(), 4);
        central += QByteArray("PK\x01\x02", 4) + le(20, 2) + le(20, 2) + le(8, 2) + le(0, 2) + le(0, 4) + le(crc, 4) +
                   le(content.size(), 4) + le(content.size(), 4) + le(name.size(), 2) + le(0, 2) + le(0, 2) +
                   le(0, 2) + le(0, 2) + le(0, 4) + le(offset, 4) + name;
    }
    const qsizetype central_offset = zip.size();
    zip += central;
    zip += QByteArray("PK\x05\x06", 4) + le(0, 2) + le(0, 2) + le(entries.size(), 2) + le(entries.size(), 2) +
           le(central.size(), 4) + le(central_offset, 4) + le(0, 2);
    return zip;
}

// Names of the entries directly inside `dir`, hidden ones included.
inline QStringList entries_in(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

struct CommandResult {
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
};

// `own_session`: the command runs in a session of its own, without a terminal to ask on.
inline CommandResult run(const QString &program, const QStringList &args, const QByteArray &input = {},
                         const QString &cwd = {}, bool own_session = false)
{
    QProcess p;
    if (own_session)
        p.setChildProcessModifier([] { ::setsid(); });
    if (!cwd.isEmpty())
        p.setWorkingDirectory(cwd);
    p.start(program, args);
    p.waitForStarted();
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(600000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// Full path of 7-Zip's command; the interoperability tests need the real tool.
inline QString seven_zip()
{
    return QStandardPaths::findExecutable("7zz");
}

// Writes an executable shell script (a stand-in for a system command) into `dir`.
inline void write_script(const QString &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir + '/' + name;
    write_file(path, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value)
        : _name(name), _had(qEnvironmentVariableIsSet(name)), _old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (_had)
            qputenv(_name, _old);
        else
            qunsetenv(_name);
    }

private:
    const char *_name;
    bool _had;
    QByteArray _old;
};

// PATH holding only `dir` plus a directory with links to the named real commands.
inline QByteArray path_with_only(const QString &dir, const QString &links_dir, const QStringList &commands)
{
    QDir().mkpath(links_dir);
    for (const QString &command : commands)
        QFile::link(QStandardPaths::findExecutable(command), links_dir + '/' + command);
    return QFile::encodeName(dir + ':' + links_dir);
}

// Makes the calling thread obey file permissions even when it runs as root (CI does),
// by lowering CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH until the end of the scope.
class PermissionsEnforced {
public:
    PermissionsEnforced()
    {
        _header.version = _LINUX_CAPABILITY_VERSION_3;
        if (::syscall(SYS_capget, &_header, _saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {_saved[0], _saved[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        _active = ::syscall(SYS_capset, &_header, lowered) == 0;
    }
    ~PermissionsEnforced()
    {
        if (_active)
            ::syscall(SYS_capset, &_header, _saved);
    }
    PermissionsEnforced(const PermissionsEnforced &) = delete;
    PermissionsEnforced &operator=(const PermissionsEnforced &) = delete;

private:
    __user_cap_header_struct _header{};
    __user_cap_data_struct _saved[2]{};
    bool _active = false;
};

}  // namespace support
