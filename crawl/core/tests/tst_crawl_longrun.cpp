#include "crawlcontroller.h"
#include "crawlview.h"
#include "testing/fakechooser.h"
#include "testing/fakeclock.h"
#include "testing/fakestore.h"
#include "testing/fakework.h"
#include "testing/icuboundaries.h"
#include "testing/memory.h"
#include "testing/tempfiles.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <climits>
#include <vector>

// The crawl controller through millions of ticks: every slice where it must be, and memory flat.
// The checks at each tick are cheap (positions and sizes); the contents are compared at
// checkpoints.

namespace {

// A view that keeps only what the last tick showed, and of that only where it lies, its size
// and its first and last few characters: a crawl over a long text shows slices of millions of
// characters, and copying each one would make the run quadratic.
class LastSliceView final : public CrawlView
{
public:
    const QChar *at = nullptr; // compared as an address only, never read
    qsizetype size = 0;
    qsizetype shown = 0; // how many texts were shown
    QString head;
    QString tail;
    QString elapsed;
    QString words;
    bool timerOn = false;
    int interval = 200;
    int failures = 0;

    void showText(QStringView text) override
    {
        at = text.data();
        size = text.size();
        head = text.first(std::min<qsizetype>(8, size)).toString();
        tail = text.last(std::min<qsizetype>(8, size)).toString();
        ++shown;
    }
    void showElapsed(const QString &text) override { elapsed = text; }
    void showWordCount(const QString &text) override { words = text; }
    void setTimerEnabled(bool on) override { timerOn = on; }
    int timerInterval() const override { return interval; }
    void setTimerInterval(int ms) override { interval = ms; }
    void showLoadFailure(const QString &) override { ++failures; }
    void showLoading(bool) override { }
    void tellPosition(const QString &) override { }
    void announce(const QString &) override { }
};

// A text of copies of one block of every kind of character, followed by flags in one run, where
// the offset of each character is known without asking the code under test: ICU's own walk
// over one block gives the offsets inside it.
class KnownText
{
public:
    // At least `length` characters, the last `flags` of them flags.
    KnownText(qsizetype length, qsizetype flags) : m_flags(flags)
    {
        const QStringList pieces = {
            QStringLiteral("e\u0301"),
            QStringLiteral("\r\n"),
            QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"),
            QStringLiteral("\u1100\u1161\u11A8"),
            QStringLiteral("\U0001F1E9\U0001F1EA"),
            QStringLiteral("\U0001F44D\U0001F3FD"),
            QStringLiteral("\u0915\u093F"),
            QStringLiteral("a\u0308\u0304"),
            QStringLiteral("\u00DF\u00A0\u4E2D"),
            QStringLiteral("\t"),
        };
        const QString words = QStringLiteral("Once upon a time there was a reader who read on. ");
        for (int i = 0; m_block.size() < 1000; ++i)
            m_block += words + pieces[i % pieces.size()] + QLatin1Char(' ');
        m_starts = icuBoundaries(m_block);
        m_blockChars = qsizetype(m_starts.size()) - 1;
        m_blocks = std::max<qsizetype>(1, (length - flags + m_blockChars - 1) / m_blockChars);
        // A block begins with a letter and ends with a blank: blocks side by side keep their
        // characters apart.
        const auto twice = icuBoundaries(m_block + m_block);
        m_consistent = qsizetype(twice.size()) == 2 * m_blockChars + 1
            && twice[std::size_t(m_blockChars) + 1] == m_block.size() + m_starts[1];
        bool inWord = false;
        for (qsizetype c = 0; c < m_blockChars; ++c) {
            const bool space = m_block[m_starts[std::size_t(c)]].isSpace();
            m_blockWords += !space && !inWord;
            inWord = !space;
        }
    }

    // Blocks side by side have the characters of each block, and no others.
    bool consistent() const { return m_consistent; }
    qsizetype length() const { return m_blocks * m_blockChars + m_flags; }
    qsizetype words() const { return m_blocks * m_blockWords + (m_flags > 0); }
    qsizetype units() const { return offset(length()); }

    // Code-unit offset of character `k`, 0 <= k <= length().
    qsizetype offset(qsizetype k) const
    {
        const qsizetype inBlocks = m_blocks * m_blockChars;
        if (k >= inBlocks)
            return m_blocks * m_block.size() + 4 * (k - inBlocks);
        return k / m_blockChars * m_block.size() + m_starts[std::size_t(k % m_blockChars)];
    }

