#include "controls/noticeline.h"
#include "frmvrel.h"
#include "testing/bothwindows.h"
#include "testing/tempfiles.h"
#include "testing/widgetchecks.h"
#include "testing/x11app.h"
#include "testing/xdriver.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTest>

using namespace widgetchecks;

// The Pagrando window in a real X server, the keys going through it as a user's do (xdotool):
// pages turned, the window closed, a window of the next run given the same file, and the key that
// goes on from where the reader stopped brings the page that was up; then, at 200 %, the sentence
// that tells where the reader is, on a screenshot of the screen.
class tst_PagrandoPlacesX11 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void takenUpByTheNextRunAndTold();

private:
    TestHomes m_homes { "Pagrando" };
};

void tst_PagrandoPlacesX11::initTestCase()
{
    m_homes.take();
}

void tst_PagrandoPlacesX11::takenUpByTheNextRunAndTold()
{
    const ModalWatchdog watchdog;
    TempFiles files;
    // Blocks of ten that tell their own places: page k + 1 begins with block 19k + 1.
    QByteArray text;
    for (int i = 1; text.size() < 2000; ++i)
        text += 'a' + QByteArray::number(i).rightJustified(9, '0');
    const QString path = files.write(QStringLiteral("book.txt"), text);
    const auto page = [&text](int k) {
        return QString::fromLatin1(text.mid(190 * k, 190)).toUpper();
    };

    // A run given the file: the file named at start-up is loaded once the window is up.
    const auto run = [&path, &text](frmVrel &window) {
        startWithFile(window, QStringLiteral("Pagrando"), path);
        if (!QTest::currentTestFailed())
            QTRY_COMPARE(window.controller().upperText().length(), text.size());
    };

    {
        frmVrel window;
        run(window);
        if (QTest::currentTestFailed())
            return;
        auto *box = window.findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
        // Three pages on, no tick waited for.
        QVERIFY(xdriver::key({ QStringLiteral("alt+Right"), QStringLiteral("alt+Right"),
            QStringLiteral("alt+Right") }));
        QTRY_COMPARE(box->toPlainText(), page(2));
        QVERIFY(xdriver::key({ QStringLiteral("ctrl+q") }));
        QTRY_VERIFY(!window.isVisible());
    }

    frmVrel window;
    run(window);
    if (QTest::currentTestFailed())
        return;
    auto *box = window.findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
    QCOMPARE(box->toPlainText(), QString());
    QVERIFY(xdriver::key({ QStringLiteral("shift+F5") }));
    QTRY_COMPARE(box->toPlainText(), page(2));

    // At 200 %, where am I: the sentence large above the page box, and nothing there before.
    xdriver::verifyWhereAmIAt200(window, QSize(1682, 82),
        QStringLiteral("Page 3 of 11, 6 seconds a page"), 5000,
        QStringLiteral("pagrando-where-200.png"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->toPlainText(), page(2));
}

QTEST_MAIN(tst_PagrandoPlacesX11)
#include "tst_pagrando_places_x11.moc"
