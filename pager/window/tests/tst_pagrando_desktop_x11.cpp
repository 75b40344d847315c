#include "frmvrel.h"
#include "program/startup.h"
#include "testing/tempfiles.h"
#include "testing/widgetchecks.h"
#include "testing/xdriver.h"

#include <QPlainTextEdit>
#include <QTest>

using namespace widgetchecks;

// The Pagrando window in a real X server, used as a desktop user would: started with a file, a
// second file dragged from another program and dropped on a button of it, and every action
// worked from the keyboard alone. Keys and the drag go through the X server (xdotool, and
// dragsource for the other program).
class tst_PagrandoDesktopX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startDropAndKeyboard();
};

namespace {

// Characters that tell their own positions in blocks of ten, "a000000001a000000002...", so that
// the page beginning at character 190k + 1 begins with block 19k + 1.
QByteArray numbered(char letter)
{
    QByteArray text;
    for (int i = 1; text.size() < 2000; ++i)
        text += letter + QByteArray::number(i).rightJustified(9, '0');
    return text;
}

} // namespace

void tst_PagrandoDesktopX11::startDropAndKeyboard()
{
    const ModalWatchdog watchdog;
    TempFiles files;
    const QString first = files.write(QStringLiteral("first.txt"), numbered('a'));
    const QString second = files.write(QStringLiteral("second text.txt"), numbered('b'));
    const QString third = files.write(QStringLiteral("third.txt"), numbered('c'));

    frmVrel window;
    startWithFile(window, QStringLiteral("Pagrando"), first);
    if (QTest::currentTestFailed())
        return;
    auto *box = window.findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
    auto *timer = window.findChild<QTimer *>(QStringLiteral("tmrTimer"));
    const PagerController &c = window.controller();
    QTRY_VERIFY(c.upperText().string().startsWith(QLatin1String("A000000001")));

    // The second file, dragged from another program onto the Load Text File button, behind a
    // web address: the file is loaded. The program goes on running until then: the window asks
    // it for the addresses after the drop.
    {
        auto *load = window.findChild<QWidget *>(QStringLiteral("cmdLOAD"));
        xdriver::DragSource source(
            { QUrl(QStringLiteral("https://example.org/")), QUrl::fromLocalFile(second) },
            QPoint(1100, 600));
        QVERIFY(source.ready());
        const xdriver::DragWatch watch(&window);
        QCOMPARE(source.dropAt(load->mapToGlobal(load->rect().center()),
                     [&watch] { return watch.moves() > 0; }),
            QStringLiteral("dropped copy"));
        QTRY_VERIFY(c.upperText().string().startsWith(QLatin1String("B000000001")));
    }
    QCOMPARE(c.position(), 1);
    QVERIFY(!timer->isActive());
    QTRY_VERIFY(window.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), box);

    // Every action from the keyboard, with the focus in the page box.
    QVERIFY(xdriver::key({ QStringLiteral("F5") }));
    QTRY_VERIFY(timer->isActive());
    QCOMPARE(window.cursor().shape(), Qt::WaitCursor);
    QVERIFY(xdriver::key({ QStringLiteral("alt+Right") }));
    QTRY_VERIFY(box->toPlainText().startsWith(QLatin1String("B000000001")));
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    QVERIFY(xdriver::key({ QStringLiteral("alt+Right") }));
    QTRY_VERIFY(box->toPlainText().startsWith(QLatin1String("B000000020")));
    QVERIFY(xdriver::key({ QStringLiteral("alt+Left") }));
    QTRY_VERIFY(box->toPlainText().startsWith(QLatin1String("B000000001")));
    for (int speed = 1; speed <= 6; ++speed) {
        QVERIFY(xdriver::key({ QStringLiteral("alt+%1").arg(speed) }));
        QTRY_COMPARE(timer->interval(), 5000 + 1000 * speed);
    }
    QVERIFY(timer->isActive());
    QVERIFY(xdriver::key({ QStringLiteral("F6") }));
    QTRY_VERIFY(!timer->isActive());
    QVERIFY(box->toPlainText().startsWith(QLatin1String("B000000001")));
    QVERIFY(xdriver::key({ QStringLiteral("F7") }));
    QTRY_COMPARE(box->toPlainText(), QString());
    QCOMPARE(c.position(), 1);

    // Tab to Start Reading, and Return presses it.
    QVERIFY(xdriver::key({ QStringLiteral("Tab"), QStringLiteral("Tab") }));
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdStart"));
    QVERIFY(xdriver::key({ QStringLiteral("Return") }));
    QTRY_VERIFY(timer->isActive());

    // Load Text File: the File Open window, worked from the keyboard too, while pages turn.
    bool typed = false;
    xdriver::whenFileDialogOpensType(third, typed);
    QVERIFY(xdriver::key({ QStringLiteral("ctrl+o") }));
    QTRY_VERIFY(c.upperText().string().startsWith(QLatin1String("C000000001")));
    QVERIFY(typed);
    QVERIFY(timer->isActive());

    // Ctrl+Q closes the window, which ends the program.
    QTRY_VERIFY(window.isActiveWindow());
    QVERIFY(xdriver::key({ QStringLiteral("ctrl+q") }));
    QTRY_VERIFY(!window.isVisible());
}

QTEST_MAIN(tst_PagrandoDesktopX11)
#include "tst_pagrando_desktop_x11.moc"
