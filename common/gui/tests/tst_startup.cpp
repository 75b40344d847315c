/*
 * Checks how a command line is read and answered, first on CommandLine objects built in this
 * process, then on the two real programs started as child processes. The in-process tables give a
 * list of arguments and compare the request, file, text and exit code that come out. The process
 * table goes through run(), which starts a program in a changed environment and gives back its
 * exit code and both outputs for comparison. The last test is about a window instead: a callback
 * left with whenFirstShown() must run once, after the window is shown.
 */
#include "files/filenames.h"
#include "program/startup.h"

#include <QProcess>
#include <QTest>
#include <QWidget>

// The command line both programs take, read in-process and given to the real programs.
class tst_Startup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandLine_data();
    void commandLine();
    void pipedText_data();
    void pipedText();
    void displayNamedForTheClipboard();
    void namesFromMainKeepTheirBytes();
    void programs_data();
    void programs();
    void whenFirstShownWaitsForThePaint();
};

namespace {

const ProgramInfo kProgram { QStringLiteral("Marquo"), QStringLiteral("One line on Marquo."),
    QStringLiteral("internal.readingaids.Marquo") };

// Just the start of the usage text. The tables compare with startsWith(), so the list of options
// that follows can change without touching them.
const QString kUsage = QStringLiteral("Usage: Marquo [options] [FILE]\nOne line on Marquo.\n");

struct Run
{
    // Stays -1 when the program did not finish by itself, which no row expects: the rows ask for 0
    // or 1, so a hang or a crash fails the comparison.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs `program` with `args` in the test's environment changed by `env` ("NAME=value" sets,
// "NAME=" alone removes).
Run run(const QString &program, const QStringList &args, const QStringList &env)
{
    // A copy, so the changes reach the child and leave the test's own environment as it was.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &setting : env) {
        const QString name = setting.section(QLatin1Char('='), 0, 0);
        // Everything after the first '=', so a value may hold more of them: "A=b=c" sets A to
        // "b=c". "DISPLAY=" gives an empty value and so removes DISPLAY; a variable cannot be set
        // to empty this way.
        const QString value = setting.section(QLatin1Char('='), 1);
        if (value.isEmpty())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(program, args);
    // False after 30 seconds, and also when the program could not be started. The second wait,
    // after kill(), lets the child end before its QProcess is destroyed.
    if (!p.waitForFinished(30'000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    // After a crash exitCode() means nothing, so -1 takes its place.
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
        QString::fromLocal8Bit(p.readAllStandardOutput()),
        QString::fromLocal8Bit(p.readAllStandardError()) };
}

} // namespace

void tst_Startup::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's path
    QTest::addColumn<CommandLine::Request>("request");
    QTest::addColumn<QString>("file");
    // An empty text here asks for an empty text(), not for any text at all.
    QTest::addColumn<QString>("text"); // what text() begins with

    using R = CommandLine::Request;
    QTest::newRow("nothing: the window alone") << QStringList {} << R::Run << ""
                                               << "";
    QTest::newRow("a file") << QStringList { "notes.txt" } << R::Run << "notes.txt"
                            << "";
    QTest::newRow("a file named like an option, after --")
        << QStringList { "--", "-notes.txt" } << R::Run << "-notes.txt"
        << "";
    QTest::newRow("--help") << QStringList { "--help" } << R::Help << "" << kUsage;
    QTest::newRow("-h") << QStringList { "-h" } << R::Help << "" << kUsage;
    // Without --help the unknown option before it would make this Wrong; help wins wherever it
    // stands.
    QTest::newRow("help, whatever else is there")
        << QStringList { "a.txt", "--bogus", "--help" } << R::Help << "" << kUsage;
    QTest::newRow("--version") << QStringList { "--version" } << R::Version << ""
                               << "Marquo " READING_AIDS_VERSION "\n";
    QTest::newRow("-v") << QStringList { "-v" } << R::Version << ""
                        << "Marquo " READING_AIDS_VERSION "\n";
    QTest::newRow("an unknown option, named as typed")
        << QStringList { "--bogus", "a.txt" } << R::Wrong << ""
        << "Marquo: Unknown option '--bogus'.\n\n" + kUsage;
    QTest::newRow("a file named like an option, without --: its dash kept")
        << QStringList { "-dash.txt" } << R::Wrong << ""
        << "Marquo: Unknown option '-dash.txt'.\n\n" + kUsage;
    QTest::newRow("a word of one dash is one option, not letters")
        << QStringList { "-hv" } << R::Wrong << ""
        << "Marquo: Unknown option '-hv'.";
    // A value taken for a file would show here: "offscreen" beside notes.txt would make two files
    // and the answer Wrong. --reverse takes no value, and -stylesheet carries its own after the
    // '='.
    QTest::newRow("Qt's own options and their values are passed over") << QStringList { "-platform",
        "offscreen", "-style", "Fusion", "--reverse", "-display", ":0", "-stylesheet=plain.qss",
        "-geometry", "640x480", "notes.txt" } << R::Run << "notes.txt"
                                                                       << "";
    QTest::newRow("a value of Qt's is not the file")
        << QStringList { "-title", "notes.txt" } << R::Run << ""
        << "";
    // The option stands last, so there is no next argument to take as its value.
    QTest::newRow("a Qt option without its value")
        << QStringList { "a.txt", "-style" } << R::Wrong << ""
        << "Marquo: The option '-style' needs a value.\n\n" + kUsage;
    QTest::newRow("two files") << QStringList { "a.txt", "b.txt" } << R::Wrong << ""
                               << "Marquo: One file at most, not 2.\n\n" + kUsage;
    // One argument that is empty is not the same as no argument: the first row, with none, opens
    // the window.
    QTest::newRow("an empty name") << QStringList { "" } << R::Wrong << ""
                                   << "Marquo: The file's name is empty.";
}

void tst_Startup::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Request, request);
    QFETCH(QString, file);
    QFETCH(QString, text);

    // The program's path goes first, as in argv, so the rows hold just what a user types after it.
    const CommandLine commandLine(QStringList { "/usr/bin/Marquo" } + arguments, kProgram);
    QCOMPARE(commandLine.request(), request);
    QCOMPARE(commandLine.file(), file);
    // startsWith("") is true of every string, so an empty expectation needs a check of its own.
    QVERIFY2(text.isEmpty() ? commandLine.text().isEmpty() : commandLine.text().startsWith(text),
        qPrintable(commandLine.text()));
    QCOMPARE(commandLine.exitCode(), request == CommandLine::Request::Wrong ? 1 : 0);
    // kUsage ends before the list of options, so its lines are looked for separately.
    if (request == CommandLine::Request::Help)
        for (const char *line : { "-h, --help", "-v, --version", "FILE " })
            QVERIFY2(commandLine.text().contains(QLatin1String(line)), line);
}

