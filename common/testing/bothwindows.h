#pragma once

#include "controls/keys.h"
#include "controls/noticeline.h"
#include "program/readerwindow.h"
#include "store/storefile.h"
#include "testing/hostilewindows.h"
#include "testing/lookchecks.h"
#include "testing/statefiles.h"
#include "testing/tempfiles.h"
#include "testing/widgetchecks.h"
#include "testing/workundertest.h"
#include "zoom/zoomcontroller.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>

// What the window tests of both programs check alike, each for its own window.
namespace widgetchecks {

// The screens a reader may have.
inline const QSize kLaptop(1280, 800), kFullHd(1920, 1080), kQuadHd(2560, 1440);

// The configuration and state folders of a test's windows, its own: named to the windows before
// the first one reads them (take), and emptied before each case (empty), so that every window
// opens at 100 % in its own colours unless the case stores another setting.
class TestHomes
{
public:
    explicit TestHomes(const char *program) : m_program(QLatin1String(program)) { }

    QString program() const { return m_program; }

    void take() const
    {
        QVERIFY(m_config.isValid() && m_state.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
    }
    void empty() const
    {
        for (const QTemporaryDir *dir : { &m_config, &m_state }) {
            QDir(dir->path()).removeRecursively();
            QVERIFY(QDir().mkpath(dir->path()));
        }
    }
    QString settingsFile(const QString &program = QString()) const
    {
        return m_config.filePath(
            QStringLiteral("readingaids/%1.conf").arg(program.isEmpty() ? m_program : program));
    }
    QString stateFile() const
    {
        return m_state.filePath(QStringLiteral("readingaids/%1.state").arg(m_program));
    }
    // Stores `settings` for the next window, as a run before it would have.
    void store(const QByteArray &settings) const
    {
        QVERIFY(QDir().mkpath(m_config.filePath(QStringLiteral("readingaids"))));
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    void storeZoom(int percent, const QByteArray &more = QByteArray()) const
    {
        store(QByteArray("[General]\nzoom=") + QByteArray::number(percent) + '\n' + more);
    }
    QByteArray settingsBytes() const
    {
        QFile f(settingsFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QString m_program;
    QTemporaryDir m_config;
    QTemporaryDir m_state;
};

// What every case of a test of the program's Window starts from: the test's homes emptied, a
// watchdog over modal windows, a folder of files of its own, and the window, maximized and
// active, its loads run by `m_work`. The test calls these from its initTestCase, init and cleanup.
template<typename Window> class WindowCases
{
protected:
    explicit WindowCases(const char *program) : m_homes(program) { }

    void takeHomes() const { m_homes.take(); }
    void openWindow()
    {
        m_homes.empty();
        m_watchdog = std::make_unique<ModalWatchdog>();
        m_files = std::make_unique<TempFiles>();
        m_window = std::make_unique<Window>(nullptr, &m_work);
        m_window->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    void closeWindow()
    {
        m_window.reset();
        m_files.reset();
        m_watchdog.reset();
        QApplication::setPalette(QPalette());
    }

    QWidget *child(const char *name) const
    {
        return m_window->template findChild<QWidget *>(QLatin1String(name));
    }
    void click(const char *name) const { QTest::mouseClick(child(name), Qt::LeftButton); }
    void zoomTo(int percent) const { widgetchecks::zoomTo(m_window->zoom(), percent); }
    bool loading() const { return m_window->controller().isLoading(); }
    NoticeLine *notice() const
    {
        return m_window->template findChild<NoticeLine *>(QStringLiteral("lblNotice"));
    }

    // The window of a next run, opened at `percent` % with `more` settings kept, and shown
    // maximized on a screen of `screen`: laid out before it is shown, and again for the room it
    // has once it is up.
    void openZoomedOn(QSize screen, int percent, const QByteArray &more = QByteArray())
    {
        m_window.reset();
        m_homes.storeZoom(percent, more);
        m_window = std::make_unique<Window>(nullptr, &m_work);
        lookchecks::showMaximizedOn(*m_window, screen);
    }

    // A window opened on the row's desktop theme (addThemeRows) writes the text of each of
    // `controls` in the colour the theme's text must become on its fill.
    void verifyThemeRow(std::initializer_list<TextRoles> controls)
    {
        QFETCH(QPalette, theme);
        QFETCH(TextOnFill, textOn);
        QApplication::setPalette(theme);
        m_window = std::make_unique<Window>();
        verifyTextColours(m_window.get(), textOn, controls);
    }

    // The row of hostile::addWindowRows made and chosen in the File Open window that `load`
    // opens: the messages shown meanwhile are the row's. A row of a device is the caller's to
    // skip where the process may not make one.
    void loadHostileRow(const char *load)
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, told);
        QCOMPARE(
            hostile::loadThroughDialog(
                child(load), m_work, [this] { return loading(); }, *m_files, kind, name, bytes),
            told);
    }

    // The row's state file (statefiles::addRows) made, the zoom kept at 150 %, and two runs of
    // the window, each opened as init opens one, at that zoom, given `path`: in the first `read`
    // moves the reader on and the window closes, leaving alone a state file that is not a file;
    // in the next `takeUp` goes on from where the reader stood. Neither writes a setting.
    void verifyPlaceTakenUp(
        const QString &path, const std::function<void()> &read, const std::function<void()> &takeUp)
    {
        QFETCH(QString, state);
        m_window.reset();
        const QString stateFile = m_homes.stateFile();
        statefiles::make(stateFile, state);
        StoreFile::settings(m_homes.program())
            .setValue(QStringLiteral("zoom"), QStringLiteral("150"));
        const QByteArray settings = m_homes.settingsBytes();
        for (const bool nextRun : { false, true }) {
            m_window = std::make_unique<Window>(nullptr, &m_work);
            m_window->showMaximized();
            QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
            QCOMPARE(m_window->zoom().percent(), 150);
            m_window->openFile(path);
            QTRY_VERIFY(!loading());
            if (!nextRun) {
                read();
                if (QTest::currentTestFailed())
                    return;
                QVERIFY(m_window->close());
                statefiles::verifyLeftAlone(stateFile, state);
                continue;
            }
            takeUp();
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(m_homes.settingsBytes(), settings);
    }

    TestHomes m_homes;
    WorkUnderTest m_work; // outlives every window that runs its loads
    std::unique_ptr<ModalWatchdog> m_watchdog;
    std::unique_ptr<TempFiles> m_files;
    std::unique_ptr<Window> m_window;
};

// Rows of the zoom's steps `percents` on each of the three screens.
inline void addStepOnScreenRows(std::initializer_list<int> percents)
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("percent");
    for (const QSize screen : { kLaptop, kFullHd, kQuadHd })
        for (const int percent : percents)
            QTest::addRow("%d %% on %d x %d", percent, screen.width(), screen.height())
                << screen << percent;
}

inline void addEveryStepOnScreenRows()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("percent");
    for (const QSize screen : { kLaptop, kFullHd, kQuadHd })
        for (const int percent : ZoomController::STEPS)
            QTest::addRow("%d %% on %d x %d", percent, screen.width(), screen.height())
                << screen << percent;
}

// Rows of the steps `percents`, named for them.
inline void addPercentRows(std::initializer_list<int> percents)
{
    QTest::addColumn<int>("percent");
    for (const int percent : percents)
        QTest::addRow("%d %%", percent) << percent;
}

// A button's caption: its text and its name to a screen reader, no mnemonic, not a default
// button, and inside it in its own font.
inline void verifyButtonCaption(QPushButton *button, const QString &caption)
{
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->accessibleName(), caption);
    QVERIFY(!button->isDefault() && !button->autoDefault());
    QVERIFY(!caption.contains(QLatin1Char('&')));
    QVERIFY2(captionFits(button, caption, true), "caption does not fit its button");
}

// The `count` controls on the canvas of `window`, shown at a step of the zoom: each inside the
// canvas and on the screen, `own` (what else the program asks of each) true of it, and none that
// takes the focus over another control; the line kept for where am I, hidden until asked, meets
// no control either.
inline void verifyControlsOnTheScreen(
    const QMainWindow &window, qsizetype count, const std::function<void(QWidget *)> &own)
{
    QWidget *canvas = window.centralWidget();
    const QRect onScreen = window.screen()->availableGeometry();
    const QList<QWidget *> controls = canvas->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(controls.size(), count);
    const auto places = [&controls, canvas] {
        const auto place = [](QRect r) {
            return QStringLiteral("%1,%2 %3x%4")
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height());
        };
        QStringList told { QStringLiteral("in ") + place(canvas->rect()) + QLatin1Char(':') };
        for (const QWidget *w : controls)
            told.append(w->objectName() + QLatin1Char(' ') + place(w->geometry()));
        return told.join(QLatin1Char(' '));
    };
    QTRY_VERIFY2(std::all_of(controls.cbegin(), controls.cend(),
                     [canvas](QWidget *w) { return canvas->rect().contains(w->geometry()); }),
        qPrintable(places()));
    for (QWidget *w : controls) {
        const QString what
            = QStringLiteral("%1 at %2").arg(w->objectName(), QVariant(w->geometry()).toString());
        QVERIFY2(
            onScreen.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())), qPrintable(what));
        own(w);
        if (QTest::currentTestFailed())
            return;
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
        for (QWidget *other : controls)
            QVERIFY2(
                other == w || other->isHidden() || !other->geometry().intersects(w->geometry()),
                qPrintable(what + QStringLiteral(" meets ") + other->objectName()));
    }
    const QWidget *line = window.findChild<QWidget *>(QStringLiteral("lblNotice"));
    QVERIFY(line);
    for (const QWidget *other : controls)
        QVERIFY2(other == line || !other->geometry().intersects(line->geometry()),
            qPrintable(QStringLiteral("the line of where am I meets ") + other->objectName()));
}

