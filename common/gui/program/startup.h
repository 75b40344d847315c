#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;
class ReaderWindow;

struct ProgramInfo
{
    QString name; // the binary's, e.g. "Marquo"
    QString summary; // one line on what it does, for --help
    QString desktopId; // the name of its desktop entry
};

// PROGRAM [options] [FILE], FILE "-" for standard input. Qt's own options are left to the
// QApplication; the line is judged before there is one, so that a wrong one is told without a
// display too.
class CommandLine
{
public:
    enum class Request {
        Run, // open the window, and load file() in it when there is one
        Help, // text() goes to standard output, and the program ends with exitCode()
        Version, // the same
        Wrong, // text() goes to standard error, and the program ends with exitCode()
    };

    // Each argument read as a file's name is (fileNameFromBytes).
    CommandLine(
        const QStringList &arguments, const ProgramInfo &program, bool inputIsTerminal = false);
    static CommandLine fromMain(int argc, char *argv[], const ProgramInfo &program);

    Request request() const { return m_request; }
    // Empty for "-".
    const QString &file() const { return m_file; }
    bool readsPipedText() const { return m_pipedText; }
    // Qt's -display.
    const QString &display() const { return m_display; }
    const QString &text() const { return m_text; }
    int exitCode() const { return m_request == Request::Wrong ? 1 : 0; }

    // For a request other than Run.
    int answer() const;

private:
    Request m_request = Request::Run;
    QString m_file;
    bool m_pipedText = false;
    QString m_display;
    QString m_text;
};

void startApplication(const ProgramInfo &program);

// Once, after the first paint: a file named on the command line loads in a window that is up.
void whenFirstShown(QWidget *window, std::function<void()> then);

void showProgramWindow(ReaderWindow &window, const CommandLine &commandLine);

// The whole of a program's main(); returns the exit status.
int runProgram(int argc, char *argv[], const ProgramInfo &program,
    const std::function<std::unique_ptr<ReaderWindow>()> &makeWindow);
