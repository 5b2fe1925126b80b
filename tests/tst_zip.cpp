/*
 * Tests the ZIP readers against damaged, foreign and very large archives. Fixtures come either
 * from the project's ZipWriter or from running 7-Zip, and Layout then walks the end record and
 * central directory so that each Damage callback can corrupt bytes at known offsets. Every archive
 * is read two ways: by extract_zip, which sees the whole file, and by stream_extract, which reads
 * front to back as from a pipe. Damaged archives must fail with an exact message and leave no
 * extracted or temporary file, and sound ones must reproduce their source tree.
 */
#include "pipeline/inner_archive.h"
#include "pipeline/zip/zip_reader.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <functional>

#include <fcntl.h>

using namespace support;

namespace {

// The same password goes to ZipWriter, to 7-Zip's -p switch and to every extraction, including
// extractions of unencrypted fixtures.
const QString PASSWORD = QStringLiteral("zip-layer-pass");

// Reads four bytes at `at` little-endian, the byte order ZIP uses for all integers; the caller
// keeps at + 3 inside b.
quint32 u32(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}
quint16 u16(const QByteArray &b, qsizetype at) { return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8); }
// Writes only the low 16 bits of v, low byte first; 0x12345 becomes the bytes 0x45, 0x23 and the 1
// is dropped.
void set16(QByteArray &b, qsizetype at, quint32 v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}
// Low half first, so 0x11223344 lands as 44 33 22 11.
void set32(QByteArray &b, qsizetype at, quint32 v)
{
    set16(b, at, v & 0xffff);
    set16(b, at + 2, v >> 16);
}

// Where the records of a small archive lie, found the simple way.
struct Layout {
    // Offset of each entry's local header, read from its central record at +42, in
    // central-directory order.
    QList<qsizetype> local;
    QList<qsizetype> central;
    qsizetype end = -1;
    // Taken from the end record at +16; any damage must be applied after this is read.
    qsizetype central_start = -1;

    explicit Layout(const QByteArray &zip)
    {
        end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
        central_start = u32(zip, end + 16);
        qsizetype at = central_start;
        // Uses the total entry count at +10, not the per-disk count at +8.
        for (int i = 0; i < u16(zip, end + 10); ++i) {
            central << at;
            local << u32(zip, at + 42);
            // A central record is 46 fixed bytes plus name (+28), extra field (+30) and comment
            // (+32); a 5-byte name, 11-byte extra field and no comment advance 62 bytes.
            at += 46 + u16(zip, at + 28) + u16(zip, at + 30) + u16(zip, at + 32);
        }
    }
    qsizetype data_start(const QByteArray &zip, int i) const
    {
        // 30 fixed bytes, then the name (length at +26) and extra field (length at +28); the entry
        // data begins right after.
        return local[i] + 30 + u16(zip, local[i] + 26) + u16(zip, local[i] + 28);
    }
    // Both headers of an entry carry these at the same distances from the signature.
    void set_both32(QByteArray &zip, int i, qsizetype central_field, quint32 value) const
    {
        set32(zip, central[i] + central_field, value);
        // The local header lacks the central record's 2-byte "version made by" field, so every
        // later field sits 2 bytes earlier: CRC at 16 becomes 14, compressed size at 20 becomes
        // 18.
        set32(zip, local[i] + central_field - 2, value);
    }
};

// 5000 bytes is enough that data_start + 2000 and data_start + 100 both fall inside b.txt's data.
const QByteArray CONTENT_A = random_bytes(5000, 1);
const QByteArray CONTENT_B = random_bytes(5000, 2);

