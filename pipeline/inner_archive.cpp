#include "pipeline/inner_archive.h"

#include "pipeline/file_system.h"
#include "pipeline/job_failure.h"
#include "pipeline/sibling_temp_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include <archive.h>
#include <archive_entry.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t DATA_CHUNK = 1024 * 1024;

QString write_options()
{
    return QStringLiteral("zip:encryption=aes256,zip:compression=deflate,zip:compression-level=%1,"
                          "zip:hdrcharset=UTF-8")
        .arg(ZIP_DEFLATE_LEVEL);
}

[[noreturn]] void fail_with_errno(const QString &path)
{
    throw JobFailure{QStringLiteral("%1: %2").arg(system_error_text(errno), path)};
}

QString archive_message(struct archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromUtf8(text) : QStringLiteral("ZIP archive error");
}

using DirectoryChain = std::vector<std::pair<dev_t, ino_t>>;

struct TreeCount {
    int entries = 0;  // entries written below the directory
    int files = 0;    // of which file entries
};

// Adds the tree below `dir` in sorted order. `chain` holds the directories being
// walked, so a link back to one of them (a loop) is not followed again.
TreeCount add_tree(ZipWriter &zf, const QByteArray &dir, const QString &entry_prefix, DirectoryChain &chain)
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
        const QString entry_name = entry_prefix + '/' + QFile::decodeName(QByteArray::fromStdString(name));
        struct stat st {};
        if (::stat(child.constData(), &st) != 0)
            continue;  // a dangling link, or gone since the listing
        if (S_ISDIR(st.st_mode)) {
            const auto id = std::make_pair(st.st_dev, st.st_ino);
            if (std::find(chain.begin(), chain.end(), id) != chain.end())
                continue;  // a link back up the tree
            chain.push_back(id);
            const TreeCount below = add_tree(zf, child, entry_name, chain);
            chain.pop_back();
            if (below.entries == 0)
                zf.add_directory(entry_name, QFile::decodeName(child));
            written.entries += std::max(below.entries, 1);
            written.files += below.files;
        } else if (S_ISREG(st.st_mode)) {
            zf.add_file(QFile::decodeName(child), entry_name);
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

// Reads an inner ZIP; throws JobFailure on any error of the ZIP library.
class ZipReader {
public:
    ZipReader(const QString &zip_path, const QString &password)
        : _archive(archive_read_new())
    {
        if (!_archive)
            throw JobFailure{QStringLiteral("Out of memory")};
        const QByteArray secret = password.toUtf8();
        if (archive_read_support_format_zip(_archive) != ARCHIVE_OK ||
            archive_read_add_passphrase(_archive, secret.constData()) != ARCHIVE_OK ||
            archive_read_open_filename(_archive, QFile::encodeName(zip_path).constData(), 64 * 1024) != ARCHIVE_OK)
            throw JobFailure{archive_message(_archive)};
    }
    ~ZipReader() { archive_read_free(_archive); }
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    // The next entry, or nullptr at the end.
    struct archive_entry *next()
    {
        struct archive_entry *entry = nullptr;
        const int r = archive_read_next_header(_archive, &entry);
        if (r == ARCHIVE_EOF)
            return nullptr;
        if (r != ARCHIVE_OK)
            throw JobFailure{archive_message(_archive)};
        return entry;
    }

    // Streams the current entry's data into `out`. Any warning (a bad HMAC or CRC)
    // is a failure: everything handed out before it is unverified.
    void copy_data(QFile &out)
    {
        std::vector<char> buffer(DATA_CHUNK);
        for (;;) {
            throw_if_stop_requested();
            const la_ssize_t n = archive_read_data(_archive, buffer.data(), buffer.size());
            if (n == 0)
                return;
            if (n < 0)
                throw JobFailure{archive_message(_archive)};
            if (out.write(buffer.data(), n) != n)
                throw JobFailure{QStringLiteral("%1: %2").arg(out.errorString(), out.fileName())};
        }
    }

private:
    struct archive *_archive;
};

QString entry_name_of(struct archive_entry *entry)
{
    if (const char *utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    const char *raw = archive_entry_pathname(entry);
    return raw ? QFile::decodeName(raw) : QString();
}

bool is_directory_entry(struct archive_entry *entry, const QString &name)
{
    return archive_entry_filetype(entry) == AE_IFDIR || name.endsWith('/');
}

void extract_file(ZipReader &reader, struct archive_entry *entry, const QString &target)
{
    SiblingTempFile staged(target);
    QFile out(staged.path());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw JobFailure{QStringLiteral("%1: %2").arg(out.errorString(), target)};
    reader.copy_data(out);
    if (!out.flush())
        throw JobFailure{QStringLiteral("%1: %2").arg(out.errorString(), target)};
    out.close();

    const QByteArray native = QFile::encodeName(staged.path());
    if (const mode_t perm = archive_entry_perm(entry) & 0777; perm != 0)
        ::chmod(native.constData(), perm);
    if (archive_entry_mtime_is_set(entry)) {
        const struct timespec times[2] = {{0, UTIME_OMIT},
                                          {archive_entry_mtime(entry), archive_entry_mtime_nsec(entry)}};
        ::utimensat(AT_FDCWD, native.constData(), times, 0);
    }
    staged.commit();
}

}  // namespace

QString unique_arcname(const QString &path, QSet<QString> &used)
{
    QString base = QFileInfo(without_trailing_slashes(path)).fileName();
    if (base.isEmpty())
        base = QStringLiteral("payload");
    QString candidate = base;
    for (int counter = 2; used.contains(candidate); ++counter)
        candidate = base + '_' + QString::number(counter);
    used.insert(candidate);
    return candidate;
}

ZipWriter::ZipWriter(const QString &zip_path, const QString &password)
    : _archive(archive_write_new())
{
    if (!_archive)
        throw JobFailure{QStringLiteral("Out of memory")};
    const QByteArray secret = password.toUtf8();
    if (archive_write_set_format_zip(_archive) != ARCHIVE_OK ||
        archive_write_set_options(_archive, write_options().toUtf8().constData()) != ARCHIVE_OK ||
        archive_write_set_passphrase(_archive, secret.constData()) != ARCHIVE_OK ||
        archive_write_set_bytes_in_last_block(_archive, 1) != ARCHIVE_OK ||
        archive_write_open_filename(_archive, QFile::encodeName(zip_path).constData()) != ARCHIVE_OK)
        fail();
}

ZipWriter::~ZipWriter()
{
    archive_write_free(_archive);  // also closes an archive left open by a failure
}

void ZipWriter::fail(const QString &context)
{
    const QString message = archive_message(_archive);
    throw JobFailure{context.isEmpty() ? message : QStringLiteral("%1: %2").arg(message, context)};
}

void ZipWriter::add_file(const QString &file_path, const QString &entry_name)
{
    const QByteArray native = QFile::encodeName(file_path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail_with_errno(file_path);
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0)
        fail_with_errno(file_path);

    struct archive_entry *entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, entry_name.toUtf8().constData());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, st.st_mode & 0777);
    archive_entry_set_mtime(entry, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    archive_entry_set_size(entry, st.st_size);
    const int header = archive_write_header(_archive, entry);
    archive_entry_free(entry);
    if (header != ARCHIVE_OK)
        fail(entry_name);

    std::vector<char> buffer(DATA_CHUNK);
    off_t remaining = st.st_size;
    while (remaining > 0) {
        throw_if_stop_requested();
        const ssize_t n = ::read(fd, buffer.data(), size_t(std::min<off_t>(remaining, off_t(buffer.size()))));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail_with_errno(file_path);
        if (n == 0)
            throw JobFailure{QStringLiteral("File changed size while being sealed: %1").arg(file_path)};
        if (archive_write_data(_archive, buffer.data(), size_t(n)) != n)
            fail(entry_name);
        remaining -= n;
    }
}

