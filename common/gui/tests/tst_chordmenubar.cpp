#include "controls/chordmenubar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTest>

#include <memory>

namespace {

// A window with a menu, a box with the focus, and Alt+Right as a key of the window.
struct Window
{
    explicit Window(bool chords)
    {
        bar = chords ? new ChordMenuBar(&window) : new QMenuBar(&window);
        window.setMenuBar(bar);
        menu = bar->addMenu(QStringLiteral("Reading Speed"));
        menu->addAction(QStringLiteral("Speed (1)"));
        box = new QPlainTextEdit(&window);
        window.setCentralWidget(box);
        auto *next = new QShortcut(QKeySequence(Qt::AltModifier | Qt::Key_Right), &window);
        QObject::connect(next, &QShortcut::activated, [this] { ++turns; });
        window.show();
        QApplication::setActiveWindow(&window);
        box->setFocus();
    }

    // Whether the menu bar has taken the keyboard: a menu open, or a title lit for the arrows.
    bool menuTookTheKeyboard() const
    {
        return QApplication::activePopupWidget() != nullptr || bar->activeAction() != nullptr
            || bar->hasFocus();
    }

    // A key as the window system hands it to Qt: the shortcut override, any key of the window's
    // it makes, and the key itself, each alone, in whatever order the test gives.
    void key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
    {
        qt_handleKeyEvent(window.windowHandle(), type, key, modifiers);
        QApplication::processEvents();
    }
    // Only the shortcut override of a key, its press yet to come.
    void overrideOnly(int key, Qt::KeyboardModifiers modifiers)
    {
        qt_sendShortcutOverrideEvent(box, 0, key, modifiers);
    }

    QMainWindow window;
    QMenuBar *bar;
    QMenu *menu;
    QPlainTextEdit *box;
    int turns = 0;
};

} // namespace

class tst_ChordMenuBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void altAlone();
    void chords_data();
    void chords();
    void openFromKeyboard();
};

void tst_ChordMenuBar::altAlone()
{
    // Alt pressed and let go alone gives the menu bar the keyboard, as it always did.
    Window w(true);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    w.key(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    w.key(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QTRY_VERIFY(w.menuTookTheKeyboard());
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

void tst_ChordMenuBar::chords_data()
{
    QTest::addColumn<bool>("chords");
    // What reaches the window: a Alt's shortcut override alone, A its press, P Alt's press as
    // it comes late, with no Alt held, U Alt's release, r Right pressed with Alt (the window's
    // key), R its release, c a click.
    QTest::addColumn<QString>("events");
    QTest::addColumn<bool>("took");

    QTest::newRow("in order: Alt, Right, Right up, Alt up") << true << "ArRU" << false;
    QTest::newRow("in order, Qt's menu bar alike") << false << "ArRU" << false;
    // As Orca hands a quick chord on: the press of Alt after the key it went with.
    QTest::newRow("the Alt press late") << true << "arPUR" << false;
    QTest::newRow("the Alt press late: Qt's menu bar takes it for a lone Alt")
        << false << "arPUR" << true;
    QTest::newRow("Alt held through a click") << true << "AcU" << false;
    QTest::newRow("a chord, then Alt alone") << true << "ArRUAU" << true;
}

void tst_ChordMenuBar::chords()
{
    QFETCH(bool, chords);
    QFETCH(QString, events);
    QFETCH(bool, took);

    Window w(chords);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    int keys = 0;
    for (const QChar event : events) {
        switch (event.unicode()) {
        case u'a':
            w.overrideOnly(Qt::Key_Alt, Qt::AltModifier);
            break;
        case u'A':
            w.key(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
            break;
        case u'P':
            w.key(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
            break;
        case u'U':
            w.key(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
            break;
        case u'r':
            w.key(QEvent::KeyPress, Qt::Key_Right, Qt::AltModifier);
            ++keys;
            break;
        case u'R':
            w.key(QEvent::KeyRelease, Qt::Key_Right, Qt::AltModifier);
            break;
        case u'c':
            QTest::mouseClick(w.box->viewport(), Qt::LeftButton, Qt::AltModifier);
            break;
        default:
            QFAIL("unknown event");
        }
    }
    QCOMPARE(w.turns, keys);
    if (took)
        QTRY_VERIFY(w.menuTookTheKeyboard());
    else
        QVERIFY(!w.menuTookTheKeyboard());
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

void tst_ChordMenuBar::openFromKeyboard()
{
    Window w(true);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    static_cast<ChordMenuBar *>(w.bar)->openFromKeyboard();
    QTRY_COMPARE(QApplication::activePopupWidget(), w.menu);
    w.menu->close();
}

QTEST_MAIN(tst_ChordMenuBar)
#include "tst_chordmenubar.moc"
