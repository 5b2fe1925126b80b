/*
 * Checks that secure_remove overwrites a regular file with zeros at its own size before unlinking
 * it, and that it does nothing for missing paths, empty paths, dangling links, links to
 * directories, FIFOs and sockets. A link to a file has its target zeroed and the link itself
 * removed. Directories are removed with their whole tree, but entries that cannot be deleted stay
 * behind. Because the zeroing happens before the name is gone, most cases read the leftover bytes
 * through a second hard link or through the link target.
 */
#include "pipeline/secure_remove.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace support;

class SecureRemoveTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A second hard link keeps the inode alive after the name is deleted, so the bytes
    // that secure_remove left behind can be checked.
    void files_are_zeroed_in_place_then_deleted_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("read_only");
        QTest::newRow("empty") << qsizetype(0) << false;
        QTest::newRow("one byte") << qsizetype(1) << false;
        // The size is not a multiple of any power-of-two chunk, so the overwrite must also zero a
        // final partial piece; the empty and one-byte rows cover the smallest cases.
        QTest::newRow("3 MiB + 5 bytes") << qsizetype(3 * 1024 * 1024 + 5) << false;
        // Only this row changes permissions: the file keeps its bytes but must still lose its
        // name, since unlinking depends on the directory's permissions and not on the file's.
        QTest::newRow("read-only file") << qsizetype(4096) << true;
    }

    void files_are_zeroed_in_place_then_deleted()
    {
        QFETCH(qsizetype, size);
        QFETCH(bool, read_only);
        QTemporaryDir dir;
        const QString path = dir.filePath("stage.bin");
        const QByteArray original = random_bytes(size);
        write_file(path, original);
        QVERIFY(::link(QFile::encodeName(path), QFile::encodeName(dir.filePath("witness"))) == 0);
        if (read_only)
            QFile::setPermissions(path, QFile::ReadOwner);

        {
            // The read-only expectation below holds only while this guard is in scope, so the call
            // must stay inside it.
            const PermissionsEnforced as_a_user;
            secure_remove(path);
        }

        QVERIFY(!QFileInfo::exists(path));
        const QByteArray left = read_file(dir.filePath("witness"));
        QCOMPARE(left.size(), size);  // never grown or shrunk
        if (read_only)
            QCOMPARE(left, original);  // the overwrite failed silently; the file still went
        else
            QCOMPARE(left, QByteArray(size, '\0'));
    }

    void missing_and_dangling_paths_are_left_alone()
    {
        QTemporaryDir dir;
        // A name that does not exist and an empty QString must both return quietly.
        secure_remove(dir.filePath("nothing-here"));
        secure_remove(QString());
        // The link points at a name that was never created, so it dangles; it must be neither
        // followed nor deleted.
        QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
        secure_remove(dir.filePath("dangling"));
        QVERIFY(QFileInfo(dir.filePath("dangling")).isSymLink());
    }

    void link_to_a_file_zeroes_the_target_and_removes_the_link()
    {
        QTemporaryDir dir;
        write_file(dir.filePath("target"), "secret payload");
        QVERIFY(QFile::link(dir.filePath("target"), dir.filePath("link")));
        secure_remove(dir.filePath("link"));
        // The link is gone, but the file it pointed to keeps its name and length: 14 is the length
        // of "secret payload", now all zero bytes.
        QVERIFY(!QFileInfo(dir.filePath("link")).isSymLink());
        QCOMPARE(read_file(dir.filePath("target")), QByteArray(14, '\0'));
    }

    void directory_is_removed_with_its_tree()
    {
        QTemporaryDir dir;
        write_file(dir.filePath("tree/a/b/file"), "x");
        write_file(dir.filePath("tree/.hidden"), "y");
        QDir().mkpath(dir.filePath("tree/empty"));
        write_file(dir.filePath("outside"), "keep");
        // A link inside the tree that points out of it: removing the tree must delete the link,
        // not zero or delete what it points to.
        QVERIFY(QFile::link(dir.filePath("outside"), dir.filePath("tree/link-out")));
        secure_remove(dir.filePath("tree"));
        QVERIFY(!QFileInfo::exists(dir.filePath("tree")));
        QCOMPARE(read_file(dir.filePath("outside")), QByteArray("keep"));  // not written through the link
    }

    void directory_entries_that_resist_stay()
    {
        QTemporaryDir dir;
        write_file(dir.filePath("tree/locked/file"), "x");
        write_file(dir.filePath("tree/free/file"), "y");
        // Read and search but no write on locked, so its file can be listed but not unlinked;
        // locked, its file and tree itself therefore remain, while free goes.
        QFile::setPermissions(dir.filePath("tree/locked"), QFile::ReadOwner | QFile::ExeOwner);
        {
            const PermissionsEnforced as_a_user;
            secure_remove(dir.filePath("tree"));
        }
        // Write access is given back so the temporary directory can clean itself up.
        QFile::setPermissions(dir.filePath("tree/locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(QFileInfo::exists(dir.filePath("tree/locked/file")));
        QVERIFY(!QFileInfo::exists(dir.filePath("tree/free")));
    }

    void links_to_directories_and_special_files_are_left_alone()
    {
        QTemporaryDir dir;
        write_file(dir.filePath("real/file"), "x");
        QVERIFY(QFile::link(dir.filePath("real"), dir.filePath("dirlink")));
        secure_remove(dir.filePath("dirlink"));
        QVERIFY(QFileInfo(dir.filePath("dirlink")).isSymLink());
        QCOMPARE(read_file(dir.filePath("real/file")), QByteArray("x"));

        const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
        // Opening a FIFO for writing with no reader blocks, so secure_remove must not open it at
        // all.
        QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
        secure_remove(dir.filePath("fifo"));  // must neither block nor delete
        QVERIFY(QFileInfo::exists(dir.filePath("fifo")));

        const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray sock_path = QFile::encodeName(dir.filePath("sock"));
        // qstrncpy stops at the buffer size and always ends with a NUL, so a long temporary path
        // is cut instead of overflowing sun_path.
        qstrncpy(addr.sun_path, sock_path.constData(), sizeof addr.sun_path);
        // Binding creates the socket node in the file system, which is the entry secure_remove
        // must leave alone.
        QVERIFY(::bind(sock, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
        secure_remove(dir.filePath("sock"));
        QVERIFY(QFileInfo::exists(dir.filePath("sock")));
        ::close(sock);
    }
};

QTEST_GUILESS_MAIN(SecureRemoveTest)
#include "tst_secure_remove.moc"