void tst_Startup::pipedText_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's path
    QTest::addColumn<bool>("terminal"); // the standard input is one
    QTest::addColumn<CommandLine::Request>("request");
    QTest::addColumn<bool>("piped");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text"); // what text() begins with

    using R = CommandLine::Request;
    QTest::newRow("-: the text piped in") << QStringList { "-" } << false << R::Run << true << ""
                                          << "";
    QTest::newRow("- after --") << QStringList { "--", "-" } << false << R::Run << true << ""
                                << "";
    QTest::newRow("- with Qt's options")
        << QStringList { "-style", "Fusion", "-" } << false << R::Run << true << ""
        << "";
    // The same argument as in the first row; the terminal alone turns Run into Wrong, since nobody
    // has piped a text in.
    QTest::newRow("- from a terminal: the usage, nothing waited for")
        << QStringList { "-" } << true << R::Wrong << false << ""
        << "Marquo: '-' reads the text piped to the program, and the standard input is a "
           "terminal: pipe a text in, as in 'cat notes.txt | Marquo -'.\n\n"
            + kUsage;
    QTest::newRow("a terminal and no -: the window as ever")
        << QStringList { "notes.txt" } << true << R::Run << false << "notes.txt"
        << "";
    // The dash counts as a file here, hence 2 in the message, and a Wrong command line reports no
    // piped text.
    QTest::newRow("- and a file: two files")
        << QStringList { "-", "notes.txt" } << false << R::Wrong << false << ""
        << "Marquo: One file at most, not 2.";
    // Given with a terminal on purpose: were "./-" read as "-", the answer would be Wrong as two
    // rows above it.
    QTest::newRow("a file named -, by its path")
        << QStringList { "./-" } << true << R::Run << false << "./-"
        << "";
}

void tst_Startup::pipedText()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, terminal);
    QFETCH(CommandLine::Request, request);
    QFETCH(bool, piped);
    QFETCH(QString, file);
    QFETCH(QString, text);

    const CommandLine commandLine(
        QStringList { "/usr/bin/Marquo" } + arguments, kProgram, terminal);
    QCOMPARE(commandLine.request(), request);
    QCOMPARE(commandLine.readsPipedText(), piped);
    QCOMPARE(commandLine.display(), QString());
    QCOMPARE(commandLine.file(), file);
    QVERIFY2(text.isEmpty() ? commandLine.text().isEmpty() : commandLine.text().startsWith(text),
        qPrintable(commandLine.text()));
}

void tst_Startup::displayNamedForTheClipboard()
{
    // The clipboard's own connection goes to the server Qt's -display names.
    const CommandLine named({ "/usr/bin/Marquo", "-display", ":7", "-" }, kProgram);
    QCOMPARE(named.display(), QStringLiteral(":7"));
    QVERIFY(named.readsPipedText());
    QCOMPARE(CommandLine({ "/usr/bin/Marquo", "--display", ":8" }, kProgram).display(),
        QStringLiteral(":8"));
    // Here -display is the value of -title, not an option, so no display is named.
    QCOMPARE(
        CommandLine({ "/usr/bin/Marquo", "-title", "-display" }, kProgram).display(), QString());
}

