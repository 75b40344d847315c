#include "controls/chordmenubar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <memory>
#include <utility>

namespace {

// Holds each key press and release the window system gives a window until told to answer, then
// hands them all on at once, as Qt's accessibility bridge does while a screen reader looks at the
// keys (and when one does not answer in time). The shortcut override of a key is never held.
class ScreenReaderHold final : public QObject
{
public:
    ScreenReaderHold() { qApp->installEventFilter(this); }
    ~ScreenReaderHold() override
    {
        qApp->removeEventFilter(this);
        for (const auto &held : std::as_const(m_held))
            delete held.second;
    }

    void answer()
    {
        for (const auto &[target, key] : std::exchange(m_held, {})) {
            if (target)
                QCoreApplication::postEvent(target, key);
            else
                delete key;
        }
        QCoreApplication::processEvents();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!event->spontaneous()
            || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
            return false;
        const auto *key = static_cast<const QKeyEvent *>(event);
        m_held.append({ watched,
            new QKeyEvent(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(),
                key->count()) });
        return true;
    }

private:
    QList<std::pair<QPointer<QObject>, QKeyEvent *>> m_held;
};

// A window with a menu, a box with the focus, Alt+Right and F10 as keys of the window, and
// another window to go away to.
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
        if (auto *chordBar = qobject_cast<ChordMenuBar *>(bar)) {
            auto *f10 = new QShortcut(QKeySequence(Qt::Key_F10), &window);
            QObject::connect(f10, &QShortcut::activated, chordBar, &ChordMenuBar::openFromKeyboard);
        }
        other.resize(100, 100);
        other.show();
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

    // A key as X hands it to Qt: the modifiers are those held before it.
    void key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
    {
        QWindowSystemInterface::handleExtendedKeyEvent(
            window.windowHandle(), type, key, modifiers, 0, 0, 0);
        QWindowSystemInterface::flushWindowSystemEvents();
        QCoreApplication::processEvents();
    }
    void click(Qt::KeyboardModifiers modifiers)
    {
        const QPoint at = box->mapTo(&window, box->rect().center());
        for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
            QWindowSystemInterface::handleMouseEvent(window.windowHandle(), at,
                window.mapToGlobal(at),
                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
                type, modifiers);
        }
        QWindowSystemInterface::flushWindowSystemEvents();
        QCoreApplication::processEvents();
    }
    void activate(QWidget *which)
    {
        QWindowSystemInterface::handleWindowActivated(which->windowHandle());
        QWindowSystemInterface::flushWindowSystemEvents();
        QCoreApplication::processEvents();
    }

    QMainWindow window;
    QWidget other;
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
    void keys_data();
    void keys();
    void openFromKeyboard();
};

