#include "frmmarquo.h"
#include "testing/memory.h"
#include "testing/tempfiles.h"
#include "testing/widgetchecks.h"
#include "text/displaytext.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace widgetchecks;

// The Marquo window in a real X server with a window manager, crawling at its fastest pace for
// minutes, its buttons pressed now and then: its memory, from /proc/self/smaps_rollup, must be
// the same at the end as once it has settled. A leak check, not a measure of speed.
class tst_MarquoLongRunX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void crawlsForMinutesInFlatMemory();
};

void tst_MarquoLongRunX11::crawlsForMinutesInFlatMemory()
{
    const int seconds = READING_AIDS_WINDOW_LONGRUN_SECONDS;
    const ModalWatchdog watchdog;
    TempFiles files;
    QByteArray text;
    while (text.size() < 400'000)
        text += "Once upon a time a reader read on, caf\xC3\xA9 e\xCC\x81t\xC3\xA9 "
                "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD\r\n";
    const QString path = files.write(QStringLiteral("story.txt"), text);

    frmmarquo window;
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const auto button = [&window](const char *name) {
        return window.findChild<QWidget *>(QLatin1String(name));
    };
    const auto click = [&](const char *name) {
        QTest::mouseClick(button(name), Qt::LeftButton);
    };
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("txttext"));
    const CrawlController &c = window.controller();

    whenModalOpens<QFileDialog>([&](QFileDialog *dialog) { typeIntoDialog(dialog, path); });
    click("cmdLoad");
    QTRY_VERIFY(!c.isLoading());
    QCOMPARE(c.fileText().string(), QString::fromUtf8(text));
    for (int i = 0; i < 4; ++i)
        click("cmdFaster");
    QCOMPARE(window.timerInterval(), CrawlController::CRAWL_STEP_MS);
    click("cmdStart");

    // Settled: fonts and glyphs loaded, every cache filled once.
    QTest::qWait(10'000);
    const memory::Rollup first = memory::rollup();
    const qint64 firstHeap = memory::heapInUse();
    QVERIFY(first.rss > 0 && first.pss > 0);

    QDeadlineTimer end(qint64(seconds) * 1000);
    auto *timer = window.findChild<QTimer *>(QStringLiteral("tmrtimer"));
    while (!end.hasExpired()) {
        // A stretch of the real timer crawling at its own pace; how far it got is not checked,
        // as a loaded machine may give it fewer ticks. One tick more, given now, must move the
        // crawl on by one and leave its slice in the box.
        QTest::qWait(5000);
        const qsizetype ticks = c.tickCount();
        QMetaObject::invokeMethod(timer, "timeout");
        QCOMPARE(c.tickCount(), ticks + 1);
        QCOMPARE(box->text(), oneLineText(c.shownText(), window.crawlBoxCapacity()));
        QCOMPARE(c.state(), CrawlController::State::Crawling);
        // Held and let go; slower and back to the fastest pace.
        click("cmdpause");
        QCOMPARE(c.state(), CrawlController::State::Paused);
        QVERIFY(staysResponsive());
        click("cmdpause");
        click("cmdSlow");
        click("cmdFaster");
        QCOMPARE(window.timerInterval(), CrawlController::CRAWL_STEP_MS);
    }

    const memory::Rollup last = memory::rollup();
    const qint64 lastHeap = memory::heapInUse();
    qInfo("after %d s and %lld ticks: RSS %+lld KiB, PSS %+lld KiB, heap %+lld KiB", seconds,
        qint64(c.tickCount()), (last.rss - first.rss) / 1024, (last.pss - first.pss) / 1024,
        (lastHeap - firstHeap) / 1024);
    QVERIFY2(lastHeap - firstHeap < 8 * memory::kMiB, "the heap stays as it was");
    // Under AddressSanitizer freed memory stays resident for a while, in its quarantine.
    const qint64 allowance = (memory::kSanitized ? 1024 : 32) * memory::kMiB;
    QVERIFY2(last.rss - first.rss < allowance, "resident memory stays as it was");
    QVERIFY2(last.pss - first.pss < allowance, "proportional memory stays as it was");
}

QTEST_MAIN(tst_MarquoLongRunX11)
#include "tst_marquo_longrun_x11.moc"
