#include "controls/noticeline.h"
#include "frmmarquo.h"
#include "testing/bothwindows.h"
#include "testing/tempfiles.h"
#include "testing/widgetchecks.h"
#include "testing/x11app.h"
#include "testing/xdriver.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace widgetchecks;

// The Marquo window in a real X server, the keys going through it as a user's do (xdotool): a
// crawl of a few ticks, the window closed, a window of the next run given the same file, and the
// key that goes on from where the reader stopped crawls on from there; then, at 200 %, the
// sentence that tells where the reader is, on a screenshot of the screen.
class tst_MarquoPlacesX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void takenUpByTheNextRunAndTold();

private:
    TestHomes m_homes { "Marquo" };
};

void tst_MarquoPlacesX11::initTestCase()
{
    m_homes.take();
}

void tst_MarquoPlacesX11::takenUpByTheNextRunAndTold()
{
    const ModalWatchdog watchdog;
    TempFiles files;
    const QByteArray text = QByteArray("Once upon a time there was a reader. ").repeated(100);
    const QString path = files.write(QStringLiteral("story.txt"), text);
    // Ticks come from the test, never from waiting for the timer.
    const auto tick = [](frmmarquo &window) {
        QMetaObject::invokeMethod(
            window.findChild<QTimer *>(QStringLiteral("tmrtimer")), "timeout");
    };

    // A run given the file: the file named at start-up is loaded once the window is up.
    const auto run = [&path, &text](frmmarquo &window) {
        startWithFile(window, QStringLiteral("Marquo"), path);
        if (!QTest::currentTestFailed())
            QTRY_COMPARE(window.controller().fileText().length(), text.size());
    };

    {
        frmmarquo window;
        run(window);
        if (QTest::currentTestFailed())
            return;
        auto *box = window.findChild<QLineEdit *>(QStringLiteral("txttext"));
        QVERIFY(xdriver::key({ QStringLiteral("F5") }));
        QTRY_COMPARE(window.controller().state(), CrawlController::State::Crawling);
        for (int i = 0; i < 8; ++i)
            tick(window);
        QVERIFY(box->text().startsWith(QString::fromLatin1(text.mid(7, 20))));
        QVERIFY(xdriver::key({ QStringLiteral("ctrl+q") }));
        QTRY_VERIFY(!window.isVisible());
    }

    frmmarquo window;
    run(window);
    if (QTest::currentTestFailed())
        return;
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("txttext"));
    QCOMPARE(window.controller().state(), CrawlController::State::Idle);
    QVERIFY(xdriver::key({ QStringLiteral("shift+F5") }));
    QTRY_COMPARE(window.controller().state(), CrawlController::State::Crawling);
    tick(window);
    QVERIFY2(box->text().startsWith(QString::fromLatin1(text.mid(7, 20))), qPrintable(box->text()));
    QVERIFY(xdriver::key({ QStringLiteral("F6") }));
    QTRY_COMPARE(window.controller().state(), CrawlController::State::Paused);

    // At 200 %, where am I: the sentence large below the crawl box, and nothing there before.
    xdriver::verifyWhereAmIAt200(window, QSize(1618, 240),
        QStringLiteral("Character 8 of %1, 0.2 seconds a character, about 12 minutes left")
            .arg(QLocale::system().toString(text.size())),
        10000, QStringLiteral("marquo-where-200.png"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QApplication::focusWidget(), box);
}

QTEST_MAIN(tst_MarquoPlacesX11)
#include "tst_marquo_places_x11.moc"
