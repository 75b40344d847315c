#include "opening/threadedwork.h"

#include <QDeadlineTimer>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

// The runner the windows load with: work off the calling thread, its end back on it, one work
// at a time.
class tst_ThreadedWork : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void worksOffTheThreadWhileItsLoopRuns();
    void worksRunOneAtATimeInOrder();
    void piecesSpreadOverThreads();
    void goingWaitsAndDeliversNothing();
    void thrownWorkStillEnds_data();
    void thrownWorkStillEnds();
};

void tst_ThreadedWork::worksOffTheThreadWhileItsLoopRuns()
{
    ThreadedWork work;
    std::thread::id ranOn, doneOn;
    std::atomic<bool> ticked = false;
    bool done = false;
    QTimer::singleShot(0, this, [&ticked] { ticked = true; });
    work.start(
        [&](const ParallelFor &) {
            ranOn = std::this_thread::get_id();
            // The caller's event loop goes on meanwhile: its timer fires while this waits.
            const QDeadlineTimer deadline(10'000);
            while (!ticked && !deadline.hasExpired())
                std::this_thread::yield();
        },
        [&] {
            doneOn = std::this_thread::get_id();
            done = true;
        });
    // start() returned at once, before the work could end.
    QVERIFY(!done);
    QTRY_VERIFY(done);
    QVERIFY(ticked);
    QVERIFY(ranOn != std::this_thread::get_id());
    QCOMPARE(doneOn, std::this_thread::get_id());
}

void tst_ThreadedWork::worksRunOneAtATimeInOrder()
{
    ThreadedWork work;
    std::mutex mutex;
    QStringList happened;
    std::atomic<int> running = 0;
    int most = 0;
    int ends = 0;
    for (int i = 0; i < 5; ++i) {
        work.start(
            [&, i](const ParallelFor &) {
                const int now = ++running;
                {
                    const std::lock_guard lock(mutex);
                    most = std::max(most, now);
                    happened.append(QString::number(i));
                }
                std::this_thread::yield();
                --running;
            },
            [&ends] { ++ends; });
    }
    QTRY_COMPARE(ends, 5);
    QCOMPARE(most, 1);
    QCOMPARE(happened, (QStringList { "0", "1", "2", "3", "4" }));
}

void tst_ThreadedWork::piecesSpreadOverThreads()
{
    ThreadedWork work;
    std::mutex mutex;
    QList<qsizetype> seen;
    QSet<std::thread::id> threads;
    bool done = false;
    work.start(
        [&](const ParallelFor &parallelFor) {
            parallelFor(64, [&](qsizetype i) {
                const std::lock_guard lock(mutex);
                seen.append(i);
                threads.insert(std::this_thread::get_id());
            });
        },
        [&done] { done = true; });
    QTRY_VERIFY(done);
    std::sort(seen.begin(), seen.end());
    QList<qsizetype> every;
    for (qsizetype i = 0; i < 64; ++i)
        every.append(i);
    QCOMPARE(seen, every);
    QVERIFY(!threads.contains(std::this_thread::get_id()));
}

void tst_ThreadedWork::goingWaitsAndDeliversNothing()
{
    std::atomic<bool> stop = false, ended = false;
    bool done = false;
    {
        ThreadedWork work;
        work.start(
            [&](const ParallelFor &) {
                while (!stop)
                    std::this_thread::yield();
                ended = true;
            },
            [&done] { done = true; });
        // Told to stop, as its owner tells it when the window goes.
        stop = true;
    }
    // Gone only once its work was over; the end it had not delivered never comes.
    QVERIFY(ended);
    QCoreApplication::processEvents();
    QVERIFY(!done);
}

void tst_ThreadedWork::thrownWorkStillEnds_data()
{
    QTest::addColumn<bool>("inAPiece");
    QTest::newRow("thrown by the work") << false;
    QTest::newRow("thrown by one of its pieces, as it was thrown") << true;
}

void tst_ThreadedWork::thrownWorkStillEnds()
{
    // An exception would skip what a future does next: the end comes all the same, and what a
    // piece threw reaches the work as it was thrown, a bad_alloc as a bad_alloc.
    QFETCH(bool, inAPiece);
    ThreadedWork work;
    std::atomic<bool> caught = false;
    bool done = false;
    work.start(
        [&](const ParallelFor &parallelFor) {
            if (!inAPiece)
                throw std::runtime_error("broken");
            try {
                parallelFor(4, [](qsizetype i) {
                    if (i == 2)
                        throw std::bad_alloc();
                });
            } catch (const std::bad_alloc &) {
                caught = true;
                throw;
            }
        },
        [&] { done = true; });
    QTRY_VERIFY(done);
    QCOMPARE(caught.load(), inAPiece);
}

QTEST_GUILESS_MAIN(tst_ThreadedWork)
#include "tst_threadedwork.moc"
