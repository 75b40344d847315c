#include "firstframe.h"
#include "frmvrel.h"
#include "missingdisplay.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const ProgramInfo program { QStringLiteral("Pagrando"),
        QStringLiteral("Lowsight Tool: read a text file in huge capital letters, one page at a "
                       "time."),
        QStringLiteral(READING_AIDS_DESKTOP_ID) };
    // First, as they need no display.
    if (const std::optional<int> answered = answerBeforeStart(argc, argv, program))
        return *answered;

    // Then a message instead of Qt's abort when the window has nowhere to go.
    handleMissingDisplay(argc, argv);

    QApplication app(argc, argv);
    startApplication(program);
    const CommandLine commandLine(QCoreApplication::arguments(), program);
    if (commandLine.request() != CommandLine::Request::Run)
        return commandLine.answer();

    frmVrel window;
    reportFirstFrameIfAsked(&window);
    window.showMaximized();
    if (!commandLine.file().isEmpty())
        whenFirstShown(&window,
            [&window, file = commandLine.file()] { window.controller().onOpenFile(file); });
    return app.exec();
}
