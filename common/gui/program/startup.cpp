#include "program/startup.h"

#include "files/filenames.h"
#include "program/firstframe.h"
#include "program/missingdisplay.h"
#include "program/readerwindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace {

QString version()
{
    return QStringLiteral(READING_AIDS_VERSION);
}

QString helpText(const QCommandLineParser &parser, const ProgramInfo &program)
{
    // The parser names the program by the path it was started from, or without an application
    // by a placeholder; the usage line names it as a user would type it.
    QString text = parser.helpText();
    const qsizetype options = text.indexOf(QLatin1String(" [options]"));
    if (text.startsWith(QLatin1String("Usage: ")) && options > 0)
        text.replace(7, options - 7, program.name);
    return text;
}

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Qt's own options, which the QApplication takes out of the arguments with their values, as Qt
// 6 reads them: with one dash or two, the value as the next argument.
struct QtOption
{
    const char *name;
    bool takesValue;
};
constexpr QtOption kQtOptions[] = {
    // QGuiApplication's
    { "platform", true },
    { "platformpluginpath", true },
    { "platformtheme", true },
    { "plugin", true },
    { "qwindowgeometry", true },
    { "qwindowtitle", true },
    { "qwindowicon", true },
    { "session", true },
    { "reverse", false },
    { "testability", false },
    // QApplication's, of which -style and -stylesheet may also be written -style=NAME, and
    // QCoreApplication's -qmljsdebugger, written so too
    { "style", true },
    { "stylesheet", true },
    { "widgetcount", false },
    { "qdevel", false },
    { "qdebug", false },
    { "qmljsdebugger", true },
    // the X11 platform's, and the old X11 names of the window's geometry, title and icon
    { "display", true },
    { "name", true },
    { "visual", true },
    { "nograb", false },
    { "dograb", false },
    { "geometry", true },
    { "title", true },
    { "icon", true },
};

const QtOption *qtOption(const QString &word)
{
    for (const QtOption &option : kQtOptions) {
        if (word == QLatin1String(option.name))
            return &option;
    }
    for (const char *name : { "style=", "stylesheet=", "qmljsdebugger=" }) {
        if (word.startsWith(QLatin1String(name))) {
            static constexpr QtOption withItsValue { "", false };
            return &withItsValue;
        }
    }
    return nullptr;
}

