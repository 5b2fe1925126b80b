/*
 * Qt Test cases that drive the main window's seal (encrypt) and recover (decrypt) jobs through a
 * WindowFixture and check the status text, each tab's log and progress bar, and the dialogs the
 * fixture recorded. Failures, slow jobs and hangs are forced by pointing PATH at a directory that
 * holds no openssl, or only a small openssl script plus links to sleep and cat. Most tests fill
 * the seal panel with fill_seal, press encrypt or decrypt, wait for the worker with wait_for_job,
 * and then assert. live_workers shows how many Worker objects are still alive: a finished job must
 * be released once a newer one replaces it.
 */
#include "window_fixture.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTextEdit>

using namespace support;

namespace {

// Contains non-ASCII characters, so seal and recover must handle it the same way for the round
// trip to succeed.
const QString PASSWORD = QString::fromUtf8("sésame, ouvre-toi!");

// Sets the output only for a non-null QString; passing QString() keeps the path the window derived
// from the first source. Both password fields get the same text, so the seal panel's two entries
// always agree.
void fill_seal(WindowFixture &f, const QStringList &sources, const QString &output)
{
    f.w->_add_sources(sources);
    if (!output.isNull())
        f.w->enc_output->setText(output);
    f.w->enc_pw->setText(PASSWORD);
    f.w->enc_pw2->setText(PASSWORD);
}

}  // namespace

class JobDispatchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failed_seal_is_reported_in_the_seal_tab()
    {
        WindowFixture f;
        write_file(f.at("src.txt"), "x");
        QDir().mkpath(f.at("bin"));
        // PATH names only the empty bin directory, so no openssl executable can be found.
        const ScopedEnv path("PATH", QFile::encodeName(f.at("bin")));
        fill_seal(f, {f.at("src.txt")}, f.at("c.png"));
        // Values set before the job show what encrypt clears and what it leaves alone.
        f.w->enc_progress->setValue(37);
        f.w->enc_log->setPlainText("old lines");

        f.w->encrypt();
        // The status changes inside encrypt itself, before the worker has finished.
        QCOMPARE(f.w->status->text(), QString("WORKING  //  KEEP HANDS INSIDE THE VAULT"));
        QVERIFY(f.wait_for_job());
        QCOMPARE(f.w->status->text(), QString("FAILED"));
        // The old log lines are gone, so the log is cleared when the job starts.
        QCOMPARE(f.w->enc_log->toPlainText(), QString("\nERROR: OpenSSL was not found on this system."));
        // The seal bar keeps the value set before the job; the failure does not move it.
        QCOMPARE(f.w->enc_progress->value(), 37);
        QCOMPARE(f.shown_kinds(), QStringList{"critical"});
        QCOMPARE(f.dialogs->shown[0].title, QString("Vexmoor Error"));
        QCOMPARE(f.dialogs->shown[0].text, QString("OpenSSL was not found on this system."));
        QCOMPARE(f.w->dec_log->toPlainText(), QString());
        // Empty text means the recover bar still holds no value, so the failure was reported only
        // in the seal tab.
        QCOMPARE(f.w->dec_progress->text(), QString());
    }

    // The real pipeline through the panels: seal, then recover while switching tabs;
    // each job's reports stay in its own tab.
    void seal_and_recover_end_to_end()
    {
        WindowFixture f;
        // The name looks like HTML markup, and the tree also holds a 250000-byte random file and
        // an empty directory.
        write_file(f.at("src/docs/plan <b>bold</b>.txt"), "the plan");
        write_file(f.at("src/bin/blob"), random_bytes(250000));
        QDir().mkpath(f.at("src/empty"));
        write_file(f.at("extra.md"), "extra");
        // The null output makes the window derive the carrier from the first source: output_dir +
        // "/src_Vexmoor.png".
        fill_seal(f, {f.at("src"), f.at("extra.md")}, QString());
        const QString carrier = f.output_dir() + "/src_Vexmoor.png";
        QCOMPARE(f.w->enc_output->text(), carrier);

        f.w->encrypt();
        QVERIFY(f.wait_for_job());
        QCOMPARE(f.w->status->text(), QString("COMPLETE"));
        QCOMPARE(f.w->enc_progress->value(), 100);
        const QString seal_log = f.w->enc_log->toPlainText();
        // One Packing line for each top-level source, in the order they were added.
        QVERIFY2(seal_log.startsWith("Creating encrypted inner ZIP...\nPacking: src\nPacking: extra.md\n"),
                 qPrintable(seal_log));
        QVERIFY(seal_log.endsWith("Vexmoor sealed.\n\nVEXMOOR OUTPUT: " + carrier));
        QCOMPARE(f.shown_kinds(), QStringList{"information"});
        QCOMPARE(f.dialogs->shown[0].title, QString("Vexmoor"));
        QCOMPARE(f.dialogs->shown[0].text, "Vexmoor carrier sealed successfully:\n" + carrier);
        QCOMPARE(f.w->dec_progress->text(), QString());
        QCOMPARE(f.w->dec_log->toPlainText(), QString());
        Worker *first = f.w->worker;

        // choose_k2l takes the queued answer as the chosen carrier and proposes "<carrier
        // base>_recovered" as the output directory.
        f.dialogs->open_file_name_answers << carrier;
        f.w->choose_k2l();
        QCOMPARE(f.w->dec_output->text(), f.output_dir() + "/src_Vexmoor_recovered");
        f.w->dec_pw->setText(PASSWORD);
        // Switching tabs before and during the job checks that reports go to the recover panel
        // whichever tab is showing.
        f.w->tabs->setCurrentIndex(1);
        f.w->decrypt();
        QVERIFY(f.w->worker != first);
        f.w->tabs->setCurrentIndex(0);
        QVERIFY(f.wait_for_job());
        QCOMPARE(f.w->status->text(), QString("COMPLETE"));
        const QString out = f.output_dir() + "/src_Vexmoor_recovered";
        QCOMPARE(f.w->dec_progress->value(), 100);
        // The markup appears literally, so the log shows the name as plain text rather than
        // rendering it.
        QVERIFY(f.w->dec_log->toPlainText().contains("Extracting: src/docs/plan <b>bold</b>.txt"));
        QVERIFY(f.w->dec_log->toPlainText().endsWith("Drosk recovered.\n\nRECOVERED TO: " + out));
        QCOMPARE(f.dialogs->shown.last().text, "Archive recovered successfully:\n" + out);
        QCOMPARE(f.w->enc_log->toPlainText(), seal_log);  // untouched by the recover job
        QCOMPARE(f.w->enc_progress->value(), 100);
        QCOMPARE(snapshot(out + "/src"), snapshot(f.at("src")));
        QCOMPARE(read_file(out + "/extra.md"), QByteArray("extra"));
        QCOMPARE(f.job_temp_dirs(), QStringList());
        // Only the current worker is still alive.
        QCOMPARE(f.w->live_workers().size(), size_t(1));  // the finished first job was released
    }

    // Two quick jobs back to back: the first Worker must outlive its thread and its reports.
    void replacing_a_running_worker()
    {
        WindowFixture f;
        QDir().mkpath(f.at("bin"));
        // Fake openssl waits one second and then fails, so the seal job is still running when the
        // next presses come.
        write_script(f.at("bin"), "openssl", "sleep 1; exit 1");
        const ScopedEnv path("PATH", path_with_only(f.at("bin"), f.at("links"), {"sleep", "cat"}));
        write_file(f.at("src.txt"), "x");
        fill_seal(f, {f.at("src.txt")}, f.at("c.png"));
        f.w->encrypt();
        Worker *first = f.w->worker;
        QVERIFY(first->isRunning());
        // Empty recover fields only raise a warning and start no worker.
        f.w->decrypt();  // warns: no recover inputs
        f.w->dec_input->setText(f.at("src.txt"));
        f.w->dec_pw->setText("pw");
        f.w->dec_output->setText(f.at("out"));
        // A recover job may start while a seal job runs, so both are live at once.
        f.w->decrypt();
        QVERIFY(f.w->worker != first);
        QCOMPARE(f.w->live_workers().size(), size_t(2));
        // Up to 20 s for the finished worker to be released, leaving one.
        QTRY_COMPARE_WITH_TIMEOUT(f.w->live_workers().size(), size_t(1), 20000);
        QTRY_VERIFY(f.w->worker->isFinished());
        // One critical dialog for each failed job.
        QTRY_COMPARE(f.dialogs->of_kind("critical").size(), 2);  // the last report may still be queued
        QVERIFY(f.w->enc_log->toPlainText().endsWith("ERROR: OpenSSL encryption failed."));
        QVERIFY(f.w->dec_log->toPlainText().endsWith(
            "ERROR: Unable to decrypt. The password may be incorrect or the file may be damaged."));
    }

    // One job per kind at a time: a second press while one runs only warns.
    void a_second_press_while_a_job_runs_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("warning");
        QTest::newRow("seal") << "encrypt" << "A seal job is already running.";
        QTest::newRow("recover") << "decrypt" << "A recover job is already running.";
    }
    void a_second_press_while_a_job_runs()
    {
        QFETCH(QString, mode);
        QFETCH(QString, warning);
        WindowFixture f;
        // Fake openssl takes two seconds, long enough for the second press to find the job still
        // running.
        write_script(f.at("bin"), "openssl", "sleep 2; exit 1");
        const ScopedEnv path("PATH", path_with_only(f.at("bin"), f.at("links"), {"sleep", "cat"}));
        write_file(f.at("src.txt"), "x");
        fill_seal(f, {f.at("src.txt")}, f.at("c.png"));
        // Both panels are filled so either mode can start a job.
        f.w->dec_input->setText(f.at("src.txt"));
        f.w->dec_pw->setText("pw");
        f.w->dec_output->setText(f.at("out"));
        const auto press = [&] { mode == "encrypt" ? f.w->encrypt() : f.w->decrypt(); };
        press();
        Worker *first = f.w->worker;
        press();
        // The repeated press keeps the same worker and only shows the warning.
        QCOMPARE(f.w->worker, first);
        QCOMPARE(f.w->live_workers().size(), size_t(1));
        QCOMPARE(f.shown_kinds(), QStringList{"warning"});
        QCOMPARE(f.dialogs->shown[0].text, warning);
        QVERIFY(f.wait_for_job());
        // Once it has ended, the next press starts a new job.
        press();
        QVERIFY(f.w->worker != first);
        QVERIFY(f.wait_for_job());
    }

    // Closing the window mid-seal stops the job: no temporary directory, no carrier,
    // the file that was at the output path stays.
    void closing_during_a_seal()
    {
        WindowFixture f;
        // exec replaces the shell with sleep 60, so the job hangs inside openssl.
        write_script(f.at("bin"), "openssl", "exec sleep 60");
        const ScopedEnv path("PATH", path_with_only(f.at("bin"), f.at("links"), {"sleep", "cat"}));
        write_file(f.at("src/data"), random_bytes(100000));
        // A file already at the output path must survive a job that is stopped.
        write_file(f.at("out/c.png"), "previous");
        fill_seal(f, {f.at("src")}, f.at("out/c.png"));
        // Queued answer for the question dialog that closing raises.
        f.dialogs->question_answers << QMessageBox::Yes;
        f.w->show();
        f.w->encrypt();
        QTRY_VERIFY(f.w->enc_log->toPlainText().contains("Creating encrypted inner ZIP..."));  // openssl hangs
        // While the job runs there is exactly one job temporary directory.
        QCOMPARE(f.job_temp_dirs().size(), 1);

        QElapsedTimer clock;
        clock.start();
        // close returns true, so the close was accepted; the timer checks it did not wait out the
        // 60-second sleep.
        QVERIFY(f.w->close());
        f.w.reset();
        QVERIFY(clock.elapsed() < 10000);
        QCOMPARE(f.job_temp_dirs(), QStringList());
        // No carrier and no partial file were written; only the earlier file remains, unchanged.
        QCOMPARE(entries_in(f.at("out")), QStringList{"c.png"});
        QCOMPARE(read_file(f.at("out/c.png")), QByteArray("previous"));
    }
};

QTEST_MAIN(JobDispatchTest)
#include "tst_job_dispatch.moc"
