/*
 * Qt Test cases for the main window's keyboard handling and accessibility, checked against the
 * dialogs the fixture records. Enter in a panel's field runs that panel's Execute, Delete and
 * Backspace remove the selected source rows only while the list has focus, and Ctrl+O opens the
 * file dialog of the current page. Every focusable visible widget, and both progress bars, must
 * expose a non-empty accessible name.
 */
#include "window_fixture.h"

#include <QAccessible>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextEdit>

using namespace support;

class KeyboardAndAccessibilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Enter in a field runs its panel's Execute; with the panel empty that is its first warning.
    void enter_presses_the_panels_execute_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("warning");
        // With the seal panel empty, the first check that fails is the password.
        const QString seal = "Password required.";
        const QString recover =
            "Select a Vexmoor PNG carrier, enter the password, and choose an extraction directory.";
        QTest::newRow("seal password") << "enc_pw" << seal;
        QTest::newRow("seal password again") << "enc_pw2" << seal;
        QTest::newRow("seal output") << "enc_output" << seal;
        QTest::newRow("recover password") << "dec_pw" << recover;
        QTest::newRow("recover directory") << "dec_output" << recover;
    }
    void enter_presses_the_panels_execute()
    {
        QFETCH(QString, field);
        QFETCH(QString, warning);
        WindowFixture f;
        // Maps each data row's field name to the line edit that receives the Return key.
        const std::map<QString, QLineEdit *> fields = {{"enc_pw", f.w->enc_pw},   {"enc_pw2", f.w->enc_pw2},
                                                       {"enc_output", f.w->enc_output}, {"dec_pw", f.w->dec_pw},
                                                       {"dec_output", f.w->dec_output}};
        QTest::keyClick(fields.at(field), Qt::Key_Return);
        QCOMPARE(f.shown_kinds(), QStringList{"warning"});
        QCOMPARE(f.dialogs->shown[0].text, warning);
    }

    void delete_and_backspace_purge_the_selected_rows_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Delete") << int(Qt::Key_Delete);
        QTest::newRow("Backspace") << int(Qt::Key_Backspace);
    }
    void delete_and_backspace_purge_the_selected_rows()
    {
        QFETCH(int, key);
        WindowFixture f;
        for (const QString name : {"a.txt", "b.txt", "c.txt"})
            write_file(f.at(name), name.toUtf8());
        f.w->_add_sources({f.at("a.txt"), f.at("b.txt"), f.at("c.txt")});
        f.w->show();
        f.w->activateWindow();  // a bare X server has no window manager to do it
        // Key clicks reach the focused widget only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        f.w->sources->setFocus();
        // Selecting the middle row, b.txt, means the key should remove just that row.
        f.w->sources->item(1)->setSelected(true);
        QTest::keyClick(f.w->sources, Qt::Key(key));
        QCOMPARE(f.rows(), (QStringList{f.at("a.txt"), f.at("c.txt")}));
        // Elsewhere the key keeps its own meaning.
        f.w->enc_output->setFocus();
        f.w->sources->item(0)->setSelected(true);
        // With focus in a line edit the key edits text there, so the source list still holds two
        // rows.
        QTest::keyClick(f.w->enc_output, Qt::Key(key));
        QCOMPARE(f.rows().size(), 2);
    }

    void ctrl_o_opens_the_current_pages_acquire_dialog_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("dialogs");
        // The seal page opens the multi-file dialog, the recover page the single-file one, and
        // page 2 opens none.
        QTest::newRow("seal") << 0 << QStringList{"open_file_names"};
        QTest::newRow("recover") << 1 << QStringList{"open_file_name"};
        QTest::newRow("intel") << 2 << QStringList{};
    }
    void ctrl_o_opens_the_current_pages_acquire_dialog()
    {
        QFETCH(int, page);
        QFETCH(QStringList, dialogs);
        WindowFixture f;
        f.w->show();
        f.w->activateWindow();  // a bare X server has no window manager to do it
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        f.w->tabs->setCurrentIndex(page);
        // The key goes to the window itself, so the shortcut must work window-wide, not only
        // inside one field.
        QTest::keyClick(f.w.get(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(f.shown_kinds(), dialogs);
    }

    // A screen reader needs a name for everything the keyboard can reach, and for the bars.
    void every_focusable_widget_has_an_accessible_name()
    {
        WindowFixture f;
        f.w->show();
        QList<QWidget *> widgets;
        // Gathers each visible widget that can take keyboard focus.
        for (QWidget *widget : f.w->findChildren<QWidget *>())
            if (widget->focusPolicy() != Qt::NoFocus && widget->isVisibleTo(f.w.get()))
                widgets << widget;
        // The progress bars take no focus, so they are added by hand.
        widgets << f.w->enc_progress << f.w->dec_progress;
        // Ensures the name check below actually covers a real set of widgets.
        QVERIFY(widgets.size() > 15);
        for (QWidget *widget : widgets) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(accessible);
            // On failure the message gives the widget's class and object name.
            QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(QStringLiteral("%1 (%2)").arg(widget->metaObject()->className(),
                                                            widget->objectName())));
        }
    }
};

QTEST_MAIN(KeyboardAndAccessibilityTest)
#include "tst_keyboard_and_accessibility.moc"
