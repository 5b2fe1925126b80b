/*
 * Qt Test cases that build a Vexmoor window and check its fixed frame: title, sizes, tab labels,
 * the telemetry ticker, the icon and logo with and without an image on disk, warnings routed
 * through a replaceable Dialogs object, the read-only intel text, the window-level style sheet and
 * the logo's rendered colours. Each test constructs its own window. The two tests that need no
 * image point every resource location at an empty temporary directory just before construction.
 * They clear the override straight after, so the lookup changes only for that window.
 */
#include "app/resource_path.h"
#include "fake_dialogs.h"
#include "ui/vexmoor.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

class MainWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void frame()
    {
        Vexmoor w;
        // The title, size, minimum size and tab order are compared as exact values, so any change
        // to the frame's wording or geometry fails here.
        QCOMPARE(w.windowTitle(), QString("Vexmoor 1.0.0 // SECURED CUSTOM ARCHIVE CREATOR"));
        QCOMPARE(w.size(), QSize(1180, 820));
        QCOMPARE(w.minimumSize(), QSize(980, 700));
        QCOMPARE(w.tabs->count(), 3);
        QCOMPARE(w.tabs->tabText(0), QString("SEAL DROSK"));
        QCOMPARE(w.tabs->tabText(1), QString("RECOVER DROSK"));
        QCOMPARE(w.tabs->tabText(2), QString("INTEL"));
        QCOMPARE(w.tabs->currentIndex(), 0);
        QCOMPARE(w.status->text(), QString::fromUtf8("● SYSTEM ARMED  //  AWAITING TARGET ACQUISITION"));
        QCOMPARE(w.findChild<QLabel *>("cipherBadge")->text(), QString("AES\n256"));
        QCOMPARE(w.findChild<QLabel *>("title")->text(), QString("VEXMOOR"));
    }

    // Drives the ticker by calling _tick_fx directly instead of waiting on the 650 ms timer, so
    // the sequence of frames is deterministic.
    void telemetry_ticker()
    {
        Vexmoor w;
        QCOMPARE(w.fx_timer->interval(), 650);
        QVERIFY(w.fx_timer->isActive());
        // Before the first tick the telemetry line has no SIGNAL field at all; only a tick fills
        // it in.
        QVERIFY(!w.telemetry->text().contains("SIGNAL"));

        const auto line = [](const char *glyphs) {
            return QString::fromUtf8("[ CRYPTO CORE: ONLINE ]   [ OPENSSL: LINKED ]   [ SIGNAL: ") +
                   QString::fromUtf8(glyphs) + QString(" ]   [ VAULT: STANDBY ]");
        };
        // Five ticks give two, three, four, one and then two filled bars again, so the fifth
        // repeats the first and the signal meter cycles through four steps.
        const char *expected[] = {"▰▰▱▱", "▰▰▰▱", "▰▰▰▰", "▰▱▱▱", "▰▰▱▱"};
        for (const char *glyphs : expected) {
            w._tick_fx();
            QCOMPARE(w.telemetry->text(), line(glyphs));
        }
        // Ticking changes only the telemetry label; the status line keeps its armed text.
        QCOMPARE(w.status->text(), QString::fromUtf8("● SYSTEM ARMED  //  AWAITING TARGET ACQUISITION"));
    }

    void icon_and_logo_with_carrier_image()
    {
        Vexmoor w;
        QVERIFY(!w.windowIcon().isNull());
        QVERIFY(!w.logo->pixmap().isNull());
        // With an image present the logo holds a pixmap no larger than 96 by 96 pixels and no
        // fallback text.
        QVERIFY(w.logo->pixmap().width() <= 96 && w.logo->pixmap().height() <= 96);
        QVERIFY(w.logo->text().isEmpty());
    }

    void icon_and_logo_without_carrier_image()
    {
        QTemporaryDir empty;
        // All three locations are the same empty directory and packaged is true, so neither the
        // icon nor the logo image can be found.
        override_resource_locations(ResourceLocations{empty.path(), empty.path(), empty.path(), true});
        Vexmoor w;
        // Resetting to std::nullopt restores the normal lookup for everything built after this
        // window.
        override_resource_locations(std::nullopt);
        QVERIFY(w.windowIcon().isNull());
        QVERIFY(w.logo->pixmap().isNull());
        // Without an image the window icon stays null and the logo falls back to the two letters
        // VK.
        QCOMPARE(w.logo->text(), QString("VK"));
    }

    void warn_goes_through_the_dialog_seam()
    {
        Vexmoor w;
        // The raw pointer is kept only to read what was recorded; ownership passes to the window
        // through the unique_ptr on the next line.
        auto *dialogs = new FakeDialogs;
        w.set_dialogs(std::unique_ptr<Dialogs>(dialogs));
        w._warn("Something is off.\nSecond line");
        QCOMPARE(dialogs->shown.size(), 1);
        QCOMPARE(dialogs->shown[0].kind, QString("warning"));
        QCOMPARE(dialogs->shown[0].title, QString("Vexmoor"));
        // One call shows exactly one warning, titled Vexmoor, with the message passed through
        // unchanged, line break included.
        QCOMPARE(dialogs->shown[0].text, QString("Something is off.\nSecond line"));
    }

    void intel_document()
    {
        Vexmoor w;
        // The intel view is found as the only QTextEdit under the third tab.
        auto *view = w.tabs->widget(2)->findChild<QTextEdit *>();
        QVERIFY(view);
        QVERIFY(view->isReadOnly());

        // Each block as its runs: *bold*, `code`, plain.
        QStringList blocks;
        bool first_is_heading = false;
        for (QTextBlock b = view->document()->begin(); b.isValid(); b = b.next()) {
            // Empty blocks are skipped, so the count of 9 covers paragraphs with text only.
            if (b.text().isEmpty())
                continue;
            // Only the first non-empty block is checked for heading level 2.
            if (blocks.isEmpty())
                first_is_heading = b.blockFormat().headingLevel() == 2;
            QString runs;
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const QTextCharFormat fmt = f.charFormat();
                // The blocks.size() test keeps the heading's own bold weight from being wrapped in
                // stars, so blocks[0] compares as plain text.
                if (fmt.fontWeight() >= QFont::Bold && blocks.size() > 0)
                    runs += '*' + f.text() + '*';
                else if (fmt.fontFamilies().toStringList().contains("monospace"))
                    runs += '`' + f.text() + '`';
                else
                    runs += f.text();
            }
            blocks << runs;
        }
        QVERIFY(first_is_heading);
        QCOMPARE(blocks.size(), 9);
        QCOMPARE(blocks[0], QString("Vexmoor Security Pipeline"));
        QVERIFY(blocks[1].startsWith("*Layer 1:* selected files/directories"));
        QVERIFY(blocks[2].startsWith("*Layer 2:* the complete ZIP byte stream"));
        QVERIFY2(blocks[2].contains("20,000 iterations, then Base64-armored into a `.k2l` file."), qPrintable(blocks[2]));
        QCOMPARE(blocks[3], QString("*Carrier stage:* a temporary `.k2l` payload is appended to "
                                    "`assets/images/icon.png` using the system `cat` process. The temporary "
                                    "`.k2l` is then removed."));
        QVERIFY(blocks[4].startsWith("*Final output:*"));
        QVERIFY(blocks[4].contains("written to `Vexmoor/Output/`, unless"));
        QVERIFY(blocks[5].startsWith("The encrypted payload itself remains opaque."));
        QVERIFY(!blocks[5].contains('*'));
        QVERIFY(blocks[6].startsWith("*Important:* losing the password"));
        QVERIFY(blocks[7].startsWith("*Temporary cleanup:* Vexmoor performs best-effort"));
        QVERIFY(blocks[8].startsWith("*Dependencies:* "));
        for (const char *needle : {"Qt 6", "ZIP layer", "ISA-L", "WinZip AES", "OpenSSL"})
            QVERIFY2(blocks[8].contains(needle), needle);

        // Typing into the focused view must leave its text unchanged, which checks read-only at
        // the input level and not just the flag.
        const QString before = view->toPlainText();
        view->setFocus();
        QTest::keyClicks(view, "typed");
        QCOMPARE(view->toPlainText(), before);
    }

    void style_sheet_is_set_on_the_window()
    {
        Vexmoor w;
        QCOMPARE(w.styleSheet(), vexmoor_style_sheet());
        // The sheet is set on the window alone; the application-wide sheet stays empty.
        QVERIFY(qApp->styleSheet().isEmpty());

        QStringList selectors;
        // Captures the text before each brace pair; this works because the sheet's rule bodies
        // contain no nested braces.
        const QRegularExpression rule(R"(([^{}]+)\{[^{}]*\})");
        for (const auto &m : rule.globalMatch(w.styleSheet()))
            selectors << m.captured(1).simplified();
        const QStringList expected = {
            "QWidget", "QMainWindow", "QFrame#hero", "QFrame#panel", "QLabel#logo", "QLabel#title",
            "QLabel#subtitle", "QLabel#heroCode", "QLabel#telemetry", "QLabel#cipherBadge", "QLabel#panelTitle",
            "QLabel#status", "QPushButton", "QPushButton:hover", "QPushButton:pressed", "QPushButton#primary",
            "QPushButton#primary:hover", "QLineEdit, QListWidget, QTextEdit",
            "QLineEdit:focus, QListWidget:focus, QTextEdit:focus", "QListWidget::item",
            "QListWidget::item:selected", "QTabWidget::pane", "QTabBar::tab", "QTabBar::tab:hover",
            "QTabBar::tab:selected", "QProgressBar", "QProgressBar::chunk", "QCheckBox", "QCheckBox::indicator",
            "QCheckBox::indicator:checked", "QScrollBar:vertical", "QScrollBar::handle:vertical",
            "QScrollBar::handle:vertical:hover", "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical"};
        // The comparison is ordered, so reordering rules in the sheet fails the test even if the
        // set is unchanged.
        QCOMPARE(selectors, expected);
    }

    void logo_letters_take_the_theme_colour()
    {
        // The image is hidden the same way as above so that the logo draws its letter fallback
        // instead of a pixmap.
        QTemporaryDir empty;
        override_resource_locations(ResourceLocations{empty.path(), empty.path(), empty.path(), true});
        Vexmoor w;
        override_resource_locations(std::nullopt);
        w.show();
        // The logo is grabbed only after the window is exposed, so the pixel checks read the shown
        // widget.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QImage logo = w.logo->grab().toImage();
        // Border pixel in the accent green, inside on the logo's own dark background.
        QCOMPARE(logo.pixelColor(0, logo.height() / 2).name(), QString("#00ff88"));
        QCOMPARE(logo.pixelColor(4, 4).name(), QString("#010303"));
    }
};

// QTEST_MAIN gives the tests a full application object, which the widgets need.
QTEST_MAIN(MainWindowTest)
#include "tst_main_window.moc"
