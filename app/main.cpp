#include "app/constants.h"
#include "ui/vexmoor.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(APP_NAME);
    QApplication::setApplicationVersion(APP_VERSION);
    Vexmoor window;
    window.show();
    return QApplication::exec();
}
