#include "program/missingdisplay.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QList>
#include <QLoggingCategory>
#include <QSet>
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
QString *g_program = nullptr;
QLoggingCategory::CategoryFilter g_userFilter = nullptr;
// The platform's categories whose warnings the user's logging rules turn off: heard while
// starting, as they tell whether a display was found, but not passed on.
QSet<QByteArray> *g_silenced = nullptr;

bool isPlatformCategory(const char *name)
{
    return qstrncmp(name, "qt.qpa.", 7) == 0;
}

void hearPlatformWarnings(QLoggingCategory *category)
{
    g_userFilter(category);
    if (isPlatformCategory(category->categoryName()) && !category->isWarningEnabled()) {
        g_silenced->insert(category->categoryName());
        category->setEnabled(QtWarningMsg, true);
    }
}

bool silenced(const HeldMessage &message)
{
    return message.category && g_silenced->contains(message.category);
}

QString programName(int argc, char **argv)
{
    return argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QString();
}

// What to say if the display cannot be had, worked out from the arguments and the environment
// before Qt looks at them.
QString sentenceFor(int argc, char **argv)
{
    const QString program = programName(argc, argv);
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

// A platform there but unable to start (a library of its that does not load) is not this: Qt's
// own messages explain that.
bool foundNoDisplay(const QList<HeldMessage> &held)
{
    for (const HeldMessage &message : held) {
        if (message.text.startsWith(QLatin1String("could not connect to display"))
            || message.text.startsWith(QLatin1String("Could not find the Qt platform plugin"))
            || message.text.startsWith(QLatin1String("Failed to create wl_display")))
            return true;
    }
    return false;
}

void printAsQtWould(QtMsgType type, const char *category, const QString &text)
{
    const QMessageLogContext context(nullptr, 0, nullptr, category);
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, text).toLocal8Bit().constData());
}

void whileStarting(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!g_starting) {
        if (g_passOn)
            g_passOn(type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        // Before its platform is up, Qt gives up only when it has none.
        if (!foundNoDisplay(*g_held)) {
            for (const HeldMessage &message : std::as_const(*g_held))
                if (!silenced(message))
                    printAsQtWould(message.type, message.category, message.text);
            printAsQtWould(type, context.category, text);
            *g_sentence = QStringLiteral(
                "%1: Qt could not start its display platform, so there is no window to show; "
                "Qt's messages above say why, and QT_DEBUG_PLUGINS=1 %1 tells more")
                              .arg(*g_program);
        }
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
    QLoggingCategory::installFilter(g_userFilter);
    g_starting = false;
    for (const HeldMessage &message : std::as_const(*g_held)) {
        if (silenced(message))
            continue;
        const QMessageLogContext context(nullptr, 0, nullptr, message.category);
        qt_message_output(message.type, context, message.text);
    }
    delete g_silenced;
    g_silenced = nullptr;
    delete g_held;
    g_held = nullptr;
    delete g_sentence;
    g_sentence = nullptr;
    delete g_program;
    g_program = nullptr;
}

} // namespace

void handleMissingDisplay(int argc, char **argv)
{
    if (QCoreApplication::instance())
        return; // too late: the platform is up
    g_sentence = new QString(sentenceFor(argc, argv));
    g_program = new QString(programName(argc, argv));
    g_held = new QList<HeldMessage>;
    g_silenced = new QSet<QByteArray>;
    g_starting = true;
    g_passOn = qInstallMessageHandler(whileStarting);
    // The platform's warnings are heard whatever the user's logging rules say of them.
    g_userFilter = QLoggingCategory::installFilter(hearPlatformWarnings);
    // Runs as the application object is made, once Qt has its platform.
    qAddPreRoutine(platformIsUp);
}