void tst_Startup::namesFromMainKeepTheirBytes()
{
    // As a Latin-1 system hands main() n\u00E9\u00FF.txt: not UTF-8.
    char program[] = "/usr/bin/Marquo";
    // Arrays and not literals, because argv holds pointers to writable char. The byte E9 followed
    // by FF is no valid UTF-8, so a plain decoding would lose both.
    char file[] = "n\xE9\xFF.txt";
    char *argv[] = { program, file, nullptr };
    const CommandLine commandLine = CommandLine::fromMain(2, argv, kProgram);
    QCOMPARE(commandLine.request(), CommandLine::Request::Run);
    // Compared as an optional, so a name that cannot be turned back into bytes fails too.
    QCOMPARE(fileNameBytes(commandLine.file()), std::optional<QByteArray>("n\xE9\xFF.txt"));

    // The message must spell the byte out as the four characters \xE9.
    char option[] = "-n\xE9";
    char *wrong[] = { program, option, nullptr };
    QVERIFY2(CommandLine::fromMain(2, wrong, kProgram)
                 .text()
                 .startsWith(QStringLiteral("Marquo: Unknown option '-n\\xE9'.")),
        "named as typed, its byte shown");
}

void tst_Startup::programs_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("env");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // what standard output begins with
    QTest::addColumn<QString>("err"); // what standard error holds

    // No display at all: Qt would look for one of X11 and find none.
    const QStringList noDisplay { "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=" };
    // A window that opens says so and quits once it is up; see firstframe.h.
    const QStringList reportWindow { "READING_AIDS_FIRST_FRAME=quit" };
    const QString file = QStringLiteral(READING_AIDS_SOURCE_DIR "/tools/screenshots/sample.txt");
    for (const char *name : { "Marquo", "Pagrando" }) {
        const QString program = QLatin1String(name);
        // The first letter picks the path, which works while the two names begin differently.
        const QString path
            = QLatin1String(name[0] == 'M' ? READING_AIDS_MARQUO : READING_AIDS_PAGRANDO);
        // Puts the program's name before each row's, as in "Marquo: --version with no display", so
        // the two rounds of the loop give different row names. The return type is spelled out
        // because a deduced one would drop the reference.
        const auto row = [name](const char *what) -> QTestData & {
            return QTest::addRow("%s: %s", name, what);
        };
        // Exit code 0 shows that the answer came without needing a display.
        row("--help with no display")
            << path << QStringList { "--help" } << noDisplay << 0
            << QStringLiteral("Usage: %1 [options] [FILE]\n").arg(program) << "";
        row("--version with no display")
            << path << QStringList { "--version" } << noDisplay << 0
            << program + QStringLiteral(" " READING_AIDS_VERSION "\n") << "";
        // Had a window opened, its report would stand on standard output, which must be empty
        // here.
        row("an unknown option: told, no window")
            << path << QStringList { "--bogus", file } << reportWindow << 1 << ""
            << program + QStringLiteral(": Unknown option '--bogus'.\n\nUsage: ");
        // Judged before the display is looked for.
        row("an unknown option with no display: told, not the display")
            << path << QStringList { "--nosuch" } << noDisplay << 1 << ""
            << program + QStringLiteral(": Unknown option '--nosuch'.\n\nUsage: ");
        row("a file named like an option: named with its dash")
            << path << QStringList { "-dash.txt" } << noDisplay << 1 << ""
            << program + QStringLiteral(": Unknown option '-dash.txt'.\n\nUsage: ");
        // The same file twice still counts as two.
        row("two files: told, no window")
            << path << QStringList { file, file } << reportWindow << 1 << ""
            << program + QStringLiteral(": One file at most, not 2.\n\nUsage: ");
        // With the display variables and QT_QPA_PLATFORM removed, the window can open because
        // -platform offscreen reaches Qt. The report on standard output proves that it did.
        row("Qt's own options still work")
            << path
            << QStringList { "-platform", "offscreen", "-style", "Fusion", "-reverse", file }
            << noDisplay + reportWindow << 0 << "first-frame "
            << "";
    }
}

void tst_Startup::programs()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, env);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const Run result = run(program, arguments, env);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2(
        out.isEmpty() ? result.out.isEmpty() : result.out.startsWith(out), qPrintable(result.out));
    // Qt may have notes of its own there.
    if (err.isEmpty())
        QVERIFY2(!result.err.contains(QLatin1String("Usage:")), qPrintable(result.err));
    else
        QVERIFY2(result.err.contains(err), qPrintable(result.err));
}

void tst_Startup::whenFirstShownWaitsForThePaint()
{
    QWidget window;
    int calls = 0;
    whenFirstShown(&window, [&calls] { ++calls; });
    // Gives a call that was queued too early the chance to run and be counted.
    QCoreApplication::processEvents();
    QCOMPARE(calls, 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Retried, since the call may come a little after the window is exposed.
    QTRY_COMPARE(calls, 1);
    // Showing and painting a second time must not bring a second call.
    window.hide();
    window.show();
    window.repaint();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Lets a late second call arrive before the final count.
    QCoreApplication::processEvents();
    QCOMPARE(calls, 1);
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
