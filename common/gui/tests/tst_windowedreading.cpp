#include "opening/windowedreading.h"
#include "testing/tempfiles.h"
#include "text/textfileloader.h"

#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <new>
#include <thread>

class tst_WindowedReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void worksOffTheMainThreadWhileItsLoopRuns();
    void failureReachesTheCaller();
    void everyLoadReadsThisWay();
};

void tst_WindowedReading::worksOffTheMainThreadWhileItsLoopRuns()
{
    WindowedReading reading;
    std::thread::id ranOn;
    std::atomic<bool> ticked = false;
    Qt::CursorShape pointer = Qt::ArrowCursor;
    QTimer::singleShot(0, this, [&] {
        ticked = true;
        pointer = QApplication::overrideCursor()->shape();
    });
    reading.run([&] {
        ranOn = std::this_thread::get_id();
        // The caller's event loop goes on meanwhile: its timer fires while this waits for it.
        const QDeadlineTimer deadline(10'000);
        while (!ticked && !deadline.hasExpired())
            std::this_thread::yield();
    });
    QVERIFY(ranOn != std::this_thread::get_id());
    QVERIFY(ticked);
    QCOMPARE(pointer, Qt::WaitCursor);
    // Busy still, until the caller is back in its event loop with what it made of the read.
    QVERIFY(QApplication::overrideCursor());
    QTRY_VERIFY(!QApplication::overrideCursor());
}

void tst_WindowedReading::failureReachesTheCaller()
{
    WindowedReading reading;
    QVERIFY_THROWS_EXCEPTION(std::bad_alloc, reading.run([] { throw std::bad_alloc(); }));
    QTRY_VERIFY(!QApplication::overrideCursor());
}

void tst_WindowedReading::everyLoadReadsThisWay()
{
    // Once a program has asked for it, readTextFile's work runs here: a file read by path, as a
    // file given on the command line would be, reads the same.
    struct Counting final : ReadRunner
    {
        int runs = 0;
        ReadRunner *windowed = nullptr;
        void run(const std::function<void()> &work) override
        {
            ++runs;
            windowed->run(work);
        }
    } counting;
    readFilesOffTheMainThread();
    counting.windowed = setReadRunner(&counting);
    QVERIFY(counting.windowed);
    TempFiles files;
    const LoadResult result
        = readTextFile(files.write(QStringLiteral("story.txt"), "Once upon a time"));
    setReadRunner(counting.windowed);
    QCOMPARE(counting.runs, 1);
    QVERIFY(result.isLoaded());
    QCOMPARE(result.text(), QStringLiteral("Once upon a time"));
    QTRY_VERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(tst_WindowedReading)
#include "tst_windowedreading.moc"