void tst_ChordMenuBar::keys_data()
{
    QTest::addColumn<bool>("chords"); // ChordMenuBar, or Qt's own menu bar to compare
    QTest::addColumn<bool>("held"); // a screen reader holds the keys until it answers
    // What the window system gives the window, in turn: +Key a press, -Key a release, with Alt
    // among the modifiers while the Alt the test pressed is down, or "(Alt)" where it says so;
    // "click" on the box; "away" and "back", another window active and then this one again;
    // "|" the screen reader answering, every key it held handed on.
    QTest::addColumn<QString>("events");
    QTest::addColumn<bool>("took");

    QTest::newRow("Alt alone") << true << false << "+Alt -Alt" << true;
    QTest::newRow("F10") << true << false << "+F10 -F10" << true;
    QTest::newRow("Alt+Right") << true << false << "+Alt +Right -Right -Alt" << false;
    QTest::newRow("Alt+Right, Qt's menu bar alike")
        << false << false << "+Alt +Right -Right -Alt" << false;
    QTest::newRow("Alt let go before Right") << true << false << "+Alt +Right -Alt -Right" << false;
    QTest::newRow("Right with Alt before Alt's press")
        << true << false << "+Right(Alt) +Alt -Alt -Right" << false;
    QTest::newRow("a whole chord before Alt's press")
        << true << false << "+Right(Alt) -Right(Alt) +Alt -Alt" << false;
    QTest::newRow("Alt held through a click") << true << false << "+Alt click -Alt" << false;
    QTest::newRow("a chord, then Alt alone")
        << true << false << "+Alt +Right -Right -Alt +Alt -Alt" << true;
    // Alt+Tab: the release goes to the window the desktop switched to.
    QTest::newRow("Alt's release never seen, then its release back here")
        << true << false << "+Alt away back -Alt" << false;
    QTest::newRow("Alt's release never seen, then Alt alone")
        << true << false << "+Alt away back +Alt -Alt" << true;
    QTest::newRow("Alt's release never seen, then a chord")
        << true << false << "+Alt away back +Alt +Right -Right -Alt" << false;
    QTest::newRow("Alt's release lost with the window active, then Alt alone")
        << true << false << "+Alt +Alt -Alt" << true;

    QTest::newRow("held: Alt alone") << true << true << "+Alt -Alt |" << true;
    QTest::newRow("held: Alt+Right") << true << true << "+Alt +Right -Right -Alt |" << false;
    QTest::newRow("held: Alt+Right, Qt's menu bar takes it for Alt alone")
        << false << true << "+Alt +Right -Alt -Right |" << true;
    QTest::newRow("held: Alt let go before Right")
        << true << true << "+Alt +Right -Alt -Right |" << false;
    QTest::newRow("held: Right with Alt before Alt's press")
        << true << true << "+Right(Alt) +Alt -Alt -Right |" << false;
    QTest::newRow("held: two chords before the answer")
        << true << true << "+Alt +Right -Alt -Right +Alt +Right -Alt -Right |" << false;
    QTest::newRow("held: answered in the middle of two chords")
        << true << true << "+Alt +Right -Alt | -Right +Alt +Right | -Alt -Right |" << false;
    QTest::newRow("held: a chord, then Alt alone")
        << true << true << "+Alt +Right -Right -Alt +Alt -Alt |" << true;
    QTest::newRow("held: Alt alone, then a chord")
        << true << true << "+Alt -Alt +Alt +Right -Right -Alt |" << false;
    QTest::newRow("held: Alt's release never seen, then Alt alone")
        << true << true << "+Alt | away back +Alt -Alt |" << true;
}

void tst_ChordMenuBar::keys()
{
    QFETCH(bool, chords);
    QFETCH(bool, held);
    QFETCH(QString, events);
    QFETCH(bool, took);

    std::unique_ptr<ScreenReaderHold> screenReader;
    if (held)
        screenReader = std::make_unique<ScreenReaderHold>();
    Window w(chords);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    bool altDown = false;
    int turns = 0;
    for (const QString &event : events.split(u' ')) {
        if (event == QLatin1String("|")) {
            QVERIFY(screenReader);
            screenReader->answer();
            continue;
        }
        if (event == QLatin1String("click")) {
            w.click(altDown ? Qt::AltModifier : Qt::NoModifier);
            continue;
        }
        if (event == QLatin1String("away") || event == QLatin1String("back")) {
            w.activate(event == QLatin1String("away") ? &w.other : &w.window);
            continue;
        }
        const QEvent::Type type = event.startsWith(u'+') ? QEvent::KeyPress : QEvent::KeyRelease;
        QString name = event.mid(1);
        const bool withAlt = name.endsWith(QLatin1String("(Alt)"));
        name.remove(QLatin1String("(Alt)"));
        const Qt::KeyboardModifiers modifiers
            = withAlt || altDown ? Qt::AltModifier : Qt::NoModifier;
        if (name == QLatin1String("Alt")) {
            w.key(type, Qt::Key_Alt, modifiers);
            altDown = type == QEvent::KeyPress;
        } else if (name == QLatin1String("Right")) {
            w.key(type, Qt::Key_Right, modifiers);
            turns += type == QEvent::KeyPress && modifiers == Qt::AltModifier ? 1 : 0;
        } else if (name == QLatin1String("F10")) {
            w.key(type, Qt::Key_F10, modifiers);
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown event ") + event));
        }
    }
    QCOMPARE(w.turns, turns);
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
