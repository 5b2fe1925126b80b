/*
 * Runs the Worker job end to end in both modes: a seal ("encrypt") packs sources into an encrypted
 * inner ZIP, wraps it with the openssl command and appends the result behind the carrier image,
 * and a recover ("decrypt") reverses this into an extraction directory. init gives each test (and
 * each data row) a fresh root and points TMPDIR at its tmp subdirectory, so job_temp_dirs sees
 * every temporary directory a job makes and most tests require it to be empty afterwards. watch
 * and run_job record the Worker's signals on its own thread. Many tests put shell scripts named
 * openssl or cat first on a narrowed PATH, to force failures and hangs or to hard-link stage files
 * into a witness directory.
 */
#include "app/resource_path.h"
#include "jobs/job_temp_dir.h"
#include "jobs/worker.h"
#include "pipeline/inner_archive.h"
#include "pipeline/openssl_envelope.h"
#include "pipeline/png_carrier.h"
#include "test_support.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>

using namespace support;

namespace {

// One message covers both a wrong password and a truncated payload, as the recover_failures rows
// expect.
const QString UNLOCK_FAILED =
    QStringLiteral("Unable to decrypt. The password may be incorrect or the file may be damaged.");
// Non-ASCII letters make the UTF-8 byte length differ from the character count, so both layers
// must key with the same encoding.
const QString PASSWORD = QString::fromUtf8("Grüße aus Köln 2026!");

// Everything a job reported, in order. Filled on the Worker's thread.
struct JobLog {
    // percentages and messages grow together, one item each per progress signal, in the order
    // sent.
    QList<int> percentages;
    QStringList messages;
    // ok holds the output path of a success and failed the message of a failure; tests expect at
    // most one of them to be filled.
    QStringList ok;
    QStringList failed;
    std::atomic<int> last_percentage{-1};  // safe to poll while the job runs

    JobLog() = default;
    // std::atomic cannot be copied, so copying is written out by hand; last_percentage is left
    // out, so a copy made here starts at -1 and an assigned one keeps its own value.
    JobLog(const JobLog &other)
        : percentages(other.percentages), messages(other.messages), ok(other.ok), failed(other.failed)
    {
    }
    JobLog &operator=(const JobLog &other)
    {
        percentages = other.percentages;
        messages = other.messages;
        ok = other.ok;
        failed = other.failed;
        return *this;
    }
};

// Records the Worker's signals as they are sent, on its own thread.
std::unique_ptr<JobLog> watch(Worker &worker)
{
    // The log lives on the heap so the raw pointer the lambdas capture stays valid when the
    // unique_ptr moves to the caller.
    auto log = std::make_unique<JobLog>();
    JobLog *raw = log.get();
    // DirectConnection runs each lambda inside the emitting thread; a queued call would wait for
    // the test thread's event loop, which worker.wait() does not run, so nothing would be recorded
    // before the job ends.
    QObject::connect(&worker, &Worker::progress, &worker, [raw](int pct, const QString &msg) {
        raw->percentages << pct;
        raw->messages << msg;
        raw->last_percentage = pct;
    }, Qt::DirectConnection);
    QObject::connect(&worker, &Worker::finished_ok, &worker, [raw](const QString &p) { raw->ok << p; },
                     Qt::DirectConnection);
    QObject::connect(&worker, &Worker::failed, &worker, [raw](const QString &m) { raw->failed << m; },
                     Qt::DirectConnection);
    return log;
}

// Blocks until the job's thread ends, then returns a copy of what it reported.
JobLog run_job(const QString &mode, const WorkerInputs &inputs)
{
    Worker worker(mode, inputs);
    auto log = watch(worker);
    worker.start();
    worker.wait();
    // The copy is taken before the log and the Worker are destroyed at the end of this scope.
    return *log;
}

}  // namespace

class WorkerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> _root;
    std::unique_ptr<ScopedEnv> _tmpdir;

    QString at(const QString &relative) const { return _root->filePath(relative); }
    // The system temporary location of this test: every job's temporary directory lands here.
    QStringList job_temp_dirs() const { return entries_in(at("tmp")).filter("vexmoor_"); }

    // A carrier of `sources` made by a successful seal job.
    QString sealed(const QStringList &sources, const QString &name = "c.png")
    {
        // A failure only warns; the test then fails later on a carrier path that does not exist.
        const JobLog log = run_job("encrypt", {.sources = sources, .password = PASSWORD, .output = at(name)});
        if (!log.failed.isEmpty())
            qWarning("seal failed: %s", qPrintable(log.failed.join('|')));
        // The path is returned whether or not the seal succeeded.
        return at(name);
    }

