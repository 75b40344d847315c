#include "firstframe.h"
#include "frmmarquo.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Marquo"));
    QApplication::setDesktopFileName(QStringLiteral("marquo"));

    frmmarquo window;
    reportFirstFrameIfAsked(&window);
    window.showMaximized();
    return app.exec();
}
