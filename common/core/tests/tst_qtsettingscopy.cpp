#include "store/qtsettingscopy.h"
#include "store/regularfile.h"
#include "testing/faultywrites.h"
#include "testing/hostilefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>

// Qt's own settings file, QtProject.conf, reached by Qt only through a private copy: read and
// written back when it is a regular file or nothing, never opened nor replaced when it is not.
class tst_QtSettingsCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void readAndWrittenBack();
    void createdWhenThereWasNone();
    void leftAsItWasWhenQtChangedNothing();
    void sharedWhileMoreThanOneLives();
    void notAFile_data();
    void notAFile();
    void onlyWhatQtChangedGoesBack();
    void writtenBackUnderQtsLock();
    void aFailedWriteBackChangesNothing_data();
    void aFailedWriteBackChangesNothing();
    void aFullDisk();

private:
    QString userFile() const { return m_config.filePath(QStringLiteral("QtProject.conf")); }
    QByteArray userBytes() const
    {
        QFile file(userFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeUserFile(const QByteArray &bytes) const
    {
        QFile file(userFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // What Qt's file dialog keeps, as it keeps it.
    static QString lastVisited()
    {
        return QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
            .value(QStringLiteral("FileDialog/lastVisited"))
            .toString();
    }
    static void setLastVisited(const QString &url)
    {
        QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
        settings.setValue(QStringLiteral("FileDialog/lastVisited"), url);
    }

    QTemporaryDir m_config;
};

void tst_QtSettingsCopy::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QCOMPARE(QtSettingsCopy::userFile(), userFile());
}

void tst_QtSettingsCopy::init()
{
    QDir(m_config.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_config.path()));
}

void tst_QtSettingsCopy::cleanup()
{
    QCOMPARE(QtSettingsCopy::copyFile(), QString());
}

void tst_QtSettingsCopy::readAndWrittenBack()
{
    // Another program's notes in another group stay.
    writeUserFile("[FileDialog]\nlastVisited=file:///home/reader\n\n[Other]\nkept=yes\n");
    {
        const QtSettingsCopy copy;
        QVERIFY(QtSettingsCopy::copyFile() != userFile());
        QCOMPARE(lastVisited(), QStringLiteral("file:///home/reader"));
        setLastVisited(QStringLiteral("file:///home/reader/letters"));
        // Only the copy has it yet.
        QCOMPARE(lastVisited(), QStringLiteral("file:///home/reader/letters"));
        QVERIFY(!userBytes().contains("letters"));
    }
    const QSettings user(userFile(), QSettings::IniFormat);
    QCOMPARE(user.value(QStringLiteral("FileDialog/lastVisited")).toString(),
        QStringLiteral("file:///home/reader/letters"));
    QCOMPARE(user.value(QStringLiteral("Other/kept")).toString(), QStringLiteral("yes"));
    // Nothing of Qt's is left beside it: its lock file went with the copy.
    QCOMPARE(QDir(m_config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList { "QtProject.conf" });
}

void tst_QtSettingsCopy::createdWhenThereWasNone()
{
    {
        const QtSettingsCopy copy;
        QCOMPARE(lastVisited(), QString());
        setLastVisited(QStringLiteral("file:///tmp"));
    }
    QVERIFY(userBytes().contains("lastVisited=file:///tmp"));
}

void tst_QtSettingsCopy::leftAsItWasWhenQtChangedNothing()
{
    writeUserFile("[FileDialog]\nlastVisited=file:///home/reader\n");
    struct stat before
    {
    };
    QCOMPARE(::stat(QFile::encodeName(userFile()).constData(), &before), 0);
    {
        const QtSettingsCopy copy;
        QCOMPARE(lastVisited(), QStringLiteral("file:///home/reader"));
    }
    struct stat after
    {
    };
    QCOMPARE(::stat(QFile::encodeName(userFile()).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
}

void tst_QtSettingsCopy::sharedWhileMoreThanOneLives()
{
    // A window's chooser and a second one made meanwhile: one copy, given back when both go.
    std::optional<QtSettingsCopy> first(std::in_place);
    const QString copied = QtSettingsCopy::copyFile();
    {
        const QtSettingsCopy second;
        QCOMPARE(QtSettingsCopy::copyFile(), copied);
        setLastVisited(QStringLiteral("file:///srv"));
    }
    QVERIFY(!userBytes().contains("srv"));
    QCOMPARE(lastVisited(), QStringLiteral("file:///srv"));
    first.reset();
    QVERIFY(userBytes().contains("lastVisited=file:///srv"));
}

void tst_QtSettingsCopy::notAFile_data()
{
    QTest::addColumn<QString>("kind");
    // Opened by Qt, a FIFO without a writer would hold the File Open window up for good.
    QTest::newRow("a FIFO") << "FIFO";
    QTest::newRow("a link to a FIFO") << "link to FIFO";
    QTest::newRow("a folder") << "folder";
    // A device of the test's own (/dev/null's numbers): Qt, let at it, would rename its file over
    // the one a link leads to, and a link to the system's /dev/null would cost it that.
    QTest::newRow("a device") << "device";
}

void tst_QtSettingsCopy::notAFile()
{
    QFETCH(QString, kind);
    const QByteArray native = QFile::encodeName(userFile());
    QString fifo;
    if (kind == QLatin1String("FIFO")) {
        fifo = userFile();
    } else if (kind == QLatin1String("link to FIFO")) {
        fifo = m_config.filePath(QStringLiteral("pipe"));
        QVERIFY(QFile::link(fifo, userFile()));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(userFile()));
    } else if (::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        QSKIP("only root may make a device");
    }
    if (!fifo.isEmpty())
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct stat before
    {
    };
    QCOMPARE(::lstat(native.constData(), &before), 0);

    std::optional<hostile::FifoReaders> readers;
    if (!fifo.isEmpty())
        readers.emplace(fifo);
    {
        const QtSettingsCopy copy;
        QCOMPARE(lastVisited(), QString());
        setLastVisited(QStringLiteral("file:///tmp"));
        // Kept for as long as the copy lives.
        QCOMPARE(lastVisited(), QStringLiteral("file:///tmp"));
    }
    if (readers)
        QCOMPARE(readers->count(), 0);
    struct stat after
    {
    };
    QCOMPARE(::lstat(native.constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mode, before.st_mode);
}

void tst_QtSettingsCopy::onlyWhatQtChangedGoesBack()
{
    writeUserFile("[FileDialog]\nlastVisited=file:///home/reader\nviewMode=Detail\n");
    {
        const QtSettingsCopy copy;
        setLastVisited(QStringLiteral("file:///home/reader/letters"));
        // Meanwhile another Qt program changes the file: its values stay, Qt's come back.
        writeUserFile("[FileDialog]\nlastVisited=file:///home/reader\nviewMode=List\n\n"
                      "[Other]\nkept=yes\n");
    }
    const QSettings user(userFile(), QSettings::IniFormat);
    QCOMPARE(user.value(QStringLiteral("FileDialog/lastVisited")).toString(),
        QStringLiteral("file:///home/reader/letters"));
    QCOMPARE(user.value(QStringLiteral("FileDialog/viewMode")).toString(), QStringLiteral("List"));
    QCOMPARE(user.value(QStringLiteral("Other/kept")).toString(), QStringLiteral("yes"));
}

void tst_QtSettingsCopy::writtenBackUnderQtsLock()
{
    writeUserFile("[FileDialog]\nlastVisited=file:///home/reader\n");
    // Another Qt program writing the file as QSettings does: under the lock beside it, having
    // read it, writing what it read with its own change.
    std::binary_semaphore letGo { 0 };
    std::atomic<bool> holding = false;
    FaultyWrites writes;
    std::optional<QtSettingsCopy> copy(std::in_place, writes);
    std::thread other([&] {
        QLockFile lock(userFile() + QStringLiteral(".lock"));
        if (!lock.lock())
            return;
        const QByteArray read = userBytes();
        holding = true;
        letGo.acquire();
        replaceRegularFile(userFile(), read + "\n[Other]\nkept=yes\n");
    });
    std::optional<std::thread> closing;
    std::atomic<bool> wentBack = false;
    // Both are let go and waited for even when a check below fails, so that none is left.
    auto finish = qScopeGuard([&] {
        letGo.release();
        other.join();
        if (closing)
            closing->join();
    });
    QTRY_VERIFY(holding);
    setLastVisited(QStringLiteral("file:///home/reader/letters"));
    closing.emplace([&] {
        copy.reset();
        wentBack = true;
    });
    // A write back that took no lock, or another, is done by now, and the other writes over it.
    QTRY_VERIFY(writes.atLock || wentBack);
    finish.dismiss();
    letGo.release();
    other.join();
    closing->join();
    const QSettings user(userFile(), QSettings::IniFormat);
    QCOMPARE(user.value(QStringLiteral("FileDialog/lastVisited")).toString(),
        QStringLiteral("file:///home/reader/letters"));
    QCOMPARE(user.value(QStringLiteral("Other/kept")).toString(), QStringLiteral("yes"));
}

void tst_QtSettingsCopy::aFailedWriteBackChangesNothing_data()
{
    faultywrites::addSteps();
}

void tst_QtSettingsCopy::aFailedWriteBackChangesNothing()
{
    QFETCH(QString, step);
    const QByteArray before = "[FileDialog]\nlastVisited=file:///home/reader\n";
    writeUserFile(before);
    FaultyWrites writes;
    writes.failing = step;
    {
        const QtSettingsCopy copy(writes);
        setLastVisited(QStringLiteral("file:///home/reader/letters"));
    }
    QCOMPARE(userBytes(), before);
    QCOMPARE(QDir(m_config.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList { "QtProject.conf" });
}

void tst_QtSettingsCopy::aFullDisk()
{
    const SmallDisk disk(m_config.path());
    if (!disk.isMounted())
        QSKIP("a file system of the test's own can be mounted only by root, where the machine "
              "lets it");
    const QByteArray before = "[FileDialog]\nlastVisited=file:///home/reader\n";
    writeUserFile(before);
    disk.fill();
    {
        const QtSettingsCopy copy;
        setLastVisited(QStringLiteral("file:///home/reader/") + QString(2000, u'x'));
    }
    QCOMPARE(userBytes(), before);
}

QTEST_GUILESS_MAIN(tst_QtSettingsCopy)
#include "tst_qtsettingscopy.moc"
