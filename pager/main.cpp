#include "firstframe.h"
#include "frmvrel.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pagrando"));
    QApplication::setDesktopFileName(QStringLiteral("pagrando"));

    frmVrel window;
    reportFirstFrameIfAsked(&window);
    window.showMaximized();
    return app.exec();
}
