#include "frmvrel.h"

#include "colours.h"
#include "displaytext.h"
#include "filedrops.h"
#include "fonts.h"
#include "graphicalbutton.h"
#include "keys.h"
#include "loadfailure.h"
#include "qtfilechooser.h"
#include "twips.h"
#include "windowedreading.h"
#include "windowzoom.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>

namespace {

GraphicalButton *makeButton(
    QWidget *parent, const char *name, const QString &caption, const QColor &face, QRect geometry)
{
    auto *button = new GraphicalButton(caption, face, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setFont(sansSerifFont(18, true));
    return button;
}

} // namespace

frmVrel::frmVrel(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmVrel"));
    setWindowTitle(QStringLiteral("Lowsight Tool"));
    // The .ico holds one 32 px picture in 16 colours. The 48 px drawing goes with it, so that a
    // title bar on a screen scaled twice over gets a sharp picture rather than a blown-up one.
    QIcon icon(QStringLiteral(":/icons/pagrando.ico"));
    icon.addFile(QStringLiteral(":/icons/pagrando-48.png"));
    setWindowIcon(icon);
    // The window's own font is what the credit labels use; the menu keeps the desktop's.
    setFont(sansSerifFont(9.75, false, true));
    paintControl(this, kLightBlue, QPalette::WindowText);

    // Marked as set in every respect, so that the window's own font and colour stop here.
    QFont menuFont = QApplication::font(menuBar());
    menuFont.setResolveMask(QFont::AllPropertiesResolved);
    QPalette menuPalette = QApplication::palette(menuBar());
    menuPalette.setResolveMask(~QPalette::ResolveMask(0));
    menuBar()->setFont(menuFont);
    menuBar()->setPalette(menuPalette);
    menuBar()->setAutoFillBackground(true);
    mnuSpeed = menuBar()->addMenu(QStringLiteral("Reading Speed"));
    mnuSpeed->setObjectName(QStringLiteral("mnuSpeed"));
    const char *entries[]
        = { "mnuReadingSpeed", "mnuSpeed2", "mnuSpeed3", "mnuSpeed4", "mnuSpeed5", "mnuSpeed6" };

    // Controls sit where they are placed, for any size of the window: no layout moves them.
    auto *canvas = new QWidget(this);
    canvas->setObjectName(QStringLiteral("canvas"));
    setCentralWidget(canvas);

    cmdLOAD = makeButton(canvas, "cmdLOAD", QStringLiteral("Load Text File"), kYellow,
        twipsRect(1080, 1680, 1815, 855));
    cmdStart = makeButton(canvas, "cmdStart", QStringLiteral("Start Reading"), kGreen,
        twipsRect(3120, 1680, 1695, 855));
    cmdPause = makeButton(canvas, "cmdPause", QStringLiteral("Pause Reading"), kYellow,
        twipsRect(4920, 1680, 1815, 855));
    cmdStop = makeButton(canvas, "cmdStop", QStringLiteral("Stop Reading"), kLightRed,
        twipsRect(6840, 1680, 1695, 855));

    txtText = new QPlainTextEdit(canvas);
    txtText->setObjectName(QStringLiteral("txtText"));
    setUpPageBox(txtText);
    txtText->setTabChangesFocus(true);
    txtText->setAccessibleName(QStringLiteral("Page"));
    paintControl(txtText, kLightYellow, QPalette::Text);

    lblmade = makeCredit("lblmade", twipsRect(9120, 1920, 1215, 495),
        QStringLiteral("Made for old people, by an old person who knows the small print."));
    lblme = makeCredit("lblme", twipsRect(720, 8040, 1215, 495),
        QStringLiteral("Lowsight Tool, written by the Lowsight Tool authors."));
    lbloss = makeCredit("lbloss", twipsRect(11160, 7560, 1215, 495),
        QStringLiteral("This Was Not Created By The Office Of Stratigic Stupidity!"));
    lbltool = makeCredit(
        "lbltool", twipsRect(12240, 840, 1215, 495), QStringLiteral("Lowsight Tool authors, 2026"));

    setTabOrder(txtText, cmdLOAD);
    setTabOrder(cmdLOAD, cmdStart);
    setTabOrder(cmdStart, cmdPause);
    setTabOrder(cmdPause, cmdStop);
    txtText->setFocus();

    tmrTimer = new QTimer(this);
    tmrTimer->setObjectName(QStringLiteral("tmrTimer"));
    tmrTimer->setTimerType(Qt::PreciseTimer);
    tmrTimer->setInterval(6000);

    readFilesOffTheMainThread();
    cdbDialog = new QtFileChooser(this);
    cdbDialog->setObjectName(QStringLiteral("cdbDialog"));

    resize(fromTwips(4680), fromTwips(3135) + menuBar()->sizeHint().height());

    m_controller = std::make_unique<PagerController>(*this, *cdbDialog);
    PagerController &c = *m_controller;
    connect(cmdLOAD, &QPushButton::clicked, this, [&c] { c.onLoad(); });
    connect(cmdStart, &QPushButton::clicked, this, [&c] { c.onStart(); });
    connect(cmdPause, &QPushButton::clicked, this, [&c] { c.onPause(); });
    connect(cmdStop, &QPushButton::clicked, this, [&c] { c.onStop(); });
    for (int speed = 1; speed <= 6; ++speed) {
        QAction *entry = mnuSpeed->addAction(QStringLiteral("Speed (%1)").arg(speed));
        entry->setObjectName(QLatin1String(entries[speed - 1]));
        connect(entry, &QAction::triggered, this, [&c, speed] { c.onSpeed(speed); });
    }
    connect(tmrTimer, &QTimer::timeout, this, [&c] { c.onTick(); });
    bindKeys(c);
    bindDrops(c);

    c.onOpen();

    // Zoom: the whole design at the step remembered from the last run, and the keys that change
    // it. Last, so that it finds every control in its place.
    m_zoom = new WindowZoom(this, QStringLiteral("Pagrando"));
}

frmVrel::~frmVrel() = default;

void setUpPageBox(QPlainTextEdit *box)
{
    box->setGeometry(twipsRect(1200, 3240, 12615, 4215));
    box->setFont(sansSerifFont(24, true));
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    box->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

ZoomController &frmVrel::zoom()
{
    return m_zoom->controller();
}

QLabel *frmVrel::makeCredit(const char *name, QRect geometry, const QString &tooltip)
{
    auto *label = new QLabel(QStringLiteral("."), centralWidget());
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setToolTip(tooltip);
    label->setAccessibleName(tooltip);
    paintControl(label, kLightBlue, QPalette::WindowText);
    return label;
}

void frmVrel::showText(QStringView text)
{
    txtText->setPlainText(multiLineText(text));
    txtText->moveCursor(QTextCursor::Start);
    txtText->verticalScrollBar()->setValue(0);
}

void frmVrel::setTimerEnabled(bool on)
{
    if (on)
        tmrTimer->start();
    else
        tmrTimer->stop();
}

void frmVrel::setTimerInterval(int ms)
{
    tmrTimer->setInterval(ms);
}

void frmVrel::setBusyPointer(bool on)
{
    // The page box sets its own text pointer, so it is told as well as the window.
    if (on) {
        setCursor(Qt::WaitCursor);
        txtText->viewport()->setCursor(Qt::WaitCursor);
    } else {
        unsetCursor();
        txtText->viewport()->setCursor(Qt::IBeamCursor);
    }
}

void frmVrel::showLoadFailure(const QString &message)
{
    ::showLoadFailure(this, message);
}

// Keys and drops --------------------------------------------------------------------------------

void frmVrel::bindKeys(PagerController &c)
{
    // Keys of the whole window that no box types or edits with. The speed menu's entries carry
    // none, so that the menu looks as it always has.
    giveKey(cmdLOAD, QKeySequence(Qt::CTRL | Qt::Key_O));
    giveKey(cmdStart, QKeySequence(Qt::Key_F5));
    giveKey(cmdPause, QKeySequence(Qt::Key_F6));
    giveKey(cmdStop, QKeySequence(Qt::Key_F7));
    const auto bind = [this](const char *name, const QKeySequence &key, auto action) {
        auto *shortcut = new QShortcut(key, this, this, action);
        shortcut->setObjectName(QLatin1String(name));
    };
    const char *speeds[]
        = { "keySpeed1", "keySpeed2", "keySpeed3", "keySpeed4", "keySpeed5", "keySpeed6" };
    for (int speed = 1; speed <= 6; ++speed)
        bind(speeds[speed - 1], QKeySequence(Qt::ALT | (Qt::Key_0 + speed)),
            [&c, speed] { c.onSpeed(speed); });
    bind("keyPageBack", QKeySequence(Qt::ALT | Qt::Key_Left),
        [&c] { c.onTurnPage(PagerController::PageTurn::Back); });
    bind("keyPageOn", QKeySequence(Qt::ALT | Qt::Key_Right),
        [&c] { c.onTurnPage(PagerController::PageTurn::On); });
    bind("keyQuit", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
    // Read out when the page box takes the focus, as it does when the window opens.
    txtText->setAccessibleDescription(QStringLiteral(
        "Keys: Alt+Left the page before, Alt+Right the next page, Alt+1 to Alt+6 the reading "
        "speeds, F5 Start Reading, F6 Pause Reading, F7 Stop Reading, Ctrl+O Load Text File, "
        "Ctrl+Plus and Ctrl+Minus zoom, Ctrl+0 normal size, Ctrl+9 fit the screen, Ctrl+Q quit."));
}

void frmVrel::bindDrops(PagerController &c)
{
    acceptFileDrops(this, { txtText }, [&c](const QList<QUrl> &urls) { c.onDrop(urls); });
}
