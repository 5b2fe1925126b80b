/*
 * Starts the window application. It names the program for Qt and installs Qt's own and the
 * program's translations for the current locale when they load. It then hands the command-line
 * paths to the window, shows it and runs the event loop until the program quits.
 */
#include "app/constants.h"
#include "app/resource_path.h"
#include "ui/vexmoor.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(APP_NAME);
    QApplication::setApplicationVersion(APP_VERSION);
    QGuiApplication::setDesktopFileName(QStringLiteral("vexmoor"));

    // The window's texts in the user's language where a translation is installed, and
    // Qt's own (dialog buttons) with them.
    QTranslator qt_texts;
    if (qt_texts.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt_texts);
    QTranslator texts;
    if (texts.load(QLocale(), QStringLiteral("vexmoor"), QStringLiteral("_"), resource_path({"translations"})))
        QApplication::installTranslator(&texts);

    Vexmoor window;
    // Every argument after the program name goes to the window as a path to open.
    window.open_paths(QApplication::arguments().mid(1));
    window.show();
    return QApplication::exec();
}
