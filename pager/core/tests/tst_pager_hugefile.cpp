#include "pagercontroller.h"
#include "pagerview.h"
#include "testing/fakechooser.h"
#include "testing/fakeclock.h"
#include "testing/fakespeaker.h"
#include "testing/fakestore.h"
#include "testing/fakework.h"
#include "testing/limitedchild.h"
#include "testing/memory.h"
#include "testing/tempfiles.h"

#include <QDataStream>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// A file whose text fits in memory once but not twice: the pager must refuse it as the loader
// refuses one that does not fit at all, and keep what it had, instead of failing while it makes
// the capitals. Run in a child process whose memory is limited.

namespace {

constexpr qint64 kFileSize = 256 * memory::kMiB;

class PageView final : public PagerView
{
public:
    QString page;
    QStringList failures;
    bool timerOn = false;

    void showText(QStringView text) override { page = text.toString(); }
    void setTimerEnabled(bool on) override { timerOn = on; }
    void setTimerInterval(int) override { }
    void setBusyPointer(bool) override { }
    void showLoadFailure(const QString &message) override { failures.append(message); }
    void showLoading(bool) override { }
    void tellPosition(const QString &) override { }
    void announce(const QString &) override { }
    void showSpeechFailure(const QString &) override { }
    void markSpokenWord(qsizetype, qsizetype) override { }
    void clearSpokenWord() override { }
};

} // namespace

class tst_PagerHugeFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitsOnceButNotTwice_data();
    void fitsOnceButNotTwice();
};

void tst_PagerHugeFile::fitsOnceButNotTwice_data()
{
    // The file has no line feed, so its text (twice its size) waits whole for its capitals,
    // made beside it (twice again); the pager keeps only the capitals.
    QTest::addColumn<double>("sizes"); // memory the child may take, in file sizes
    QTest::addColumn<bool>("loads");

    QTest::newRow("memory for the capitals too: it loads") << 6.0 << true;
    QTest::newRow("memory for the text, not for its capitals: refused") << 3.5 << false;
}

void tst_PagerHugeFile::fitsOnceButNotTwice()
{
    QFETCH(double, sizes);
    QFETCH(bool, loads);
    if (memory::kSanitized)
        QSKIP("the sanitizer's shadow memory cannot be held under a limit; the plain build "
              "runs this");
    if (limitedchild::availableMemory() < qint64(7 * kFileSize))
        QSKIP("not enough memory on this machine");

    TempFiles files;
    const QString first = files.write(QStringLiteral("first.txt"), "first text");
    // One small letter, then NUL bytes: the capitals are a new text as long as the old.
    const QString big = files.write(QStringLiteral("big.txt"), "a");
    QVERIFY(::truncate(QFile::encodeName(big).constData(), kFileSize) == 0);

    const limitedchild::Result child = limitedchild::run(qint64(sizes * kFileSize), [&] {
        PageView view;
        FakeChooser chooser;
        RunAtOnce work;
        FakeClock clock;
        FakeStore state;
        FakeSpeaker voice;
        FakeStore settings;
        PagerController controller(
            view, chooser, work, clock, state, voice, settings, QLocale::c());
        controller.onOpen();
        chooser.choose(first);
        controller.onLoad();
        controller.onStart();
        controller.onTick();
        chooser.choose(big);
        controller.onLoad();
        const QString loaded = controller.upperText().string().left(10);
        const qint64 upper = controller.upperText().length();
        const qint64 position = controller.position();
        controller.onTick();
        QByteArray report;
        QDataStream out(&report, QIODevice::WriteOnly);
        out << view.failures << loaded << upper << position << view.page << view.timerOn;
        return report;
    });
    QVERIFY2(WIFEXITED(child.status),
        qPrintable(QStringLiteral("the child ended by signal %1").arg(WTERMSIG(child.status))));
    QVERIFY2(!child.report.isEmpty(), "the child could not limit its memory");

    QStringList failures;
    QString loaded;
    qint64 upper = 0;
    qint64 position = 0;
    QString page;
    bool timerOn = false;
    QDataStream in(child.report);
    in >> failures >> loaded >> upper >> position >> page >> timerOn;
    qInfo("at most %lld MiB resident", child.peakResident / memory::kMiB);

    QCOMPARE(position, 191); // a load keeps the place
    QVERIFY2(timerOn, "the pages go on turning");
    if (loads) {
        QCOMPARE(failures, QStringList());
        QCOMPARE(loaded, QStringLiteral("A") + QString(9, QChar(0)));
        QCOMPARE(upper, kFileSize);
        QCOMPARE(page, QString(190, QChar(0)));
        return;
    }
    QCOMPARE(failures,
        QStringList { QStringLiteral("Cannot load \u201c%1\u201d: there is not enough memory "
                                     "for a file this large.")
                          .arg(QStringLiteral("big.txt")) });
    QCOMPARE(loaded, QStringLiteral("FIRST TEXT"));
    QCOMPARE(upper, 10);
    QCOMPARE(page, QString());
}

QTEST_APPLESS_MAIN(tst_PagerHugeFile)
#include "tst_pager_hugefile.moc"
