#include "program/startup.h"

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

} // namespace

CommandLine::CommandLine(const QStringList &arguments, const ProgramInfo &program)
{
    QCommandLineParser parser;
    // "-reverse" is one word, not the letters r, e, v, e, r, s, e of which one would be "-v".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(program.summary);
    const QCommandLineOption help(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Shows this help."));
    const QCommandLineOption showVersion(
        { QStringLiteral("v"), QStringLiteral("version") }, QStringLiteral("Shows the version."));
    parser.addOption(help);
    parser.addOption(showVersion);
    parser.addPositionalArgument(QStringLiteral("FILE"),
        QStringLiteral("A text file to open at once, as if chosen in the File Open window."),
        QStringLiteral("[FILE]"));

    const bool parsed = parser.parse(arguments);
    const QStringList files = parser.positionalArguments();
    QString wrong;
    if (!parsed)
        wrong = parser.errorText();
    else if (files.size() > 1)
        wrong = QStringLiteral("One file at most, not %1.").arg(files.size());
    else if (files.size() == 1 && files.first().isEmpty())
        wrong = QStringLiteral("The file's name is empty.");

    // Help and the version are given whatever else is wrong, as a user asking for them would
    // want.
    if (parser.isSet(help)) {
        m_request = Request::Help;
        m_text = helpText(parser, program);
    } else if (parser.isSet(showVersion)) {
        m_request = Request::Version;
        m_text = program.name + QLatin1Char(' ') + version() + QLatin1Char('\n');
    } else if (!wrong.isEmpty()) {
        m_request = Request::Wrong;
        m_text = program.name + QLatin1String(": ") + wrong + QLatin1String("\n\n")
            + helpText(parser, program);
    } else if (!files.isEmpty()) {
        m_file = files.first();
    }
}

int CommandLine::answer() const
{
    print(m_request == Request::Wrong ? stderr : stdout, m_text);
    return exitCode();
}

std::optional<int> answerBeforeStart(int argc, char *argv[], const ProgramInfo &program)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Qt's own options are still here, read as unknown options, and their values as files: only
    // a request for help or the version counts yet.
    const CommandLine commandLine(arguments, program);
    switch (commandLine.request()) {
    case CommandLine::Request::Help:
    case CommandLine::Request::Version:
        return commandLine.answer();
    case CommandLine::Request::Run:
    case CommandLine::Request::Wrong:
        break;
    }
    return std::nullopt;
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
}

int runProgram(int argc, char *argv[], const ProgramInfo &program,
    const std::function<std::unique_ptr<ReaderWindow>()> &makeWindow)
{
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

    const std::unique_ptr<ReaderWindow> window = makeWindow();
    reportFirstFrameIfAsked(window.get());
    showProgramWindow(*window, commandLine);
    return app.exec();
}

#include "startup.moc"
