#include "controls/twips.h"
#include "testing/commands.h"
#include "testing/x11app.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <tuple>
#include <unistd.h>

// "Open With": each installed desktop entry launched with a file, as a file manager launches it
// (gio launch), in a real X server. The program must open with the file loaded, and Ctrl+Q must
// end it.
class tst_OpenWithX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void launchWithFile_data();
    void launchWithFile();

private:
    QTemporaryDir m_root;
    QTemporaryDir m_files;
};

namespace {

using commands::Run;
using commands::run;

// Ends the program behind the window titled `title`, should Ctrl+Q have failed to.
void endProgramOf(const QString &title)
{
    const QString pid = X11App::run(
        { QStringLiteral("xprop"), QStringLiteral("-name"), title, QStringLiteral("_NET_WM_PID") })
                            .section(QLatin1Char('='), 1)
                            .trimmed();
    if (pid.toInt() > 0)
        ::kill(pid.toInt(), SIGTERM);
}

} // namespace

void tst_OpenWithX11::initTestCase()
{
    QVERIFY(m_root.isValid() && m_files.isValid());
    const Run install = commands::installBuild(
        QStringLiteral(READING_AIDS_CMAKE), QStringLiteral(READING_AIDS_BUILD_DIR), m_root.path());
    QVERIFY2(install.exitCode == 0, qPrintable(install.output));
}

void tst_OpenWithX11::launchWithFile_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("name"); // the file's, as the system holds it

    for (const auto &[program, id, title] :
        { std::tuple { "Marquo", "internal.readingaids.Marquo", "Glidetape Reader" },
            std::tuple { "Pagrando", "internal.readingaids.Pagrando", "Lowsight Tool" } }) {
        // With a blank in the file's name, as file managers' names often have.
        QTest::addRow("%s", program) << id << title << QByteArray("a story.txt");
        // Named on a system whose names are Latin-1, not UTF-8.
        QTest::addRow("%s, a name that is not UTF-8", program)
            << id << title << QByteArray("n\xE9\xFF story.txt");
    }
}

void tst_OpenWithX11::launchWithFile()
{
    QFETCH(QString, id);
    QFETCH(QString, title);
    QFETCH(QByteArray, name);

    // A thousand words.
    const QByteArray file = QFile::encodeName(m_files.path()) + '/' + name;
    const int out = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    QVERIFY(out >= 0);
    const QByteArray words = QByteArray("words ").repeated(1000);
    QCOMPARE(::write(out, words.constData(), size_t(words.size())), ssize_t(words.size()));
    ::close(out);
    const auto removed = qScopeGuard([&file] { ::unlink(file.constData()); });

    // The installed programs come first on the PATH, where the entry's Exec finds them.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"),
        m_root.filePath(QStringLiteral("usr/bin")) + QLatin1Char(':')
            + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), m_root.filePath(QStringLiteral("usr/share")));
    const QString entry = m_root.filePath(
        QStringLiteral("usr/share/applications/") + id + QStringLiteral(".desktop"));
    QVERIFY(!X11App::windowIsUp(title));
    // The name goes to gio as its bytes, which QProcess would take for UTF-8: through the
    // shell's printf, every byte written in octal.
    QString octal;
    for (const char byte : file)
        octal += QStringLiteral("\\%1").arg(uint(uchar(byte)), 3, 8, QLatin1Char('0'));
    env.insert(QStringLiteral("READING_AIDS_FILE"), octal);
    const Run launch = run(QStringLiteral("/bin/sh"),
        { QStringLiteral("-c"),
            QStringLiteral("exec gio launch \"$1\" \"$(printf \"$READING_AIDS_FILE\")\""),
            QStringLiteral("sh"), entry },
        env);
    QVERIFY2(launch.exitCode == 0, qPrintable(launch.output));
    const auto cleanup = qScopeGuard([&title] { endProgramOf(title); });

    QDeadlineTimer deadline(20'000);
    while (!X11App::windowIsUp(title) && !deadline.hasExpired())
        QTest::qWait(100);
    QVERIFY2(X11App::windowIsUp(title), "the program's window did not open");
    const X11App app(title, X11App::AlreadyRunning {});
    const QRect client = app.waitUntilFullWidth();
    QVERIFY2(!client.isEmpty(), qPrintable(app.windowState()));

    if (id.endsWith(QLatin1String("Marquo"))) {
        // The word count reads "1000", not "0": there is text in the label past its first digit.
        const QRect count = X11App::toScreen(twipsRect(2280, 120, 855, 375), client.topLeft(), 1)
                                .adjusted(12, 0, 0, 0);
        QTRY_VERIFY(X11App::inkIn(X11App::screenshot(), count) > 20);
    } else {
        // Loaded and waiting: Alt+Right shows the first page at once.
        QTRY_VERIFY(X11App::xdotool({ QStringLiteral("search"), QStringLiteral("--name"), title,
            QStringLiteral("windowactivate"), QStringLiteral("--sync") }));
        QVERIFY(X11App::xdotool({ QStringLiteral("key"), QStringLiteral("alt+Right") }));
        const QImage first = X11App::screenshot();
        const int menu = X11App::menuBarHeight(first, client, QColor(128, 128, 255), 60);
        const QRect page = X11App::toScreen(
            twipsRect(1200, 3240, 12615, 4215), client.topLeft() + QPoint(0, menu), 1)
                               .adjusted(6, 6, -30, -6);
        QTRY_VERIFY(X11App::inkIn(X11App::screenshot(), page) > 500);
    }
    X11App::screenshot().save(QDir::current().filePath(id + QStringLiteral("-open-with.png")));

    // Ctrl+Q ends it.
    QVERIFY(X11App::xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+q") }));
    QTRY_VERIFY(!X11App::windowIsUp(title));
}

QTEST_MAIN(tst_OpenWithX11)
#include "tst_openwith_x11.moc"
