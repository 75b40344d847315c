#include "frmmarquo.h"
#include "program/startup.h"
#include "testing/tempfiles.h"
#include "testing/widgetchecks.h"
#include "testing/xdriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace widgetchecks;

// The Marquo window in a real X server, used as a desktop user would: started with a file, a
// second file dragged from another program and dropped on its crawl box, and every action worked
// from the keyboard alone. Keys and the drag go through the X server (xdotool, and dragsource
// for the other program).
class tst_MarquoDesktopX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startDropAndKeyboard();
};

void tst_MarquoDesktopX11::startDropAndKeyboard()
{
    const ModalWatchdog watchdog;
    TempFiles files;
    const QString first = files.write(QStringLiteral("first.txt"), "three small words");
    // Long enough that the crawl never ends while the test runs.
    const QString second
        = files.write(QStringLiteral("second text.txt"), QByteArray("word ").repeated(1000));
    const QString third = files.write(QStringLiteral("third.txt"), "one two three four five");

    frmmarquo window;
    startWithFile(window, QStringLiteral("Marquo"), first);
    if (QTest::currentTestFailed())
        return;
    auto *count = window.findChild<QLabel *>(QStringLiteral("lblTotal"));
    auto *box = window.findChild<QLineEdit *>(QStringLiteral("txttext"));
    const CrawlController &c = window.controller();
    QTRY_COMPARE(count->text(), QStringLiteral("3"));
    QCOMPARE(c.state(), CrawlController::State::Idle);

    // The second file, dragged from another program onto the crawl box. The program goes on
    // running until the file is loaded: the window asks it for the file's address after the drop.
    {
        xdriver::DragSource source({ QUrl::fromLocalFile(second) }, QPoint(1100, 600));
        QVERIFY(source.ready());
        const xdriver::DragWatch watch(box);
        QCOMPARE(source.dropAt(box->mapToGlobal(box->rect().center()),
                     [&watch] { return watch.moves() > 0; }),
            QStringLiteral("dropped copy"));
        QTRY_COMPARE(count->text(), QStringLiteral("1000"));
    }
    QCOMPARE(box->text(), QString());
    QCOMPARE(c.state(), CrawlController::State::Idle);
    QTRY_VERIFY(window.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), box);

    // Every action from the keyboard, with the focus in the crawl box.
    QVERIFY(xdriver::key({ QStringLiteral("F5") }));
    QTRY_COMPARE(c.state(), CrawlController::State::Crawling);
    QVERIFY(xdriver::key({ QStringLiteral("F6") }));
    QTRY_COMPARE(c.state(), CrawlController::State::Paused);
    QVERIFY(xdriver::key({ QStringLiteral("F6") }));
    QTRY_COMPARE(c.state(), CrawlController::State::Crawling);
    QVERIFY(xdriver::key({ QStringLiteral("F7") }));
    QTRY_COMPARE(window.timerInterval(), 250);
    QVERIFY(xdriver::key({ QStringLiteral("F8") }));
    QTRY_COMPARE(window.timerInterval(), 200);
    QCOMPARE(QApplication::focusWidget(), box);

    // Tab to Start, and Return presses it.
    QVERIFY(xdriver::key({ QStringLiteral("F6") }));
    QTRY_COMPARE(c.state(), CrawlController::State::Paused);
    QVERIFY(xdriver::key({ QStringLiteral("Tab") }));
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdStart"));
    QVERIFY(xdriver::key({ QStringLiteral("Return") }));
    QTRY_COMPARE(c.state(), CrawlController::State::Crawling);

    // Load: the File Open window, worked from the keyboard too.
    bool typed = false;
    xdriver::whenFileDialogOpensType(third, typed);
    QVERIFY(xdriver::key({ QStringLiteral("ctrl+o") }));
    QTRY_COMPARE(count->text(), QStringLiteral("5"));
    QVERIFY(typed);
    QCOMPARE(c.state(), CrawlController::State::Idle);

    // Ctrl+Q closes the window, which ends the program.
    QTRY_VERIFY(window.isActiveWindow());
    QVERIFY(xdriver::key({ QStringLiteral("ctrl+q") }));
    QTRY_VERIFY(!window.isVisible());
}

QTEST_MAIN(tst_MarquoDesktopX11)
#include "tst_marquo_desktop_x11.moc"
