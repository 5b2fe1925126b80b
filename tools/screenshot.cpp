// Renders the main window to one PNG per tab: screenshot OUTPUT_DIR
#include "ui/vexmoor.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out_dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out_dir);

    Vexmoor window;
    window.show();
    window._tick_fx();

    const QStringList names = {"seal", "recover", "intel"};
    for (int i = 0; i < window.tabs->count(); ++i) {
        window.tabs->setCurrentIndex(i);
        QApplication::processEvents();
        const QString file = QDir(out_dir).filePath(QStringLiteral("vexmoor-%1.png").arg(names.value(i)));
        if (!window.grab().save(file))
            return 1;
        qInfo("wrote %s", qPrintable(file));
    }
    return 0;
}
