#include "pipeline/inner_archive.h"

#include "pipeline/file_system.h"
#include "pipeline/job_failure.h"
#include "pipeline/zip/thread_pool.h"
#include "pipeline/zip/zip_reader.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <cerrno>
#include <deque>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail_with_errno(const QString &path)
{
    throw JobFailure{QStringLiteral("%1: %2").arg(system_error_text(errno), path)};
}

using DirectoryChain = std::vector<std::pair<dev_t, ino_t>>;

struct TreeCount {
    int entries = 0;  // entries written below the directory
    int files = 0;    // of which file entries
};

zip::EntryStat entry_stat(const struct stat &st)
{
    return {mode_t(st.st_mode & 07777), int64_t(st.st_mtim.tv_sec)};
}

// Adds the tree below `dir` in sorted order. Names stay bytes all the way, so a name
// that is not valid UTF-8 comes back byte for byte. `chain` holds the directories
// being walked, so a link back to one of them (a loop) is not followed again.
TreeCount add_tree(ZipWriter &zf, const QByteArray &dir, const QByteArray &entry_prefix, DirectoryChain &chain)
{
    std::vector<std::string> names;
    // An empty `dir` stands for the file-system root, whose children are "/name".
    const QByteArray opened = dir.isEmpty() ? QByteArray("/") : dir;
    DIR *listing = ::opendir(opened.constData());
    if (!listing)
        fail_with_errno(QFile::decodeName(opened));
    errno = 0;
    while (const dirent *entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    const int listing_error = errno;
    ::closedir(listing);
    if (listing_error) {
        errno = listing_error;
        fail_with_errno(QFile::decodeName(opened));
    }
    // Byte order of UTF-8 names is code point order.
    std::sort(names.begin(), names.end());

    TreeCount written;
    for (const std::string &name : names) {
        throw_if_stop_requested();
        const QByteArray child = dir + '/' + QByteArray::fromStdString(name);
        const QByteArray entry_name = entry_prefix + '/' + QByteArray::fromStdString(name);
        struct stat st {};
        if (::stat(child.constData(), &st) != 0) {
            // Only a dangling link is skipped; anything else (no search right on the
            // directory, a file gone since the listing) would leave data out silently.
            const int stat_error = errno;
            struct stat link {};
            if (::lstat(child.constData(), &link) == 0 && S_ISLNK(link.st_mode)
                && (stat_error == ENOENT || stat_error == ELOOP))
                continue;
            errno = stat_error;
            fail_with_errno(QFile::decodeName(child));
        }
        if (S_ISDIR(st.st_mode)) {
            const auto id = std::make_pair(st.st_dev, st.st_ino);
            if (std::find(chain.begin(), chain.end(), id) != chain.end())
                continue;  // a link back up the tree
            chain.push_back(id);
            const TreeCount below = add_tree(zf, child, entry_name, chain);
            chain.pop_back();
            if (below.entries == 0)
                zf.add_directory(entry_name, entry_stat(st));
            written.entries += std::max(below.entries, 1);
            written.files += below.files;
        } else if (S_ISREG(st.st_mode)) {
            zf.add_file(child, entry_name);
            ++written.entries;
            ++written.files;
        }
        // FIFOs, sockets and devices are not archived: reading them could block forever.
    }
    return written;
}

QString without_trailing_slashes(QString name)
{
    while (name.endsWith('/'))
        name.chop(1);
    return name;
}

class Fd {
public:
    explicit Fd(int fd = -1) : _fd(fd) {}
    ~Fd()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    Fd(Fd &&other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    Fd &operator=(Fd &&other) noexcept
    {
        std::swap(_fd, other._fd);
        return *this;
    }
    int get() const { return _fd; }
    int release() { return std::exchange(_fd, -1); }

private:
    int _fd;
};

// Everything below the extraction directory is reached relative to its descriptor and
// without following symbolic links, so no entry can be written anywhere else. The
// extraction directory itself may be a link: the user chose it.
class ExtractionTarget {
public:
    explicit ExtractionTarget(const QString &dir)
        : _dir(dir), _umask(current_umask())
    {
        create_directories(dir);
        _root = Fd(::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (_root.get() < 0)
            fail_with_errno(dir);
    }

    QString shown(const QByteArray &relative) const { return _dir + '/' + QFile::decodeName(relative); }

    // Opens (creating where missing) the directories named by `components`.
    Fd open_directories(const QList<QByteArray> &components) const
    {
        Fd current(::dup(_root.get()));
        QByteArray walked;
        for (const QByteArray &component : components) {
            walked += (walked.isEmpty() ? "" : "/") + component;
            int fd = ::openat(current.get(), component.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0 && errno == ENOENT) {
                // Private until finish_directories() gives it its final mode.
                if (::mkdirat(current.get(), component.constData(), 0700) == 0) {
                    const std::lock_guard lock(_directories_mutex);
                    _created_directories.emplace(walked, mode_t(0777));
                } else if (errno != EEXIST) {
                    fail_with_errno(shown(walked));
                }
                fd = ::openat(current.get(), component.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            }
            if (fd < 0 && (errno == ELOOP || errno == ENOTDIR))
                throw JobFailure{QCoreApplication::translate("Job", "Not a directory, refusing to write through it: %1").arg(shown(walked))};
            if (fd < 0)
                fail_with_errno(shown(walked));
            current = Fd(fd);
        }
        return current;
    }

    // Takes a directory entry's stored mode for a directory this extraction created (an
    // existing one keeps its own).
    void note_directory_entry(const QByteArray &relative, const zip::ZipEntry &entry) const
    {
        const std::lock_guard lock(_directories_mutex);
        if (const auto created = _created_directories.find(relative);
            created != _created_directories.end() && entry.mode)
            created->second = mode_t(*entry.mode & 0777);
    }

    // Gives the directories this extraction created their final modes, within the umask
    // and never setuid, setgid or sticky. Deepest first, so a read-only directory is
    // changed only after everything below it. Best effort, like file modes: a file system
    // without Unix modes (a FAT stick) keeps what it has, which is never more open.
    void finish_directories() const noexcept
    {
        const std::lock_guard lock(_directories_mutex);
        for (auto it = _created_directories.rbegin(); it != _created_directories.rend(); ++it) {
            const QList<QByteArray> components = it->first.split('/');
            try {
                const Fd parent = open_directories(components.mid(0, components.size() - 1));
                ::fchmodat(parent.get(), components.last().constData(), it->second & ~_umask, 0);
            } catch (...) {
            }
        }
        _created_directories.clear();
    }

    // A file written under a hidden name (mode 0600) beside its destination.
    struct Staged {
        QList<QByteArray> parent;
        QByteArray leaf;
        QByteArray temp_name;
        uint64_t written = 0;
        bool held_back = false;  // in the staging directory, not beside its destination
    };

    // A hidden directory inside the extraction directory that holds streamed files until
    // they are verified, so that nothing, not even a directory, appears before then.
    int staging_directory() const
    {
        if (_staging.get() >= 0)
            return _staging.get();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name = hidden_name(".staging");
            if (::mkdirat(_root.get(), name.constData(), 0700) == 0) {
                _staging_name = name;
                _staging = Fd(::openat(_root.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (_staging.get() < 0)
                    fail_with_errno(_dir);
                return _staging.get();
            }
            if (errno != EEXIST)
                fail_with_errno(_dir);
        }
        throw JobFailure{QCoreApplication::translate("Job", "Unable to write into %1: no free temporary name").arg(_dir)};
    }

    ~ExtractionTarget()
    {
        finish_directories();  // after a failure too: what was extracted keeps normal modes
        if (_staging.get() >= 0)
            ::unlinkat(_root.get(), _staging_name.constData(), AT_REMOVEDIR);
    }

    // Writes one file entry's content, as `read` delivers it, under a hidden name.
    Staged stage_file(const QByteArray &relative,
                      const std::function<void(const std::function<void(const uint8_t *, size_t)> &)> &read,
                      bool held_back = false) const
    {
        Staged staged;
        staged.parent = relative.split('/');
        staged.leaf = staged.parent.takeLast();
        staged.held_back = held_back;
        const Fd parent = held_back ? Fd(::dup(staging_directory())) : open_directories(staged.parent);
        // Preferably an unnamed file, named only once complete: a crash mid-write leaves nothing.
        Fd out(open_anonymous_file(parent.get()));
        bool named = out.get() < 0;
        for (int attempt = 0; attempt < 100 && out.get() < 0; ++attempt) {
            staged.temp_name = hidden_name(".part");
            out = Fd(::openat(parent.get(), staged.temp_name.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (out.get() < 0 && errno != EEXIST)
                fail_with_errno(shown(relative));
        }
        if (out.get() < 0)
            throw JobFailure{QCoreApplication::translate("Job", "Unable to write %1: no free temporary name").arg(shown(relative))};
        try {
            read([&](const uint8_t *data, size_t size) {
                while (size > 0) {
                    const ssize_t n = ::write(out.get(), data, size);
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n < 0)
                        fail_with_errno(shown(relative));
                    data += n;
                    size -= size_t(n);
                    staged.written += uint64_t(n);
                }
            });
            for (int attempt = 0; attempt < 100 && !named; ++attempt) {
                staged.temp_name = hidden_name(".part");
                named = link_anonymous_file(out.get(), parent.get(), staged.temp_name) == 0;
                if (!named && errno != EEXIST)
                    fail_with_errno(shown(relative));
            }
            if (!named)
                throw JobFailure{QCoreApplication::translate("Job", "Unable to write %1: no free temporary name").arg(shown(relative))};
            if (::close(out.release()) != 0)
                fail_with_errno(shown(relative));
        } catch (...) {
            discard(parent.get(), named ? staged.temp_name : QByteArray(), out.release(), staged.written);
            throw;
        }
        return staged;
    }

    // Gives a verified file its stored mode and time and renames it into place.
    void commit_file(const Staged &staged, const zip::ZipEntry &entry, const QByteArray &relative) const
    {
        const Fd parent = open_directories(staged.parent);
        const int from = staged.held_back ? _staging.get() : parent.get();
        // Never setuid, setgid or sticky, and never more than the umask allows a new file.
        const mode_t mode = (entry.mode ? mode_t(*entry.mode & 0777) : mode_t(0666)) & ~_umask;
        const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(entry.mtime), 0}};
        ::fchmodat(from, staged.temp_name.constData(), mode, 0);
        ::utimensat(from, staged.temp_name.constData(), times, AT_SYMLINK_NOFOLLOW);
        if (::renameat(from, staged.temp_name.constData(), parent.get(), staged.leaf.constData()) != 0) {
            const int error = errno;
            discard(from, staged.temp_name, -1, staged.written);
            errno = error;
            fail_with_errno(shown(relative));
        }
    }

    // Wipes and removes a staged file that will not be committed. Never throws.
    void discard_file(const Staged &staged) const noexcept
    {
        try {
            if (staged.held_back) {
                discard(_staging.get(), staged.temp_name, -1, staged.written);
            } else {
                const Fd parent = open_directories(staged.parent);
                discard(parent.get(), staged.temp_name, -1, staged.written);
            }
        } catch (...) {
        }
    }

    void extract_file(const zip::ZipReader &reader, const zip::ZipEntry &entry, const QByteArray &password,
                      const QByteArray &relative) const
    {
        const Staged staged =
            stage_file(relative, [&](const auto &sink) { reader.read(entry, password, sink); });
        commit_file(staged, entry, relative);
    }

private:
    static QByteArray hidden_name(const char *suffix)
    {
        return QByteArray(".vxm-") + QByteArray::number(QRandomGenerator::system()->generate64(), 16) + suffix;
    }

    // Unverified plaintext is overwritten before the name (if it has one yet) goes.
    static void discard(int parent, const QByteArray &name, int fd, uint64_t written) noexcept
    {
        if (fd < 0)
            fd = ::openat(parent, name.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            static const std::vector<char> zeros(1024 * 1024, 0);
            for (uint64_t at = 0; at < written;) {
                const ssize_t n = ::pwrite(fd, zeros.data(), size_t(std::min<uint64_t>(zeros.size(), written - at)),
                                           off_t(at));
                if (n <= 0)
                    break;
                at += uint64_t(n);
            }
            ::fdatasync(fd);
            ::close(fd);
        }
        if (!name.isEmpty())
            ::unlinkat(parent, name.constData(), 0);
    }

    QString _dir;
    Fd _root;
    mode_t _umask;
    // Created directories (relative paths; a parent sorts before its children) and the modes they get.
    mutable std::map<QByteArray, mode_t> _created_directories;
    mutable std::recursive_mutex _directories_mutex;
    mutable Fd _staging;
    mutable QByteArray _staging_name;
};

}  // namespace

struct StreamedExtraction::State {
    State(const QString &extract_dir, const QString &password) : target(extract_dir), password(password.toUtf8()) {}
    ExtractionTarget target;
    QByteArray password;
    std::map<uint64_t, ExtractionTarget::Staged> staged;  // by local header offset
    std::vector<zip::ZipEntry> entries;                    // checked, in archive order
};

StreamedExtraction::StreamedExtraction(const QString &extract_dir, const QString &password)
    : _state(std::make_unique<State>(extract_dir, password))
{
}

StreamedExtraction::~StreamedExtraction()
{
    for (const auto &[offset, staged] : _state->staged)
        _state->target.discard_file(staged);
}  // the staging directory goes with the target

void StreamedExtraction::read(int fd, const QString &shown_path, const std::function<void()> &while_waiting)
{
    zip::ZipStream stream(fd, shown_path, while_waiting);
    // Entries small enough to hold are decoded on a pool while the stream goes on: with
    // thousands of small files, their key derivations dominate.
    constexpr uint64_t HELD_ENTRY = 4 * 1024 * 1024;
    constexpr size_t MAX_HELD = 16;
    struct Held {
        uint64_t offset;
        std::future<ExtractionTarget::Staged> staged;
    };
    std::deque<Held> held;
    const auto settle_oldest = [&] {
        Held oldest = std::move(held.front());
        held.pop_front();
        _state->staged.emplace(oldest.offset, oldest.staged.get());
    };
    _state->target.staging_directory();  // made before the pool needs it
    {
        zip::ThreadPool pool(std::max(1, QThread::idealThreadCount()));
        try {
            while (const std::optional<zip::ZipEntry> entry = stream.next()) {
                if (entry->directory) {
                    stream.read(*entry, _state->password, [](const uint8_t *, size_t) {});
                    continue;
                }
                const QByteArray relative = safe_relative_path(QByteArray::fromStdString(entry->name));
                if (relative.isEmpty())
                    throw JobFailure{QCoreApplication::translate("Job", "Entry has no usable file name: %1").arg(entry->display_name())};
                if (zip::ZipStream::size_known(*entry) && entry->compressed <= HELD_ENTRY) {
                    auto task = std::make_shared<std::packaged_task<ExtractionTarget::Staged()>>(
                        [this, relative, entry = *entry, stored = stream.take_stored(*entry)] {
                            return _state->target.stage_file(
                                relative,
                                [&](const auto &sink) {
                                    zip::decode_stored_entry(entry, _state->password,
                                                             reinterpret_cast<const uint8_t *>(stored.data()),
                                                             stored.size(), sink);
                                },
                                true);
                        });
                    held.push_back({entry->header_offset, task->get_future()});
                    pool.submit([task] { (*task)(); });
                    if (held.size() > MAX_HELD)
                        settle_oldest();
                    continue;
                }
                _state->staged.emplace(entry->header_offset,
                                       _state->target.stage_file(
                                           relative,
                                           [&](const auto &sink) { stream.read(*entry, _state->password, sink); },
                                           true));
            }
            while (!held.empty())
                settle_oldest();
            _state->entries = stream.finish();
        } catch (const JobFailure &) {
            for (Held &h : held) {  // what the pool still writes must be wiped too
                try {
                    _state->staged.emplace(h.offset, h.staged.get());
                } catch (...) {
                }
            }
            held.clear();
            stream.drain();
            throw;
        } catch (...) {
            for (Held &h : held) {
                try {
                    _state->staged.emplace(h.offset, h.staged.get());
                } catch (...) {
                }
            }
            throw;
        }
    }
    // Exactly the files the central directory lists, each where it says.
    size_t files = 0;
    for (const zip::ZipEntry &entry : _state->entries) {
        if (entry.directory)
            continue;
        ++files;
        if (!_state->staged.count(entry.header_offset))
            throw JobFailure{QCoreApplication::translate("Job", "Damaged ZIP archive: %1 was not where the directory says.")
                                 .arg(entry.display_name())};
    }
    if (files != _state->staged.size())
        throw JobFailure{QCoreApplication::translate("Job", "Damaged ZIP archive: it holds entries its directory does not list.")};
}

void StreamedExtraction::commit(const std::function<void(int, int, const QString &)> &after_entry)
{
    const int count = int(_state->entries.size());
    int index = 0;
    for (const zip::ZipEntry &entry : _state->entries) {
        throw_if_stop_requested();
        const QByteArray relative = safe_relative_path(QByteArray::fromStdString(entry.name));
        if (entry.directory) {
            _state->target.open_directories(relative.isEmpty() ? QList<QByteArray>() : relative.split('/'));
            _state->target.note_directory_entry(relative, entry);
        } else {
            const auto node = _state->staged.extract(entry.header_offset);
            _state->target.commit_file(node.mapped(), entry, relative);
        }
        if (after_entry)
            after_entry(++index, count, entry.display_name());
    }
    _state->target.finish_directories();
}

QString unique_arcname(const QString &path, QSet<QString> &used)
{
    // The last component of the normalised path: "/data/photos/." is "photos", as the
    // "Packing:" message has it, never "." (which would flatten on recovery).
    QStringList parts = path.split('/', Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    QString base = parts.isEmpty() ? QString() : parts.last();
    if (base.isEmpty())
        base = QStringLiteral("payload");
    QString candidate = base;
    for (int counter = 2; used.contains(candidate); ++counter)
        candidate = base + '_' + QString::number(counter);
    used.insert(candidate);
    return candidate;
}

void add_path_to_zip(ZipWriter &zf, const QString &source, const QString &archive_root)
{
    const QByteArray native = QFile::encodeName(source);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        fail_with_errno(source);
    const QByteArray root = archive_root.toUtf8();
    if (S_ISREG(st.st_mode)) {
        zf.add_file(native, root);
    } else if (S_ISDIR(st.st_mode)) {
        DirectoryChain chain{{st.st_dev, st.st_ino}};
        QByteArray dir = native;
        while (dir.size() > 1 && dir.endsWith('/'))
            dir.chop(1);
        if (dir == "/")
            dir.clear();
        const QByteArray prefix = without_trailing_slashes(archive_root).toUtf8();
        if (add_tree(zf, dir, prefix, chain).files == 0)
            zf.add_directory(prefix + '/', entry_stat(st));
    }
}

QStringList zip_entry_names(const QString &zip_path)
{
    const zip::ZipReader reader(zip_path);
    QStringList names;
    for (const zip::ZipEntry &entry : reader.entries())
        names << entry.display_name();
    return names;
}

void extract_zip(const QString &zip_path, const QString &password, const QString &extract_dir,
                 const std::function<void(int, int, const QString &)> &after_entry)
{
    const zip::ZipReader reader(zip_path);
    const ExtractionTarget target(extract_dir);
    const QByteArray secret = password.toUtf8();
    const int count = int(reader.entries().size());
    int index = 0;
    for (const zip::ZipEntry &entry : reader.entries()) {
        throw_if_stop_requested();
        const QByteArray name = QByteArray::fromStdString(entry.name);
        const QByteArray relative = safe_relative_path(name);
        if (entry.directory) {
            target.open_directories(relative.isEmpty() ? QList<QByteArray>() : relative.split('/'));
            target.note_directory_entry(relative, entry);
        } else {
            if (relative.isEmpty())
                throw JobFailure{QCoreApplication::translate("Job", "Entry has no usable file name: %1").arg(entry.display_name())};
            target.extract_file(reader, entry, secret, relative);
        }
        if (after_entry)
            after_entry(++index, count, entry.display_name());
    }
    target.finish_directories();
}

QByteArray safe_relative_path(const QByteArray &entry_name)
{
    QList<QByteArray> kept;
    for (const QByteArray &part : entry_name.split('/'))
        if (!part.isEmpty() && part != "." && part != "..")
            kept << part;
    return kept.join('/');
}
