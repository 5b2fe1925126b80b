/*
 * Adds keyboard keys and screen-reader names to widgets the panels have already built, so it must
 * run after they exist. Enter in a panel's fields clicks that panel's Execute button, Delete or
 * Backspace on the source list removes the selected rows, and the standard Open key picks files or
 * a carrier depending on the current tab. Each input, progress bar, log and page then gets an
 * accessible name and description.
 */
#include "ui/vexmoor.h"

#include <QAccessible>
#include <QKeySequence>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTextEdit>

// Keys a desktop user expects, and names a screen reader can say. Buttons and check
// boxes are named by their captions already.
void Vexmoor::_wire_keyboard_and_accessibility()
{
    // Enter in a field of a panel presses that panel's Execute button.
    for (QLineEdit *field : {enc_pw, enc_pw2, enc_output})
        connect(field, &QLineEdit::returnPressed, enc_execute, &QPushButton::click);
    // dec_input is not wired, so Enter in the carrier field starts nothing.
    for (QLineEdit *field : {dec_pw, dec_output})
        connect(field, &QLineEdit::returnPressed, dec_execute, &QPushButton::click);

    for (const QKeySequence &key : {QKeySequence(QKeySequence::Delete), QKeySequence(Qt::Key_Backspace)}) {
        // Qt::WidgetShortcut fires only while the source list has focus, so Backspace in a
        // password field never removes rows.
        auto *purge = new QShortcut(key, sources, nullptr, nullptr, Qt::WidgetShortcut);
        connect(purge, &QShortcut::activated, this, &Vexmoor::remove_selected);
    }
    auto *open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, [this] {
        // Index 0 is Seal and 1 is Recover; on Intel the Open key does nothing.
        if (tabs->currentIndex() == 0)
            add_files();
        else if (tabs->currentIndex() == 1)
            choose_k2l();
    });

    const auto describe = [](QWidget *widget, const QString &name, const QString &description) {
        widget->setAccessibleName(name);
        widget->setAccessibleDescription(description);
    };
    describe(sources, tr("TARGET ACQUISITION"), tr("Files and directories to seal. Delete removes the selected rows."));
    describe(enc_pw, tr("ENTER ENCRYPTION KEY"), tr("CIPHER CREDENTIAL"));
    describe(enc_pw2, tr("VERIFY ENCRYPTION KEY"), tr("CIPHER CREDENTIAL"));
    describe(enc_output, tr("FINAL VEXMOOR OUTPUT"), tr("The carrier image to write"));
    describe(enc_progress, tr("SEAL PROGRESS"), tr("Progress of the seal job"));
    describe(enc_log, tr("SEAL LOG"), tr("Messages of the seal job"));
    describe(dec_input, tr("LOAD VEXMOOR PNG CARRIER"), tr("RECOVERY VECTOR"));
    describe(dec_pw, tr("ENTER DECRYPTION KEY"), tr("RECOVERY VECTOR"));
    describe(dec_output, tr("RECOVERY DROP ZONE"), tr("The directory the files are recovered into"));
    describe(dec_progress, tr("RECOVER PROGRESS"), tr("Progress of the recover job"));
    describe(dec_log, tr("RECOVER LOG"), tr("Messages of the recover job"));
    describe(intel_view, tr("INTEL"), tr("How Vexmoor protects the data"));
    describe(tabs, tr("Vexmoor pages"), tr("Seal, recover and intel"));
    // Each page widget takes its tab's caption as its accessible name.
    for (int page = 0; page < tabs->count(); ++page)  // the scroll areas that hold the pages
        tabs->widget(page)->setAccessibleName(tabs->tabText(page));
}
