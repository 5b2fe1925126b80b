/*
 * Runs the built command-line executable as a child process and checks its exit codes, output
 * streams and the files it leaves on disk. initTestCase seals a sample tree into c.png once and
 * prepares a tampered copy and two password files; the later tests all read these. TMPDIR points
 * at a private tmp directory for the whole test case. This lets job_dirs confirm that no vexmoor_
 * directory remains after a command.
 */
#include "test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>

#include <unistd.h>

using namespace support;

namespace {

// Path of the executable under test, fixed at build time by the VEXMOOR_CLI_PATH macro.
const QString CLI = QStringLiteral(VEXMOOR_CLI_PATH);
const QByteArray PASSWORD = "correct horse battery";

// Runs the real executable without a terminal to ask on, `input` on its standard input.
CommandResult cli(const QStringList &args, const QByteArray &input = PASSWORD + '\n', const QString &cwd = {})
{
    // With own_session set to true, setsid runs in the child and leaves it without a controlling
    // terminal. The "no terminal to ask on" row relies on this.
    return run(CLI, args, input, cwd, true);
}

}  // namespace

class CliTest : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    // Kept for the whole test case so every child inherits TMPDIR. Destroying the object restores
    // the earlier value.
    std::unique_ptr<ScopedEnv> _tmpdir;
    QString at(const QString &relative) const { return _dir.filePath(relative); }
    // Lists job directories left in the private tmp. command_lines and interrupt_stops_cleanly
    // expect this list to be empty.
    QStringList job_dirs() const { return entries_in(at("tmp")).filter("vexmoor_"); }

