#include "crawlcontroller.h"
#include "crawlview.h"
#include "testing/fakechooser.h"
#include "testing/fakeclock.h"
#include "testing/fakestore.h"
#include "testing/fakework.h"
#include "testing/limitedchild.h"
#include "testing/memory.h"
#include "testing/tempfiles.h"

#include <QDataStream>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

// A file of a gigabyte chosen in the crawl reader, read whole by the real loader: it loads and
// crawls, or the reader is told that there is not enough memory. Either way without a crash and
// in memory of a small multiple of the file's size.

namespace {

constexpr qint64 kGiB = 1024 * memory::kMiB;

// What the child process found, sent back to the test through a pipe.
struct Outcome
{
    bool loaded = false;
    QString message;
    qsizetype length = -1;
    QString words;
    QList<qsizetype> sliceSizes;
    bool slicesAreNul = false;
};

QDataStream &operator<<(QDataStream &out, const Outcome &o)
{
    return out << o.loaded << o.message << qint64(o.length) << o.words << o.sliceSizes
               << o.slicesAreNul;
}

QDataStream &operator>>(QDataStream &in, Outcome &o)
{
    qint64 length = 0;
    in >> o.loaded >> o.message >> length >> o.words >> o.sliceSizes >> o.slicesAreNul;
    o.length = length;
    return in;
}

class SliceView final : public CrawlView
{
public:
    QList<qsizetype> sizes;
    bool allNul = true;
    QString words;
    QString failure;
    bool timerOn = false;

    void showText(QStringView text) override
    {
        if (!timerOn)
            return;
        sizes.append(text.size());
        for (const QChar c : text)
            allNul = allNul && c.unicode() == 0;
    }
    void showElapsed(const QString &) override { }
    void showWordCount(const QString &text) override { words = text; }
    void setTimerEnabled(bool on) override { timerOn = on; }
    int timerInterval() const override { return 200; }
    void setTimerInterval(int) override { }
    void showLoadFailure(const QString &message) override { failure = message; }
    void showLoading(bool) override { }
    void tellPosition(const QString &) override { }
    void announce(const QString &) override { }
};

// In the child: load the file through the crawl controller and crawl three ticks.
Outcome loadAndCrawl(const QString &path)
{
    SliceView view;
    FakeChooser chooser;
    chooser.choose(path);
    FakeClock clock;
    RunAtOnce work;
    FakeStore state;
    CrawlController controller(view, chooser, work, clock, state, QLocale::c());
    controller.onLoad();
    Outcome o;
    o.loaded = view.failure.isEmpty();
    o.message = view.failure;
    o.length = controller.fileText().length();
    o.words = view.words;
    controller.onStart();
    for (int i = 0; i < 3; ++i)
        controller.onTick();
    o.sliceSizes = view.sizes;
    o.slicesAreNul = view.allNul;
    return o;
}

} // namespace

class tst_CrawlHugeFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gigabyteOfNul_data();
    void gigabyteOfNul();
};

void tst_CrawlHugeFile::gigabyteOfNul_data()
{
    // The loader reads the gigabyte and decodes it into two gigabytes of UTF-16 text; the crawl
    // adds its index of the characters, 16 MiB.
    QTest::addColumn<double>("gibibytes"); // what the child may take
    QTest::addColumn<bool>("loads");

    QTest::newRow("memory for the bytes, their text and the index: it loads") << 3.5 << true;
    QTest::newRow("memory for the bytes, not for their text: the reader is told") << 1.5 << false;
}

void tst_CrawlHugeFile::gigabyteOfNul()
{
    QFETCH(double, gibibytes);
    QFETCH(bool, loads);
    if (memory::kSanitized)
        QSKIP("a gigabyte and its shadow memory are too much for the sanitizer build, and its "
              "shadow memory cannot be held under a limit; the plain build runs this");
    const qint64 headroom = qint64(gibibytes * double(kGiB));
    if (limitedchild::availableMemory() < headroom + kGiB / 2)
        QSKIP("not enough memory on this machine");

    TempFiles files;
    const QString path = files.path(QStringLiteral("big.txt"));
    {
        // Sparse: the file takes no room on the disk, and reads as a gigabyte of NUL bytes.
        const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(::ftruncate(fd, kGiB) == 0);
        ::close(fd);
    }

    const limitedchild::Result child = limitedchild::run(headroom, [&path] {
        QByteArray report;
        QDataStream out(&report, QIODevice::WriteOnly);
        out << loadAndCrawl(path);
        return report;
    });
    QVERIFY2(WIFEXITED(child.status),
        qPrintable(QStringLiteral("the child ended by signal %1").arg(WTERMSIG(child.status))));
    QVERIFY2(!child.report.isEmpty(), "the child could not limit its memory");
    Outcome o;
    QDataStream in(child.report);
    in >> o;
    qInfo("%s; at most %lld MiB resident", o.loaded ? "loaded" : qPrintable(o.message),
        child.peakResident / memory::kMiB);

    if (!loads) {
        QCOMPARE(o.message,
            QStringLiteral("Cannot load \u201c%1\u201d: there is not enough memory for a file "
                           "this large.")
                .arg(QStringLiteral("big.txt")));
        QCOMPARE(o.length, 0);
        QCOMPARE(o.words, QStringLiteral("0"));
        QCOMPARE(o.sliceSizes, (QList<qsizetype> { 0 })); // one empty tick, and the end
        return;
    }
    QVERIFY2(o.loaded, qPrintable(o.message));
    // A gigabyte of NUL is a gigabyte of characters, none of them white space: one word.
    QCOMPARE(o.length, kGiB);
    QCOMPARE(o.words, QStringLiteral("1"));
    QCOMPARE(o.sliceSizes, (QList<qsizetype> { 42, 43, 44 }));
    QVERIFY(o.slicesAreNul);
}

QTEST_APPLESS_MAIN(tst_CrawlHugeFile)
#include "tst_crawl_hugefile.moc"
