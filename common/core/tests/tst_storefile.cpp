#include "store/storefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

// The settings file, in a configuration folder of the test's own, and the state file, in a state
// folder of its own.
class tst_StoreFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void keptInTheDesktopsUsualPlace();
    void stateInTheDesktopsPlaceForState_data();
    void stateInTheDesktopsPlaceForState();
    void writtenAndReadBack();
    void replacedWhole();
    void keepsWhatItDoesNotKnow();
    void brokenFiles_data();
    void brokenFiles();
    void notAFile_data();
    void notAFile();

private:
    QString file(const QString &application) const
    {
        return m_config.filePath(QStringLiteral("readingaids/%1.conf").arg(application));
    }
    QByteArray contents(const QString &application) const
    {
        QFile f(file(application));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_config;
    QTemporaryDir m_state;
};

void tst_StoreFile::initTestCase()
{
    QVERIFY(m_config.isValid() && m_state.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
}

void tst_StoreFile::init()
{
    QDir(m_config.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_config.filePath(QStringLiteral("readingaids"))));
}

void tst_StoreFile::keptInTheDesktopsUsualPlace()
{
    QDir(m_config.path()).removeRecursively();
    const StoreFile store = StoreFile::settings(QStringLiteral("Marquo"));
    QCOMPARE(store.fileName(), file(QStringLiteral("Marquo")));
    // Reading what is not there creates nothing.
    QVERIFY(store.value(QStringLiteral("zoom")).isNull());
    QVERIFY(!QFileInfo::exists(m_config.path()));
}

void tst_StoreFile::stateInTheDesktopsPlaceForState_data()
{
    QTest::addColumn<QString>("given"); // XDG_STATE_HOME, "TEST" for the test's own folder
    QTest::addColumn<QString>("folder"); // where the state goes, "HOME" for the home folder
    QTest::newRow("XDG_STATE_HOME") << "TEST"
                                    << "TEST";
    QTest::newRow("unset: ~/.local/state") << QString() << "HOME/.local/state";
    QTest::newRow("empty: ~/.local/state") << ""
                                           << "HOME/.local/state";
    // The desktop's rules have a relative path ignored.
    QTest::newRow("relative: ~/.local/state") << "state"
                                              << "HOME/.local/state";
}

void tst_StoreFile::stateInTheDesktopsPlaceForState()
{
    QFETCH(QString, given);
    QFETCH(QString, folder);
    const auto restore
        = qScopeGuard([this] { qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path())); });
    if (given.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME",
            QFile::encodeName(given == QLatin1String("TEST") ? m_state.path() : given));
    folder.replace(QLatin1String("TEST"), m_state.path())
        .replace(QLatin1String("HOME"), QDir::homePath());
    QCOMPARE(StoreFile::state(QStringLiteral("Pagrando")).fileName(),
        folder + QStringLiteral("/readingaids/Pagrando.state"));
}

void tst_StoreFile::writtenAndReadBack()
{
    StoreFile marquo = StoreFile::settings(QStringLiteral("Marquo"));
    StoreFile pagrando = StoreFile::settings(QStringLiteral("Pagrando"));
    marquo.setValue(QStringLiteral("zoom"), QStringLiteral("150"));
    pagrando.setValue(QStringLiteral("zoom"), QStringLiteral("300"));
    // As QSettings writes it, so that either can read the other's.
    QCOMPARE(contents(QStringLiteral("Marquo")), QByteArray("[General]\nzoom=150\n"));
    // Each program has its own; a store made later (a later run) reads what was written.
    QCOMPARE(StoreFile::settings(QStringLiteral("Marquo")).value(QStringLiteral("zoom")),
        QStringLiteral("150"));
    QCOMPARE(pagrando.value(QStringLiteral("zoom")), QStringLiteral("300"));
    marquo.setValue(QStringLiteral("zoom"), QStringLiteral("100"));
    QCOMPARE(marquo.value(QStringLiteral("zoom")), QStringLiteral("100"));
}