private Q_SLOTS:
    void initTestCase()
    {
        QDir().mkpath(at("tmp"));
        // Set before the first cli() call, so the initial seal also runs with the private tmp.
        _tmpdir = std::make_unique<ScopedEnv>("TMPDIR", QFile::encodeName(at("tmp")));
        write_file(at("src/a.txt"), "alpha");
        // With a.txt and src/empty, the tree holds 2 files and 3 entries. These are the figures
        // the verify row and list_json_reads_back expect.
        write_file(at("src/sub/b.bin"), random_bytes(300000));
        QDir().mkpath(at("src/empty"));
        const CommandResult sealed = cli({"seal", "-o", at("c.png"), at("src"), "--password-fd", "0"});
        QVERIFY2(sealed.exit_code == 0, sealed.err.constData());
        QByteArray tampered = read_file(at("c.png"));
        // Changes the byte 200 from the end to A, or to B if it already was A, so the file always
        // differs from the original.
        tampered[tampered.size() - 200] = tampered[tampered.size() - 200] == 'A' ? 'B' : 'A';
        write_file(at("tampered.png"), tampered);
        // Twelve bytes with a NUL as the fourth byte; the "password with NUL" row reads this file
        // through {P}.
        write_file(at("pw-nul"), QByteArray("abc\0defghij\n", 12));
        write_file(at("pw-short"), "short\n");
    }

    // What a command line does: exit code and the key part of each stream.
    void command_lines_data()
    {
        QTest::addColumn<QStringList>("args");  // {C}: the carrier, {T}: the tampered one, {D}: a scratch dir
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exit_code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QByteArray pw = PASSWORD + '\n';
        QTest::newRow("version") << QStringList{"--version"} << pw << 0 << "vexmoor-cli 1.0.0" << "";
        QTest::newRow("help") << QStringList{"--help"} << pw << 0 << "recover CARRIER [-d DIR]" << "";
        // In these rows, exit code 2 marks a usage or password-input error. Exit code 1 marks a
        // job that failed, such as an existing carrier, a wrong password or a tampered carrier.
        QTest::newRow("no command") << QStringList{} << pw << 2 << "" << "No command given";
        QTest::newRow("unknown command") << QStringList{"open", "{C}"} << pw << 2 << "" << "Unknown command";
        QTest::newRow("unknown option") << QStringList{"list", "--colour", "{C}"} << pw << 2 << ""
                                        << "Unknown option 'colour'";
        QTest::newRow("seal without -o") << QStringList{"seal", "{D}"} << pw << 2 << "" << "-o CARRIER";
        QTest::newRow("seal without sources") << QStringList{"seal", "-o", "{D}/x.png"} << pw << 2 << ""
                                              << "at least one SOURCE";
        QTest::newRow("an option of another command") << QStringList{"verify", "--json", "{C}"} << pw << 2 << ""
                                                      << "--json belongs to list";
        QTest::newRow("two password sources")
            << QStringList{"list", "{C}", "--password-fd", "0", "--password-file", "{D}/pw"} << pw << 2 << ""
            << "not both";
        // Gives no password option, and the child has no terminal because cli() calls setsid, so
        // it cannot prompt.
        QTest::newRow("no terminal to ask on") << QStringList{"list", "{C}"} << pw << 2 << "" << "no terminal";
        QTest::newRow("existing carrier") << QStringList{"seal", "-o", "{C}", "{D}", "--password-fd", "0"} << pw << 1
                                          << "" << "already exists (use --force";
        QTest::newRow("empty password") << QStringList{"list", "{C}", "--password-fd", "0"} << QByteArray("\n") << 2
                                        << "" << "Password required.";
        QTest::newRow("password with NUL") << QStringList{"list", "{C}", "--password-file", "{P}/pw-nul"} << pw << 2
                                           << "" << "NUL";
        // A short password only warns: the exit code is 0, s.png appears on standard output and
        // the warning goes to standard error.
        QTest::newRow("short password warns") << QStringList{"seal", "-o", "{D}/s.png", "{D}", "--password-file",
                                                             "{P}/pw-short"}
                                              << pw << 0 << "s.png" << "shorter than 8 characters";
        QTest::newRow("wrong password") << QStringList{"recover", "{C}", "-d", "{D}/out", "--password-fd", "0"}
                                        << QByteArray("wrong password\n") << 1 << ""
                                        << "vexmoor-cli: Unable to decrypt. The password may be incorrect";
        // The counts come from initTestCase: a.txt and b.bin are the 2 files, and src/empty/ is
        // the third entry.
        QTest::newRow("verify") << QStringList{"verify", "{C}", "--password-fd", "0"} << pw << 0
                                << "every entry is intact (2 files, 3 entries)" << "";
        QTest::newRow("verify a tampered carrier") << QStringList{"verify", "{T}", "--password-fd", "0"} << pw << 1
                                                   << "" << "vexmoor-cli: ";
        QTest::newRow("list") << QStringList{"list", "{C}", "--password-fd", "0"} << pw << 0 << "src/sub/b.bin" << "";
    }
    void command_lines()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, exit_code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir scratch;
        write_file(scratch.filePath("file.txt"), "x");
        write_file(scratch.filePath("pw"), "pw\n");
        // {P} is the fixture directory holding pw-nul and pw-short. {D} is a new scratch directory
        // for each row, already holding file.txt and pw.
        for (QString &arg : args)
            arg.replace("{C}", at("c.png")).replace("{T}", at("tampered.png")).replace("{D}", scratch.path())
                .replace("{P}", _dir.path());
        const CommandResult result = cli(args, input);
        QVERIFY2(result.exit_code == exit_code, result.err.constData());
        // out and err are substring checks, so an empty expectation alone would match any output.
        QVERIFY2(QString::fromUtf8(result.out).contains(out), result.out.constData());
        QVERIFY2(QString::fromUtf8(result.err).contains(err), result.err.constData());
        // An empty expected err therefore means standard error must be completely empty.
        if (err.isEmpty())
            QCOMPARE(result.err, QByteArray());
        // Whatever failed recovered nothing.
        if (exit_code != 0)
            QVERIFY(!QFileInfo::exists(scratch.filePath("out")) || QDir(scratch.filePath("out")).isEmpty());
        // Every row, passing or failing, must leave no job directory behind.
        QCOMPARE(job_dirs(), QStringList());
    }

    void list_json_reads_back()
    {
        const CommandResult result = cli({"list", "--json", at("c.png"), "--password-fd", "0"});
        QCOMPARE(result.exit_code, 0);
        QJsonParseError error;
        const QJsonObject root = QJsonDocument::fromJson(result.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(root["carrier"].toString(), at("c.png"));
        QMap<QString, QJsonObject> entries;
        for (const QJsonValue &entry : root["entries"].toArray())
            entries.insert(entry["name"].toString(), entry.toObject());
        // QMap returns its keys sorted, so this check does not depend on the order of entries in
        // the JSON.
        QCOMPARE(entries.keys(), (QStringList{"src/a.txt", "src/empty/", "src/sub/b.bin"}));
        // 300000 is the uncompressed length written in initTestCase.
        QCOMPARE(entries["src/sub/b.bin"]["size"].toInteger(), 300000);
        QCOMPARE(entries["src/empty/"]["directory"].toBool(), true);
        QVERIFY(QDateTime::fromString(entries["src/a.txt"]["mtime"].toString(), Qt::ISODate).isValid());
    }

    // Default directory beside the carrier; an existing non-empty one needs --force.
    void recover_round_trip()
    {
        QTemporaryDir scratch;
        QVERIFY(QFile::copy(at("c.png"), scratch.filePath("photo.png")));
        // Runs with cwd set to scratch and a relative carrier name. The default output directory
        // is the carrier's base name plus _recovered, and it is printed as an absolute path.
        const CommandResult first = cli({"recover", "photo.png", "--password-fd", "0"}, PASSWORD + '\n', scratch.path());
        QVERIFY2(first.exit_code == 0, first.err.constData());
        QCOMPARE(first.out.trimmed(), QFile::encodeName(scratch.filePath("photo_recovered")));
        // Compares names and file bytes of the recovered src subtree with the original, including
        // the empty directory.
        QCOMPARE(snapshot(scratch.filePath("photo_recovered/src")), snapshot(at("src")));

        // The second run finds photo_recovered not empty and exits 1; with --force the same
        // command succeeds.
        const CommandResult again = cli({"recover", "photo.png", "--password-fd", "0"}, PASSWORD + '\n', scratch.path());
        QCOMPARE(again.exit_code, 1);
        QVERIFY(again.err.contains("use --force"));
        const CommandResult forced =
            cli({"recover", "photo.png", "--force", "--password-fd", "0"}, PASSWORD + '\n', scratch.path());
        QCOMPARE(forced.exit_code, 0);
    }

    // On a terminal the password is asked with echo off (twice for a seal) and the
    // progress line shows. `script` gives the command a terminal of its own.
    void password_asked_on_a_terminal_data()
    {
        QTest::addColumn<QByteArray>("repeated");
        QTest::addColumn<int>("exit_code");
        QTest::newRow("the same twice") << PASSWORD << 0;
        QTest::newRow("a different repetition") << QByteArray("something else") << 2;
    }
    void password_asked_on_a_terminal()
    {
        QFETCH(QByteArray, repeated);
        QFETCH(int, exit_code);
        const QString script = QStandardPaths::findExecutable("script");
        if (script.isEmpty())
            QSKIP("needs script(1) (util-linux) for a terminal");
        QTemporaryDir scratch;
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // -q runs script quietly, -e passes on the child's exit code and -c runs the command line.
        // The typescript goes to /dev/null, and each path is single-quoted for the shell.
        p.start(script, {"-qec", QStringLiteral("'%1' seal -o '%2' '%3'").arg(CLI, scratch.filePath("t.png"), at("src")),
                         "/dev/null"});
        QVERIFY(p.waitForStarted());
        QByteArray seen;
        // Polls with 50 ms reads until text appears or 20 seconds pass. seen keeps everything read
        // so far, so a later wait also matches earlier output.
        const auto wait_for = [&](const QByteArray &text) {
            return QTest::qWaitFor([&] {
                p.waitForReadyRead(50);
                seen += p.readAll();
                return seen.contains(text);
            }, 20000);
        };
        QVERIFY2(wait_for("Password: "), seen.constData());
        // Each answer ends with a carriage return, which is what a terminal's Enter key sends.
        p.write(PASSWORD + '\r');
        QVERIFY2(wait_for("Repeat password: "), seen.constData());
        p.write(repeated + '\r');
        QVERIFY(p.waitForFinished(60000));
        seen += p.readAll();
        QCOMPARE(p.exitCode(), exit_code);
        // The merged output includes the terminal's echo, so the password's absence shows echo was
        // off.
        QVERIFY2(!seen.contains(PASSWORD), seen.constData());  // never echoed
        if (exit_code == 0) {
            QVERIFY2(seen.contains("% ") && seen.contains(" left"), seen.constData());  // the progress line
            QVERIFY(QFileInfo::exists(scratch.filePath("t.png")));
        } else {
            QVERIFY(seen.contains("Password verification does not match."));
            QVERIFY(!QFileInfo::exists(scratch.filePath("t.png")));
        }
    }

    // Ctrl-C stops the job the way closing the window does: no output, no stage files.
    void interrupt_stops_cleanly()
    {
        QTemporaryDir scratch;
        // This script only sleeps, and its bin directory comes first on PATH, so an openssl call
        // would block instead of finishing.
        write_script(scratch.filePath("bin"), "openssl", "exec sleep 30");
        const QByteArray path = QFile::encodeName(scratch.filePath("bin")) + ':' + qgetenv("PATH");
        write_file(scratch.filePath("old.png"), "the old carrier");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PATH", QString::fromLocal8Bit(path));
        p.setProcessEnvironment(env);
        // The child gets its own session without a terminal; its password comes from --password-fd
        // 0.
        p.setChildProcessModifier([] { ::setsid(); });
        p.start(CLI, {"seal", "-o", scratch.filePath("old.png"), "--force", at("src"), "--password-fd", "0"});
        QVERIFY(p.waitForStarted());
        p.write(PASSWORD + '\n');
        p.closeWriteChannel();
        // The signal is sent only after one job directory appears, so it arrives while the seal is
        // in progress.
        QTRY_COMPARE_WITH_TIMEOUT(job_dirs().size(), 1, 10000);
        ::kill(pid_t(p.processId()), SIGINT);
        QVERIFY(p.waitForFinished(10000));
        // 130 is 128 plus SIGINT's number 2, the usual exit code for a process stopped by Ctrl-C.
        QCOMPARE(p.exitCode(), 130);
        QVERIFY(p.readAllStandardError().contains("Stopped"));
        // --force would replace old.png, but the stopped job leaves the previous carrier unchanged
        // byte for byte.
        QCOMPARE(read_file(scratch.filePath("old.png")), QByteArray("the old carrier"));
        // Only the test's own files remain in scratch: no partial carrier and no stage files.
        QCOMPARE(entries_in(scratch.path()), (QStringList{"bin", "old.png"}));
        QCOMPARE(job_dirs(), QStringList());
    }
};

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