// Back at 100 % with Ctrl+0, every control of `window` exactly where and as the design has it:
// as a Window made afterwards, which opens at the zoom kept, shows it.
template<typename Window> void verifyBackAtTheDesign(Window &window)
{
    QTest::keyClick(window.focusWidget(), Qt::Key_0, Qt::ControlModifier);
    const Window made;
    const QMainWindow &design = made, &zoomed = window;
    for (const QWidget *d :
        design.centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QWidget *w = zoomed.findChild<QWidget *>(d->objectName());
        QVERIFY2(w && w->geometry() == d->geometry() && w->font() == d->font(),
            qPrintable(d->objectName()));
    }
}

// Ctrl+I pressed on `from`, a button of `window` given the focus first (its ring stays as it is,
// where a text box's cursor would blink): the sentence `words` gives shows on the notice line
// `line`, inside the canvas; every control stays where it was, none under the sentence, and
// everything outside it is painted as before; the sentence's words are whole in the line's room,
// however small the room is.
inline void verifyWhereAmICoversNothing(
    QMainWindow &window, QWidget *from, const std::function<QString()> &words, NoticeLine *&line)
{
    from->setFocus();
    QTRY_VERIFY(from->hasFocus());
    QWidget *canvas = window.centralWidget();
    const QList<QWidget *> controls = canvas->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QList<QRect> places;
    for (const QWidget *w : controls)
        places.append(w->geometry());
    const QImage before = canvas->grab().toImage();

    QTest::keyClick(from, Qt::Key_I, Qt::ControlModifier);
    line = window.findChild<NoticeLine *>(QStringLiteral("lblNotice"));
    QVERIFY(line && line->isVisible());
    QCOMPARE(line->text(), words());
    const QRect told = line->geometry();
    QVERIFY(canvas->rect().contains(told));
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QCOMPARE(controls[i]->geometry(), places[i]);
        if (controls[i] != line)
            QVERIFY2(!told.intersects(places[i]), qPrintable(controls[i]->objectName()));
    }
    const QImage after = canvas->grab().toImage();
    QCOMPARE(after.size(), before.size());
    int changed = 0, differ = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            if (after.pixel(x, y) == before.pixel(x, y))
                continue;
            if (told.contains(x, y))
                ++changed;
            else
                ++differ;
        }
    QVERIFY2(differ == 0,
        qPrintable(QStringLiteral("%1 pixels changed outside the sentence").arg(differ)));
    QVERIFY2(changed > 100, "the sentence is painted");
    const QRect needed = QFontMetrics(line->shownFont())
                             .boundingRect(line->contentsRect(),
                                 Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, line->text());
    QVERIFY2(line->contentsRect().contains(needed), qPrintable(line->text()));
}

