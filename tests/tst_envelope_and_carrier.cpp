/*
 * Tests the OpenSSL envelope and the PNG carrier. openssl_arguments and envelope_encrypt and
 * envelope_decrypt run the openssl command with the password on stdin, build_image_carrier puts
 * the carrier image in front of an encrypted payload using cat, verify_written_carrier checks a
 * written carrier, and extract_carrier_payload cuts the payload out again after the image's IEND
 * chunk. Many tests replace openssl or cat with shell scripts by narrowing PATH through ScopedEnv
 * and path_with_only, then compare the message that failure_of catches and check that no
 * half-written output is left. The chunk helpers build PNG chunks by hand so that malformed
 * carriers can be fed to the cutter.
 */
#include "app/resource_path.h"
#include "pipeline/job_failure.h"
#include "pipeline/openssl_envelope.h"
#include "pipeline/png_carrier.h"
#include "test_support.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/stat.h>

using namespace support;

namespace {

// Decrypt failures are expected to carry this text whatever openssl printed, as the failure rows
// below show.
const QString UNLOCK_FAILED =
    QStringLiteral("Unable to decrypt. The password may be incorrect or the file may be damaged.");

// One PNG chunk: a four-byte big-endian length, the type, the data and four filler bytes where the
// CRC would be. length_field may differ from the data's size, so chunk("tEXt", "abc", 1000)
// declares 1000 bytes but carries 3.
QByteArray chunk(const QByteArray &type, const QByteArray &data, quint32 length_field)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(length_field, out.data());
    return out + type + data + QByteArray(4, '\xee');  // CRCs are never checked
}

// The honest form, whose length field is the data's size; chunk("IEND") is 12 bytes: a zero
// length, the type and the filler.
QByteArray chunk(const QByteArray &type, const QByteArray &data = {})
{
    return chunk(type, data, quint32(data.size()));
}

const QByteArray SIGNATURE = QByteArray::fromHex("89504e470d0a1a0a");

}  // namespace

class EnvelopeAndCarrierTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openssl_argument_vectors()
    {
        // The two vectors differ only in -e or -d and in the file order; the password is named
        // only as "stdin", never as a value in argv.
        QCOMPARE(openssl_arguments(true, "/t/Payload.zip", "/t/Payload.k2l"),
                 (QStringList{"aes-256-cbc", "-pbkdf2", "-iter", "20000", "-salt", "-a", "-e", "-in",
                              "/t/Payload.zip", "-out", "/t/Payload.k2l", "-pass", "stdin"}));
        QCOMPARE(openssl_arguments(false, "/t/Payload.k2l", "/t/Payload.zip"),
                 (QStringList{"aes-256-cbc", "-pbkdf2", "-iter", "20000", "-salt", "-a", "-d", "-in",
                              "/t/Payload.k2l", "-out", "/t/Payload.zip", "-pass", "stdin"}));
    }

    // Both directions against openssl run by hand, with a UTF-8 password.
    void envelope_interoperates_with_openssl_by_hand()
    {
        QTemporaryDir dir;
        // Non-ASCII letters and emoji, which reach openssl as UTF-8 bytes.
        const QString password = QString::fromUtf8("pässwörd ✓ 🔑");
        const QByteArray data = random_bytes(100000);
        write_file(dir.filePath("inner.zip"), data);

        envelope_encrypt(dir.filePath("inner.zip"), dir.filePath("sealed.k2l"), password);
        const QByteArray sealed = read_file(dir.filePath("sealed.k2l"));
        // The envelope is Base64 (-a) of openssl's salted output.
        QVERIFY(QByteArray::fromBase64(sealed).startsWith("Salted__"));
        // openssl's Base64 output breaks lines every 64 characters, so the first line is exactly
        // 64 long.
        QCOMPARE(sealed.split('\n').first().size(), 64);
        // Decrypted by the real openssl with the password line on stdin and the plaintext coming
        // out on stdout.
        const CommandResult by_hand = run("openssl", {"aes-256-cbc", "-d", "-a", "-pbkdf2", "-iter", "20000", "-in",
                                                      dir.filePath("sealed.k2l"), "-pass", "stdin"},
                                          password.toUtf8() + '\n');
        QCOMPARE(by_hand.exit_code, 0);
        QCOMPARE(by_hand.out, data);

        // Encrypted by hand with no -in: stdin carries the password line, then the data.
        const CommandResult made = run("openssl", {"aes-256-cbc", "-e", "-a", "-salt", "-pbkdf2", "-iter", "20000",
                                                   "-out", dir.filePath("hand.k2l"), "-pass", "stdin"},
                                       password.toUtf8() + '\n' + data);
        QCOMPARE(made.exit_code, 0);
        // openssl reads the password line first and the data after it from the same stdin.
        envelope_decrypt(dir.filePath("hand.k2l"), dir.filePath("back.zip"), password);
        QCOMPARE(read_file(dir.filePath("back.zip")), data);

        // Same letters in another normal form are other bytes: no way in.
        const QString decomposed = password.normalized(QString::NormalizationForm_D);
        QCOMPARE(failure_of([&] { envelope_decrypt(dir.filePath("hand.k2l"), dir.filePath("no.zip"), decomposed); }),
                 UNLOCK_FAILED);
    }

    void envelope_failures_data()
    {
        QTest::addColumn<QByteArray>("fake_openssl");  // empty: the real one
        QTest::addColumn<bool>("encrypt");
        QTest::addColumn<QString>("expected");
        QTest::newRow("encrypt, openssl says why") << QByteArray("echo '  bad things happened  ' >&2; exit 1")
                                                   << true << "bad things happened";
        QTest::newRow("encrypt, openssl silent") << QByteArray("exit 3") << true << "OpenSSL encryption failed.";
        // The invalid byte decodes to U+FFFD, so a stderr that is not UTF-8 still gives a readable
        // message.
        QTest::newRow("encrypt, undecodable stderr") << QByteArray("printf 'x\\377y' >&2; exit 1") << true
                                                     << QString::fromUtf8("x\uFFFDy");
        // Decrypt replaces openssl's own stderr with UNLOCK_FAILED.
        QTest::newRow("decrypt hides openssl's text") << QByteArray("echo 'bad decrypt' >&2; exit 1") << false
                                                      << UNLOCK_FAILED;
    }

    void envelope_failures()
    {
        QFETCH(QByteArray, fake_openssl);
        QFETCH(bool, encrypt);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // The fake drains stdin, then writes "partial" to its 11th argument, which in
        // openssl_arguments is the path after -out (aes-256-cbc is 1, -out is 10), then runs the
        // row's script.
        write_script(dir.filePath("bin"), "openssl", "cat > /dev/null; echo partial > \"${11}\"; " + fake_openssl);
        // The script directory comes first in PATH, so the script is the openssl that runs; the
        // narrowed PATH lasts for this scope.
        const ScopedEnv path("PATH", path_with_only(dir.filePath("bin"), dir.filePath("real"), {"cat"}));
        write_file(dir.filePath("in"), "input");
        const QString out = dir.filePath("out");
        const QString message = failure_of([&] {
            encrypt ? envelope_encrypt(dir.filePath("in"), out, "pw") : envelope_decrypt(dir.filePath("in"), out, "pw");
        });
        QCOMPARE(message, expected);
        QVERIFY(!QFileInfo::exists(out));  // the half-made stage is wiped
        // A failed run leaves the input in place.
        QVERIFY(QFileInfo::exists(dir.filePath("in")));
    }

    void password_reaches_openssl_only_on_stdin()
    {
        QTemporaryDir dir;
        // The fake records its argv and stdin in two files, so the test can see exactly where the
        // password went.
        write_script(dir.filePath("bin"), "openssl",
                     QStringLiteral("echo \"$@\" > '%1'; cat > '%2'").arg(dir.filePath("argv"), dir.filePath("stdin")).toUtf8());
        const ScopedEnv path("PATH", path_with_only(dir.filePath("bin"), dir.filePath("real"), {"cat"}));
        write_file(dir.filePath("in"), "x");
        envelope_encrypt(dir.filePath("in"), dir.filePath("out"), "");
        // Checked against the stdin file, which the second call overwrites.
        QCOMPARE(read_file(dir.filePath("stdin")), QByteArray("\n"));  // an empty password is one line feed
        envelope_encrypt(dir.filePath("in"), dir.filePath("out"), QString::fromUtf8("s3cr3t é"));
        QCOMPARE(read_file(dir.filePath("stdin")), QString::fromUtf8("s3cr3t é\n").toUtf8());
        // The argv record never holds the password.
        QVERIFY(!read_file(dir.filePath("argv")).contains("s3cr3t"));
    }

    void wrong_password_leaves_no_inner_zip()
    {
        QTemporaryDir dir;
        write_file(dir.filePath("inner.zip"), random_bytes(4096));
        envelope_encrypt(dir.filePath("inner.zip"), dir.filePath("p.k2l"), "right password");
        QCOMPARE(failure_of([&] { envelope_decrypt(dir.filePath("p.k2l"), dir.filePath("back.zip"), "wrong"); }),
                 UNLOCK_FAILED);
        // No partial plaintext is left behind after a wrong password.
        QVERIFY(!QFileInfo::exists(dir.filePath("back.zip")));
    }

    void missing_commands()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("empty"));
        write_file(dir.filePath("p.k2l"), "payload");
        write_file(dir.filePath("out.png"), "previous");
        // PATH names only an empty directory, so neither openssl nor cat can be found.
        const ScopedEnv path("PATH", QFile::encodeName(dir.filePath("empty")));
        QVERIFY(!openssl_available());
        QCOMPARE(failure_of([&] { build_image_carrier(dir.filePath("p.k2l"), dir.filePath("out.png")); }),
                 QString("The system `cat` command was not found."));
        // Even when the carrier's parent directory does not exist, the missing command is reported
        // first and the directory is never created.
        QCOMPARE(failure_of([&] { build_image_carrier(dir.filePath("p.k2l"), dir.filePath("new/c.png")); }),
                 QString("The system `cat` command was not found."));
        // An existing carrier at the target path keeps its bytes.
        QCOMPARE(read_file(dir.filePath("out.png")), QByteArray("previous"));
        QVERIFY(!QFileInfo::exists(dir.filePath("new")));
    }

    void carrier_round_trip()
    {
        QTemporaryDir dir;
        // Over 3 MiB of random bytes, Base64-encoded, so the payload is far larger than the image
        // in front of it.
        const QByteArray payload = random_bytes(3 * 1024 * 1024 + 11).toBase64();
        write_file(dir.filePath("p.k2l"), payload);
        const QString carrier = dir.filePath("deep/dir/carrier.png");
        // Returns the carrier path and creates deep/dir on the way.
        QCOMPARE(build_image_carrier(dir.filePath("p.k2l"), carrier), carrier);

        const QByteArray image = read_file(carrier_image_path());
        const QByteArray bytes = read_file(carrier);
        // The carrier is the image byte for byte, then the payload byte for byte.
        QCOMPARE(bytes.left(image.size()), image);
        QCOMPARE(bytes.mid(image.size()), payload);
        // A decoder stops at the image's end, so the carrier still shows the same picture.
        QCOMPARE(QImage(carrier), QImage(carrier_image_path()));
        // No temporary file stays beside the carrier.
        QCOMPARE(entries_in(dir.filePath("deep/dir")), QStringList{"carrier.png"});

        extract_carrier_payload(carrier, dir.filePath("cut.k2l"));
        QCOMPARE(read_file(dir.filePath("cut.k2l")), payload);
    }

    // A carrier is checked before it gets its name: the image byte for byte, then exactly
    // openssl's Base64 of the expected size.
    void written_carrier_check_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expected");  // "" = accepted
        const QString garbled = "OpenSSL encryption failed: its output is not an encrypted payload.";
        const QString incomplete = "Unable to build Vexmoor image carrier: the written carrier is incomplete.";
        QTest::newRow("intact") << "none" << "";
        QTest::newRow("a character outside the alphabet") << "star" << garbled;
        QTest::newRow("a line one character long") << "long line" << garbled;
        QTest::newRow("the last line without its line feed") << "no final newline" << garbled;
        QTest::newRow("not salted") << "prefix" << garbled;
        QTest::newRow("one line short") << "short" << incomplete;
        QTest::newRow("a byte too many") << "extra" << incomplete;
        QTest::newRow("the image differs") << "image" << incomplete;
    }
    void written_carrier_check()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        write_file(dir.filePath("plain"), random_bytes(5000));
        // Real openssl with a throwaway password and 1000 iterations makes a payload for 5000
        // bytes; envelope_size(5000) must predict its length exactly.
        const CommandResult sealed = run("openssl", {"enc", "-aes-256-cbc", "-pbkdf2", "-iter", "1000", "-salt", "-a",
                                                    "-in", dir.filePath("plain"), "-pass", "pass:x"});
        QCOMPARE(sealed.exit_code, 0);
        QByteArray payload = sealed.out;
        const qint64 expected_size = envelope_size(5000);
        QCOMPARE(qint64(payload.size()), expected_size);
        QByteArray image = read_file(carrier_image_path());
        // Each damage breaks one rule: '*' is outside the Base64 alphabet; the swap moves the
        // first line feed one place earlier, giving a 63-character line and then a 65-character
        // one; 'A' replaces the final line feed; byte 3 breaks the salted prefix; chopping 65
        // removes one full line with its line feed; an extra line feed adds a byte; and byte 40 of
        // the image flips one bit.
        if (damage == "star")
            payload[200] = '*';
        else if (damage == "long line")
            std::swap(payload[64], payload[63]);
        else if (damage == "no final newline")
            payload[payload.size() - 1] = 'A';
        else if (damage == "prefix")
            payload[3] = 'x';
        else if (damage == "short")
            payload.chop(65);
        else if (damage == "extra")
            payload += '\n';
        else if (damage == "image")
            image[40] = char(image[40] ^ 1);
        write_file(dir.filePath("carrier"), image + payload);
        const QString message = failure_of(
            [&] { verify_written_carrier(dir.filePath("carrier"), carrier_image_path(), expected_size, true); });
        QCOMPARE(message, expected);
    }

    void carrier_image_missing()
    {
        QTemporaryDir dir;
        // Both resource directories are empty, so the carrier image cannot be found.
        override_resource_locations(ResourceLocations{dir.filePath("app"), dir.filePath("res"), {}, true});
        write_file(dir.filePath("p.k2l"), "payload");
        const QString message =
            failure_of([&] { build_image_carrier(dir.filePath("p.k2l"), dir.filePath("c.png")); });
        // Reset before the comparison, because a failing QCOMPARE returns at once and would
        // otherwise leave the override for later tests.
        override_resource_locations(std::nullopt);
        QCOMPARE(message, "Carrier image not found: " + dir.filePath("res/assets/images/icon.png"));
        // The missing image stops the build before any carrier file exists.
        QVERIFY(!QFileInfo::exists(dir.filePath("c.png")));
    }

    void failing_cat_keeps_the_old_carrier_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("expected");
        QTest::newRow("silent") << QByteArray("echo half-written; exit 1") << "Unable to build Vexmoor image carrier.";
        QTest::newRow("with stderr") << QByteArray("echo half; echo ' cat: disk full ' >&2; exit 1")
                                     << "cat: disk full";
    }

    void failing_cat_keeps_the_old_carrier()
    {
        QFETCH(QByteArray, script);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // A cat that fails after writing, so any output it wrote is half a carrier.
        write_script(dir.filePath("bin"), "cat", script);
        const ScopedEnv path("PATH", path_with_only(dir.filePath("bin"), dir.filePath("real"), {"cat"}));
        write_file(dir.filePath("p.k2l"), "payload");
        write_file(dir.filePath("out/carrier.png"), "the user's previous carrier");
        QCOMPARE(failure_of([&] { build_image_carrier(dir.filePath("p.k2l"), dir.filePath("out/carrier.png")); }),
                 expected);
        // The user's previous carrier keeps its bytes and nothing is written next to it.
        QCOMPARE(read_file(dir.filePath("out/carrier.png")), QByteArray("the user's previous carrier"));
        QCOMPARE(entries_in(dir.filePath("out")), QStringList{"carrier.png"});

        const QString fresh = dir.filePath("out/fresh.png");
        QCOMPARE(failure_of([&] { build_image_carrier(dir.filePath("p.k2l"), fresh); }), expected);
        // With no earlier file at the target, a failed build leaves no file there.
        QVERIFY(!QFileInfo::exists(fresh));
    }

    // While cat writes, the carrier has no name (or only a hidden 0600 one); it gets a
    // new file's mode before it appears.
    void carrier_is_private_until_complete_data()
    {
        QTest::addColumn<int>("umask_value");
        QTest::newRow("umask 022") << 022;
        QTest::newRow("umask 077") << 077;
    }
    void carrier_is_private_until_complete()
    {
        QFETCH(int, umask_value);
        QTemporaryDir dir;
        // The fake cat lists the output directory, then points fd 3 at its own stdout (the file
        // being written) before sending stdout to SEEN, prints that file's octal mode, and then
        // runs the real cat.
        write_script(dir.filePath("bin"), "cat",
                     "/bin/ls -A \"$WATCHED\" > \"$SEEN\"; /usr/bin/stat -L -c %a /proc/self/fd/3 3>&1 >> \"$SEEN\"; exec /bin/cat \"$@\"");
        const ScopedEnv path("PATH", path_with_only(dir.filePath("bin"), dir.filePath("real"), {"cat"}));
        const ScopedEnv watched("WATCHED", QFile::encodeName(dir.filePath("out")));
        const ScopedEnv seen("SEEN", QFile::encodeName(dir.filePath("seen.txt")));
        write_file(dir.filePath("p.k2l"), "payload");
        write_file(dir.filePath("out/old.png"), "old");

        const mode_t saved = ::umask(mode_t(umask_value));
        build_image_carrier(dir.filePath("p.k2l"), dir.filePath("out/carrier.png"));
        ::umask(saved);

        // While cat ran, the listing, which shows hidden names too, held only old.png, and the
        // file being written had mode 600.
        QCOMPARE(read_file(dir.filePath("seen.txt")), QByteArray("old.png\n600\n"));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(dir.filePath("out/carrier.png")).constData(), &st) == 0);
        // The finished carrier gets 0666 less the umask: 644 under umask 022 and 600 under 077.
        QCOMPARE(QString::number(st.st_mode & 07777, 8), QString::number(0666 & ~umask_value, 8));
        // The old file stays and no temporary name is left.
        QCOMPARE(entries_in(dir.filePath("out")), (QStringList{"carrier.png", "old.png"}));
    }

    void cutting_the_payload_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("expected_message");  // empty: success
        QTest::addColumn<QByteArray>("expected_payload");
        // The signature and a 13-byte chunk typed IHDR; no image data is needed, since the cutter
        // only walks chunk headers.
        const QByteArray head = SIGNATURE + chunk("IHDR", QByteArray(13, 'h'));
        // The payload is everything after the first IEND chunk.
        QTest::newRow("payload behind IEND") << head + chunk("IEND") + "PAYLOAD" << QString() << QByteArray("PAYLOAD");
        QTest::newRow("no payload") << head + chunk("IEND") << "This PNG does not contain a Vexmoor payload."
                                    << QByteArray();
        // Chunk types compare case-sensitively, so iend is stepped over like any other chunk.
        QTest::newRow("lower-case iend is not the end")
            << head + chunk("iend", "junk") + chunk("IEND") + "P2" << QString() << QByteArray("P2");
        // Everything after the first IEND, a second IEND chunk included, is payload.
        QTest::newRow("first IEND wins") << head + chunk("IEND") + chunk("IEND") + "Z" << QString()
                                         << chunk("IEND") + "Z";
        // Two bytes where a four-byte length must be, so the walk ends without finding IEND.
        QTest::newRow("cut inside a length field") << head + QByteArray("\0\0", 2)
                                                   << "Invalid Vexmoor PNG carrier: IEND chunk not found."
                                                   << QByteArray();
        QTest::newRow("no IEND at all") << head << "Invalid Vexmoor PNG carrier: IEND chunk not found."
                                        << QByteArray();
        // A full length but only two bytes of type gives the plain invalid-carrier message.
        QTest::newRow("cut inside a chunk type") << head + QByteArray("\0\0\0\0IE", 6) << "Invalid Vexmoor PNG carrier."
                                                 << QByteArray();
        // A declared length of 1000 jumps past the file's end, so IEND is never found.
        QTest::newRow("length past the end, then short read")
            << head + chunk("tEXt", "abc", 1000) << "Invalid Vexmoor PNG carrier: IEND chunk not found."
            << QByteArray();
        // An IEND found with a huge declared length: after it comes nothing, so there is no
        // payload.
        QTest::newRow("IEND whose length runs past the end")
            << head + chunk("IEND", "xyz", 0xFFFFFFFF) << "This PNG does not contain a Vexmoor payload." << QByteArray();
        // A file that does not start with the PNG signature is copied whole as a legacy payload;
        // the rows below hold an empty file, a JPEG and the first 5 signature bytes.
        QTest::newRow("legacy payload") << QByteArray("U2FsdGVkX1+legacy\n") << QString()
                                        << QByteArray("U2FsdGVkX1+legacy\n");
        QTest::newRow("empty file is a legacy payload") << QByteArray() << QString() << QByteArray();
        QTest::newRow("JPEG copied whole") << QByteArray::fromHex("ffd8ffe000104a464946") << QString()
                                           << QByteArray::fromHex("ffd8ffe000104a464946");
        QTest::newRow("signature only, short") << SIGNATURE.left(5) << QString() << SIGNATURE.left(5);
    }

    void cutting_the_payload()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, expected_message);
        QFETCH(QByteArray, expected_payload);
        QTemporaryDir dir;
        write_file(dir.filePath("in.png"), file);
        const QString message = failure_of([&] { extract_carrier_payload(dir.filePath("in.png"), dir.filePath("p")); });
        QCOMPARE(message, expected_message);
        // On success the cut file must hold exactly the expected payload; on failure no cut file
        // may exist.
        if (expected_message.isEmpty())
            QCOMPARE(read_file(dir.filePath("p")), expected_payload);
        else
            QVERIFY(!QFileInfo::exists(dir.filePath("p")));
    }

    void cutting_from_a_directory_fails_with_the_system_message()
    {
        QTemporaryDir dir;
        // A directory as input fails with a non-empty message taken from the system.
        QVERIFY(!failure_of([&] { extract_carrier_payload(dir.path(), dir.filePath("p")); }).isEmpty());
    }
};

QTEST_GUILESS_MAIN(EnvelopeAndCarrierTest)
#include "tst_envelope_and_carrier.moc"
