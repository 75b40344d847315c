#include "firstframe.h"
#include "frmmarquo.h"
#include "missingdisplay.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    handleMissingDisplay(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marquo"));
    // The menu entry's name, so that the desktop shows the window under its entry and icon.
    QApplication::setDesktopFileName(QStringLiteral(READING_AIDS_DESKTOP_ID));

    frmmarquo window;
    reportFirstFrameIfAsked(&window);
    window.showMaximized();
    return app.exec();
}