// Ctrl+I pressed in `box` of `window`, which keeps the keyboard: `told` shows on the notice line,
// is the window's last announcement, and goes to a screen reader with whatever else was told in
// the same turn, in one piece, and once. The line takes no focus, and shows `told` large, in the
// box's letters, on the window's colour `windowColour`.
inline void verifyWhereAmITold(
    ReaderWindow &window, QWidget *box, const QString &told, const QColor &windowColour)
{
    auto *line = window.findChild<NoticeLine *>(QStringLiteral("lblNotice"));
    QVERIFY(line);
    QVERIFY(!line->isVisible());
    QTest::keyClick(box, Qt::Key_I, Qt::ControlModifier);
    QVERIFY(line->isVisible());
    QCOMPARE(line->text(), told);
    QCOMPARE(window.lastAnnouncement(), told);
    QTRY_VERIFY(lastNewsTold(&window).endsWith(told));
    QCOMPARE(lastNewsTold(&window).count(told), 1);
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(line->focusPolicy(), Qt::NoFocus);
    QCOMPARE(line->font().pointSizeF(), 24.0);
    QVERIFY(line->font().bold());
    QCOMPARE(line->shownFont(), line->font());
    QCOMPARE(paintedAt(line, QPoint(line->width() - 3, line->height() - 3)), windowColour);
}

