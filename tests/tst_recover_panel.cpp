/*
 * Qt Test cases for the Recover tab, the second page of the window's tabs. Each test builds a
 * WindowFixture, which provides the window f.w and f.dialogs, a fake that hands back queued
 * answers and records every dialog shown. The tests cover the page layout and the reveal checkbox,
 * how choose_k2l fills the input and proposes an extraction directory, how choose_extract_dir
 * replaces it, and the single check decrypt runs before creating a worker. Tests that start a job
 * point PATH at an empty bin directory, so no program can be found through it.
 */
#include "window_fixture.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

using namespace support;

class RecoverPanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void page_layout()
    {
        WindowFixture f;
        QWidget *page = f.w->tabs->widget(1);
        QStringList buttons;
        for (auto *b : page->findChildren<QPushButton *>())
            buttons << b->text();
        // findChildren returns buttons in creation order, so this also fixes the order of the
        // buttons on the page.
        QCOMPARE(buttons, (QStringList{"ACQUIRE...", "SET DROP ZONE...",
                                       QString::fromUtf8("⚡ EXECUTE // RECOVER THE DROSK ⚡")}));
        // The button named primary is the execute button, the third one found.
        QCOMPARE(page->findChild<QPushButton *>("primary")->text(), buttons[2]);
        QCOMPARE(page->findChildren<QFrame *>("panel").size(), 1);
        QCOMPARE(page->findChild<QLabel *>("panelTitle")->text(), QString("01 // RECOVERY VECTOR"));
        QCOMPARE(f.w->dec_input->placeholderText(), QString("LOAD VEXMOOR PNG CARRIER..."));
        QCOMPARE(f.w->dec_pw->placeholderText(), QString("ENTER DECRYPTION KEY..."));
        QCOMPARE(f.w->dec_output->placeholderText(), QString("RECOVERY DROP ZONE..."));
        QCOMPARE(f.w->dec_log->maximumHeight(), 150);
        QVERIFY(f.w->dec_log->isReadOnly());
        QCOMPARE(f.w->dec_progress->value(), f.w->dec_progress->minimum() - 1);  // reset: no value yet
        // A reset bar shows no percentage text, unlike the Seal bar, which starts at 0%.
        QCOMPARE(f.w->dec_progress->text(), QString());

        auto *reveal = page->findChild<QCheckBox *>();
        QCOMPARE(reveal->text(), QString("REVEAL KEY MATERIAL"));
        QCOMPARE(f.w->dec_pw->echoMode(), QLineEdit::Password);
        // Each click of the checkbox toggles the key field between hidden and plain echo.
        reveal->click();
        QCOMPARE(f.w->dec_pw->echoMode(), QLineEdit::Normal);
        reveal->click();
        QCOMPARE(f.w->dec_pw->echoMode(), QLineEdit::Password);
    }

    // The proposed directory is the chosen file's directory plus its name up to the last dot plus
    // _recovered, so /d/a.b.png gives /d/a.b_recovered. A field that already has any text, even
    // spaces, is left alone. An empty answer counts as cancel and leaves both fields empty.
    void choosing_the_input_data()
    {
        QTest::addColumn<QString>("field_before");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("field_after");
        QTest::newRow("carrier") << "" << "/d/box.png" << "/d/box_recovered";
        QTest::newRow("two dots") << "" << "/d/a.b.png" << "/d/a.b_recovered";
        QTest::newRow("legacy payload") << "" << "/d/old.k2l" << "/d/old_recovered";
        QTest::newRow("filled field untouched") << "/keep/me" << "/d/box.png" << "/keep/me";
        QTest::newRow("spaces count as content") << "   " << "/d/box.png" << "   ";
        QTest::newRow("cancelled") << "" << "" << "";
    }

    void choosing_the_input()
    {
        QFETCH(QString, field_before);
        QFETCH(QString, chosen);
        QFETCH(QString, field_after);
        WindowFixture f;
        f.w->dec_output->setText(field_before);
        // The fake returns queued answers in order, one per dialog opened.
        f.dialogs->open_file_name_answers << chosen;
        f.w->choose_k2l();
        QCOMPARE(f.w->dec_input->text(), chosen);
        QCOMPARE(f.w->dec_output->text(), field_after);
        const auto dialog = f.dialogs->of_kind("open_file_name")[0];
        QCOMPARE(dialog.title, QString("Open Vexmoor carrier"));
        // The dialog's text holds its start directory, the fixture's output directory.
        QCOMPARE(dialog.text, f.output_dir());
        QCOMPARE(dialog.filter, QString("Vexmoor PNG Carrier (*.png);;Legacy Vexmoor Archive (*.k2l);;All Files (*)"));
        QVERIFY(!QFileInfo::exists(f.output_dir()));  // only a start directory: never created
    }

    // The first choice fills the empty extraction field; the second finds it filled and leaves it,
    // so the proposal follows the first file only.
    void a_second_choice_keeps_the_proposed_directory()
    {
        WindowFixture f;
        f.dialogs->open_file_name_answers << "/d/first.png" << "/e/second.png";
        f.w->choose_k2l();
        f.w->choose_k2l();
        QCOMPARE(f.w->dec_input->text(), QString("/e/second.png"));
        QCOMPARE(f.w->dec_output->text(), QString("/d/first_recovered"));

        // An empty answer is a cancelled directory dialog and keeps the field; the second answer
        // replaces it.
        f.dialogs->existing_directory_answers << "" << "/chosen/dir";
        f.w->choose_extract_dir();
        QCOMPARE(f.w->dec_output->text(), QString("/d/first_recovered"));
        f.w->choose_extract_dir();
        QCOMPARE(f.w->dec_output->text(), QString("/chosen/dir"));
        QCOMPARE(f.dialogs->of_kind("existing_directory")[0].title, QString("Select extraction directory"));
    }

    void the_one_check_before_a_recover_data()
    {
        // Input and extraction fields are trimmed before use and must not be empty after trimming;
        // the password is neither trimmed nor checked beyond being non-empty.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("extract_dir");
        QTest::addColumn<bool>("starts");
        QTest::newRow("all given") << " in.png " << "pw" << " out " << true;
        QTest::newRow("password of spaces passes unchanged") << "in.png" << "   " << "out" << true;
        QTest::newRow("no input") << "  " << "pw" << "out" << false;
        QTest::newRow("no password") << "in.png" << "" << "out" << false;
        QTest::newRow("extraction field of spaces") << "in.png" << "pw" << "   " << false;
    }

    void the_one_check_before_a_recover()
    {
        QFETCH(QString, input);
        QFETCH(QString, password);
        QFETCH(QString, extract_dir);
        QFETCH(bool, starts);
        WindowFixture f;
        QDir().mkpath(f.at("bin"));
        // For the lifetime of path, PATH holds only the empty bin directory.
        const ScopedEnv path("PATH", QFile::encodeName(f.at("bin")));
        f.w->dec_input->setText(input);
        f.w->dec_pw->setText(password);
        f.w->dec_output->setText(extract_dir);
        // The log text is checked afterwards to show that a refused recover leaves the previous
        // log in place.
        f.w->dec_log->setPlainText("previous log");
        f.w->decrypt();
        QCOMPARE(f.w->worker != nullptr, starts);
        if (starts) {
            QCOMPARE(f.w->worker->mode, QString("decrypt"));
            QCOMPARE(f.w->worker->input_file, input.trimmed());  // typed by hand: no existence check here
            QCOMPARE(f.w->worker->extract_dir, extract_dir.trimmed());
            QCOMPARE(f.w->worker->password, password);
            // The started job is awaited so it ends before the fixture and its directories go
            // away.
            QVERIFY(f.wait_for_job());
        } else {
            // Each refusal gives one warning with the same combined message, whichever field was
            // missing.
            QCOMPARE(f.shown_kinds(), QStringList{"warning"});
            QCOMPARE(f.dialogs->shown[0].text,
                     QString("Select a Vexmoor PNG carrier, enter the password, and choose an extraction directory."));
            QCOMPARE(f.w->dec_log->toPlainText(), QString("previous log"));
        }
    }
};

QTEST_MAIN(RecoverPanelTest)
#include "tst_recover_panel.moc"