    // The text itself, piece by piece.
    QString unitsAt(qsizetype offset, qsizetype count) const
    {
        QString out;
        const qsizetype inBlocks = m_blocks * m_block.size();
        for (qsizetype u = offset; u < offset + count; ++u)
            out += u < inBlocks ? m_block[u % m_block.size()]
                                : QStringLiteral("\U0001F1E9")[(u - inBlocks) % 2];
        return out;
    }

    void write(const QString &path) const
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        const QByteArray block = m_block.toUtf8();
        for (qsizetype i = 0; i < m_blocks; ++i)
            QCOMPARE(out.write(block), block.size());
        const QByteArray flag = QStringLiteral("\U0001F1E9").toUtf8().repeated(1000);
        for (qsizetype i = 0; i < 2 * m_flags / 1000; ++i)
            QCOMPARE(out.write(flag), flag.size());
    }

private:
    QString m_block;
    std::vector<qsizetype> m_starts;
    qsizetype m_blockChars = 0;
    qsizetype m_blockWords = 0;
    qsizetype m_blocks = 0;
    qsizetype m_flags;
    bool m_consistent = false;
};

struct Crawl
{
    LastSliceView view;
    FakeChooser chooser;
    FakeClock clock;
    TempFiles files;
    RunAtOnce work;
    FakeStore state;
    CrawlController controller { view, chooser, work, clock, state, QLocale::c() };

    void load(const KnownText &text)
    {
        const QString path = files.path(QStringLiteral("long.txt"));
        text.write(path);
        chooser.choose(path);
        controller.onLoad();
    }
    qint64 shownAtNs = 0; // the clock when a tick last showed a slice

    void tick()
    {
        const qsizetype before = view.shown;
        clock.advanceMs(view.interval);
        controller.onTick();
        if (view.shown != before)
            shownAtNs = clock.now;
    }
    // The last slice is tick k's: min(k + 42, n - k) characters from character k.
    bool showsSlice(const KnownText &text, qsizetype k) const
    {
        const qsizetype n = text.length();
        const qsizetype from = text.offset(std::min(k, n));
        const qsizetype to = text.offset(std::min(2 * k + 42, n));
        return view.size == to - from
            && (view.size == 0 || view.at == controller.fileText().string().constData() + from);
    }
    // ... and holds the characters it must, at both ends.
    void compareSliceEnds(const KnownText &text)
    {
        QCOMPARE(view.head, text.unitsAt(text.offset(tickBefore()), view.head.size()));
        QCOMPARE(view.tail,
            text.unitsAt(
                text.offset(tickBefore()) + view.size - view.tail.size(), view.tail.size()));
    }
    qsizetype tickBefore() const { return controller.tickCount() - 1; }
    // The elapsed time shown is the clock's from Start to the last slice, to the millisecond.
    void compareElapsed(qint64 startNs)
    {
        const qint64 ms = (shownAtNs - startNs) / 1'000'000;
        QCOMPARE(QLocale::c().toDouble(view.elapsed), double(ms) / 1000.0);
    }
};

} // namespace

class tst_CrawlLongRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tenMillionEventsWithEveryButton();
    void twentyMillionCharactersToTheEnd();
};

