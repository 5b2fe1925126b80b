/*
 * Deletes files after one pass of zeros, and removes directory trees without following links.
 * secure_remove stats the path through any link to pick a case: a regular file is zeroed and
 * unlinked, a real directory goes to remove_directory_tree, and anything else stays.
 * remove_directory_tree lists a directory, recurses into entries that lstat calls directories,
 * unlinks the rest and then removes the directory itself, keeping only the first error.
 */
#include "pipeline/secure_remove.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr off_t ZERO_BLOCK = 1024 * 1024;

void overwrite_with_zeros(const char *path, off_t size)
{
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    // The buffer is never larger than the file, so a 300-byte file gets a 300-byte buffer.
    const std::vector<char> zeros(std::min(ZERO_BLOCK, size), 0);
    off_t done = 0;
    while (done < size) {
        const size_t want = size_t(std::min<off_t>(off_t(zeros.size()), size - done));
        const ssize_t n = ::write(fd, zeros.data(), want);
        // An interrupted write is retried. A zero return or any other error ends the pass early,
        // and the caller unlinks the file anyway.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

void secure_remove(const QString &path) noexcept
{
    try {
        const QByteArray native = QFile::encodeName(path);
        struct stat target {};
        if (native.isEmpty() || ::stat(native.constData(), &target) != 0)
            return;  // nothing there, or a dangling link
        if (S_ISREG(target.st_mode)) {
            if (target.st_size > 0)
                overwrite_with_zeros(native.constData(), target.st_size);
            ::unlink(native.constData());  // a link goes, its target stays (zeroed)
            return;
        }
        struct stat entry {};
        // Both checks must agree: stat follows a link, and lstat does not.
        if (S_ISDIR(target.st_mode) && ::lstat(native.constData(), &entry) == 0 && S_ISDIR(entry.st_mode))
            remove_directory_tree(native);
        // Links to directories, FIFOs, sockets and devices are left alone.
    } catch (...) {
    }
}

TreeRemovalFailure remove_directory_tree(const QByteArray &dir)
{
    TreeRemovalFailure first;
    const auto note = [&](const QByteArray &path) {
        if (first.error == 0)
            first = {errno, path};
    };
    if (DIR *listing = ::opendir(dir.constData())) {
        std::vector<QByteArray> children;
        // All names are gathered before anything is removed, so the listing does not change while
        // it is being read.
        while (const dirent *entry = ::readdir(listing)) {
            const QByteArray name = entry->d_name;
            if (name != "." && name != "..")
                children.push_back(dir + '/' + name);
        }
        ::closedir(listing);
        for (const QByteArray &child : children) {
            struct stat st {};
            // lstat does not follow links, so a link to a directory is unlinked as a link and
            // never descended.
            if (::lstat(child.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
                const TreeRemovalFailure below = remove_directory_tree(child);
                if (below.error != 0 && first.error == 0)
                    first = below;
            } else if (::unlink(child.constData()) != 0 && errno != ENOENT) {
                note(child);
            }
        }
    } else if (errno != ENOENT) {
        note(dir);
    }
    // rmdir fails if a child could not be removed; that failure is kept only when nothing earlier
    // was noted.
    if (::rmdir(dir.constData()) != 0 && errno != ENOENT)
        note(dir);
    return first;
}
