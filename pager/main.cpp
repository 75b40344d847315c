#include "firstframe.h"
#include "frmvrel.h"
#include "missingdisplay.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    handleMissingDisplay(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pagrando"));
    // The menu entry's name, so that the desktop shows the window under its entry and icon.
    QApplication::setDesktopFileName(QStringLiteral(READING_AIDS_DESKTOP_ID));

    frmVrel window;
    reportFirstFrameIfAsked(&window);
    window.showMaximized();
    return app.exec();
}