// The notice line of `window`, showing, goes once its timer (a single shot of NOTICE_MS) runs
// out; the timer's end is driven, not waited for.
inline void verifyNoticeGoes(const QMainWindow &window)
{
    auto *line = window.findChild<NoticeLine *>(QStringLiteral("lblNotice"));
    auto *shown = window.findChild<QTimer *>(QStringLiteral("tmrNotice"));
    QVERIFY(line && shown);
    QVERIFY(shown->isActive() && shown->isSingleShot());
    QCOMPARE(shown->interval(), ReaderWindow::NOTICE_MS);
    QMetaObject::invokeMethod(shown, "timeout");
    QVERIFY(!line->isVisible());
}

// Shows the tooltip of `w` as the mouse resting over it does: `tip` is then the label that shows
// it, its text the control's.
inline void showToolTip(QWidget *w, QWidget *&tip)
{
    QHelpEvent help(QEvent::ToolTip, w->rect().center(), w->mapToGlobal(w->rect().center()));
    QApplication::sendEvent(w, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    tip = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            tip = top;
    QVERIFY(tip);
    QCOMPARE(QToolTip::text(), w->toolTip());
}

// Rows of `controls` that take the focus, each at 100 % and 200 %, in either colour scheme.
inline void addFocusRingRows(std::initializer_list<const char *> controls)
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("dark");
    for (const char *name : controls)
        for (const int percent : { 100, 200 })
            for (const bool dark : { false, true })
                QTest::addRow("%s at %d %%%s", name, percent, dark ? ", light on dark" : "")
                    << QString::fromLatin1(name) << percent << dark;
}