private Q_SLOTS:
    void init()
    {
        // A new root per test function, so files, witness links and scripts from one test never
        // reach the next.
        _root = std::make_unique<QTemporaryDir>();
        QDir().mkpath(at("tmp"));
        // Every job made from here on puts its temporary directory under root/tmp, where
        // job_temp_dirs looks.
        _tmpdir = std::make_unique<ScopedEnv>("TMPDIR", QFile::encodeName(at("tmp")));
    }

    void cleanup()
    {
        // TMPDIR is restored before the root holding that directory is deleted.
        _tmpdir.reset();
        _root.reset();
    }

    void seal_then_recover_round_trip()
    {
        write_file(at("src/report.txt"), "report");
        write_file(at("src/photos/a.jpg"), random_bytes(300000));
        write_file(at("other/report.txt"), "second report");
        QDir().mkpath(at("src/photos/empty"));
        write_file(at("notes.md"), "# notes");
        // A directory, a file whose name matches one inside that directory (report.txt), and a
        // loose file: each source is packed under its own base name.
        const QStringList sources = {at("src"), at("other/report.txt"), at("notes.md")};

        // The doubled slash and "." must be normalised, and the missing directories out and deep
        // created, as the expected ok path shows.
        const JobLog seal = run_job("encrypt", {.sources = sources, .password = PASSWORD,
                                                .output = at("out//deep/./carrier.png")});
        QCOMPARE(seal.failed, QStringList());
        // The packing values fit 10 + i/3 × 45 per source: 25, 40 and 55 for the three sources.
        QCOMPARE(seal.percentages, (QList<int>{10, 25, 40, 55, 62, 88, 92, 97, 99, 100}));
        QCOMPARE(seal.messages,
                 (QStringList{"Creating encrypted inner ZIP...", "Packing: src", "Packing: report.txt",
                              "Packing: notes.md", "Applying Vexmoor OpenSSL wrapper...",
                              "Temporary encrypted payload complete.",
                              "Embedding encrypted payload inside Vexmoor carrier image...",
                              "Vexmoor carrier created: carrier.png", "Destroying temporary payload stages...",
                              "Vexmoor sealed."}));
        QCOMPARE(seal.ok, QStringList{at("out/deep/carrier.png")});
        // Nothing but the carrier is left beside it, so no stage file was written into the output
        // directory.
        QCOMPARE(entries_in(at("out/deep")), QStringList{"carrier.png"});
        QCOMPARE(job_temp_dirs(), QStringList());

        const JobLog recover = run_job("decrypt", {.password = PASSWORD, .input_file = at("out/deep/carrier.png"),
                                                   .extract_dir = at("back/")});
        QCOMPARE(recover.failed, QStringList());
        QCOMPARE(recover.ok, QStringList{at("back")});
        QCOMPARE(recover.percentages.mid(0, 3), (QList<int>{10, 20, 62}));
        QCOMPARE(recover.messages.mid(0, 3), (QStringList{"Extracting encrypted payload from carrier...",
                                                          "Unlocking OpenSSL wrapper...", "Opening encrypted ZIP..."}));
        // Entries come back in archive order: the src tree first, its empty directory as an entry
        // with a trailing slash, then the two loose sources at the top level.
        QCOMPARE(recover.messages.mid(3, 5),
                 (QStringList{"Extracting: src/photos/a.jpg", "Extracting: src/photos/empty/",
                              "Extracting: src/report.txt", "Extracting: report.txt", "Extracting: notes.md"}));
        // Five entries spread over 62 to 97 in steps of 35/5 = 7, then 100 when done.
        QCOMPARE(recover.percentages.mid(3), (QList<int>{69, 76, 83, 90, 97, 100}));
        QCOMPARE(recover.messages.last(), QString("Drosk recovered."));
        QCOMPARE(snapshot(at("back/src")), snapshot(at("src")));
        // The loose other/report.txt lands at the top, apart from src/report.txt inside back/src.
        QCOMPARE(read_file(at("back/report.txt")), QByteArray("second report"));
        QCOMPARE(read_file(at("back/notes.md")), QByteArray("# notes"));
        QCOMPARE(job_temp_dirs(), QStringList());
    }

    void packing_progress_for_many_sources()
    {
        QStringList sources;
        for (int i = 1; i <= 45; ++i) {
            write_file(at(QStringLiteral("many/f%1").arg(i)), QByteArray::number(i));
            sources << at(QStringLiteral("many/f%1").arg(i));
        }
        const JobLog log = run_job("encrypt", {.sources = sources, .password = PASSWORD, .output = at("c.png")});
        QCOMPARE(log.failed, QStringList());
        // Index 0 is the first 10; the next 45 values are one per packed source.
        const QList<int> packing = log.percentages.mid(1, 45);
        QCOMPARE(packing[12], 22);  // 13/45*45 falls just below 13
        // The 26th of 45 sources gives 10 + 26/45 × 45, again just under 26 in floating point, so
        // 35 rather than 36.
        QCOMPARE(packing[25], 35);
        QCOMPARE(packing.last(), 55);
        // messages[0] is the opening message, so index 13 is the 13th source, f13.
        QCOMPARE(log.messages[13], QString("Packing: f13"));
        // Truncation may repeat a value but must never step back.
        QVERIFY(std::is_sorted(log.percentages.begin(), log.percentages.end()));
    }

    void recover_of_an_archive_without_entries()
    {
        { ZipWriter empty(at("empty.zip"), PASSWORD); empty.close(); }
        envelope_encrypt(at("empty.zip"), at("empty.k2l"), PASSWORD);
        build_image_carrier(at("empty.k2l"), at("empty.png"));
        const JobLog log = run_job("decrypt", {.password = PASSWORD, .input_file = at("empty.png"),
                                               .extract_dir = at("out")});
        QCOMPARE(log.failed, QStringList());
        // With no entries there is no extraction step between 62 and 100.
        QCOMPARE(log.percentages, (QList<int>{10, 20, 62, 100}));
    }

    void preconditions_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("with_openssl");
        // Each list holds four relative paths in this order; given() turns "" into an empty
        // QString meaning "not given".
        QTest::addColumn<QStringList>("inputs");  // sources|output|input_file|extract_dir, "" = not given
        QTest::addColumn<QString>("expected");
        const QString no_openssl = "OpenSSL was not found on this system.";
        QTest::newRow("seal without openssl") << "encrypt" << false << QStringList{"src", "o/c.png", "", ""}
                                              << no_openssl;
        QTest::newRow("seal without sources") << "encrypt" << true << QStringList{"", "o/c.png", "", ""}
                                              << "No files or directories were selected.";
        QTest::newRow("seal without output") << "encrypt" << true << QStringList{"src", "", "", ""}
                                             << "No output file was selected.";
        QTest::newRow("recover without openssl") << "decrypt" << false << QStringList{"", "", "c.png", "o/x"}
                                                 << no_openssl;
        QTest::newRow("recover without input") << "decrypt" << true << QStringList{"", "", "", "o/x"}
                                               << "Select a valid Vexmoor PNG or legacy .k2l file.";
        QTest::newRow("recover with a missing input") << "decrypt" << true << QStringList{"", "", "gone.png", "o/x"}
                                                      << "Select a valid Vexmoor PNG or legacy .k2l file.";
        QTest::newRow("recover without extraction directory") << "decrypt" << true
                                                              << QStringList{"", "", "c.png", ""}
                                                              << "Select an extraction directory.";
        // A mode other than "encrypt" takes the recover path, so it fails on the missing input
        // file.
        QTest::newRow("any other mode recovers") << "inspect" << true << QStringList{"", "", "", "o/x"}
                                                 << "Select a valid Vexmoor PNG or legacy .k2l file.";
    }

    // A failed check leaves no trace: no output directory, no temporary directory.
    void preconditions()
    {
        QFETCH(QString, mode);
        QFETCH(bool, with_openssl);
        QFETCH(QStringList, inputs);
        QFETCH(QString, expected);
        write_file(at("src/file"), "x");
        write_file(at("c.png"), "carrier");
        // Turns a relative path into one under the root, or an empty string for an empty entry.
        const auto given = [&](int i) { return inputs[i].isEmpty() ? QString() : at(inputs[i]); };
        QDir().mkpath(at("bin"));
        std::optional<ScopedEnv> path;
        if (!with_openssl)
            path.emplace("PATH", path_with_only(at("bin"), at("links"), {"cat"}));

        const JobLog log = run_job(mode, {.sources = given(0).isEmpty() ? QStringList() : QStringList{given(0)},
                                          .password = PASSWORD, .output = given(1), .input_file = given(2),
                                          .extract_dir = given(3)});
        QCOMPARE(log.failed, QStringList{expected});
        QCOMPARE(log.ok, QStringList());
        // A failed check sends no progress at all, so the checks happen before the first step.
        QCOMPARE(log.percentages, QList<int>());
        // "o" is the top of every output and extraction path in the rows, so it must never have
        // been created.
        QVERIFY(!QFileInfo::exists(at("o")));
        QCOMPARE(job_temp_dirs(), QStringList());
    }

    // Renaming the carrier over a source or over the carrier image would destroy it.
    void output_that_is_an_input_is_refused_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        // The output is the very path of the source.
        QTest::newRow("a source itself") << "same" << "The output file is one of the sources: ";
        // Another name for the same inode: the check must compare files, not path strings.
        QTest::newRow("a hard link to a source") << "hard link" << "The output file is one of the sources: ";
        QTest::newRow("a link to a source") << "symlink" << "The output file is one of the sources: ";
        // The carrier image the seal copies its bytes from.
        QTest::newRow("the carrier image") << "image" << "The output file is the carrier image itself: ";
    }
    void output_that_is_an_input_is_refused()
    {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        write_file(at("src/file.png"), "the user's file");
        QString output = at("src/file.png");
        if (how == "hard link") {
            output = at("out/c.png");
            QDir().mkpath(at("out"));
            QVERIFY(::link(QFile::encodeName(at("src/file.png")).constData(), QFile::encodeName(output).constData()) == 0);
        } else if (how == "symlink") {
            output = at("out/c.png");
            QDir().mkpath(at("out"));
            QVERIFY(QFile::link(at("src/file.png"), output));
        } else if (how == "image") {
            output = carrier_image_path();
        }
        // The image's bytes before the job, to show the job never wrote to it.
        const QByteArray image = read_file(carrier_image_path());

        const JobLog log = run_job("encrypt", {.sources = {at("src/file.png")}, .password = PASSWORD, .output = output});
        // The message ends with the output path exactly as given, not a resolved one.
        QCOMPARE(log.failed, QStringList{expected + output});
        QCOMPARE(log.percentages, QList<int>());
        QCOMPARE(read_file(at("src/file.png")), QByteArray("the user's file"));
        QCOMPARE(read_file(carrier_image_path()), image);
        QCOMPARE(job_temp_dirs(), QStringList());
    }

    // openssl keys the outer layer with the first line only, and with 1023 bytes at most,
    // while the inner layer takes the whole password: refused before anything starts.
    void passwords_openssl_cannot_read_are_refused_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        // Both message texts are compared in full, so they are fixed here once for every row.
        const QString line_break = "The password contains a line break or a NUL character, which OpenSSL cannot read.";
        const QString too_long = "The password is longer than 1023 bytes (UTF-8), which OpenSSL cannot read.";
        QTest::newRow("seal, line feed") << "encrypt" << "pass\nword" << line_break;
        QTest::newRow("seal, carriage return") << "encrypt" << "password\r" << line_break;
        QTest::newRow("seal, NUL") << "encrypt" << QString("pass") + QChar(0) + "word" << line_break;
        // 1024 ASCII letters are 1024 UTF-8 bytes, one over the limit.
        QTest::newRow("seal, 1024 bytes") << "encrypt" << QString(1024, 'p') << too_long;
        QTest::newRow("recover, line feed") << "decrypt" << "pass\nword" << line_break;
        // A recover refuses the same passwords, before it reads the carrier.
        QTest::newRow("recover, 1024 bytes") << "decrypt" << QString(1024, 'p') << too_long;
    }

    void passwords_openssl_cannot_read_are_refused()
    {
        QFETCH(QString, mode);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        write_file(at("src/file"), "x");
        write_file(at("c.png"), "carrier");
        const JobLog log = mode == "encrypt"
                               ? run_job(mode, {.sources = {at("src")}, .password = password, .output = at("o/c.png")})
                               : run_job(mode, {.password = password, .input_file = at("c.png"), .extract_dir = at("o/x")});
        QCOMPARE(log.failed, QStringList{expected});
        QCOMPARE(log.percentages, QList<int>());
        // No output or extraction directory is made when the password is refused.
        QVERIFY(!QFileInfo::exists(at("o")));
        QCOMPARE(job_temp_dirs(), QStringList());
    }

    void vanished_source()
    {
        write_file(at("a.txt"), "a");
        write_file(at("existing.png"), "previous carrier");
        // Sources are packed in order: a.txt first, then gone.txt, which does not exist.
        const JobLog log = run_job("encrypt", {.sources = {at("a.txt"), at("gone.txt")}, .password = PASSWORD,
                                               .output = at("existing.png")});
        QCOMPARE(log.failed, QStringList{"Source no longer exists: " + at("gone.txt")});
        // One of two sources packed gives 10 + 1/2 × 45 = 32.5, truncated to 32; the job stops on
        // the second.
        QCOMPARE(log.percentages, (QList<int>{10, 32}));
        // A failed seal leaves an existing file at the output path as it was.
        QCOMPARE(read_file(at("existing.png")), QByteArray("previous carrier"));
        QCOMPARE(job_temp_dirs(), QStringList());
    }

    void unlistable_source_directory_fails_the_job()
    {
        write_file(at("src/locked/file"), "x");
        // Write only: the directory can be neither listed nor searched.
        QFile::setPermissions(at("src/locked"), QFile::WriteOwner);
        JobLog log;
        {
            const PermissionsEnforced as_a_user;  // inherited by the Worker's thread
            log = run_job("encrypt", {.sources = {at("src")}, .password = PASSWORD, .output = at("c.png")});
        }
        // Read and search are given back so the root can be removed in cleanup.
        QFile::setPermissions(at("src/locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The message names the directory that could not be listed.
        QCOMPARE(log.failed, QStringList{"Permission denied: " + at("src/locked")});
        QVERIFY(!QFileInfo::exists(at("c.png")));
        QCOMPARE(job_temp_dirs(), QStringList());
    }

    void recover_failures_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("expected");  // a prefix of the failure
        QTest::newRow("wrong password") << "password" << UNLOCK_FAILED;
        // The image alone, with no payload behind it.
        QTest::newRow("plain PNG") << "image" << "This PNG does not contain a Vexmoor payload.";
        // Cutting the last 100 bytes gives the same message as a wrong password.
        QTest::newRow("truncated payload") << "truncate" << UNLOCK_FAILED;
        // The envelope opens with the right password, but what it holds is not a ZIP, so the
        // archive stage fails.
        QTest::newRow("not a ZIP inside") << "not-zip" << "ZIP unlock/extraction failed: ";
        QTest::newRow("input is a directory") << "directory" << "Is a directory: ";
        // Opening a FIFO with no writer blocks, so it must be refused before being read.
        QTest::newRow("input is a FIFO") << "fifo" << "Not a regular file: ";  // reading it would wait forever
    }

    void recover_failures()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        write_file(at("src/secret.txt"), random_bytes(40000));
        QString input = sealed({at("src")});
        QString password = PASSWORD;
        if (damage == "password") {
            password = "not the password";
        } else if (damage == "image") {
            input = carrier_image_path();
        } else if (damage == "truncate") {
            QByteArray bytes = read_file(input);
            write_file(input, bytes.left(bytes.size() - 100));
        } else if (damage == "not-zip") {
            write_file(at("junk"), "no zip at all");
            envelope_encrypt(at("junk"), at("legacy.k2l"), PASSWORD);
            input = at("legacy.k2l");
        } else if (damage == "directory") {
            input = at("src");
        } else if (damage == "fifo") {
            input = at("pipe.png");
            // No process ever writes to this FIFO.
            QCOMPARE(::mkfifo(QFile::encodeName(input).constData(), 0600), 0);
        }
        const JobLog log = run_job("decrypt", {.password = password, .input_file = input, .extract_dir = at("out")});
        QCOMPARE(log.ok, QStringList());
        QCOMPARE(log.failed.size(), 1);
        // The prefix test also accepts messages that add a detail, such as a path after "Is a
        // directory: ".
        QVERIFY2(log.failed[0].startsWith(expected) && !log.failed[0].isEmpty(), qPrintable(log.failed[0]));
        // The extraction directory exists after every failure but holds no file.
        QVERIFY(QFileInfo(at("out")).isDir());  // made before the failure, and kept
        QCOMPARE(snapshot(at("out")), (QMap<QString, QByteArray>()));
        QCOMPARE(job_temp_dirs(), QStringList());
    }

    // Any single changed character of the Base64 payload: never a success with other content.
    void tampered_payload_never_recovers_wrong_content()
    {
        write_file(at("src/data.bin"), random_bytes(20000));
        const QString carrier = sealed({at("src")});
        const QByteArray original = read_file(carrier);
        // The carrier is the image followed by the payload, so the image's size is where the
        // payload starts.
        const qsizetype payload_start = read_file(carrier_image_path()).size();
        const qsizetype payload_size = original.size() - payload_start;
        for (int i = 0; i < 24; ++i) {
            QByteArray bytes = original;
            // Positions run from 24 bytes after the payload start (i = 0) to 16 bytes before the
            // carrier's end (i = 23), in steps of about payload_size / 23.
            const qsizetype pos = payload_start + 24 + (payload_size - 40) * i / 23;
            // A line break is not a Base64 character, so changing it would not test a changed
            // character.
            if (bytes[pos] == '\n')
                continue;
            // Always a different byte: 'A' becomes 'B', anything else becomes 'A'.
            bytes[pos] = bytes[pos] == 'A' ? 'B' : 'A';
            write_file(at("t.png"), bytes);
            const QString out = at(QStringLiteral("out%1").arg(i));
            const JobLog log = run_job("decrypt", {.password = PASSWORD, .input_file = at("t.png"), .extract_dir = out});
            // A success is allowed only when every file comes back exactly as sealed.
            if (log.failed.isEmpty()) {
                QCOMPARE(snapshot(out + "/src"), snapshot(at("src")));  // a change Base64 ignores
            } else {
                QVERIFY2(log.failed[0] == UNLOCK_FAILED || log.failed[0].startsWith("ZIP unlock/extraction failed: "),
                         qPrintable(log.failed[0]));
                // A failed run must not leave even part of the sealed file.
                QVERIFY(!QFileInfo::exists(out + "/src/data.bin"));
            }
        }
        QCOMPARE(job_temp_dirs(), QStringList());
    }

    // Stand-ins for openssl that link the stage files to a witness directory (hard links
    // share the bytes), so what became of them can be seen after the temporary directory
    // is gone. Both jobs stream through pipes: no stage byte was ever stored. A recover
    // whose archive cannot be streamed goes again through stage files, and wipes them.
    void stage_files_are_wiped_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("openssl_body");  // $OPENSSL is the real one
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<bool>("stages_are_pipes");
        // Runs the real openssl with the same arguments and stops the script with its status if it
        // fails.
        const QString real = "\"$OPENSSL\" \"$@\" || exit $?";
        QTest::newRow("seal succeeds") << "encrypt" << real << true << true;
        // The real openssl completes, then the script reports failure anyway.
        QTest::newRow("seal: openssl fails") << "encrypt" << real + "; false" << false << true;
        QTest::newRow("recover succeeds") << "decrypt" << real << true << true;
        // The input is drained so the sender is not stuck, but the output holds a line that is not
        // a ZIP, so the job falls back to stage files; ln -f keeps the witness of that last run
        // only.
        QTest::newRow("recover: ZIP stage fails") << "decrypt" << "cat \"$9\" > /dev/null; echo broken > \"${11}\""
                                                  << false << false;
    }

    void stage_files_are_wiped()
    {
        QFETCH(QString, mode);
        QFETCH(QString, openssl_body);
        QFETCH(bool, succeeds);
        QFETCH(bool, stages_are_pipes);
        write_file(at("src/secret.txt"), random_bytes(5000));
        const QString carrier = sealed({at("src")});
        QDir().mkpath(at("witness"));
        // The Worker's openssl command line puts the input path ninth and the output path
        // eleventh, as every script here assumes; the status is saved first so the links do not
        // change the exit code.
        write_script(at("bin"), "openssl",
                     QStringLiteral("OPENSSL='%1'\n%2\nstatus=$?\nln -f \"$9\" '%3/in'; ln -f \"${11}\" '%3/out'\n"
                                    "exit $status")
                         .arg(QStandardPaths::findExecutable("openssl"), openssl_body, at("witness"))
                         .toUtf8());
        // Besides bin, only cat, ln and false are on the PATH, so the script above is the openssl
        // the job finds.
        const ScopedEnv path("PATH", path_with_only(at("bin"), at("links"), {"cat", "ln", "false"}));

        const JobLog log = mode == "encrypt"
                               ? run_job(mode, {.sources = {at("src")}, .password = PASSWORD, .output = at("c2.png")})
                               : run_job(mode, {.password = PASSWORD, .input_file = carrier, .extract_dir = at("out")});
        QCOMPARE(log.failed.isEmpty(), succeeds);
        const auto is_pipe = [](const QString &path) {
            struct stat st {};
            // lstat does not follow a link, so a FIFO found here is the stage itself.
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
        };
        // An empty file would pass the all-zero count, so it also has to be non-empty.
        const auto wiped = [](const QByteArray &bytes) { return !bytes.isEmpty() && bytes.count('\0') == bytes.size(); };
        if (stages_are_pipes) {
            QVERIFY(is_pipe(at("witness/in")));
            QVERIFY(is_pipe(at("witness/out")));
        } else {
            // Both stage files were hard-linked while full, so zeros here show they were
            // overwritten before deletion.
            QVERIFY(wiped(read_file(at("witness/in"))));
            QVERIFY(wiped(read_file(at("witness/out"))));
        }
        QCOMPARE(job_temp_dirs(), QStringList());
    }

    // A job killed outright leaves its temporary directory behind; the next job removes
    // it (stage files wiped) once its owner is gone, and never one whose owner still runs.
    void stale_temporary_directories_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("removed");
        QTest::newRow("owner has ended") << "ended" << true;
        QTest::newRow("owner's pid now runs another process") << "reused" << true;
        QTest::newRow("owner still runs") << "running" << false;
        QTest::newRow("no owner in the name") << "unnamed" << false;
        QTest::newRow("another user's") << "other user" << false;
        QTest::newRow("a link named like one") << "link" << false;
    }
    void stale_temporary_directories()
    {
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        // The child ends at once and is reaped, so its pid names a process that has ended.
        const pid_t ended = ::fork();
        if (ended == 0)
            ::_exit(0);
        ::waitpid(ended, nullptr, 0);
        const long long me = QCoreApplication::applicationPid();
        // The owner is "<pid>.<start time>": ended uses the dead child's pid; reused uses this
        // live pid with a start time one higher, so the pid runs but is not the owner; unnamed has
        // none; the others use this process exactly.
        const QString owner = kind == "ended"     ? QStringLiteral("%1.%2").arg(ended).arg(process_start_time(me))
                              : kind == "reused"  ? QStringLiteral("%1.%2").arg(me).arg(process_start_time(me) + 1)
                              : kind == "unnamed" ? QString()
                                                  : QStringLiteral("%1.%2").arg(me).arg(process_start_time(me));
        // For link the name carries the dead child's pid with start time 1, so it looks stale by
        // name alone.
        const QString stale = kind == "link"
                                  ? at(QStringLiteral("tmp/vexmoor_%1.1_Ab12Cd").arg(ended))
                                  : at("tmp/vexmoor_" + (owner.isEmpty() ? QString() : owner + '_') + "Ab12Cd");
        // For link the files live in a separate directory that the link points to.
        const QString real_dir = kind == "link" ? at("elsewhere") : stale;
        write_file(real_dir + "/Payload.zip", random_bytes(3000));
        QDir().mkpath(at("witness"));
        // The witness shares the stage file's bytes, so zeros in it show whether the file was
        // wiped.
        QVERIFY(::link(QFile::encodeName(real_dir + "/Payload.zip").constData(),
                       QFile::encodeName(at("witness/zip")).constData()) == 0);
        if (kind == "link")
            QVERIFY(QFile::link(real_dir, stale));
        if (kind == "other user")
            QVERIFY(::chown(QFile::encodeName(stale).constData(), 65534, 65534) == 0);

        // The job fails at once on its missing source, yet as the checks below expect, it still
        // clears stale directories first.
        const JobLog log = run_job("encrypt", {.sources = {at("missing")}, .password = PASSWORD, .output = at("c.png")});
        QCOMPARE(log.failed.size(), 1);
        // Removed means nothing at the path, neither a directory nor a link.
        QCOMPARE(!QFileInfo(stale).exists() && !QFileInfo(stale).isSymLink(), removed);
        const QByteArray witness = read_file(at("witness/zip"));
        // The random bytes are all zero only when the directory was wiped and removed.
        QCOMPARE(witness.count('\0') == witness.size(), removed);
        if (kind == "link")
            QVERIFY(QFileInfo::exists(real_dir + "/Payload.zip"));
    }

    // The real thing: a job process killed with SIGKILL mid-seal, then a new job.
    void temporary_directory_of_a_killed_job_is_removed_by_the_next()
    {
        write_file(at("src/a.txt"), "a");
        QDir().mkpath(at("witness"));
        {
            // exec keeps the same pid, so the recorded pid is the sleeping process the job waits
            // on.
            write_script(at("bin"), "openssl", "echo $$ > '" + at("witness/openssl.pid").toUtf8() + "'; exec sleep 30");
            const ScopedEnv path("PATH", path_with_only(at("bin"), at("links"), {"cat", "sleep"}));
            const pid_t job = ::fork();
            // The child process runs a whole job; _exit skips the rest of the test program in the
            // copy.
            if (job == 0) {
                run_job("encrypt", {.sources = {at("src")}, .password = PASSWORD, .output = at("c.png")});
                ::_exit(0);
            }
            // The job has made its temporary directory and has started openssl.
            QTRY_COMPARE_WITH_TIMEOUT(job_temp_dirs().size(), 1, 10000);
            QTRY_VERIFY_WITH_TIMEOUT(!read_file(at("witness/openssl.pid")).isEmpty(), 10000);
            ::kill(job, SIGKILL);
            ::waitpid(job, nullptr, 0);
            // Its children die with it: no openssl or cat is left waiting on a pipe.
            const pid_t openssl = pid_t(read_file(at("witness/openssl.pid")).trimmed().toInt());
            QVERIFY(openssl > 0);
            // kill with signal 0 only checks whether the pid still exists; it fails once sleep has
            // died.
            QTRY_VERIFY_WITH_TIMEOUT(::kill(openssl, 0) != 0, 10000);
            // The directory's name starts with the killed process's pid followed by a dot.
            QVERIFY(job_temp_dirs().first().startsWith(QStringLiteral("vexmoor_%1.").arg(job)));
        }

        // A job with a missing source fails at once, but its owner check now finds the killed
        // owner gone.
        const JobLog log = run_job("encrypt", {.sources = {at("missing")}, .password = PASSWORD, .output = at("c.png")});
        QCOMPARE(log.failed.size(), 1);
        QCOMPARE(job_temp_dirs(), QStringList());
    }

    // TMPDIR naming something that is not a directory must not send the stages elsewhere.
    void unusable_tmpdir_is_named_data()
    {
        QTest::addColumn<QString>("tmpdir");
        QTest::addColumn<QString>("reason");
        // The reasons are the system's standard texts for a missing name and for a name that is
        // not a directory.
        QTest::newRow("missing") << "missing-tmp" << "No such file or directory";
        QTest::newRow("a file") << "file-tmp" << "Not a directory";
    }
    void unusable_tmpdir_is_named()
    {
        QFETCH(QString, tmpdir);
        QFETCH(QString, reason);
        write_file(at("src/a.txt"), "a");
        write_file(at("file-tmp"), "not a directory");
        // This guard replaces the TMPDIR set by init for this job only.
        const ScopedEnv env("TMPDIR", QFile::encodeName(at(tmpdir)));
        const JobLog log = run_job("encrypt", {.sources = {at("src")}, .password = PASSWORD, .output = at("c.png")});
        QCOMPARE(log.failed,
                 QStringList{"The temporary directory named by TMPDIR cannot be used: " + reason + ": " + at(tmpdir)});
        QVERIFY(!QFileInfo::exists(at("c.png")));
    }

    // File-system failures say what the system said, and where.
    void file_system_failures_carry_the_reason_and_path()
    {
        write_file(at("src/a.txt"), "a");
        QDir().mkpath(at("witness"));
        // The fake openssl makes a directory inside the stage directory (the dirname of its
        // input), puts a file there, takes away write with mode 500 so the file cannot be
        // unlinked, records where, and fails.
        write_script(at("bin"), "openssl",
                     "d=$(dirname \"$9\"); mkdir \"$d/locked\"; : > \"$d/locked/x\"; chmod 500 \"$d/locked\"; "
                     "echo \"$d\" > '" + at("witness/dir").toUtf8() + "'; exit 1");
        const ScopedEnv path("PATH", path_with_only(at("bin"), at("links"), {"cat", "dirname", "mkdir", "chmod"}));
        JobLog log;
        {
            const PermissionsEnforced as_a_user;
            log = run_job("encrypt", {.sources = {at("src")}, .password = PASSWORD, .output = at("c.png")});
        }
        const QString dir = QString::fromUtf8(read_file(at("witness/dir")).trimmed());
        // Only the cleanup failure is reported, and it names the file that could not be removed.
        QCOMPARE(log.failed,
                 QStringList{"Unable to remove temporary directory: Permission denied: " + dir + "/locked/x"});
        ::chmod(QFile::encodeName(dir + "/locked").constData(), 0700);
        QVERIFY(QDir(dir).removeRecursively());
    }

    // A disk that fills up during recovery (here a file size limit) names the file.
    void recover_onto_a_full_disk()
    {
        // 2 MiB of one letter compresses to little, so sealing fits under the limit set below
        // while extracting it does not.
        write_file(at("src/big.txt"), QByteArray(2 * 1024 * 1024, 'z'));  // small once compressed
        const QString carrier = sealed({at("src")});
        // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; ignored, the
        // write fails with "File too large" instead.
        const auto saved_handler = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit limited = saved;
        // Only the soft limit drops to 1 MiB; the hard limit stays, so the saved values can be set
        // back.
        limited.rlim_cur = 1024 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &limited);
        const JobLog log = run_job("decrypt", {.password = PASSWORD, .input_file = carrier, .extract_dir = at("out")});
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, saved_handler);
        QCOMPARE(log.failed, QStringList{"ZIP unlock/extraction failed: File too large: " + at("out/src/big.txt")});
        // The partial file does not stay in the extraction directory.
        QCOMPARE(entries_in(at("out/src")), QStringList());
        QCOMPARE(job_temp_dirs(), QStringList());
    }

    // The seal's stages run at once through pipes. Whichever fails first, its own
    // message is the one shown, never the broken pipe it leaves behind; the old carrier
    // stays and nothing is left over.
    void streamed_seal_failures_data()
    {
        QTest::addColumn<QByteArray>("fake_openssl");  // empty: the real one
        QTest::addColumn<QByteArray>("fake_cat");
        QTest::addColumn<bool>("unreadable_source");
        QTest::addColumn<QString>("message");
        // Leading and trailing spaces in openssl's error are trimmed in the message.
        QTest::newRow("openssl fails at once") << QByteArray("echo '  bad option  ' >&2; exit 1") << QByteArray()
                                               << false << "bad option";
        QTest::newRow("openssl dies mid-stream")
            << QByteArray("head -c 1000 \"$9\" > /dev/null; echo 'openssl died' >&2; exit 1") << QByteArray()
            << false << "openssl died";
        // With nothing on stderr, a general message is shown.
        QTest::newRow("openssl fails silently") << QByteArray("exit 3") << QByteArray() << false
                                                << "OpenSSL encryption failed.";
        // The fake cat takes the image as $1 and the payload as $2, as the scripts below rely on.
        QTest::newRow("cat fails at once") << QByteArray() << QByteArray("echo ' cat: disk full ' >&2; exit 1")
                                           << false << "cat: disk full";
        QTest::newRow("cat dies mid-stream")
            << QByteArray() << QByteArray("head -c 3000 \"$2\" > /dev/null; echo 'cat: no space' >&2; exit 1")
            << false << "cat: no space";
        QTest::newRow("cat fails silently") << QByteArray() << QByteArray("exit 1") << false
                                            << "Unable to build Vexmoor image carrier.";
        // Only the prefix is fixed; the path of the unreadable file follows it.
        QTest::newRow("a source cannot be read") << QByteArray() << QByteArray() << true << "Permission denied: ";
        // Children that exit 0 but wrote something that could never be recovered.
        const QString incomplete = "Unable to build Vexmoor image carrier: the written carrier is incomplete.";
        // The input is drained so the sealing side finishes, then the output is replaced by a
        // short line.
        QTest::newRow("openssl writes garbage")
            << QByteArray("head -c 1000000000 \"$9\" > /dev/null; echo 'not a payload' > \"${11}\"") << QByteArray()
            << false << "OpenSSL encryption failed: its output is not an encrypted payload.";
        // printf writes a fixed prefix, 54 zero digits and a line break: it starts like a payload
        // but has the wrong length.
        QTest::newRow("openssl writes a payload of the wrong length")
            << QByteArray("head -c 1000000000 \"$9\" > /dev/null; printf 'U2FsdGVkX1%054d\\n' 0 > \"${11}\"")
            << QByteArray() << false << incomplete;
        // The image, 100 payload bytes, then the rest read and thrown away so the writer is not
        // blocked.
        QTest::newRow("cat writes a short carrier")
            << QByteArray() << QByteArray("/bin/cat \"$1\"; head -c 100 \"$2\"; head -c 1000000000 \"$2\" > /dev/null")
            << false << incomplete;
        // The whole image and payload, plus one extra line.
        QTest::newRow("cat writes more") << QByteArray() << QByteArray("/bin/cat \"$1\" \"$2\"; echo more") << false
                                         << incomplete;
        QTest::newRow("cat leaves the image out") << QByteArray() << QByteArray("/bin/cat \"$2\"") << false
                                                  << incomplete;
    }

    void streamed_seal_failures()
    {
        QFETCH(QByteArray, fake_openssl);
        QFETCH(QByteArray, fake_cat);
        QFETCH(bool, unreadable_source);
        QFETCH(QString, message);
        write_file(at("src/a-big.bin"), random_bytes(3 * 1024 * 1024));  // more than the pipes hold
        write_file(at("src/b-locked.txt"), "locked");
        write_file(at("out/c.png"), "previous carrier");
        // head and sleep are always real; openssl and cat are real only when a row leaves their
        // script empty.
        QStringList real = {"head", "sleep"};
        if (fake_openssl.isEmpty())
            real << "openssl";
        else
            write_script(at("bin"), "openssl", fake_openssl);
        if (fake_cat.isEmpty())
            real << "cat";
        else
            write_script(at("bin"), "cat", fake_cat);
        const ScopedEnv path("PATH", path_with_only(at("bin"), at("links"), real));
        if (unreadable_source)
            QFile::setPermissions(at("src/b-locked.txt"), QFile::WriteOwner);

        JobLog log;
        {
            const PermissionsEnforced as_a_user;
            log = run_job("encrypt", {.sources = {at("src")}, .password = PASSWORD, .output = at("out/c.png")});
        }
        QCOMPARE(log.ok, QStringList());
        QCOMPARE(log.failed.size(), 1);
        // Every row must match exactly, except the unreadable source, whose message ends with the
        // file's path.
        QVERIFY2(log.failed[0] == message || (unreadable_source && log.failed[0].startsWith(message)),
                 qPrintable(log.failed[0]));
        // No stage or partial carrier is left beside the old one.
        QCOMPARE(entries_in(at("out")), QStringList{"c.png"});
        QCOMPARE(read_file(at("out/c.png")), QByteArray("previous carrier"));
        QCOMPARE(job_temp_dirs(), QStringList());
    }

    // What the three stages need is there before any of them starts.
    void missing_cat_fails_before_anything_starts()
    {
        write_file(at("src/a.txt"), "a");
        // openssl is found but cat is not.
        const ScopedEnv path("PATH", path_with_only(at("bin"), at("links"), {"openssl"}));
        const JobLog log = run_job("encrypt", {.sources = {at("src")}, .password = PASSWORD, .output = at("out/c.png")});
        QCOMPARE(log.failed, QStringList{"The system `cat` command was not found."});
        // No progress at all: the check comes before the first step.
        QCOMPARE(log.percentages, QList<int>());
        QVERIFY(!QFileInfo::exists(at("out")));
        QCOMPARE(job_temp_dirs(), QStringList());
    }

    void legacy_payload_made_by_hand_from_a_seven_zip_archive()
    {
        const QString sevenzip = seven_zip();
        // A missing archiver fails the test instead of skipping it.
        QVERIFY2(!sevenzip.isEmpty(), "7zz (Debian package 7zip) is required for the interoperability tests");
        write_file(at("src/doc.txt"), QByteArray(30000, 'd'));
        write_file(at("src/sub/bin"), random_bytes(30000));
        // Entries use AES-256 with the password hand-made, made from the root so their names start
        // with src/.
        QVERIFY(run(sevenzip, {"a", "-tzip", "-mem=AES256", "-phand-made", at("7z.zip"), "src"}, {}, at("")).exit_code
                == 0);
        // The same openssl settings as a hand-made legacy payload; the password comes on stdin
        // ending in a line break.
        QVERIFY(run("openssl", {"aes-256-cbc", "-e", "-a", "-salt", "-pbkdf2", "-iter", "20000", "-in", at("7z.zip"),
                                "-out", at("old.k2l"), "-pass", "stdin"},
                    "hand-made\n")
                    .exit_code == 0);
        const JobLog log = run_job("decrypt", {.password = "hand-made", .input_file = at("old.k2l"),
                                               .extract_dir = at("out")});
        QCOMPARE(log.failed, QStringList());
        QCOMPARE(snapshot(at("out/src")), snapshot(at("src")));
    }

    // A carrier opens by hand: its payload behind the image, openssl -d, then 7-Zip.
    void carrier_opens_by_hand_with_openssl_and_seven_zip()
    {
        write_file(at("src/notes.txt"), QByteArray(200000, 'n'));
        write_file(at("src/sub/big.bin"), random_bytes(3 * 1024 * 1024 + 7));
        write_file(at("src/empty"), "");
        const QString carrier = sealed({at("src")});
        // Everything after the image's length is the payload.
        write_file(at("payload.k2l"), read_file(carrier).mid(read_file(carrier_image_path()).size()));
        const CommandResult decrypted =
            run("openssl", {"aes-256-cbc", "-d", "-a", "-pbkdf2", "-iter", "20000", "-in", at("payload.k2l"), "-out",
                            at("inner.zip"), "-pass", "stdin"},
                PASSWORD.toUtf8() + '\n');
        QVERIFY2(decrypted.exit_code == 0, decrypted.err.constData());
        const CommandResult extracted =
            run(seven_zip(), {"x", "-y", "-p" + PASSWORD, "-o" + at("by-hand"), at("inner.zip")});
        QVERIFY2(extracted.exit_code == 0, extracted.out.constData());
        QCOMPARE(snapshot(at("by-hand/src")), snapshot(at("src")));
    }

    // A tool writing to a pipe may store entries whose size follows them: a stream
    // cannot follow that, so the job takes the same payload again through stage files.
    void recover_of_an_archive_that_cannot_be_streamed()
    {
        write_file(at("stored.zip"), stored_zip_with_descriptors({{"src/doc.txt", QByteArray(30000, 'd')},
                                                                  {"src/sub/bin", random_bytes(30000)}}));
        QVERIFY(run("openssl", {"aes-256-cbc", "-e", "-a", "-salt", "-pbkdf2", "-iter", "20000", "-in",
                                at("stored.zip"), "-out", at("stored.k2l"), "-pass", "stdin"},
                    "stored-pass\n")
                    .exit_code == 0);
        const JobLog log = run_job("decrypt", {.password = "stored-pass", .input_file = at("stored.k2l"),
                                               .extract_dir = at("out")});
        QCOMPARE(log.failed, QStringList());
        // Two entries give 62 + 1 × 35/2 = 79.5, truncated to 79, then 97 and 100.
        QCOMPARE(log.percentages, (QList<int>{10, 20, 62, 79, 97, 100}));
        QCOMPARE(read_file(at("out/src/doc.txt")), QByteArray(30000, 'd'));
        // Calling random_bytes again with the same size must give the bytes written above, which
        // this check relies on.
        QCOMPARE(read_file(at("out/src/sub/bin")), random_bytes(30000));
        QCOMPARE(job_temp_dirs(), QStringList());
    }

    // Stopped while the archive streams in: the files read so far were only ever held
    // in the hidden staging directory, which goes with them.
    void stopping_a_streamed_recover()
    {
        write_file(at("src/a.bin"), random_bytes(100000));
        write_file(at("src/b.bin"), random_bytes(3 * 1024 * 1024));
        const QString carrier = sealed({at("src")});
        // The real openssl decrypts; its stand-in passes on a part and then hangs.
        write_script(at("bin"), "openssl",
                     QStringLiteral("args=\"$*\"; set -- \"$@\"; zip=\"${11}\"\n"
                                    "'%1' aes-256-cbc -pbkdf2 -iter 20000 -salt -a -d -in \"$9\" -out '%2' -pass stdin\n"
                                    "exec > \"$zip\"; head -c 300000 '%2'; exec sleep 60\n")
                         .arg(QStandardPaths::findExecutable("openssl"), at("whole.zip"))
                         .toUtf8());
        // Only head, sleep and cat are on the PATH besides the script.
        const ScopedEnv path("PATH", path_with_only(at("bin"), at("links"), {"head", "sleep", "cat"}));

        Worker worker("decrypt", {.password = PASSWORD, .input_file = carrier, .extract_dir = at("out")});
        auto log = watch(worker);
        worker.start();
        QTRY_VERIFY_WITH_TIMEOUT(!entries_in(at("out")).isEmpty(), 20000);  // the staging directory
        // Time for more files to come in through the stream before the stop request.
        QTest::qWait(500);
        // A request only: the job must notice it and stop by itself.
        worker.requestInterruption();
        QVERIFY(worker.wait(10000));
        QCOMPARE(log->ok, QStringList());
        QCOMPARE(log->failed, QStringList());
        // Only the first two steps were reported before the stop.
        QCOMPARE(log->percentages, (QList<int>{10, 20}));
        // The staging directory and the files in it are gone.
        QCOMPARE(entries_in(at("out")), QStringList());
        QCOMPARE(job_temp_dirs(), QStringList());
    }

    void stopping_a_job_data()
    {
        QTest::addColumn<QString>("slow_command");  // the command that hangs
        QTest::newRow("during openssl") << "openssl";
        QTest::newRow("during cat") << "cat";
    }

    // A stop request ends a running job: the child dies, no carrier, no temporary files,
    // the previous file at the output path stays, and no result is reported.
    void stopping_a_job()
    {
        QFETCH(QString, slow_command);
        write_file(at("src/file"), random_bytes(10000));
        write_file(at("out/c.png"), "previous carrier");
        // Only the chosen command hangs; the other stays real.
        write_script(at("bin"), slow_command, "exec sleep 60");  // killed with the job, nothing left
        // sleep stays on the PATH for the hanging script.
        const QStringList real = slow_command == "cat" ? QStringList{"openssl", "sleep"} : QStringList{"cat", "sleep"};
        const ScopedEnv path("PATH", path_with_only(at("bin"), at("links"), real));

        Worker worker("encrypt", {.sources = {at("src")}, .password = PASSWORD, .output = at("out/c.png")});
        auto log = watch(worker);
        worker.start();
        // The stages run side by side: the hanging one stalls the whole seal after its start.
        QTRY_VERIFY_WITH_TIMEOUT(log->last_percentage.load() >= 10, 20000);
        QTest::qWait(300);
        QElapsedTimer clock;
        clock.start();
        worker.requestInterruption();
        QVERIFY(worker.wait(10000));
        // The stop must kill the sleeping child instead of waiting out its 60 seconds.
        QVERIFY(clock.elapsed() < 10000);
        QCOMPARE(log->ok, QStringList());
        QCOMPARE(log->failed, QStringList());
        QCOMPARE(entries_in(at("out")), QStringList{"c.png"});
        QCOMPARE(read_file(at("out/c.png")), QByteArray("previous carrier"));
        QCOMPARE(job_temp_dirs(), QStringList());
    }

    // Run once before a release: VEXMOOR_TEST_HUGE=1 (needs ~15 GB of disk and minutes).
    void file_over_4_gib_round_trips()
    {
        if (qEnvironmentVariable("VEXMOOR_TEST_HUGE") != "1")
            QSKIP("set VEXMOOR_TEST_HUGE=1 to run the ZIP64 round trip");
        // 4 GiB plus 4097 bytes is past what 32-bit ZIP size fields hold, so ZIP64 is needed, and
        // it does not end on a block boundary.
        const qint64 size = 4LL * 1024 * 1024 * 1024 + 4097;
        QByteArray block = random_bytes(1024 * 1024, 99);
        {
            QFile big(at("src/big.bin"));
            QDir().mkpath(at("src"));
            QVERIFY(big.open(QIODevice::WriteOnly));
            // After 4096 full blocks of 1 MiB, the last write is cut to size - written = 4097
            // bytes.
            for (qint64 written = 0; written < size; written += block.size())
                big.write(block.constData(), std::min<qint64>(block.size(), size - written));
        }
        write_file(at("src/after.txt"), "after the big one");
        const QString carrier = sealed({at("src")});
        const JobLog log = run_job("decrypt", {.password = PASSWORD, .input_file = carrier, .extract_dir = at("out")});
        QCOMPARE(log.failed, QStringList());
        QCOMPARE(QFileInfo(at("out/src/big.bin")).size(), size);
        // cmp compares byte by byte without loading the file into memory.
        QCOMPARE(run("cmp", {at("src/big.bin"), at("out/src/big.bin")}).exit_code, 0);
        QCOMPARE(read_file(at("out/src/after.txt")), QByteArray("after the big one"));
    }
};

QTEST_GUILESS_MAIN(WorkerTest)
#include "tst_worker.moc"