// a.txt then b.txt, made by our writer (encrypted) or by 7-Zip (stored, unencrypted).
QByteArray two_entry_archive(const QString &dir, bool plain)
{
    // The inputs live under in/, which is 7-Zip's working directory, so entries get the bare names
    // a.txt and b.txt.
    write_file(dir + "/in/a.txt", CONTENT_A);
    write_file(dir + "/in/b.txt", CONTENT_B);
    const QString zip = dir + "/fixture.zip";
    if (plain) {
        // -mx0 stores the data uncompressed, so a byte changed at data_start + 100 is a content
        // byte.
        const CommandResult made = run(seven_zip(), {"a", "-tzip", "-mx0", zip, "a.txt", "b.txt"}, {}, dir + "/in");
        if (made.exit_code != 0)
            qFatal("7zz failed: %s", made.out.constData());
    } else {
        ZipWriter writer(zip, PASSWORD);
        writer.add_file(QFile::encodeName(dir + "/in/a.txt"), "a.txt");
        writer.add_file(QFile::encodeName(dir + "/in/b.txt"), "b.txt");
        writer.close();
    }
    // The damage is applied to these bytes in memory; fixture.zip on disk stays intact.
    return read_file(zip);
}

using Damage = std::function<void(QByteArray &zip, const Layout &layout)>;

// Extracts as recover does from openssl's pipe: read front to back, checked, then committed.
void stream_extract(const QString &zip, const QString &out)
{
    StreamedExtraction extraction(out, PASSWORD);
    // If read throws, commit is never reached, which is how failure_of sees the refusal.
    extraction.read(::open(QFile::encodeName(zip).constData(), O_RDONLY | O_CLOEXEC), zip, [] {});
    extraction.commit({});
}

}  // namespace

// Lets a std::function be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Damage)

class ZipTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the fixture kind, the damage and the exact message expected from extract_zip.
    void damaged_archives_fail_without_leaving_a_file_data()
    {
        QTest::addColumn<bool>("plain");  // the fixture is 7-Zip's unencrypted one
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QString>("message");

        // The whole archive becomes a signature and 7 bytes, shorter than the 22-byte fixed end
        // record.
        QTest::newRow("garbage end record") << false << Damage([](QByteArray &z, const Layout &) {
            z = QByteArray("PK\x05\x06garbage");
        }) << "Not a ZIP archive.";
        QTest::newRow("no end record") << false << Damage([](QByteArray &z, const Layout &l) {
            z.truncate(l.end);
        }) << "Not a ZIP archive.";
        QTest::newRow("archive cut inside an entry") << false << Damage([](QByteArray &z, const Layout &l) {
            // Cuts into b.txt's data, which also drops the central directory and end record.
            z.truncate(l.local[1] + 60);
        }) << "Not a ZIP archive.";
        QTest::newRow("end record counts an entry too many") << false << Damage([](QByteArray &z, const Layout &l) {
            // Both counts say 3 while only two records exist, so the third record read runs into
            // the end record.
            set16(z, l.end + 8, 3);
            set16(z, l.end + 10, 3);
        }) << "Damaged ZIP archive: bad central directory record.";
        QTest::newRow("entry counts disagree") << false << Damage([](QByteArray &z, const Layout &l) {
            // Only the per-disk count at +8 changes, so it no longer matches the total at +10.
            set16(z, l.end + 8, 1);
        }) << "Damaged ZIP archive: the entry counts disagree.";
        QTest::newRow("central directory offset lies") << false << Damage([](QByteArray &z, const Layout &l) {
            // One byte early points at the last byte of b.txt's data rather than a central
            // signature.
            set32(z, l.end + 16, quint32(l.central_start - 1));
        }) << "Damaged ZIP archive: the central directory is not where the end record says.";
        QTest::newRow("central directory lists one entry less") << false << Damage([](QByteArray &z, const Layout &l) {
            // With both counts at 1, the directory size still spans two records.
            set16(z, l.end + 8, 1);
            set16(z, l.end + 10, 1);
        }) << "Damaged ZIP archive: the central directory holds more than its entries.";
        QTest::newRow("local and central names differ") << false << Damage([](QByteArray &z, const Layout &l) {
            // Overwrites the first letter of b.txt's central name, making it c.txt.
            z[l.central[1] + 46] = 'c';
        }) << "Damaged ZIP archive: local and central names differ for c.txt.";
        QTest::newRow("local header missing") << false << Damage([](QByteArray &z, const Layout &l) {
            // Breaks the first byte of b.txt's local signature.
            z[l.local[1]] = 'X';
        }) << "Damaged ZIP archive: no local header for b.txt.";
        QTest::newRow("local and central sizes differ") << false << Damage([](QByteArray &z, const Layout &l) {
            set32(z, l.local[1] + 18, u32(z, l.local[1] + 18) - 1);
        }) << "Damaged ZIP archive: local and central sizes differ for b.txt.";
        QTest::newRow("entry cut short in both headers") << false << Damage([](QByteArray &z, const Layout &l) {
            // Both headers agree on a size one byte short, so the header checks pass and only the
            // authentication check can catch it.
            l.set_both32(z, 1, 20, u32(z, l.central[1] + 20) - 1);
        }) << "Authentication failed, the data was changed: b.txt";
        QTest::newRow("overlapping entries") << false << Damage([](QByteArray &z, const Layout &l) {
            const QByteArray first = z.mid(l.central[0], l.central[1] - l.central[0]);
            // a.txt and b.txt have equal-length names, so the records are the same size and the
            // copy leaves the rest of the directory in place.
            z.replace(l.central[1], first.size(), first);  // both records now point at a.txt
        }) << "Damaged ZIP archive: entries overlap.";
        QTest::newRow("data runs into the central directory") << false << Damage([](QByteArray &z, const Layout &l) {
            // One byte more reaches the first byte of the central directory.
            l.set_both32(z, 1, 20, u32(z, l.central[1] + 20) + 1);
        }) << "Damaged ZIP archive: the data of b.txt runs past its end.";
        QTest::newRow("zero compressed size") << false << Damage([](QByteArray &z, const Layout &l) {
            // Zero bytes leave no room for the salt, password verifier and authentication code.
            l.set_both32(z, 1, 20, 0);
        }) << "Damaged ZIP archive: AES entry too short: b.txt.";
        QTest::newRow("authentication code changed") << false << Damage([](QByteArray &z, const Layout &l) {
            // b.txt is the last entry, so the byte before the directory is the last byte of its
            // authentication code.
            z[l.central_start - 1] = char(z[l.central_start - 1] ^ 1);
        }) << "Authentication failed, the data was changed: b.txt";
        QTest::newRow("ciphertext changed") << false << Damage([](QByteArray &z, const Layout &l) {
            const qsizetype middle = l.data_start(z, 1) + 2000;
            z[middle] = char(z[middle] ^ 0x40);
        }) << "Authentication failed, the data was changed: b.txt";
        QTest::newRow("wrong password verifier") << false << Damage([](QByteArray &z, const Layout &l) {
            // The test takes b.txt's data to open with a 16-byte salt, followed by the 2-byte
            // password verifier.
            const qsizetype verifier = l.data_start(z, 1) + 16;
            z[verifier] = char(z[verifier] ^ 1);
        }) << "Incorrect password for b.txt";
        QTest::newRow("extra field overruns its header") << false << Damage([](QByteArray &z, const Layout &l) {
            // b.txt's 5-byte name puts its extra field at +51; +2 is the field's data size, and
            // adding 40 reaches past the record.
            const qsizetype extra = l.central[1] + 46 + 5;
            set16(z, extra + 2, u16(z, extra + 2) + 40);
        }) << "Damaged ZIP archive: extra field overruns its header.";
        QTest::newRow("AES field changed in one header") << false << Damage([](QByteArray &z, const Layout &l) {
            const qsizetype extra = l.local[1] + 30 + 5;
            // Byte +4 of the AES extra field is the low byte of its vendor version.
            z[extra + 4] = 1;  // AE-1 in the local header, AE-2 in the central one
        }) << "Damaged ZIP archive: local and central headers differ for b.txt.";
        QTest::newRow("bad CRC") << true << Damage([](QByteArray &z, const Layout &l) {
            // Flips the low bit of the CRC in both headers, at +16 centrally and +14 locally, so
            // only the data check can notice.
            l.set_both32(z, 1, 16, u32(z, l.central[1] + 16) ^ 1);
        }) << "Damaged ZIP archive: CRC mismatch in b.txt.";
        QTest::newRow("stored data changed") << true << Damage([](QByteArray &z, const Layout &l) {
            const qsizetype middle = l.data_start(z, 1) + 100;
            z[middle] = char(z[middle] ^ 1);
        }) << "Damaged ZIP archive: CRC mismatch in b.txt.";
    }

    // Each damaged archive fails with its own message; the damaged entry never appears
    // under its final name and no temporary file is left behind.
    void damaged_archives_fail_without_leaving_a_file()
    {
        QFETCH(bool, plain);
        QFETCH(Damage, damage);
        QFETCH(QString, message);
        QVERIFY2(!seven_zip().isEmpty(), "7zz (Debian package 7zip) is required");
        QTemporaryDir dir;
        QByteArray zip = two_entry_archive(dir.path(), plain);
        // The undamaged fixture is first shown to extract both ways, so any later failure comes
        // from the damage.
        extract_zip(dir.filePath("fixture.zip"), PASSWORD, dir.filePath("intact"), {});  // the fixture is sound
        QCOMPARE(read_file(dir.filePath("intact/b.txt")), CONTENT_B);
        stream_extract(dir.filePath("fixture.zip"), dir.filePath("intact-streamed"));
        QCOMPARE(read_file(dir.filePath("intact-streamed/b.txt")), CONTENT_B);

        // Layout is built from the intact bytes before the lambda changes them.
        damage(zip, Layout(zip));
        write_file(dir.filePath("damaged.zip"), zip);
        QCOMPARE(failure_of([&] { extract_zip(dir.filePath("damaged.zip"), PASSWORD, dir.filePath("out"), {}); }),
                 message);
        QVERIFY(!QFileInfo::exists(dir.filePath("out/b.txt")));
        // Any name containing ".vxm-" would be a leftover temporary file.
        QCOMPARE(entries_in(dir.filePath("out")).filter(".vxm-"), QStringList());

        // Read front to back, as from a pipe: refused too, and nothing at all appears.
        const QString streamed = failure_of([&] { stream_extract(dir.filePath("damaged.zip"), dir.filePath("out2")); });
        QVERIFY2(!streamed.isEmpty(), "the streaming reader accepted a damaged archive");
        // The streaming reader must leave nothing at all, not even a.txt, which precedes the
        // damage.
        QCOMPARE(entries_in(dir.filePath("out2")), QStringList());
    }

    void seven_zip_archives_are_read_data()
    {
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<bool>("to_ae1");  // rewrite 7-Zip's AE-2 entries as AE-1, with their CRC
        QTest::newRow("AE-2 Deflate") << QStringList{"-mem=AES256", "-p" + PASSWORD} << false;
        QTest::newRow("AE-2 Store") << QStringList{"-mem=AES256", "-mx0", "-p" + PASSWORD} << false;
        // -so sends the archive to stdout, where 7-Zip cannot seek back and writes data
        // descriptors.
        QTest::newRow("AE-2 streamed, with data descriptors")
            << QStringList{"-mem=AES256", "-p" + PASSWORD, "-so"} << false;
        QTest::newRow("AE-1 Deflate") << QStringList{"-mem=AES256", "-p" + PASSWORD} << true;
        QTest::newRow("AE-1 Store") << QStringList{"-mem=AES256", "-mx0", "-p" + PASSWORD} << true;
        QTest::newRow("unencrypted Deflate") << QStringList{"-mx5"} << false;
        QTest::newRow("unencrypted Store") << QStringList{"-mx0"} << false;
        QTest::newRow("unencrypted, with data descriptors") << QStringList{"-so"} << false;
    }

    void seven_zip_archives_are_read()
    {
        QFETCH(QStringList, switches);
        QFETCH(bool, to_ae1);
        QVERIFY2(!seven_zip().isEmpty(), "7zz (Debian package 7zip) is required");
        QTemporaryDir dir;
        // A long compressible run with a random tail, plus an oddly sized random file, an empty
        // file and an empty directory below.
        write_file(dir.filePath("src/text.txt"), QByteArray(300000, 't') + random_bytes(1000));
        write_file(dir.filePath("src/sub/noise.bin"), random_bytes(2 * 1024 * 1024 + 3));
        write_file(dir.filePath("src/empty"), "");
        QDir().mkpath(dir.filePath("src/hollow"));
        const QString zip = dir.filePath("7z.zip");
        // Reports whether the row asked for streaming and strips -so so it can be placed before
        // the archive name.
        const bool streamed = switches.removeAll("-so") > 0;
        const QStringList args = QStringList{"a", "-tzip"} + switches + (streamed ? QStringList{"-so", "x.zip", "src"}
                                                                                  : QStringList{zip, "src"});
        const CommandResult made = run(seven_zip(), args, {}, dir.path());
        QVERIFY2(made.exit_code == 0, made.err.constData());
        if (streamed)
            write_file(zip, made.out);
        QByteArray bytes = read_file(zip);
        if (streamed)
            QVERIFY(bytes.contains(QByteArray("PK\x07\x08", 4)));
        if (to_ae1) {
            const Layout l(bytes);
            for (int i = 0; i < l.central.size(); ++i) {
                // The name sits at +46 with its length at +28, and is relative to dir because
                // 7-Zip ran there.
                const QByteArray name = bytes.mid(l.central[i] + 46, u16(bytes, l.central[i] + 28));
                // Directories carry no data, so there is no CRC or AES field to rewrite.
                if (name.endsWith('/'))
                    continue;
                // AE-1 entries must carry the real CRC, so it is computed from the source file and
                // written into both headers.
                l.set_both32(bytes, i, 16, crc32_of(read_file(dir.filePath(QString::fromUtf8(name)))));
                for (qsizetype header : {l.central[i] + 46, l.local[i] + 30}) {
                    // Searches from the start of the name for the AES extra field's id and size
                    // bytes.
                    const qsizetype aes = bytes.indexOf(QByteArray("\x01\x99\x07\x00", 4), header);
                    QVERIFY(aes > 0);
                    // A vendor version of 1 marks the entry as AE-1.
                    set16(bytes, aes + 4, 1);
                }
            }
            write_file(zip, bytes);
        }
        extract_zip(zip, PASSWORD, dir.filePath("out"), {});
        QCOMPARE(snapshot(dir.filePath("out/src")), snapshot(dir.filePath("src")));
        // The streaming reader gives the same, or says it cannot follow the archive
        // (stored entries whose size comes after them) and leaves nothing.
        const QString refusal = failure_of([&] { stream_extract(zip, dir.filePath("streamed")); });
        // A refusal is accepted only with that message and an empty output directory.
        if (refusal.isEmpty())
            QCOMPARE(snapshot(dir.filePath("streamed/src")), snapshot(dir.filePath("src")));
        else
            QVERIFY2(refusal.startsWith("A stored entry of unknown size cannot be streamed") &&
                         entries_in(dir.filePath("streamed")).isEmpty(),
                     qPrintable(refusal));
        if (to_ae1) {  // and the CRC of AE-1 is checked, not only the authentication code
            const Layout l(bytes);
            // Flips entry 1's CRC in both headers so that only the CRC check can catch it.
            l.set_both32(bytes, 1, 16, u32(bytes, l.central[1] + 16) ^ 1);
            write_file(zip, bytes);
            QVERIFY(failure_of([&] { extract_zip(zip, PASSWORD, dir.filePath("out2"), {}); }).contains("CRC"));
        }
    }

    void other_methods_are_refused_by_name_data()
    {
        QTest::addColumn<QStringList>("switches");
        QTest::addColumn<QString>("message");
        QTest::newRow("legacy ZipCrypto") << QStringList{"-mem=ZipCrypto", "-p" + PASSWORD}
                                          << "Unsupported encryption (legacy ZipCrypto): f.txt";
        QTest::newRow("LZMA") << QStringList{"-mm=LZMA"} << "Unsupported compression (LZMA (method 14)): f.txt";
        QTest::newRow("BZip2 under AES") << QStringList{"-mm=BZip2", "-mem=AES256", "-p" + PASSWORD}
                                         << "Unsupported compression (BZip2 (method 12)): f.txt";
    }

    void other_methods_are_refused_by_name()
    {
        QFETCH(QStringList, switches);
        QFETCH(QString, message);
        QTemporaryDir dir;
        write_file(dir.filePath("f.txt"), QByteArray(1000, 'f'));
        QVERIFY(run(seven_zip(), QStringList{"a", "-tzip"} + switches + QStringList{"m.zip", "f.txt"}, {}, dir.path())
                    .exit_code == 0);
        // The message must name both the method and the entry.
        QCOMPARE(failure_of([&] { extract_zip(dir.filePath("m.zip"), PASSWORD, dir.filePath("out"), {}); }), message);
        QVERIFY(!QFileInfo::exists(dir.filePath("out/f.txt")));
    }

    // Found by fuzzing: an entry whose name is empty in both headers (undefined behaviour
    // in the name comparison before). It is refused by both readers, and nothing appears.
    void entry_without_a_name_is_refused()
    {
        QTemporaryDir dir;
        write_file(dir.filePath("nameless.zip"), stored_zip_with_descriptors({{"", "content"}}));
        // The message ends after the colon because the name is empty.
        QCOMPARE(failure_of([&] { extract_zip(dir.filePath("nameless.zip"), PASSWORD, dir.filePath("out"), {}); }),
                 QString("Entry has no usable file name: "));
        // Only the failure is checked for the streaming reader, not its wording.
        QVERIFY(!failure_of([&] { stream_extract(dir.filePath("nameless.zip"), dir.filePath("out2")); }).isEmpty());
        QCOMPARE(entries_in(dir.filePath("out")), QStringList());
        QCOMPARE(entries_in(dir.filePath("out2")), QStringList());
    }

    // More than 65535 entries need the ZIP64 end records; 7-Zip must agree.
    void archive_of_70000_entries_round_trips()
    {
        QTemporaryDir dir;
        // i / 1000 runs 0..69 and i % 1000 runs 0..999, so i = 69999 gives d69/e999.
        for (int i = 0; i < 70000; ++i)
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("src/d%1/e%2").arg(i / 1000).arg(i % 1000))));
        write_file(dir.filePath("src/last.txt"), "after seventy thousand");
        {
            // The braces end the writer's life before the archive is inspected.
            ZipWriter writer(dir.filePath("big.zip"), PASSWORD);
            add_path_to_zip(writer, dir.filePath("src"), "src");
            writer.close();
        }
        QCOMPARE(zip_entry_names(dir.filePath("big.zip")).size(), 70001);
        // 7-Zip's test command must decrypt and accept every entry, and the last 500 bytes of its
        // output are shown if it does not.
        const CommandResult test = run(seven_zip(), {"t", "-p" + PASSWORD, dir.filePath("big.zip")});
        QVERIFY2(test.exit_code == 0 && test.out.contains("Everything is Ok"), test.out.right(500).constData());
        extract_zip(dir.filePath("big.zip"), PASSWORD, dir.filePath("out"), {});
        QCOMPARE(read_file(dir.filePath("out/src/last.txt")), QByteArray("after seventy thousand"));
        QVERIFY(QFileInfo(dir.filePath("out/src/d69/e999")).isDir());
    }
};

// Runs the tests under a QCoreApplication; the .moc include is needed because the Q_OBJECT class
// is defined in this .cpp.
QTEST_GUILESS_MAIN(ZipTest)
#include "tst_zip.moc"