void tst_CrawlLongRun::tenMillionEventsWithEveryButton()
{
    // A text of about 3,000 characters crawls through in as many ticks: over ten million
    // events it is started, paused, sped up and slowed down thousands of times, and crawls to
    // its end hundreds of times. A plain model of the crawl says what must happen.
    const KnownText text(3000, 0);
    QVERIFY(text.consistent());
    Crawl c;
    c.load(text);
    QCOMPARE(c.view.words, QString::number(text.words()));
    const qsizetype n = text.length();

    using State = CrawlController::State;
    State state = State::Idle;
    qsizetype tick = 0;
    int interval = 200;
    qint64 startNs = 0;
    qsizetype finished = 0;
    memory::Watch memoryWatch;
    QRandomGenerator random(2024);
    for (qsizetype event = 1; event <= 10'000'000; ++event) {
        const quint32 r = random.bounded(10000);
        if (r < 2) {
            c.controller.onStart();
            state = State::Crawling;
            tick = 0;
            startNs = c.clock.now;
        } else if (r < 8) {
            c.controller.onPause();
            state = state == State::Crawling ? State::Paused
                : state == State::Paused     ? State::Crawling
                                             : state;
        } else if (r < 12) {
            c.controller.onFaster();
            interval = interval > 50 ? interval - 50 : interval;
        } else if (r < 16) {
            c.controller.onSlower();
            interval = interval <= INT_MAX - 50 ? interval + 50 : interval;
        } else {
            const qsizetype shown = c.view.shown;
            c.tick();
            if (state == State::Crawling) {
                if (c.view.shown != shown + 1 || !c.showsSlice(text, tick))
                    QFAIL(qPrintable(QStringLiteral("event %1: tick %2 shows the wrong slice")
                                         .arg(event)
                                         .arg(tick)));
                if (++tick == n + 1) {
                    state = State::Finished;
                    ++finished;
                }
            } else if (c.view.shown != shown) {
                QFAIL(qPrintable(
                    QStringLiteral("event %1: a tick moved a stopped crawl").arg(event)));
            }
        }
        if (c.controller.tickCount() != tick || c.view.interval != interval
            || c.view.timerOn != (state == State::Crawling) || c.controller.state() != state)
            QFAIL(qPrintable(QStringLiteral("event %1: the crawl is not where it must be: tick "
                                            "%2 of %3, interval %4 of %5, state %6 of %7")
                                 .arg(event)
                                 .arg(c.controller.tickCount())
                                 .arg(tick)
                                 .arg(c.view.interval)
                                 .arg(interval)
                                 .arg(int(c.controller.state()))
                                 .arg(int(state))));
        if (event % 1'000'000 == 0) {
            if (tick > 0) {
                c.compareSliceEnds(text);
                c.compareElapsed(startNs);
            }
            QCOMPARE(c.controller.wordCount(), text.words());
            memoryWatch.checkpoint(qPrintable(QStringLiteral("event %1").arg(event)));
            if (QTest::currentTestFailed())
                return;
        }
    }
    QVERIFY2(finished > 100, "the crawl reached its end again and again");
    QCOMPARE(c.view.failures, 0);
}

void tst_CrawlLongRun::twentyMillionCharactersToTheEnd()
{
    // Twenty million characters, the last half million of them flags in one run, crawled from
    // the first to the last: 20,000,001 ticks, with Pause, Faster and Slower pressed on the way.
    const KnownText text(20'000'000, 500'000);
    QVERIFY(text.consistent());
    const qsizetype n = text.length();
    QVERIFY(n >= 20'000'000);
    Crawl c;
    c.load(text);
    QCOMPARE(c.controller.fileText().length(), n);
    QCOMPARE(c.controller.fileText().string().size(), text.units());
    QCOMPARE(c.view.words, QString::number(text.words()));

    memory::Watch memoryWatch;
    c.controller.onStart();
    const qint64 startNs = c.clock.now;
    for (qsizetype k = 0; k <= n; ++k) {
        c.tick();
        if (!c.showsSlice(text, k))
            QFAIL(qPrintable(QStringLiteral("tick %1 shows the wrong slice").arg(k)));
        if (k % 100'000 == 99'999) {
            // Held and let go again; the pace changes and changes back.
            c.controller.onPause();
            c.tick();
            QCOMPARE(c.controller.tickCount(), k + 1);
            c.controller.onSlower();
            c.controller.onPause();
            c.controller.onFaster();
        }
        if (k % 2'000'000 == 0 || k == n - 1) {
            c.compareSliceEnds(text);
            c.compareElapsed(startNs);
            memoryWatch.checkpoint(qPrintable(QStringLiteral("tick %1").arg(k)));
            if (QTest::currentTestFailed())
                return;
        }
    }
    QCOMPARE(c.view.size, 0);
    QCOMPARE(c.controller.state(), CrawlController::State::Finished);
    QVERIFY(!c.view.timerOn);
    QCOMPARE(c.controller.tickCount(), n + 1);
    QCOMPARE(c.view.shown, n + 1 + 1); // and the empty text of the load
}

QTEST_APPLESS_MAIN(tst_CrawlLongRun)
#include "tst_crawl_longrun.moc"
