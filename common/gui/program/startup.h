#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;
class ReaderWindow;

// Who a program is, for its command line and for the desktop.
struct ProgramInfo
{
    QString name; // the binary's, e.g. "Marquo"
    QString summary; // one line on what it does, for --help
    QString desktopId; // the name of its desktop entry
};

// The command line both programs take: PROGRAM [options] [FILE], where a FILE of "-" is the text
// piped to the program (its standard input, which then must not be a terminal). Options are words:
// "-h" and
// "--help" are one option, and "-hv" is none. Qt's own options (-platform, -display, -style and
// the rest, with their values) are passed over, to be taken by the QApplication; the command
// line is judged before there is one, so that a wrong one is told with or without a display.
class CommandLine
{
public:
    enum class Request {
        Run, // open the window, and load file() in it when there is one
        Help, // text() goes to standard output, and the program ends with exitCode()
        Version, // the same
        Wrong, // text() goes to standard error, and the program ends with exitCode()
    };

    // `arguments` as main() was given them, the program's path first, each read as a file's
    // name is (see fileNameFromBytes); `inputIsTerminal` when the standard input is one.
    CommandLine(
        const QStringList &arguments, const ProgramInfo &program, bool inputIsTerminal = false);
    // The same, from main()'s own arguments.
    static CommandLine fromMain(int argc, char *argv[], const ProgramInfo &program);

    Request request() const { return m_request; }
    // The FILE argument as given; empty when there is none, or when it is "-".
    const QString &file() const { return m_file; }
    // The FILE argument is "-": the window reads the text piped to the program.
    bool readsPipedText() const { return m_pipedText; }
    // The X server Qt's -display names; empty when none is named.
    const QString &display() const { return m_display; }
    const QString &text() const { return m_text; }
    int exitCode() const { return m_request == Request::Wrong ? 1 : 0; }

    // Prints text() where it goes and returns exitCode(); for a request other than Run.
    int answer() const;

private:
    Request m_request = Request::Run;
    QString m_file;
    bool m_pipedText = false;
    QString m_display;
    QString m_text;
};

// Names the application after `program`, with the project's version, and tells the desktop which
// entry its windows belong to.
void startApplication(const ProgramInfo &program);

// Calls `then` once, as soon as `window` has painted itself for the first time: a file named on
// the command line is loaded in a window that is up, and a failure is told over it.
void whenFirstShown(QWidget *window, std::function<void()> then);

// Shows `window` maximized and, once it is up, opens the file `commandLine` names, if any, or
// reads the text piped to the program.
void showProgramWindow(ReaderWindow &window, const CommandLine &commandLine);

// The whole of a program's main(): reads the command line and answers --help, --version and a
// wrong one, says so when there is no display, makes the application, and shows the window
// `makeWindow` makes until it is closed. Returns the exit status.
int runProgram(int argc, char *argv[], const ProgramInfo &program,
    const std::function<std::unique_ptr<ReaderWindow>()> &makeWindow);
