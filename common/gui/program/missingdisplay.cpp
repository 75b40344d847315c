#include "program/missingdisplay.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {

struct HeldMessage
{
    QtMsgType type;
    const char *category; // Qt's categories are named by strings that live as long as it does
    QString text;
};

QtMessageHandler g_passOn = nullptr;
bool g_starting = false;
QList<HeldMessage> *g_held = nullptr;
QString *g_sentence = nullptr;

// What to say if the display cannot be had, worked out from the arguments and the environment
// before Qt looks at them.
QString sentenceFor(int argc, char **argv)
{
    const QString program
        = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QString();
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    QByteArray display = qgetenv("DISPLAY");
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "-platform" || argument == "--platform")
            platform = argv[i + 1];
        else if (argument == "-display" || argument == "--display")
            display = argv[i + 1];
    }
    const QString advice = QStringLiteral("start it in a desktop session, or name a display: "
                                          "DISPLAY=:0 %1, or %1 -display :0")
                               .arg(program);
    QString tried;
    QString what = advice;
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) {
        tried = QStringLiteral("Qt cannot start the display platform \"%1\"")
                    .arg(QString::fromLocal8Bit(platform));
        what = QStringLiteral("run it without -platform and QT_QPA_PLATFORM, in a desktop session");
    } else if (display.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        tried = QStringLiteral("DISPLAY is not set");
    } else if (!display.isEmpty()) {
        tried = QStringLiteral("cannot connect to display \"%1\"")
                    .arg(QString::fromLocal8Bit(display));
    } else {
        tried = QStringLiteral("cannot connect to the Wayland display");
    }
    return QStringLiteral("%1: no display to show the window on (%2); %3")
        .arg(program, tried, what);
}

void whileStarting(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!g_starting) {
        if (g_passOn)
            g_passOn(type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        // Before its platform is up, Qt gives up only for want of one: a display to show on.
        std::fprintf(stderr, "%s\n", g_sentence->toLocal8Bit().constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    // Qt's own account of the failure comes first, in several lines; once the platform is up,
    // whatever was said meanwhile is passed on as it came.
    g_held->append({ type, context.category, text });
}

void platformIsUp()
{
    qInstallMessageHandler(g_passOn);
    g_starting = false;
    for (const HeldMessage &message : *g_held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category);
        qt_message_output(message.type, context, message.text);
    }
    delete g_held;
    g_held = nullptr;
    delete g_sentence;
    g_sentence = nullptr;
}

} // namespace

void handleMissingDisplay(int argc, char **argv)
{
    if (QCoreApplication::instance())
        return; // too late: the platform is up
    g_sentence = new QString(sentenceFor(argc, argv));
    g_held = new QList<HeldMessage>;
    g_starting = true;
    g_passOn = qInstallMessageHandler(whileStarting);
    // Runs as the application object is made, once Qt has its platform.
    qAddPreRoutine(platformIsUp);
}
