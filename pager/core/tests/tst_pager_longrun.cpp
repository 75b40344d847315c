#include "pagercontroller.h"
#include "pagerview.h"
#include "testing/fakechooser.h"
#include "testing/fakeclock.h"
#include "testing/fakespeaker.h"
#include "testing/fakestore.h"
#include "testing/fakework.h"
#include "testing/icuboundaries.h"
#include "testing/memory.h"
#include "testing/tempfiles.h"

#include <QRandomGenerator>
#include <QTest>

#include <climits>
#include <vector>

// The pager controller through more than ten million ticks: every page where it must be, paging
// on past the end and past the point where a 32-bit position would overflow, and memory flat.

namespace {

// A view that keeps only the last page.
class LastPageView final : public PagerView
{
public:
    QString page;
    qsizetype shown = 0;
    bool timerOn = false;
    int interval = 6000;
    bool busy = false;
    int failures = 0;

    void showText(QStringView text) override
    {
        page = text.toString();
        ++shown;
    }
    void setTimerEnabled(bool on) override { timerOn = on; }
    void setTimerInterval(int ms) override { interval = ms; }
    void setBusyPointer(bool on) override { busy = on; }
    void showLoadFailure(const QString &) override { ++failures; }
    void showLoading(bool) override { }
    void tellPosition(const QString &) override { }
    void announce(const QString &) override { }
    void showSpeechFailure(const QString &) override { }
    void markSpokenWord(qsizetype, qsizetype) override { }
    void clearSpokenWord() override { }
};

// Half a million characters, among them many that upper-case into more than one (sharp s, the
// Afrikaans n, Greek with dialytika and tonos, the fi ligature) and some that join into one.
QString longText()
{
    const QString block = QStringLiteral(
        "Stra\u00DFe und Gr\u00FC\u00DFe, \u0149 ek, \u0390 \uFB01le e\u0301t\u00E9 "
        "\U0001F468\u200D\U0001F469 \U0001F1E9\U0001F1EA \u1100\u1161\u11A8\r\n"
        "Large print, please: the reader reads on and on. ");
    QString text;
    while (text.size() < 600'000)
        text += block;
    return text;
}

} // namespace

class tst_PagerLongRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moreThanTenMillionTicks();
};

void tst_PagerLongRun::moreThanTenMillionTicks()
{
    const QLocale locale(QLocale::German);
    const QString text = longText();
    const QString upper = locale.toUpper(text);
    QVERIFY(upper.size() > text.size());
    const std::vector<qsizetype> b = icuBoundaries(upper);
    const qsizetype n = qsizetype(b.size()) - 1;

    LastPageView view;
    FakeChooser chooser;
    TempFiles files;
    chooser.choose(files.write(QStringLiteral("long.txt"), text.toUtf8()));
    RunAtOnce work;
    FakeClock clock;
    FakeStore state;
    FakeSpeaker voice;
    FakeStore settings;
    PagerController controller(view, chooser, work, clock, state, voice, settings, locale);
    controller.onOpen();
    controller.onLoad();
    QCOMPARE(controller.upperText().string(), upper);
    QCOMPARE(controller.upperText().length(), n);

    // A plain model of the pager, and the page a tick at `position` must show: the 190
    // characters from there, cut at ICU's boundaries, none after the end.
    qsizetype position = 1;
    int interval = view.interval;
    bool running = false;
    bool busy = false;
    qsizetype pagesOfText = 0;
    const auto pageAt = [&](qsizetype at) {
        const qsizetype first = at - 1;
        if (first >= n)
            return QStringView();
        const qsizetype last = std::min(n, first + 190);
        return QStringView(upper).sliced(
            b[std::size_t(first)], b[std::size_t(last)] - b[std::size_t(first)]);
    };
    const auto tick = [&](qsizetype event) {
        if (!view.timerOn)
            return true;
        const qsizetype shown = view.shown;
        controller.onTick();
        busy = false;
        const QStringView expected = pageAt(position);
        pagesOfText += !expected.isEmpty();
        position += 190;
        if (view.shown == shown + 1 && view.page == expected && controller.position() == position)
            return true;
        qWarning("event %lld: the page at %lld is not the one expected", event, position - 190);
        return false;
    };

    // Two million events of every kind: pages turn, the reader starts, pauses, stops, changes
    // the speed and loads the same file again, which keeps the place.
    memory::Watch memoryWatch;
    QRandomGenerator random(1865);
    qsizetype event = 0;
    for (; event < 2'000'000; ++event) {
        const quint32 r = random.bounded(20000);
        if (r < 6) {
            controller.onStart();
            running = busy = true;
        } else if (r < 12) {
            controller.onPause();
            running = busy = false;
        } else if (r < 16) {
            controller.onStop();
            running = busy = false;
            position = 1;
            QVERIFY(view.page.isEmpty());
        } else if (r < 24) {
            const int speed = int(random.bounded(8)); // 0 and 7 are no speeds
            controller.onSpeed(speed);
            if (speed >= 1 && speed <= 6)
                interval = 5000 + 1000 * speed;
        } else if (r < 25) {
            controller.onLoad();
        } else if (!tick(event)) {
            QFAIL("a page is not where it must be");
        }
        if (view.timerOn != running || view.busy != busy || view.interval != interval
            || controller.position() != position)
            QFAIL(qPrintable(
                QStringLiteral("event %1: the pager is not where it must be").arg(event)));
        if (event % 1'000'000 == 0) {
            memoryWatch.checkpoint(qPrintable(QStringLiteral("event %1").arg(event)));
            if (QTest::currentTestFailed())
                return;
        }
    }
    QVERIFY2(pagesOfText > 3 * n / 190, "the whole text was paged through again and again");

    // Then on and on without a stop: past the end of the text, and past where a position
    // counted in 32 bits would overflow.
    controller.onStart();
    for (qsizetype ticks = 0; ticks < 11'500'000; ++ticks, ++event) {
        if (!tick(event))
            QFAIL("a page is not where it must be");
        if (ticks % 1'000'000 == 0) {
            controller.onPause();
            QVERIFY(!view.timerOn);
            controller.onStart();
            memoryWatch.checkpoint(qPrintable(QStringLiteral("event %1").arg(event)));
            if (QTest::currentTestFailed())
                return;
        }
    }
    QVERIFY(controller.position() > qsizetype(INT_MAX));
    QVERIFY(view.page.isEmpty());
    QVERIFY2(view.timerOn, "the paging never stops by itself");
    QCOMPARE(view.failures, 0);
}

QTEST_APPLESS_MAIN(tst_PagerLongRun)
#include "tst_pager_longrun.moc"
