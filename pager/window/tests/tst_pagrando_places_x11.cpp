#include "controls/noticeline.h"
#include "frmvrel.h"
#include "testing/tempfiles.h"
#include "testing/widgetchecks.h"
#include "testing/x11app.h"
#include "testing/xdriver.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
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
    QTemporaryDir m_config;
    QTemporaryDir m_state;
};

void tst_PagrandoPlacesX11::initTestCase()
{
    QVERIFY(m_config.isValid() && m_state.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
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

    {
        frmVrel window;
        startWithFile(window, QStringLiteral("Pagrando"), path);
        if (QTest::currentTestFailed())
            return;
        auto *box = window.findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
        // The file named at start-up is loaded once the window is up.
        QTRY_COMPARE(window.controller().upperText().length(), text.size());
        // Three pages on, no tick waited for.
        QVERIFY(xdriver::key({ QStringLiteral("alt+Right"), QStringLiteral("alt+Right"),
            QStringLiteral("alt+Right") }));
        QTRY_COMPARE(box->toPlainText(), page(2));
        QVERIFY(xdriver::key({ QStringLiteral("ctrl+q") }));
        QTRY_VERIFY(!window.isVisible());
    }

    frmVrel window;
    startWithFile(window, QStringLiteral("Pagrando"), path);
    if (QTest::currentTestFailed())
        return;
    auto *box = window.findChild<QPlainTextEdit *>(QStringLiteral("txtText"));
    auto *notice = window.findChild<NoticeLine *>(QStringLiteral("lblNotice"));
    QTRY_COMPARE(window.controller().upperText().length(), text.size());
    QCOMPARE(box->toPlainText(), QString());
    QVERIFY(xdriver::key({ QStringLiteral("shift+F5") }));
    QTRY_COMPARE(box->toPlainText(), page(2));

    // At 200 %, where am I: the sentence large above the page box, and nothing there before.
    QVERIFY(xdriver::key({ QStringLiteral("ctrl+plus"), QStringLiteral("ctrl+plus"),
        QStringLiteral("ctrl+plus"), QStringLiteral("ctrl+plus") }));
    QTRY_COMPARE(window.zoom().percent(), 200);
    const auto onScreen = [notice] {
        return QRect(notice->mapToGlobal(QPoint(0, 0)), notice->size());
    };
    QTRY_COMPARE(onScreen().size(), QSize(1682, 82));
    // Once the window has drawn itself at the zoom, the line is the window's colour alone.
    QTRY_COMPARE(X11App::inkIn(X11App::screenshot(), onScreen()), 0);
    QVERIFY(xdriver::key({ QStringLiteral("ctrl+i") }));
    QTRY_VERIFY(notice->isVisible());
    QCOMPARE(notice->text(), QStringLiteral("Page 3 of 11, 6 seconds a page"));
    QCOMPARE(notice->font().pointSizeF(), 48.0);
    QImage shot;
    // Painted once the window has drawn it: dark letters over a good part of the line's height.
    QTRY_VERIFY(X11App::inkIn(shot = X11App::screenshot(), onScreen()) > 5000);
    shot.save(QDir::current().filePath(QStringLiteral("pagrando-where-200.png")));
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->toPlainText(), page(2));
}

QTEST_MAIN(tst_PagrandoPlacesX11)
#include "tst_pagrando_places_x11.moc"
