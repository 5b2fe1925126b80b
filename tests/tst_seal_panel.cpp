/*
 * Qt Test cases for the Seal tab, the first page of the window's tabs, each built on a
 * WindowFixture whose fake dialogs return queued answers and record what is shown. The tests cover
 * layout and the reveal checkbox, how sources are added as canonical paths without duplicates, and
 * how the first source names the default carrier in the output directory. They also cover the
 * fallback to HOME when that directory cannot be made and the .png suffix added after the save
 * dialog. Further cases fix the order of encrypt's checks before a worker is created and show how
 * the output folder is opened through an xdg-open found on PATH.
 */
#include "window_fixture.h"

#include <sys/stat.h>

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTextEdit>

using namespace support;

class SealPanelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void page_layout()
    {
        WindowFixture f;
        QWidget *page = f.w->tabs->widget(0);
        QStringList buttons;
        for (auto *b : page->findChildren<QPushButton *>())
            buttons << b->text();
        QCOMPARE(buttons, (QStringList{"[+] ACQUIRE FILES", "[+] ACQUIRE DIRECTORIES", "[-] PURGE SELECTED",
                                       "[X] PURGE ALL", "SET OUTPUT FILE...",
                                       QString::fromUtf8("⚡ EXECUTE // SEAL THE DROSK ⚡"),
                                       QString::fromUtf8("▣ OPEN OUTPUT DIRECTORY")}));
        QCOMPARE(page->findChild<QPushButton *>("primary")->text(), buttons[5]);
        // Three panels exist but only two carry a panel title.
        QCOMPARE(page->findChildren<QFrame *>("panel").size(), 3);
        QStringList titles;
        for (auto *t : page->findChildren<QLabel *>("panelTitle"))
            titles << t->text();
        QCOMPARE(titles, (QStringList{"01 // TARGET ACQUISITION", "02 // CIPHER CREDENTIAL"}));

        QCOMPARE(f.w->enc_pw->placeholderText(), QString("ENTER ENCRYPTION KEY..."));
        QCOMPARE(f.w->enc_pw2->placeholderText(), QString("VERIFY ENCRYPTION KEY..."));
        QCOMPARE(f.w->enc_output->placeholderText(), QString("FINAL VEXMOOR OUTPUT // encrypted carrier.png"));
        QCOMPARE(f.w->show_enc_pw->text(), QString("REVEAL KEY MATERIAL"));
        QCOMPARE(f.w->sources->minimumHeight(), 190);
        QCOMPARE(f.w->enc_log->maximumHeight(), 120);
        QVERIFY(f.w->enc_log->isReadOnly());
        // The Seal bar starts at 0 and shows 0%, while the Recover bar starts reset and shows
        // nothing.
        QCOMPARE(f.w->enc_progress->value(), 0);
        QCOMPARE(f.w->enc_progress->text(), QString("0%"));
        QCOMPARE(f.w->dec_progress->text(), QString());  // the Recover bar starts empty
    }

    void reveal_key_material()
    {
        WindowFixture f;
        f.w->enc_pw->setText("secret-one");
        QCOMPARE(f.w->enc_pw->echoMode(), QLineEdit::Password);
        QCOMPARE(f.w->enc_pw2->echoMode(), QLineEdit::Password);
        // One checkbox switches both password fields together, and toggling back keeps the typed
        // text.
        f.w->show_enc_pw->click();
        QCOMPARE(f.w->enc_pw->echoMode(), QLineEdit::Normal);
        QCOMPARE(f.w->enc_pw2->echoMode(), QLineEdit::Normal);
        f.w->show_enc_pw->click();
        QCOMPARE(f.w->enc_pw->echoMode(), QLineEdit::Password);
        QCOMPARE(f.w->enc_pw->text(), QString("secret-one"));
    }

    void sources_are_resolved_and_kept_unique()
    {
        WindowFixture f;
        write_file(f.at("data/report.final.pdf"), "pdf");
        write_file(f.at("data/sub/inner.txt"), "inner");
        // The same file is offered three ways: directly, through a symbolic link and through ./
        // and .. components.
        QVERIFY(QFile::link(f.at("data/report.final.pdf"), f.at("link.pdf")));
        f.dialogs->open_file_names_answers << QStringList{f.at("data/report.final.pdf"), f.at("link.pdf"),
                                                          f.at("data/./sub/../report.final.pdf")};
        f.w->add_files();
        // The expected rows use the canonical data path, since links and dot components are
        // resolved before rows are compared.
        const QString real_data = QFileInfo(f.at("data")).canonicalFilePath();
        // All three spellings collapse to a single row.
        QCOMPARE(f.rows(), QStringList{real_data + "/report.final.pdf"});
        QCOMPARE(f.dialogs->shown[0].title, QString("Select files"));
        // The first add fills the empty output field with the default carrier name and creates the
        // output directory.
        QCOMPARE(f.w->enc_output->text(), f.output_dir() + "/report.final_Vexmoor.png");
        QVERIFY(QFileInfo(f.output_dir()).isDir());

        f.dialogs->existing_directory_answers << f.at("data/sub");
        f.w->add_dirs();
        f.dialogs->open_file_names_answers << QStringList{f.at("data/sub/inner.txt")};
        f.w->add_files();
        // A directory becomes its own row, and a file inside it still gets a separate row; only
        // identical canonical paths are merged.
        QCOMPARE(f.rows(), (QStringList{real_data + "/report.final.pdf", real_data + "/sub",
                                        real_data + "/sub/inner.txt"}));
        QCOMPARE(f.dialogs->of_kind("existing_directory")[0].title, QString("Select directory"));

        // Row 1 is the sub directory, so removing it leaves the two files.
        f.w->sources->setCurrentRow(1);
        f.w->remove_selected();
        QCOMPARE(f.rows(), (QStringList{real_data + "/report.final.pdf", real_data + "/sub/inner.txt"}));
        f.w->sources_clear();
        QCOMPARE(f.rows(), QStringList());
        // Clearing the sources leaves the output field as it was.
        QCOMPARE(f.w->enc_output->text(), f.output_dir() + "/report.final_Vexmoor.png");
    }

    void default_carrier_name_data()
    {
        // Only the last extension is dropped: backup.tar.gz gives backup.tar_Vexmoor.png. Names
        // whose only dot leads or trails keep it, and a directory uses its own name.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("expected");
        QTest::newRow("last extension dropped") << "backup.tar.gz" << "backup.tar_Vexmoor.png";
        QTest::newRow("leading dot stays whole") << ".profile" << ".profile_Vexmoor.png";
        QTest::newRow("trailing dot stays whole") << "notes." << "notes._Vexmoor.png";
        QTest::newRow("directory") << "photos/" << "photos_Vexmoor.png";
    }

    void default_carrier_name()
    {
        QFETCH(QString, first);
        QFETCH(QString, expected);
        WindowFixture f;
        if (first.endsWith('/'))
            QDir().mkpath(f.at("in/" + first));
        else
            write_file(f.at("in/" + first), "x");
        write_file(f.at("in/later.txt"), "x");
        f.w->_add_sources({f.at("in/" + first)});
        f.w->enc_output->clear();
        // The field is cleared and a second source added, yet the default comes from the first
        // row, not the one just added.
        f.w->_add_sources({f.at("in/later.txt")});  // the first row still decides
        QCOMPARE(f.w->enc_output->text(), f.output_dir() + '/' + expected);
    }

    void default_name_only_into_an_exactly_empty_field()
    {
        WindowFixture f;
        write_file(f.at("a.txt"), "a");
        // A field holding only spaces counts as filled: no default is written and the output
        // directory is not created.
        f.w->enc_output->setText("   ");
        f.w->_add_sources({f.at("a.txt")});
        QCOMPARE(f.w->enc_output->text(), QString("   "));
        QVERIFY(!QFileInfo::exists(f.output_dir()));

        f.w->enc_output->clear();
        // A cancelled directory dialog changes nothing.
        f.w->add_dirs();  // cancelled: nothing happens
        QCOMPARE(f.w->enc_output->text(), QString());
        // A cancelled file dialog still fills the default, because the list already has a row.
        f.w->add_files();  // cancelled, but the list has a row: the default is filled in
        QCOMPARE(f.w->enc_output->text(), f.output_dir() + "/a_Vexmoor.png");
    }

    void unresolvable_path_and_unmakeable_output_directory_warn()
    {
        WindowFixture f;
        write_file(f.at("ok.txt"), "x");
        // A link pointing at itself makes any path through it unresolvable.
        QVERIFY(QFile::link(f.at("loop"), f.at("loop")));
        // Only ok.txt becomes a row, and the call shows a single warning carrying the system's
        // error text for the looping link.
        f.w->_add_sources({f.at("ok.txt"), f.at("loop/inner"), f.at("never-added.txt")});
        QCOMPARE(f.rows().size(), 1);
        QCOMPARE(f.shown_kinds(), QStringList{"warning"});
        QVERIFY2(f.dialogs->shown[0].text.contains("Too many levels of symbolic links"),
                 qPrintable(f.dialogs->shown[0].text));
    }

    // Installed where the user cannot write: the warning stays, and carriers still get a
    // place, the home directory, both for the default name and for the save dialog.
    void unmakeable_output_directory_falls_back_to_home_data()
    {
        // The application directory is either unwritable or a plain file, and in both cases the
        // Output directory below it cannot be made.
        QTest::addColumn<bool>("app_dir_is_a_file");
        QTest::newRow("read-only application directory") << false;
        QTest::newRow("a file where the application directory should be") << true;
    }
    void unmakeable_output_directory_falls_back_to_home()
    {
        QFETCH(bool, app_dir_is_a_file);
        WindowFixture f;
        // HOME points into the fixture so the fallback location is known.
        const ScopedEnv home("HOME", QFile::encodeName(f.at("home")));
        write_file(f.at("ok.txt"), "x");
        if (app_dir_is_a_file)
            write_file(f.at("app"), "a file where the app directory should be");
        else
            QDir().mkpath(f.at("app"));
        ::chmod(QFile::encodeName(f.at("app")).constData(), 0555);
        const QString output_warning = "Unable to create Output directory:\n" + f.output_dir();
        {
            const PermissionsEnforced as_a_user;
            f.w->_add_sources({f.at("ok.txt")});
            QCOMPARE(f.shown_kinds(), QStringList{"warning"});
            QVERIFY(f.dialogs->shown[0].text.startsWith(output_warning));
            // After the warning the default name goes into HOME instead of the output directory.
            QCOMPARE(f.w->enc_output->text(), f.at("home/ok_Vexmoor.png"));

            f.w->enc_output->clear();
            f.dialogs->save_file_name_answers << f.at("home/chosen.png");
            f.w->choose_output();
            // choose_output repeats the warning before the save dialog, and the dialog then starts
            // in HOME with the default file name.
            QCOMPARE(f.shown_kinds(), (QStringList{"warning", "warning", "save_file_name"}));
            QCOMPARE(f.dialogs->shown[2].text, f.at("home/Vexmoor_Output.png"));
            QCOMPARE(f.w->enc_output->text(), f.at("home/chosen.png"));

            f.w->open_output_directory();
            // Opening the output directory also ends in a warning when it cannot be made.
            QCOMPARE(f.shown_kinds().last(), QString("warning"));
        }
        ::chmod(QFile::encodeName(f.at("app")).constData(), 0755);
    }

    void save_dialog_appends_png_data()
    {
        // The suffix check ignores letter case and looks only at the last suffix, so
        // carrier.png.bak gains .png. An empty answer is a cancel and keeps the field exactly as
        // typed, spaces included.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        QTest::newRow("upper-case extension stays") << "/x/carrier.PNG" << "/x/carrier.PNG";
        QTest::newRow("no extension") << "/x/carrier" << "/x/carrier.png";
        QTest::newRow("png not last") << "/x/carrier.png.bak" << "/x/carrier.png.bak.png";
        QTest::newRow("cancelled keeps the field") << "" << "typed by hand.png";
    }

    void save_dialog_appends_png()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        WindowFixture f;
        f.w->enc_output->setText("  typed by hand.png ");
        f.dialogs->save_file_name_answers << chosen;
        f.w->choose_output();
        QCOMPARE(f.w->enc_output->text(), chosen.isEmpty() ? QString("  typed by hand.png ") : expected);
        const auto dialog = f.dialogs->of_kind("save_file_name").value(0);
        QCOMPARE(dialog.title, QString("Save Vexmoor carrier"));
        // The dialog starts from the field's text trimmed of surrounding spaces.
        QCOMPARE(dialog.text, QString("typed by hand.png"));
        QCOMPARE(dialog.filter, QString("Vexmoor PNG Carrier (*.png)"));
        // The output directory is created even though the field already names a file.
        QVERIFY(QFileInfo(f.output_dir()).isDir());
    }

    void save_dialog_starts_in_the_output_directory()
    {
        WindowFixture f;
        f.w->choose_output();
        // With an empty field the save dialog starts at Vexmoor_Output.png in the output
        // directory.
        QCOMPARE(f.dialogs->of_kind("save_file_name")[0].text, f.output_dir() + "/Vexmoor_Output.png");
    }

    void checks_before_a_seal_data()
    {
        // encrypt checks in this order and stops at the first refusal. It requires a non-empty
        // password and an exact repeat with no trimming. It refuses a line break or NUL, and more
        // than 1023 UTF-8 bytes. Under 8 characters it asks, then needs a source and an output,
        // and asks before replacing an existing path.
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("repeated");
        QTest::addColumn<bool>("with_source");
        QTest::addColumn<QString>("output");  // relative to the fixture root; "" = empty field
        QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
        QTest::addColumn<QStringList>("expected_dialogs");  // kind:text
        QTest::addColumn<bool>("starts");
        using B = QMessageBox::StandardButton;
        const QString weak = "question:This password is shorter than 8 characters. Continue anyway?";
        const QString select = "warning:Select at least one source and a final Vexmoor output file.";
        QTest::newRow("empty password") << "" << "" << true << "c.png" << QList<B>{}
                                        << QStringList{"warning:Password required."} << false;
        QTest::newRow("mismatch by a trailing space")
            << "long enough pw" << "long enough pw " << true << "c.png" << QList<B>{}
            << QStringList{"warning:Password verification does not match."} << false;
        // openssl would key the outer layer with the first line only, or with the first 1023 bytes.
        const QString line_break = "warning:The password contains a line break or a NUL character";
        QTest::newRow("pasted line feed") << "first line\nsecond" << "first line\nsecond" << true << "c.png"
                                          << QList<B>{} << QStringList{line_break} << false;
        QTest::newRow("pasted CR LF") << "first line\r\n" << "first line\r\n" << true << "c.png" << QList<B>{}
                                      << QStringList{line_break} << false;
        QTest::newRow("NUL character") << QString("before") + QChar(0) + "after" << QString("before") + QChar(0) + "after"
                                       << true << "c.png" << QList<B>{} << QStringList{line_break} << false;
        // é takes 2 bytes in UTF-8, so 512 of them make 1024 bytes, one over the limit; 1023 ASCII
        // x characters pass.
        QTest::newRow("1024 bytes of UTF-8") << QString(512, QChar(0xe9)) << QString(512, QChar(0xe9)) << true << "c.png"
                                             << QList<B>{}
                                             << QStringList{"warning:The password is longer than 1023 bytes"} << false;
        QTest::newRow("1023 bytes are fine") << QString(1023, 'x') << QString(1023, 'x') << true << "c.png"
                                             << QList<B>{} << QStringList{} << true;
        // Declining the weak-password question stops before the missing sources and output are
        // noticed, so only one dialog appears.
        QTest::newRow("weak password declined, before the sources are looked at")
            << "1234567" << "1234567" << false << "" << QList<B>{B::No} << QStringList{weak} << false;
        QTest::newRow("weak password accepted, then no sources")
            << "1234567" << "1234567" << false << "c.png" << QList<B>{B::Yes} << QStringList{weak, select} << false;
        // Each emoji is two UTF-16 units but one character, so four count as four, below 8, and
        // the weak question is asked.
        QTest::newRow("four characters outside the BMP are four")
            << QString::fromUtf8("🔑🔒🗝🛡") << QString::fromUtf8("🔑🔒🗝🛡") << true << "c.png" << QList<B>{B::Yes}
            << QStringList{weak} << true;
        QTest::newRow("eight characters need no question")
            << "12345678" << "12345678" << true << "c.png" << QList<B>{} << QStringList{} << true;
        QTest::newRow("output of spaces") << "long enough pw" << "long enough pw" << true << "   " << QList<B>{}
                                          << QStringList{select} << false;
        QTest::newRow("existing file, declined")
            << "long enough pw" << "long enough pw" << true << "exists.png" << QList<B>{B::No}
            << QStringList{"question:exists.png already exists. Replace it?"} << false;
        // A directory at the output path counts as existing and raises the same replace question.
        QTest::newRow("existing directory, accepted")
            << "long enough pw" << "long enough pw" << true << "somedir" << QList<B>{B::Yes}
            << QStringList{"question:somedir already exists. Replace it?"} << true;
        // A link whose target is missing counts as no file, so no question is asked.
        QTest::newRow("dangling link counts as nothing")
            << "long enough pw" << "long enough pw" << true << "dangling.png" << QList<B>{} << QStringList{} << true;
        // A path through the looping link cannot be tested for existence, and that refuses the
        // seal with a warning.
        QTest::newRow("path whose existence cannot be tested")
            << "long enough pw" << "long enough pw" << true << "loop/c.png" << QList<B>{}
            << QStringList{"warning:Unable to check the output file:"} << false;
    }

    void checks_before_a_seal()
    {
        QFETCH(QString, password);
        QFETCH(QString, repeated);
        QFETCH(bool, with_source);
        QFETCH(QString, output);
        QFETCH(QList<QMessageBox::StandardButton>, answers);
        QFETCH(QStringList, expected_dialogs);
        QFETCH(bool, starts);
        WindowFixture f;
        QDir().mkpath(f.at("bin"));
        const ScopedEnv path("PATH", QFile::encodeName(f.at("bin")));  // jobs that start fail at once
        write_file(f.at("src.txt"), "x");
        write_file(f.at("exists.png"), "old");
        QDir().mkpath(f.at("somedir"));
        QFile::link(f.at("nowhere"), f.at("dangling.png"));
        QFile::link(f.at("loop"), f.at("loop"));
        if (with_source)
            f.w->_add_sources({f.at("src.txt")});
        // An empty row value leaves the field empty, a value of spaces goes in as is, and anything
        // else is joined to the fixture root.
        f.w->enc_output->setText(output.isEmpty() ? QString() : output.trimmed().isEmpty() ? output : f.at(output));
        f.w->enc_pw->setText(password);
        f.w->enc_pw2->setText(repeated);
        f.w->enc_log->setPlainText("previous log");
        f.dialogs->question_answers.append(answers);
        // Dialogs from adding the source are dropped so only encrypt's own dialogs are compared.
        f.dialogs->shown.clear();

        f.w->encrypt();

        QStringList shown;
        for (const auto &s : f.dialogs->shown)
            shown << s.kind + ':' + s.text;
        QCOMPARE(shown.size(), expected_dialogs.size());
        for (int i = 0; i < shown.size(); ++i)
            QVERIFY2(shown[i].startsWith(expected_dialogs[i]), qPrintable(shown[i]));
        for (const auto &s : f.dialogs->shown) {
            // Questions are titled by their subject, Weak password or Overwrite Vexmoor carrier?;
            // every warning is titled Vexmoor.
            if (s.kind == "question")
                QCOMPARE(s.title, QString(s.text.startsWith("This password") ? "Weak password" : "Overwrite Vexmoor carrier?"));
            else
                QCOMPARE(s.title, QString("Vexmoor"));
        }
        QCOMPARE(f.w->worker != nullptr, starts);
        if (starts) {
            QCOMPARE(f.w->worker->password, password);
            QVERIFY(f.wait_for_job());
        } else {
            // A refused seal leaves the previous log untouched.
            QCOMPARE(f.w->enc_log->toPlainText(), QString("previous log"));
        }
    }

    void folder_opener_data()
    {
        QTest::addColumn<bool>("opener_present");
        QTest::newRow("xdg-open present") << true;
        QTest::newRow("xdg-open missing") << false;
    }

    void folder_opener()
    {
        QFETCH(bool, opener_present);
        WindowFixture f;
        QDir().mkpath(f.at("bin"));
        if (opener_present)
            write_script(f.at("bin"), "xdg-open",
                         QStringLiteral("printf '%s|' \"$@\" > '%1'; echo noise; echo noise >&2").arg(f.at("args")).toUtf8());
        // PATH is built from the bin and links directories with printf and echo named, so xdg-open
        // is found only when the fake script was written.
        const ScopedEnv path("PATH", path_with_only(f.at("bin"), f.at("links"), {"printf", "echo"}));
        f.w->open_output_directory();
        QVERIFY(QFileInfo(f.output_dir()).isDir());
        if (opener_present) {
            // QTRY_COMPARE polls, since the opener runs as a separate process and may finish after
            // the call returns.
            QTRY_COMPARE(read_file(f.at("args")), (f.output_dir() + '|').toUtf8());
            // The opener's own output produces no dialog.
            QCOMPARE(f.dialogs->shown.size(), 0);
        } else {
            QCOMPARE(f.shown_kinds(), QStringList{"warning"});
            QVERIFY2(f.dialogs->shown[0].text.startsWith("Unable to open Output directory:\n" + f.output_dir() + "\n\n"),
                     qPrintable(f.dialogs->shown[0].text));
            QVERIFY(f.dialogs->shown[0].text.size() > f.output_dir().size() + 34);
        }
    }
};

QTEST_MAIN(SealPanelTest)
#include "tst_seal_panel.moc"