void describe(QCommandLineParser &parser, const ProgramInfo &program)
{
    parser.setApplicationDescription(program.summary);
    parser.addOption(
        { { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Shows this help.") });
    parser.addOption({ { QStringLiteral("v"), QStringLiteral("version") },
        QStringLiteral("Shows the version.") });
    parser.addPositionalArgument(QStringLiteral("FILE"),
        QStringLiteral("A text file to open at once, as if chosen in the File Open window; "
                       "'-' reads the text piped to the program."),
        QStringLiteral("[FILE]"));
}

} // namespace

CommandLine::CommandLine(
    const QStringList &arguments, const ProgramInfo &program, bool inputIsTerminal)
{
    bool help = false;
    bool showVersion = false;
    bool onlyFiles = false;
    QStringList files;
    QString wrong;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (onlyFiles || !argument.startsWith(QLatin1Char('-')) || argument.size() == 1) {
            files.append(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            onlyFiles = true;
            continue;
        }
        const QString word = argument.sliced(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        if (word == QLatin1String("h") || word == QLatin1String("help")) {
            help = true;
        } else if (word == QLatin1String("v") || word == QLatin1String("version")) {
            showVersion = true;
        } else if (const QtOption *qt = qtOption(word)) {
            if (qt->takesValue && ++i == arguments.size() && wrong.isEmpty())
                wrong = QStringLiteral("The option '%1' needs a value.")
                            .arg(readableFileName(argument));
            else if (qt->takesValue && word == QLatin1String("display"))
                m_display = arguments[i];
        } else if (wrong.isEmpty()) {
            // Named as typed, dashes and all.
            wrong = QStringLiteral("Unknown option '%1'.").arg(readableFileName(argument));
        }
    }
    if (wrong.isEmpty() && files.size() > 1)
        wrong = QStringLiteral("One file at most, not %1.").arg(files.size());
    if (wrong.isEmpty() && files.size() == 1 && files.first().isEmpty())
        wrong = QStringLiteral("The file's name is empty.");
    const bool piped = files.size() == 1 && files.first() == QLatin1String("-");
    // Nothing would ever come, but what the reader typed.
    if (wrong.isEmpty() && piped && inputIsTerminal)
        wrong = QStringLiteral("'-' reads the text piped to the program, and the standard input "
                               "is a terminal: pipe a text in, as in 'cat notes.txt | %1 -'.")
                    .arg(program.name);

    QCommandLineParser parser;
    describe(parser, program);
    // Help and the version are given whatever else is wrong, as a user asking for them would
    // want.
    if (help) {
        m_request = Request::Help;
        m_text = helpText(parser, program);
    } else if (showVersion) {
        m_request = Request::Version;
        m_text = program.name + QLatin1Char(' ') + version() + QLatin1Char('\n');
    } else if (!wrong.isEmpty()) {
        m_request = Request::Wrong;
        m_text = program.name + QLatin1String(": ") + wrong + QLatin1String("\n\n")
            + helpText(parser, program);
    } else if (piped) {
        m_pipedText = true;
    } else if (!files.isEmpty()) {
        m_file = files.first();
    }
}

CommandLine CommandLine::fromMain(int argc, char *argv[], const ProgramInfo &program)
{
    // As the system gives them: Qt's own reading would make U+FFFD of a name that is not UTF-8.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(fileNameFromBytes(argv[i]));
    return CommandLine(arguments, program, ::isatty(STDIN_FILENO) == 1);
}

int CommandLine::answer() const
{
    print(m_request == Request::Wrong ? stderr : stdout, m_text);
    return exitCode();
}

void startApplication(const ProgramInfo &program)
{
    QCoreApplication::setApplicationName(program.name);
    QCoreApplication::setApplicationVersion(version());
    // The menu entry's name, so that the desktop shows the window under its entry and icon.
    QGuiApplication::setDesktopFileName(program.desktopId);
}

namespace {

class FirstShowWatcher final : public QObject
{
    Q_OBJECT

public:
    FirstShowWatcher(QWidget *window, std::function<void()> then)
        : QObject(window), m_window(window), m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::Paint)
            return false;
        m_window->removeEventFilter(this);
        // After this paint pass has reached the screen, and outside of it.
        QTimer::singleShot(0, this, [this] {
            const std::function<void()> then = std::move(m_then);
            deleteLater();
            then();
        });
        return false;
    }

private:
    QWidget *m_window;
    std::function<void()> m_then;
};

} // namespace

void whenFirstShown(QWidget *window, std::function<void()> then)
{
    new FirstShowWatcher(window, std::move(then));
}

void showProgramWindow(ReaderWindow &window, const CommandLine &commandLine)
{
    window.showMaximized();
    if (!commandLine.file().isEmpty())
        whenFirstShown(&window, [&window, file = commandLine.file()] { window.openFile(file); });
    else if (commandLine.readsPipedText())
        whenFirstShown(&window, [&window] { window.openPipedText(); });
}

int runProgram(int argc, char *argv[], const ProgramInfo &program,
    const std::function<std::unique_ptr<ReaderWindow>()> &makeWindow)
{
    // First, as it needs no display: help, the version and a wrong command line are told
    // wherever the program is started.
    const CommandLine commandLine = CommandLine::fromMain(argc, argv, program);
    if (commandLine.request() != CommandLine::Request::Run)
        return commandLine.answer();
    // Then a message instead of Qt's abort when the window has nowhere to go.
    handleMissingDisplay(argc, argv);

    // The clipboard's owner is asked on a connection of its own (QtClipboard), which finds its
    // server where Qt's does.
    if (!commandLine.display().isEmpty())
        qputenv("DISPLAY", fileNameBytes(commandLine.display()).value_or(QByteArray()));
    QApplication app(argc, argv);
    startApplication(program);

    const std::unique_ptr<ReaderWindow> window = makeWindow();
    reportFirstFrameIfAsked(window.get());
    showProgramWindow(*window, commandLine);
    return app.exec();
}

#include "startup.moc"
