// Renders the main window to one PNG per tab: screenshot OUTPUT_DIR
// It seals a small sample tree and recovers it first, so the panels show a finished job.
#include "app/resource_path.h"
#include "jobs/worker.h"
#include "ui/vexmoor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

// Answers every dialog at once, so the script never waits for a user.
class QuietDialogs final : public Dialogs {
public:
    // Warnings and information boxes are dropped silently, but a critical message is still printed
    // through qWarning, so a failed seal or recover job leaves its text on the console.
    void warning(QWidget *, const QString &, const QString &) override {}
    void information(QWidget *, const QString &, const QString &) override {}
    void critical(QWidget *, const QString &, const QString &text) override { qWarning("%s", qPrintable(text)); }
    // Every question is answered Yes, so any confirmation the window asks for during the scripted
    // jobs goes ahead without stopping.
    QMessageBox::StandardButton question(QWidget *, const QString &, const QString &) override
    {
        return QMessageBox::Yes;
    }
    // The file pickers return empty results, as if cancelled; the script fills the fields itself
    // instead.
    QStringList open_file_names(QWidget *, const QString &) override { return {}; }
    QString open_file_name(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString save_file_name(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString existing_directory(QWidget *, const QString &) override { return {}; }
};

// Parent directories are made first so nested sample paths such as field-notes/photos exist; a
// file that cannot be opened is skipped without notice.
void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Spins the event loop in 50 ms slices until a worker exists, its thread has finished and the
// status label has left its WORKING text; there is no timeout, so a job that never ends hangs the
// script.
void wait_for_job(Vexmoor &window)
{
    while (!window.worker || !window.worker->isFinished() || window.status->text().startsWith("WORKING"))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

}  // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out_dir);

    QTemporaryDir sandbox;
    const ResourceLocations real = current_resource_locations();
    // Packaged builds read resources from the packaged directory and others from the source tree,
    // while the app directory moves into the sandbox, so Output lands under sandbox/Vexmoor.
    const QString resources = real.packaged ? real.packaged_resource_dir : real.source_dir;
    override_resource_locations(ResourceLocations{sandbox.filePath("Vexmoor"), resources, resources, true});
    write(sandbox.filePath("field-notes/2026-11-report.pdf"), QByteArray(40000, 'r'));
    write(sandbox.filePath("field-notes/photos/site-a.jpg"), QByteArray(90000, 'p'));
    write(sandbox.filePath("ledger.ods"), QByteArray(20000, 'l'));

    Vexmoor window;
    window.set_dialogs(std::make_unique<QuietDialogs>());
    window.resize(1180, 1080);  // tall enough to show the whole Seal page, as on a full-HD screen
    window.show();
    window._tick_fx();

    window._add_sources({sandbox.filePath("field-notes"), sandbox.filePath("ledger.ods")});
    window.enc_pw->setText("correct horse battery staple");
    window.enc_pw2->setText("correct horse battery staple");
    window.encrypt();
    wait_for_job(window);

    // The recover job takes the carrier path that the seal job left in enc_output.
    window.dec_input->setText(window.enc_output->text());
    window.dec_pw->setText("correct horse battery staple");
    window.dec_output->setText(sandbox.filePath("Vexmoor/Output/field-notes_Vexmoor_recovered"));
    window.decrypt();
    wait_for_job(window);

    // Maps tab index to file name; a tab past the third would get an empty name in its file.
    const QStringList names = {"seal", "recover", "intel"};
    for (int i = 0; i < window.tabs->count(); ++i) {
        window.tabs->setCurrentIndex(i);
        QApplication::processEvents();
        const QString file = QDir(out_dir).filePath(QStringLiteral("vexmoor-%1.png").arg(names.value(i)));
        // A failed save exits with status 1 before the resource locations are restored.
        if (!window.grab().save(file))
            return 1;
        qInfo("wrote %s", qPrintable(file));
    }
    override_resource_locations(std::nullopt);
    return 0;
}