void tst_StoreFile::replacedWhole()
{
    QDir(m_state.path()).removeRecursively();
    StoreFile state = StoreFile::state(QStringLiteral("Marquo"));
    state.setValue(QStringLiteral("other"), QStringLiteral("1"));
    state.replaceValues({ { QStringLiteral("b"), QStringLiteral("2") },
        { QStringLiteral("a"), QStringLiteral("1") } });
    // What was there and is not given is gone; the rest reads back in order of its keys.
    QFile written(state.fileName());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("[General]\na=1\nb=2\n"));
    QCOMPARE(state.values(),
        (QMap<QString, QString> { { QStringLiteral("a"), QStringLiteral("1") },
            { QStringLiteral("b"), QStringLiteral("2") } }));
    // Every folder the first write made is the user's alone.
    for (QString folder = QFileInfo(state.fileName()).path(); folder != m_state.path();
         folder = QFileInfo(folder).path()) {
        struct stat made
        {
        };
        QCOMPARE(::stat(QFile::encodeName(folder).constData(), &made), 0);
        QCOMPARE(made.st_mode & 07777, mode_t(0700));
    }
}

void tst_StoreFile::keepsWhatItDoesNotKnow()
{
    QFile f(file(QStringLiteral("Marquo")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[General]\nother=1\nzoom=200\n");
    f.close();
    StoreFile::settings(QStringLiteral("Marquo"))
        .setValue(QStringLiteral("zoom"), QStringLiteral("125"));
    QCOMPARE(contents(QStringLiteral("Marquo")), QByteArray("[General]\nother=1\nzoom=125\n"));
}

void tst_StoreFile::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("read");

    QTest::newRow("a value, as written") << QByteArray("[General]\nzoom=175\n") << "175";
    QTest::newRow("blanks around key and value")
        << QByteArray("[General]\n zoom = 175 \n") << "175";
    QTest::newRow("a value the reader must weigh")
        << QByteArray("[General]\nzoom=large\n") << "large";
    QTest::newRow("another key only") << QByteArray("[General]\nsize=3\n") << QString();
    QTest::newRow("the key in another group") << QByteArray("[Window]\nzoom=200\n") << QString();
    QTest::newRow("empty file") << QByteArray() << QString();
    QTest::newRow("no value") << QByteArray("[General]\nzoom\n") << QString();
    QTest::newRow("an unclosed group") << QByteArray("[General\nzoom=200\n") << QString();
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe[\x01zoom=\x80\x81", 11) << QString();
    QTest::newRow("a line without an end") << QByteArray("[General]\nzoom=250") << "250";
}

void tst_StoreFile::brokenFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, read);

    QFile broken(file(QStringLiteral("Marquo")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    QCOMPARE(broken.write(contents), contents.size());
    broken.close();

    const StoreFile store = StoreFile::settings(QStringLiteral("Marquo"));
    // Whatever the file holds, reading it gives a value or nothing and leaves it as it was.
    QCOMPARE(store.value(QStringLiteral("zoom")), read);
    QCOMPARE(this->contents(QStringLiteral("Marquo")), contents);
}

void tst_StoreFile::notAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder") << "folder";
    // Opened the usual way, a FIFO without a writer would keep the program from starting.
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a link to a FIFO") << "link";
    // Opening a device can do something of its own, such as rewinding a tape.
    QTest::newRow("a link to a device") << "device";
}

void tst_StoreFile::notAFile()
{
    QFETCH(QString, kind);
    const QString path = file(QStringLiteral("Marquo"));
    const QByteArray native = QFile::encodeName(path);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else if (kind == QLatin1String("device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
    } else {
        const QString fifo = m_config.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(QFile::link(fifo, path));
    }
    const QFileInfo before(path);
    // Any opening of a FIFO is seen, even one that does not wait for a writer.
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    if (kind == QLatin1String("fifo") || kind == QLatin1String("link"))
        QVERIFY(::inotify_add_watch(watch, native.constData(), IN_OPEN) >= 0);

    StoreFile store = StoreFile::settings(QStringLiteral("Marquo"));
    QVERIFY(store.value(QStringLiteral("zoom")).isNull());
    QVERIFY(store.values().isEmpty());
    // Nor written over: the value then lasts only for this run, and nothing fails.
    store.setValue(QStringLiteral("zoom"), QStringLiteral("200"));
    store.replaceValues({ { QStringLiteral("zoom"), QStringLiteral("300") } });
    QVERIFY(store.value(QStringLiteral("zoom")).isNull());
    pollfd opened { watch, POLLIN, 0 };
    QVERIFY2(::poll(&opened, 1, 0) == 0, "what is not a regular file is never opened");
    const QFileInfo after(path);
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QVERIFY(!after.isFile());
}

QTEST_APPLESS_MAIN(tst_StoreFile)
#include "tst_storefile.moc"
