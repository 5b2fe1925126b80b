// Runs one seal or recover through the real window (offscreen) and measures how long
// the GUI thread's event loop goes without running a 10 ms timer while the job runs:
//   vexmoor_bench_gui encrypt OUTPUT SOURCE... | decrypt INPUT EXTRACT_DIR
// The password is the first line of standard input. Prints "longest_stall_ms N".
#include "ui/dialogs.h"
#include "jobs/worker.h"
#include "ui/vexmoor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

// Answers every dialog at once: Yes to questions, nothing shown.
class SilentDialogs final : public Dialogs {
public:
    void warning(QWidget *, const QString &, const QString &text) override { std::fprintf(stderr, "warning: %s\n", qPrintable(text)); }
    void information(QWidget *, const QString &, const QString &) override {}
    void critical(QWidget *, const QString &, const QString &text) override { std::fprintf(stderr, "failed: %s\n", qPrintable(text)); }
    QMessageBox::StandardButton question(QWidget *, const QString &, const QString &) override { return QMessageBox::Yes; }
    QStringList open_file_names(QWidget *, const QString &) override { return {}; }
    QString open_file_name(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString save_file_name(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString existing_directory(QWidget *, const QString &) override { return {}; }
};

}  // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3 || (args[0] != "encrypt" && args[0] != "decrypt")) {
        std::fputs("usage: vexmoor_bench_gui encrypt OUTPUT SOURCE... | decrypt INPUT EXTRACT_DIR\n", stderr);
        return 2;
    }
    QTextStream in(stdin);
    const QString password = in.readLine();

    Vexmoor window;
    window.set_dialogs(std::make_unique<SilentDialogs>());
    window.show();

    qint64 longest = 0;
    QElapsedTimer since_tick;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, since_tick.restart());
        const QString state = window.status->text();
        if ((state == "COMPLETE" || state == "FAILED") && window.worker && window.worker->isFinished())
            app.exit(state == "COMPLETE" ? 0 : 1);
    });

    QTimer::singleShot(0, [&] {
        if (args[0] == "encrypt") {
            window._add_sources(args.mid(2));
            window.enc_output->setText(args[1]);
            window.enc_pw->setText(password);
            window.enc_pw2->setText(password);
            window.encrypt();
        } else {
            window.dec_input->setText(args[1]);
            window.dec_output->setText(args[2]);
            window.dec_pw->setText(password);
            window.decrypt();
        }
        since_tick.start();
        tick.start();
    });
    const int status = app.exec();
    // The timer's own period is not a stall.
    std::printf("longest_stall_ms %lld\n", std::max<qint64>(0, longest - 10));
    return status;
}