void ZipWriter::add_directory(const QString &entry_name, const QString &dir_path)
{
    struct stat st {};
    const bool have_stat = ::stat(QFile::encodeName(dir_path).constData(), &st) == 0;
    struct archive_entry *entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, (without_trailing_slashes(entry_name) + '/').toUtf8().constData());
    archive_entry_set_filetype(entry, AE_IFDIR);
    archive_entry_set_perm(entry, have_stat ? (st.st_mode & 0777) : 0755);
    if (have_stat)
        archive_entry_set_mtime(entry, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    archive_entry_set_size(entry, 0);
    const int header = archive_write_header(_archive, entry);
    archive_entry_free(entry);
    if (header != ARCHIVE_OK)
        fail(entry_name);
}

void ZipWriter::close()
{
    if (archive_write_close(_archive) != ARCHIVE_OK)
        fail();
}

void add_path_to_zip(ZipWriter &zf, const QString &source, const QString &archive_root)
{
    const QByteArray native = QFile::encodeName(source);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        fail_with_errno(source);
    if (S_ISREG(st.st_mode)) {
        zf.add_file(source, archive_root);
    } else if (S_ISDIR(st.st_mode)) {
        DirectoryChain chain{{st.st_dev, st.st_ino}};
        QByteArray dir = native;
        while (dir.size() > 1 && dir.endsWith('/'))
            dir.chop(1);
        if (dir == "/")
            dir.clear();
        if (add_tree(zf, dir, without_trailing_slashes(archive_root), chain).files == 0)
            zf.add_directory(archive_root, source);
    }
}

QStringList zip_entry_names(const QString &zip_path, const QString &password)
{
    ZipReader reader(zip_path, password);
    QStringList names;
    while (struct archive_entry *entry = reader.next())
        names << entry_name_of(entry);
    return names;
}

void extract_zip(const QString &zip_path, const QString &password, const QString &extract_dir,
                 const std::function<void(int, int, const QString &)> &after_entry)
{
    const int count = int(zip_entry_names(zip_path, password).size());
    ZipReader reader(zip_path, password);
    int index = 0;
    while (struct archive_entry *entry = reader.next()) {
        throw_if_stop_requested();
        const QString name = entry_name_of(entry);
        const QString relative = safe_relative_path(name);
        const QString target = relative.isEmpty() ? extract_dir : extract_dir + '/' + relative;
        if (is_directory_entry(entry, name)) {
            create_directories(target);
        } else {
            if (relative.isEmpty())
                throw JobFailure{QStringLiteral("Entry has no usable file name: %1").arg(name)};
            create_directories(QFileInfo(target).absolutePath());
            extract_file(reader, entry, target);
        }
        if (after_entry)
            after_entry(++index, count, name);
    }
}

QString safe_relative_path(const QString &entry_name)
{
    QStringList kept;
    const QStringList parts = entry_name.split('/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        const bool drive = i == 0 && part.size() == 2 && part[1] == ':' && part[0].isLetter();
        if (part.isEmpty() || part == "." || part == ".." || drive)
            continue;
        kept << part;
    }
    return kept.join('/');
}