// The row's control of `window` rings itself when it has the focus, at the row's step and in its
// colours, around the face `faceOf` gives of it (the control itself, or the part that shows a
// box's text), as read well inside it, away from its caption.
inline void verifyFocusRingOfRow(
    ReaderWindow &window, const std::function<QWidget *(QWidget *)> &faceOf)
{
    QFETCH(QString, name);
    QFETCH(int, percent);
    QFETCH(bool, dark);

    zoomTo(window.zoom(), percent);
    if (dark)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QWidget *control = window.findChild<QWidget *>(name);
    QVERIFY(control);
    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
    QWidget *face = faceOf(control);
    const QColor colour = paintedAt(face, QPoint(face->width() - 5, face->height() - 5));
    lookchecks::verifyFocusRing(control, qRound(3 * percent / 100.0), colour);
}

// F9 in `box` of a Window, and again, and again: light on dark, kept in `settingsFile` and told
// (`darkLook` then checks the program's own dark colours); back to exactly the colours the window
// opened with, everywhere, kept and told; and the next run opens in the colours chosen last,
// before it is shown, its ground `darkGround`.
template<typename Window>
void verifyColoursKey(Window &window, QWidget *box, const QString &settingsFile,
    const QColor &darkGround, const std::function<void()> &darkLook)
{
    const Window normal; // as it opens, in its own colours
    QVERIFY(!QFile::exists(settingsFile));
    QTest::keyClick(box, Qt::Key_F9);
    QCOMPARE(window.colours().scheme(), ColourScheme::LightOnDark);
    QCOMPARE(window.lastAnnouncement(), QStringLiteral("Light on dark colours"));
    QFile stored(settingsFile);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("[General]\ncolours=light-on-dark\n"));
    stored.close();
    darkLook();
    if (QTest::currentTestFailed())
        return;

    QTest::keyClick(box, Qt::Key_F9);
    QCOMPARE(window.lastAnnouncement(), QStringLiteral("Normal colours"));
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("[General]\ncolours=normal\n"));
    stored.close();
    QCOMPARE(window.palette(), normal.palette());
    const QWidget &opened = normal, &back = window;
    for (const QWidget *w : opened.findChildren<QWidget *>()) {
        if (w->objectName().isEmpty())
            continue;
        const QWidget *again = back.findChild<QWidget *>(w->objectName());
        QVERIFY2(again && again->palette() == w->palette(), qPrintable(w->objectName()));
    }

    QTest::keyClick(box, Qt::Key_F9);
    const Window next;
    QCOMPARE(next.colours().scheme(), ColourScheme::LightOnDark);
    QCOMPARE(next.palette().color(QPalette::Window), darkGround);
}

// Rows of the list of keys: at 100 % from `box`, and at 200 % in light on dark from Start.
inline void addKeysListRows(const char *box)
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("from");
    QTest::newRow("100 %, from the box") << 100 << false << QString::fromLatin1(box);
    QTest::newRow("200 %, light on dark, from Start") << 200 << true << "cmdStart";
}

// The description of `box` names F1 alone; F1 pressed on the row's control lists every key of
// `program`, over `window`, at the row's step and in its colours.
inline void verifyKeysListOfRow(ReaderWindow &window, QWidget *box, Program program)
{
    QFETCH(int, percent);
    QFETCH(bool, dark);
    QFETCH(QString, from);
    QCOMPARE(box->accessibleDescription(), QStringLiteral("Press F1 for the list of keys."));
    zoomTo(window.zoom(), percent);
    if (dark)
        QTest::keyClick(box, Qt::Key_F9);
    QWidget *control = window.findChild<QWidget *>(from);
    QVERIFY(control);
    verifyKeysList(control, keysList(program), percent / 100.0, dark);
}

} // namespace widgetchecks
