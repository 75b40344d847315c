#include "settingszoomstore.h"
#include "zoomcontroller.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The zoom kept through QSettings, in a configuration folder of the test's own.
class tst_SettingsZoomStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void keptInTheDesktopsUsualPlace();
    void writtenAndReadBack();
    void brokenFiles_data();
    void brokenFiles();
    void unreadableFile();

private:
    QString file(const QString &application) const
    {
        return m_config.filePath(QStringLiteral("readingaids/%1.conf").arg(application));
    }

    QTemporaryDir m_config;
};

void tst_SettingsZoomStore::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Before the first QSettings, which takes its folder from here once.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void tst_SettingsZoomStore::init()
{
    QDir(m_config.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_config.path()));
}

void tst_SettingsZoomStore::keptInTheDesktopsUsualPlace()
{
    SettingsZoomStore store(QStringLiteral("Marquo"));
    QCOMPARE(store.fileName(), file(QStringLiteral("Marquo")));
    // Reading what is not there creates nothing.
    QCOMPARE(store.read(), QVariant());
    QVERIFY(!QFile::exists(file(QStringLiteral("Marquo"))));
    QVERIFY(!QFile::exists(m_config.filePath(QStringLiteral("readingaids"))));
}

void tst_SettingsZoomStore::writtenAndReadBack()
{
    SettingsZoomStore marquo(QStringLiteral("Marquo"));
    SettingsZoomStore pagrando(QStringLiteral("Pagrando"));
    marquo.write(150);
    pagrando.write(300);
    QFile written(file(QStringLiteral("Marquo")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("[General]\nzoom=150\n"));
    // Each program has its own; a store made later (a later run) reads what was written.
    QCOMPARE(
        ZoomController::stepFromSetting(SettingsZoomStore(QStringLiteral("Marquo")).read()), 150);
    QCOMPARE(ZoomController::stepFromSetting(pagrando.read()), 300);
    marquo.write(100);
    QCOMPARE(ZoomController::stepFromSetting(marquo.read()), 100);
}

void tst_SettingsZoomStore::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QVariant>("read");

    QTest::newRow("a step") << QByteArray("[General]\nzoom=175\n")
                            << QVariant(QStringLiteral("175"));
    QTest::newRow("another key only") << QByteArray("[General]\nsize=3\n") << QVariant();
    QTest::newRow("the key in another group") << QByteArray("[Window]\nzoom=200\n") << QVariant();
    QTest::newRow("a word") << QByteArray("[General]\nzoom=large\n")
                            << QVariant(QStringLiteral("large"));
    QTest::newRow("out of range") << QByteArray("[General]\nzoom=1000\n")
                                  << QVariant(QStringLiteral("1000"));
    QTest::newRow("empty file") << QByteArray() << QVariant();
    QTest::newRow("no value") << QByteArray("[General]\nzoom\n") << QVariant();
    QTest::newRow("an unclosed group") << QByteArray("[General\nzoom=200\n") << QVariant();
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe[\x01zoom=\x80\x81", 11) << QVariant();
    QTest::newRow("a line without an end")
        << QByteArray("[General]\nzoom=250") << QVariant(QStringLiteral("250"));
}

void tst_SettingsZoomStore::brokenFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(QVariant, read);

    QVERIFY(QDir().mkpath(m_config.filePath(QStringLiteral("readingaids"))));
    QFile broken(file(QStringLiteral("Marquo")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    QCOMPARE(broken.write(contents), contents.size());
    broken.close();

    const SettingsZoomStore store(QStringLiteral("Marquo"));
    // Whatever the file holds, reading it gives a value or nothing and leaves it as it was.
    QCOMPARE(store.read(), read);
    QVERIFY(broken.open(QIODevice::ReadOnly));
    QCOMPARE(broken.readAll(), contents);
}

void tst_SettingsZoomStore::unreadableFile()
{
    // A folder where the file should be cannot be read, not even by root.
    QVERIFY(QDir().mkpath(file(QStringLiteral("Marquo"))));
    SettingsZoomStore store(QStringLiteral("Marquo"));
    QCOMPARE(store.read(), QVariant());
    // Nor written: the zoom then lasts only for this run, and nothing fails.
    store.write(200);
    QVERIFY(QFileInfo(file(QStringLiteral("Marquo"))).isDir());
}

QTEST_APPLESS_MAIN(tst_SettingsZoomStore)
#include "tst_settingszoomstore.moc"
