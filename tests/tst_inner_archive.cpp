/*
 * Tests the inner ZIP stage: unique_arcname picks each source's root name, add_path_to_zip walks a
 * source into a password-protected ZipWriter, and extract_zip or StreamedExtraction writes the
 * entries back. The seal helper follows the seal job: one writer, one set of used names shared by
 * all sources, and close last. The tests check entry names and their order, how links and special
 * files are handled, system error messages, tampered data, entry names kept inside the target,
 * restored modes, kills during a write, and archives exchanged with 7-Zip (7zz). Files and
 * directories live in QTemporaryDir trees; permissions changed during a test are reset before it
 * ends so the tree can be removed.
 */
#include "pipeline/inner_archive.h"
#include "pipeline/job_failure.h"
#include "test_support.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace support;

namespace {

// A password with non-ASCII letters and an emoji, so every round trip also checks that the
// password's bytes match on both sides.
const QString PASSWORD = QString::fromUtf8("correct horse ünïcødé 🐎");

// Seals `sources` (in order) into `zip_path`, as the seal job does.
void seal(const QString &zip_path, const QStringList &sources, const QString &password = PASSWORD)
{
    // The name set is shared across sources so a later root cannot reuse a name given to an
    // earlier one; close finishes the archive.
    ZipWriter zip(zip_path, password);
    QSet<QString> used;
    for (const QString &source : sources)
        add_path_to_zip(zip, source, unique_arcname(source, used));
    zip.close();
}

// Writes loops until all bytes are out, since a pipe may take fewer than asked; a zero or negative
// count stops it with false.
bool write_all(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// XOR with 0x5a changes several bits of one byte; the file is read and written back whole.
void flip_byte(const QString &path, qsizetype offset)
{
    QByteArray bytes = read_file(path);
    bytes[offset] = char(bytes[offset] ^ 0x5a);
    write_file(path, bytes);
}

}  // namespace

class InnerArchiveTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void root_names_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("same file name twice") << QStringList{"/a/report.txt", "/b/report.txt", "/c/report.txt"}
                                              << QStringList{"report.txt", "report.txt_2", "report.txt_3"};
        // Generated names count as used: /c/x_2 finds x_2 taken by the second source and becomes
        // x_2_2.
        QTest::newRow("generated name blocks a later source")
            << QStringList{"/a/x", "/b/x", "/c/x_2"} << QStringList{"x", "x_2", "x_2_2"};
        // The root has no last component, so the name falls back to payload.
        QTest::newRow("file-system root") << QStringList{"/", "/"} << QStringList{"payload", "payload_2"};
        // Names are case-sensitive, so Notes and notes both stay.
        QTest::newRow("letter case differs") << QStringList{"/a/Notes", "/b/notes"} << QStringList{"Notes", "notes"};
        QTest::newRow("trailing separator") << QStringList{"/data/photos/"} << QStringList{"photos"};
        // A trailing separator or "." component is dropped before the last component is taken.
        QTest::newRow("trailing dot component") << QStringList{"/data/photos/.", "/data/photos/./"}
                                                << QStringList{"photos", "photos_2"};
    }

    void root_names()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, expected);
        QSet<QString> used;
        QStringList names;
        for (const QString &path : paths)
            names << unique_arcname(path, used);
        QCOMPARE(names, expected);
        // used gains exactly one name for each path.
        QCOMPARE(used.size(), expected.size());
    }

    void entries_and_their_order_data()
    {
        QTest::addColumn<QStringList>("tree");     // below the fixture root; "x/" is an empty directory
        QTest::addColumn<QStringList>("sources");  // relative to the fixture root
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one file") << QStringList{"home/notes.txt"} << QStringList{"home/notes.txt"}
                                  << QStringList{"notes.txt"};
        QTest::newRow("same name from two directories")
            << QStringList{"a/a.txt", "b/a.txt"} << QStringList{"a/a.txt", "b/a.txt"}
            << QStringList{"a.txt", "a.txt_2"};
        QTest::newRow("empty directory source") << QStringList{"data/empty/"} << QStringList{"data/empty"}
                                                << QStringList{"empty/"};
        // A directory with files below it gets no entry of its own; the empty build/ does, and
        // entries sort by path.
        QTest::newRow("project tree") << QStringList{"proj/src/main.c", "proj/build/", "proj/README"}
                                      << QStringList{"proj"}
                                      << QStringList{"proj/README", "proj/build/", "proj/src/main.c"};
        // A source directory holding no files gets its own entry, after those of its contents;
        // compare d/ here with proj, which has none.
        QTest::newRow("only an empty subdirectory") << QStringList{"d/e/"} << QStringList{"d"}
                                                    << QStringList{"d/e/", "d/"};
        // A subtree sorts straight after its directory's name, ahead of siblings that extend that
        // name, so d/x precedes d-2 and d.txt although '-' and '.' sort before '/' in plain byte
        // order.
        QTest::newRow("subtree before longer siblings")
            << QStringList{"r/d.txt", "r/d-2", "r/d/x", "r/D"} << QStringList{"r"}
            << QStringList{"r/D", "r/d/x", "r/d-2", "r/d.txt"};
        QTest::newRow("hidden files are archived") << QStringList{"h/.env", "h/.git/config"} << QStringList{"h"}
                                                   << QStringList{"h/.env", "h/.git/config"};
        // Only the leaves t/a/b/ and t/c/ and the source t/ get entries; t/a/ holds a directory
        // and gets none.
        QTest::newRow("nested empty leaves") << QStringList{"t/a/b/", "t/c/"} << QStringList{"t"}
                                             << QStringList{"t/a/b/", "t/c/", "t/"};
    }

    void entries_and_their_order()
    {
        QFETCH(QStringList, tree);
        QFETCH(QStringList, sources);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        for (const QString &entry : tree) {
            if (entry.endsWith('/'))
                QDir().mkpath(dir.filePath("src/" + entry));
            else
                write_file(dir.filePath("src/" + entry), entry.toUtf8());
        }
        QStringList absolute;
        for (const QString &source : sources)
            absolute << dir.filePath("src/" + source);
        seal(dir.filePath("inner.zip"), absolute);
        QCOMPARE(zip_entry_names(dir.filePath("inner.zip")), expected);
    }

    void links_and_special_files_inside_a_source()
    {
        QTemporaryDir dir;
        write_file(dir.filePath("outside/shared.txt"), "shared");
        write_file(dir.filePath("src/plain.txt"), "plain");
        // Expected below: the loop and the dangling link add nothing, the linked directory is
        // walked, the linked file is stored as a file, the FIFOs are skipped, and a directory
        // holding only a FIFO is stored empty.
        QVERIFY(QFile::link(dir.filePath("src"), dir.filePath("src/loop")));             // back to itself
        QVERIFY(QFile::link(dir.filePath("outside"), dir.filePath("src/linked-dir")));   // followed
        QVERIFY(QFile::link(dir.filePath("outside/shared.txt"), dir.filePath("src/linked-file")));
        QVERIFY(QFile::link(dir.filePath("missing"), dir.filePath("src/dangling")));
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("src/fifo")).constData(), 0600) == 0);
        QDir().mkpath(dir.filePath("src/only-fifo"));
        QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("src/only-fifo/pipe")).constData(), 0600) == 0);

        seal(dir.filePath("inner.zip"), {dir.filePath("src")});
        QCOMPARE(zip_entry_names(dir.filePath("inner.zip")),
                 (QStringList{"src/linked-dir/shared.txt", "src/linked-file", "src/only-fifo/", "src/plain.txt"}));

        // The linked file comes back as a regular file holding its target's content, never as a
        // link.
        extract_zip(dir.filePath("inner.zip"), PASSWORD, dir.filePath("out"), {});
        QCOMPARE(read_file(dir.filePath("out/src/linked-file")), QByteArray("shared"));
        QVERIFY(!QFileInfo(dir.filePath("out/src/linked-file")).isSymLink());
    }

    // A directory below a source that cannot be walked must fail the seal: sealing it as
    // empty would say "sealed" while leaving its files out.
    void unwalkable_directory_fails_with_the_system_message_data()
    {
        QTest::addColumn<int>("locked_mode");
        // Each mode makes walking fail in another way: no listing, listing without entering, or
        // the mode left by a recursive chmod 644.
        QTest::newRow("cannot be listed (-w-)") << 0200;
        QTest::newRow("listed but not searchable (r--)") << 0400;
        QTest::newRow("after chmod -R 644 (rw-)") << 0644;
    }
    void unwalkable_directory_fails_with_the_system_message()
    {
        QFETCH(int, locked_mode);
        QTemporaryDir dir;
        write_file(dir.filePath("src/locked/file"), "x");
        const QByteArray locked = QFile::encodeName(dir.filePath("src/locked"));
        QVERIFY(::chmod(locked.constData(), mode_t(locked_mode)) == 0);
        QString message;
        {
            const PermissionsEnforced as_a_user;
            message = failure_of([&] { seal(dir.filePath("inner.zip"), {dir.filePath("src")}); });
        }
        ::chmod(locked.constData(), 0700);
        // The seal must fail with the system's message and the locked path, not seal the directory
        // as empty.
        QVERIFY2(message.startsWith("Permission denied: ") && message.contains("locked"), qPrintable(message));
    }

    void a_file_gone_before_it_is_read_fails_the_seal()
    {
        QTemporaryDir dir;
        ZipWriter zip(dir.filePath("inner.zip"), PASSWORD);
        const QString message = failure_of([&] {
            // The file never existed, so the error must name the missing path, whether add_file or
            // close reports it.
            zip.add_file(QFile::encodeName(dir.filePath("gone.txt")), "gone.txt");
            zip.close();
        });
        QCOMPARE(message, "No such file or directory: " + dir.filePath("gone.txt"));
    }

    void round_trip_of_awkward_names_and_sizes()
    {
        QTemporaryDir dir;
        // A 244-character name.
        const QString long_name = QString(240, 'n') + ".txt";
        write_file(dir.filePath("src/with space/naïve café.txt"), "unicode");
        write_file(dir.filePath("src/日本語/文書.md"), QByteArray("kanji"));
        write_file(dir.filePath("src/.leading-dot"), "dot");
        write_file(dir.filePath("src/" + long_name), "long");
        write_file(dir.filePath("src/empty.bin"), "");
        write_file(dir.filePath("src/tiny"), "0123456789");           // below the AE-1 threshold
        write_file(dir.filePath("src/random.bin"), random_bytes(3 * 1024 * 1024 + 17));
        // 2000 small files named f0000 to f1999.
        for (int i = 0; i < 2000; ++i)
            write_file(dir.filePath(QStringLiteral("src/many/f%1").arg(i, 4, 10, QChar('0'))), QByteArray::number(i));
        // UTIME_OMIT keeps the access time; only the modification time is set, to 1234567890
        // seconds.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {1234567890, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(dir.filePath("src/tiny")).constData(), times, 0);
        ::chmod(QFile::encodeName(dir.filePath("src/random.bin")).constData(), 0750);

        seal(dir.filePath("inner.zip"), {dir.filePath("src")});
        QStringList reported;
        QList<std::pair<int, int>> counters;
        // The callback gets a 1-based index, the entry count and the entry name, once per entry.
        extract_zip(dir.filePath("inner.zip"), PASSWORD, dir.filePath("out"),
                    [&](int index, int count, const QString &name) {
                        counters.append({index, count});
                        reported << name;
                    });
        QCOMPARE(reported, zip_entry_names(dir.filePath("inner.zip")));
        // 2007 entries: the 2000 files in many/ plus 7 other files; directories that hold files
        // get no entry.
        QCOMPARE(counters.first(), std::make_pair(1, 2007));
        QCOMPARE(counters.last(), std::make_pair(2007, 2007));
        QCOMPARE(snapshot(dir.filePath("out/src")), snapshot(dir.filePath("src")));
        QCOMPARE(QFileInfo(dir.filePath("out/src/tiny")).lastModified().toSecsSinceEpoch(), 1234567890);
        // The 0750 mode survives, at least its owner-execute bit.
        QVERIFY(QFileInfo(dir.filePath("out/src/random.bin")).permissions() & QFile::ExeOwner);
        // No temporary .vxm- names stay after a full extraction.
        QCOMPARE(entries_in(dir.filePath("out/src")).filter(".vxm-").size(), 0);
    }

    void wrong_password_and_not_a_zip()
    {
        QTemporaryDir dir;
        write_file(dir.filePath("src/a.txt"), random_bytes(5000));
        seal(dir.filePath("inner.zip"), {dir.filePath("src")});
        // The first encrypted entry fails on the wrong password, and nothing is written for it.
        QCOMPARE(failure_of([&] { extract_zip(dir.filePath("inner.zip"), "wrong", dir.filePath("out"), {}); }),
                 QString("Incorrect password for src/a.txt"));
        QVERIFY(!QFileInfo::exists(dir.filePath("out/src/a.txt")));
        QCOMPARE(entries_in(dir.filePath("out/src")), QStringList());

        write_file(dir.filePath("junk.zip"), "this is no archive");
        // Listing a file that is not an archive fails with its own message.
        QCOMPARE(failure_of([&] { zip_entry_names(dir.filePath("junk.zip")); }), QString("Not a ZIP archive."));
    }

    void tampering_never_yields_a_file_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("from_end");  // flip the byte this far before the entry's end marker
        // from_end picks the byte: 5000 lands in a large entry's ciphertext, 1 in the last byte of
        // its authentication code, 3 inside a small entry's stored data.
        QTest::newRow("large entry, ciphertext") << random_bytes(200000) << 5000;
        QTest::newRow("large entry, HMAC") << random_bytes(200000) << 1;
        QTest::newRow("small entry") << QByteArray("tiny secret") << 3;
    }

    // Flips one byte of the second entry's stored data or its authentication code:
    // the first entry stays, the second fails and leaves no file, not even a partial one.
    void tampering_never_yields_a_file()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, from_end);
        QTemporaryDir dir;
        write_file(dir.filePath("src/1-first.txt"), "first entry");
        write_file(dir.filePath("src/2-second.bin"), content);
        write_file(dir.filePath("out/src/2-second.bin"), "previous version");
        seal(dir.filePath("inner.zip"), {dir.filePath("src")});

        // The second entry's stored data (ciphertext, then the 10-byte authentication
        // code) ends at its data descriptor, or at the central directory.
        const QString zip = dir.filePath("inner.zip");
        const QByteArray bytes = read_file(zip);
        // The first occurrence of the name is in the entry's local header, before its data.
        const qsizetype second = bytes.indexOf("src/2-second.bin");
        const qsizetype central = bytes.indexOf(QByteArray::fromHex("504b0102"));
        // Searched from the second entry on, so an earlier entry's descriptor is not taken.
        qsizetype end = bytes.indexOf(QByteArray::fromHex("504b0708"), second);  // data descriptor
        // No descriptor before the central directory means the data runs up to the central
        // directory.
        if (end < 0 || end > central)
            end = central;
        QVERIFY(second > 0 && end > second);
        flip_byte(zip, end - from_end);

        const QString message = failure_of([&] { extract_zip(zip, PASSWORD, dir.filePath("out"), {}); });
        QVERIFY2(!message.isEmpty(), "tampered entry was accepted");
        QCOMPARE(read_file(dir.filePath("out/src/1-first.txt")), QByteArray("first entry"));
        // The failed entry leaves the previous version in place.
        QCOMPARE(read_file(dir.filePath("out/src/2-second.bin")), QByteArray("previous version"));
        // No temporary or partial name stays beside the two files.
        QCOMPARE(entries_in(dir.filePath("out/src")), (QStringList{"1-first.txt", "2-second.bin"}));
    }

    void entry_names_cannot_leave_the_extraction_directory_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("absolute") << QByteArray("/etc/evil.txt") << QByteArray("etc/evil.txt");
        QTest::newRow("parent components") << QByteArray("../../up.txt") << QByteArray("up.txt");
        QTest::newRow("parents in the middle") << QByteArray("a/../../b/./c.txt") << QByteArray("a/b/c.txt");
        QTest::newRow("repeated separators") << QByteArray("x//y///z.txt") << QByteArray("x/y/z.txt");
        // On this platform a drive letter and a backslash are ordinary name characters.
        QTest::newRow("drive-like first component") << QByteArray("C:/win.txt") << QByteArray("C:/win.txt");
        QTest::newRow("backslash stays literal") << QByteArray("..\\up\\x.txt") << QByteArray("..\\up\\x.txt");
        QTest::newRow("not UTF-8") << QByteArray("caf\xe9/\xff.txt") << QByteArray("caf\xe9/\xff.txt");
    }

    void entry_names_cannot_leave_the_extraction_directory()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, expected);
        // The name check alone, then a real extraction with the same name written into an archive.
        QCOMPARE(safe_relative_path(name), expected);

        QTemporaryDir dir;
        write_file(dir.filePath("payload"), "escaped?");
        {
            ZipWriter zip(dir.filePath("inner.zip"), PASSWORD);
            zip.add_file(QFile::encodeName(dir.filePath("payload")), name);
            zip.close();
        }
        extract_zip(dir.filePath("inner.zip"), PASSWORD, dir.filePath("deep/out"), {});
        // Where the entry must land: inside deep/out, at the sanitized path.
        const QByteArray written = QFile::encodeName(dir.filePath("deep/out")) + '/' + expected;
        struct stat st {};
        QVERIFY2(::stat(written.constData(), &st) == 0 && S_ISREG(st.st_mode), written.constData());
        // Nothing was written in deep beside out.
        QCOMPARE(entries_in(dir.filePath("deep")), QStringList{"out"});
        run("rm", {"-rf", dir.path()});  // QDir cannot remove names that are not UTF-8
    }

    // Names are bytes on this platform: a name that is not UTF-8, and one that looks
    // like a drive, come back exactly as they were sealed.
    void awkward_source_names_round_trip()
    {
        QTemporaryDir dir;
        const QByteArray base = QFile::encodeName(dir.filePath("src"));
        QDir().mkpath(dir.filePath("src/x:"));
        // A file name with a byte that is not valid UTF-8, made with POSIX calls, which take the
        // bytes as they are.
        const QByteArray latin1 = base + "/caf\xe9.txt";
        write_file(QFile::decodeName(base + "/x:/inside"), "in x:");
        {
            const int fd = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, "latin-1 name", 12), ssize_t(12));
            ::close(fd);
        }
        // src/x: is sealed twice: inside src and as its own source, so it returns as both src/x:
        // and x:.
        seal(dir.filePath("inner.zip"), {dir.filePath("src"), dir.filePath("src/x:")});
        extract_zip(dir.filePath("inner.zip"), PASSWORD, dir.filePath("out"), {});

        const QByteArray back = QFile::encodeName(dir.filePath("out"));
        char buffer[32] = {};
        const int fd = ::open((back + "/src/caf\xe9.txt").constData(), O_RDONLY);
        QVERIFY2(fd >= 0, "the Latin-1 name did not come back byte for byte");
        QCOMPARE(::read(fd, buffer, sizeof buffer), ssize_t(12));
        ::close(fd);
        QCOMPARE(read_file(dir.filePath("out/src/x:/inside")), QByteArray("in x:"));
        QCOMPARE(read_file(dir.filePath("out/x:/inside")), QByteArray("in x:"));
        run("rm", {"-rf", dir.path()});  // QDir cannot remove names that are not UTF-8
    }

    void extraction_replaces_files_and_links_without_writing_through()
    {
        QTemporaryDir dir;
        write_file(dir.filePath("src/a.txt"), "new a");
        write_file(dir.filePath("src/b.txt"), "new b");
        seal(dir.filePath("inner.zip"), {dir.filePath("src")});

        write_file(dir.filePath("out/src/a.txt"), "old a");
        write_file(dir.filePath("victim.txt"), "must survive");
        // b.txt is a link to a file outside out; extraction must replace the link, not write
        // through it.
        QVERIFY(QFile::link(dir.filePath("victim.txt"), dir.filePath("out/src/b.txt")));
        extract_zip(dir.filePath("inner.zip"), PASSWORD, dir.filePath("out"), {});

        QCOMPARE(read_file(dir.filePath("out/src/a.txt")), QByteArray("new a"));
        QVERIFY(!QFileInfo(dir.filePath("out/src/b.txt")).isSymLink());
        QCOMPARE(read_file(dir.filePath("out/src/b.txt")), QByteArray("new b"));
        QCOMPARE(read_file(dir.filePath("victim.txt")), QByteArray("must survive"));
    }

    // Restored modes: never setuid, setgid or sticky, never beyond the umask; directories
    // get their stored mode too (after the files below them, so 0555 still receives them).
    void restored_modes_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::addColumn<int>("umask_value");
        QTest::newRow("file reader, umask 022") << false << 022;
        QTest::newRow("file reader, umask 077") << false << 077;
        QTest::newRow("stream reader, umask 022") << true << 022;
        QTest::newRow("stream reader, umask 027") << true << 027;
    }
    void restored_modes()
    {
        QFETCH(bool, streamed);
        QFETCH(int, umask_value);
        QTemporaryDir dir;
        // Names with a '.' or ending in tool become files; the others become directories with the
        // stored modes.
        const QList<std::pair<QString, int>> stored = {
            {"src/setuid-tool", 04755}, {"src/private.txt", 0600}, {"src/shared.txt", 0666},
            {"src/sticky", 01777},      {"src/readonly", 0555},    {"src/secret", 0700},
        };
        {
            ZipWriter zip(dir.filePath("inner.zip"), PASSWORD);
            for (const auto &[path, mode] : stored) {
                if (path.contains('.') || path.endsWith("tool")) {
                    write_file(dir.filePath(path), path.toUtf8());
                    QVERIFY(::chmod(QFile::encodeName(dir.filePath(path)).constData(), mode_t(mode)) == 0);
                    zip.add_file(QFile::encodeName(dir.filePath(path)), path.toUtf8());
                } else {
                    // A directory entry with an explicit mode and no file behind it.
                    zip.add_directory(path.toUtf8() + '/', zip::EntryStat{mode_t(mode), 0});
                }
            }
            write_file(dir.filePath("inside.txt"), "r");
            // A file under the 0555 directory, which still has to receive it.
            zip.add_file(QFile::encodeName(dir.filePath("inside.txt")), "src/readonly/inside.txt");
            zip.close();
        }

        // The umask only applies during extraction.
        const mode_t saved = ::umask(mode_t(umask_value));
        const QString out = dir.filePath("out");
        if (streamed) {
            // The streamed reader takes the archive from an open descriptor and only writes it out
            // on commit.
            StreamedExtraction extraction(out, PASSWORD);
            extraction.read(::open(QFile::encodeName(dir.filePath("inner.zip")).constData(), O_RDONLY | O_CLOEXEC),
                            "inner.zip", [] {});
            extraction.commit({});
        } else {
            extract_zip(dir.filePath("inner.zip"), PASSWORD, out, {});
        }
        ::umask(saved);

        const auto mode_of = [&](const QString &relative) {
            struct stat st {};
            ::lstat(QFile::encodeName(out + '/' + relative).constData(), &st);
            return int(st.st_mode & 07777);
        };
        for (const auto &[path, mode] : stored)
            QCOMPARE(QString::number(mode_of(path), 8), QString::number(mode & 0777 & ~umask_value, 8));
        QCOMPARE(read_file(out + "/src/readonly/inside.txt"), QByteArray("r"));
        // A directory made only to hold files takes the mode of any new directory.
        QCOMPARE(QString::number(mode_of("src"), 8), QString::number(0777 & ~umask_value, 8));
        ::chmod(QFile::encodeName(out + "/src/readonly").constData(), 0755);
    }

    void an_existing_directory_keeps_its_mode()
    {
        QTemporaryDir dir;
        write_file(dir.filePath("src/open/file"), "x");
        ::chmod(QFile::encodeName(dir.filePath("src/open")).constData(), 0777);
        QDir().mkpath(dir.filePath("src/empty"));
        ::chmod(QFile::encodeName(dir.filePath("src/empty")).constData(), 0777);
        seal(dir.filePath("inner.zip"), {dir.filePath("src")});
        // out/src/empty already exists with mode 0700 before extraction.
        QDir().mkpath(dir.filePath("out/src/empty"));
        ::chmod(QFile::encodeName(dir.filePath("out/src/empty")).constData(), 0700);
        extract_zip(dir.filePath("inner.zip"), PASSWORD, dir.filePath("out"), {});
        // The existing directory keeps 0700 although the archive stores 0777.
        QCOMPARE(QFileInfo(dir.filePath("out/src/empty")).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                     QFile::ExeUser);
    }

    // Files are written unnamed and named only once complete: a recover killed half-way
    // through a file leaves no partial plaintext on disk.
    void an_extraction_killed_half_way_leaves_no_partial_file()
    {
        QTemporaryDir dir;
        // 16 MiB, so half the archive stops in the middle of this one file.
        write_file(dir.filePath("src/big.bin"), random_bytes(16 * 1024 * 1024));
        seal(dir.filePath("inner.zip"), {dir.filePath("src")});
        const QByteArray archive = read_file(dir.filePath("inner.zip"));
        const QString out = dir.filePath("out");
        int pipe_ends[2];
        QVERIFY(::pipe(pipe_ends) == 0);
        // The child extracts from the pipe; exceptions are swallowed and _exit ends it without the
        // parent's test cleanup.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe_ends[1]);
            try {
                StreamedExtraction extraction(out, PASSWORD);
                extraction.read(pipe_ends[0], "inner.zip", [] {});
                extraction.commit({});
            } catch (...) {
            }
            ::_exit(0);
        }
        ::close(pipe_ends[0]);
        // Half the archive: the child writes half the file, then waits for more.
        QVERIFY(write_all(pipe_ends[1], archive.left(archive.size() / 2)));
        // Lets the child take in the first half before it is killed.
        QTest::qWait(300);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(pipe_ends[1]);

        QStringList files;
        // Any file at all below out, hidden ones included, counts as left over.
        QDirIterator it(out, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        QVERIFY2(files.isEmpty(), qPrintable(files.join(' ')));
    }

    // 7-Zip stores a symbolic link as an entry whose data is the link's target.
    void symlink_entries_never_become_links()
    {
        // Empty when no 7zz can be found, which fails the test.
        const QString sevenzip = seven_zip();
        QVERIFY2(!sevenzip.isEmpty(), "7zz (Debian package 7zip) is required for the interoperability tests");
        QTemporaryDir dir;
        QVERIFY(QFile::link("/etc/passwd", dir.filePath("evil-link")));
        // -snl stores the link itself, as an entry whose data is its target text.
        const CommandResult made = run(sevenzip, {"a", "-tzip", "-snl", "-mem=AES256", "-ppw-pw-pw",
                                                  dir.filePath("links.zip"), "evil-link"}, {}, dir.path());
        QVERIFY2(made.exit_code == 0, made.out.constData());
        extract_zip(dir.filePath("links.zip"), "pw-pw-pw", dir.filePath("out"), {});
        QVERIFY(QFileInfo::exists(dir.filePath("out/evil-link")));
        QVERIFY(!QFileInfo(dir.filePath("out/evil-link")).isSymLink());
        // The entry comes back as a regular file holding the target's text.
        QCOMPARE(read_file(dir.filePath("out/evil-link")), QByteArray("/etc/passwd"));
    }

    void seven_zip_lists_and_extracts_a_sealed_archive()
    {
        const QString sevenzip = seven_zip();
        QVERIFY2(!sevenzip.isEmpty(), "7zz (Debian package 7zip) is required for the interoperability tests");
        QTemporaryDir dir;
        write_file(dir.filePath("src/docs/report.txt"), QByteArray(100000, 'r'));
        write_file(dir.filePath("src/noise.bin"), random_bytes(300000));
        write_file(dir.filePath("src/small"), "small");
        write_file(dir.filePath("src/empty"), "");
        QByteArray text;
        // Lines of varying numbers until the text passes 3 MiB.
        for (int i = 0; text.size() < 3 * 1024 * 1024; ++i)
            text += "line " + QByteArray::number(qint64(i) * 7919 % 100003) + '\n';
        write_file(dir.filePath("src/pieces.txt"), text);  // compressed in pieces, with a data descriptor
        QDir().mkpath(dir.filePath("src/hollow"));
        seal(dir.filePath("inner.zip"), {dir.filePath("src")}, "ascii-pass-7z");

        // Listing with technical details shows each entry's method, counted below.
        const CommandResult list = run(sevenzip, {"l", "-slt", "-pascii-pass-7z", dir.filePath("inner.zip")});
        QVERIFY2(list.exit_code == 0, list.err.constData());
        QCOMPARE(list.out.count("Method = AES-256 Deflate"), 5);  // every file entry, the empty one too
        QCOMPARE(list.out.count("Method = "), 6);                 // and the directory
        const CommandResult test = run(sevenzip, {"t", "-pascii-pass-7z", dir.filePath("inner.zip")});
        QVERIFY2(test.exit_code == 0 && test.out.contains("Everything is Ok"), test.out.constData());
        const CommandResult extract =
            run(sevenzip, {"x", "-y", "-pascii-pass-7z", "-o" + dir.filePath("x7"), dir.filePath("inner.zip")});
        QVERIFY2(extract.exit_code == 0, extract.out.constData());
        // 7-Zip's extraction matches the source tree exactly.
        QCOMPARE(snapshot(dir.filePath("x7/src")), snapshot(dir.filePath("src")));
    }

    void archives_made_by_seven_zip_are_extracted()
    {
        const QString sevenzip = seven_zip();
        QVERIFY2(!sevenzip.isEmpty(), "7zz (Debian package 7zip) is required for the interoperability tests");
        QTemporaryDir dir;
        write_file(dir.filePath("src/a/naïve.txt"), QByteArray(50000, 'a'));
        write_file(dir.filePath("src/b.bin"), random_bytes(70000));
        write_file(dir.filePath("src/c"), "c");
        QDir().mkpath(dir.filePath("src/empty"));
        // Run inside dir, so entry names start with src/.
        const CommandResult made = run(sevenzip, {"a", "-tzip", "-mem=AES256", "-pseven-pass", dir.filePath("7z.zip"),
                                                  "src"}, {}, dir.path());
        QVERIFY2(made.exit_code == 0, made.out.constData());
        extract_zip(dir.filePath("7z.zip"), "seven-pass", dir.filePath("out"), {});
        // An archive made by 7-Zip extracts to the same tree.
        QCOMPARE(snapshot(dir.filePath("out/src")), snapshot(dir.filePath("src")));
    }
};

QTEST_GUILESS_MAIN(InnerArchiveTest)
#include "tst_inner_archive.moc"
