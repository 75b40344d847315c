/*
 * Builds the reader's window at fixed places and wires it both ways: clicks, keys, drops and timer
 * ticks go to the CrawlController, which answers through the CrawlView methods that write to the
 * labels, the crawl box and the timer. The constructor's order matters: controls and timer first,
 * then the controller that is given the window, then the connections, and the zoom after
 * everything it has to scale. The crawl box's capacity is cached between ticks, and the event
 * filter clears it when the box's size or font changes.
 */
#include "frmmarquo.h"

#include "colours.h"
#include "displaytext.h"
#include "filedrops.h"
#include "fonts.h"
#include "graphicalbutton.h"
#include "keys.h"
#include "loadfailure.h"
#include "qtfilechooser.h"
#include "quietaccessibility.h"
#include "twips.h"
#include "windowedreading.h"
#include "windowzoom.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>

namespace {

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(geometry);
    label->setFont(sansSerifFont(9.75, true));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    paintControl(label, kLightBlue, QPalette::WindowText);
    return label;
}

GraphicalButton *makeButton(QWidget *parent, const char *name, const QString &caption,
    const QColor &face, QRect geometry, bool italic)
{
    auto *button = new GraphicalButton(caption, face, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setFont(sansSerifFont(9.75, true, italic));
    return button;
}

} // namespace

frmmarquo::frmmarquo(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmmarquo"));
    setWindowTitle(QStringLiteral("Glidetape Reader"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/marquo.ico")));
    paintControl(this, kLightBlue, QPalette::WindowText);

    // Controls sit where they are placed, for any size of the window: no layout moves them.
    auto *canvas = new QWidget(this);
    canvas->setObjectName(QStringLiteral("canvas"));
    setCentralWidget(canvas);
    // The crawl box alone ends at 2040 + 12135 = 14175 twips, or 945 px at 15 twips to a pixel, so
    // at this first size the window clips the controls and shows them all only when enlarged.
    resize(fromTwips(4680), fromTwips(3135));

    lblwords = makeLabel(
        canvas, "lblwords", QStringLiteral("Number of Words ="), twipsRect(240, 120, 2055, 375));
    lblTotal = makeLabel(canvas, "lblTotal", QStringLiteral("0"), twipsRect(2280, 120, 855, 375));
    lblelapsed = makeLabel(canvas, "lblelapsed", QStringLiteral("Elapsed Time in Seconds ="),
        twipsRect(4080, 360, 2895, 375));
    lblET = makeLabel(canvas, "lblET", QString(), twipsRect(6960, 360, 1215, 375));
    lblwords->setAccessibleName(lblwords->text());
    lblelapsed->setAccessibleName(lblelapsed->text());
    // Both values go through the methods that change them later, so that their accessible names
    // are set from the start, here to "Number of words: 0".
    showWordCount(lblTotal->text());
    showElapsed(QString());

    cmdLoad = makeButton(canvas, "cmdLoad", QStringLiteral("Load"), kLightRed,
        twipsRect(360, 1200, 1215, 495), false);
    cmdStart = makeButton(canvas, "cmdStart", QStringLiteral("Start"), kLightGreen,
        twipsRect(360, 1920, 1215, 495), false);
    cmdFaster = makeButton(canvas, "cmdFaster", QStringLiteral("Faster"), kLightRed,
        twipsRect(360, 2640, 1215, 495), true);
    cmdSlow = makeButton(canvas, "cmdSlow", QStringLiteral("Slower"), kLightYellow,
        twipsRect(360, 3360, 1215, 495), true);
    cmdpause = makeButton(canvas, "cmdpause", QStringLiteral("Pause "), kLightGreen,
        twipsRect(360, 4080, 1215, 495), false);

    txttext = new QLineEdit(canvas);
    txttext->setObjectName(QStringLiteral("txttext"));
    txttext->setGeometry(twipsRect(2040, 1920, 12135, 675));
    txttext->setFont(sansSerifFont(24, true));
    txttext->setAccessibleName(QStringLiteral("Text being read"));
    paintControl(txttext, kLightYellow, QPalette::Text);
    quietTextUpdates(txttext);
    quietTextUpdates(lblET);
    // The box's capacity is measured again once its size or font changes (the zoom).
    txttext->installEventFilter(this);

    // Each call puts its second control right after its first, so the chain has to be built in
    // this order. It departs from the places on the window: Slower comes before Faster, though it
    // sits below it.
    setTabOrder(txttext, cmdStart);
    setTabOrder(cmdStart, cmdLoad);
    setTabOrder(cmdLoad, cmdSlow);
    setTabOrder(cmdSlow, cmdFaster);
    setTabOrder(cmdFaster, cmdpause);
    txttext->setFocus();

    tmrtimer = new QTimer(this);
    tmrtimer->setObjectName(QStringLiteral("tmrtimer"));
    // Qt's default coarse timer may be off by 5%, up to 10 ms in a tick of 200 ms, and the crawl's
    // pace comes straight from these ticks.
    tmrtimer->setTimerType(Qt::PreciseTimer);
    tmrtimer->setInterval(200);

    readFilesOffTheMainThread();
    cdbdialog = new QtFileChooser(this);
    cdbdialog->setObjectName(QStringLiteral("cdbdialog"));

    // The control pointers have no initial value, so the controller, which may call back into the
    // window, is made only once they are set. The lambdas below refer to the controller itself,
    // not to the local name c, and so stay valid as long as m_controller holds it.
    m_controller = std::make_unique<CrawlController>(*this, *cdbdialog, m_clock);
    CrawlController &c = *m_controller;
    connect(cmdLoad, &QPushButton::clicked, this, [&c] { c.onLoad(); });
    connect(cmdStart, &QPushButton::clicked, this, [&c] { c.onStart(); });
    connect(cmdFaster, &QPushButton::clicked, this, [&c] { c.onFaster(); });
    connect(cmdSlow, &QPushButton::clicked, this, [&c] { c.onSlower(); });
    connect(cmdpause, &QPushButton::clicked, this, [&c] { c.onPause(); });
    connect(tmrtimer, &QTimer::timeout, this, [&c] { c.onTick(); });
    bindKeys();
    bindDrops(c);

    // Zoom: the whole design at the step remembered from the last run, and the keys that change
    // it. Last, so that it finds every control in its place.
    m_zoom = new WindowZoom(this, QStringLiteral("Marquo"));
}

// Members are destroyed in reverse order, so the controller goes before the clock it was given;
// the child controls go last, deleted by the QWidget base.
frmmarquo::~frmmarquo() = default;

ZoomController &frmmarquo::zoom()
{
    return m_zoom->controller();
}

// Zero means not yet measured. The cached value is mutable so that this const method can fill it
// in.
int frmmarquo::crawlBoxCapacity() const
{
    // The box keeps its font and size until the zoom changes them, so this is measured once for
    // each size rather than at every tick; and only when first needed, which keeps the font's
    // measuring out of the start-up.
    if (m_crawlBoxCapacity == 0)
        m_crawlBoxCapacity = oneLineCapacity(txttext->font(), txttext->width());
    return m_crawlBoxCapacity;
}

// Only drops the old measure; the event still reaches the box, since the base class filters
// nothing out.
bool frmmarquo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txttext
        && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        m_crawlBoxCapacity = 0;
    return QMainWindow::eventFilter(watched, event);
}

void frmmarquo::showText(QStringView text)
{
    txttext->setText(oneLineText(text, crawlBoxCapacity()));
    // setText() leaves the cursor at the end, and a line edit scrolls to keep its cursor in view,
    // so without this a slice wider than the box would show its tail.
    txttext->setCursorPosition(0);
}

void frmmarquo::showElapsed(const QString &text)
{
    lblET->setText(text);
    // An accessible name, once set, no longer follows the label's text, so the two are updated
    // together.
    lblET->setAccessibleName(QStringLiteral("Elapsed time in seconds: %1").arg(text));
}

void frmmarquo::showWordCount(const QString &text)
{
    lblTotal->setText(text);
    lblTotal->setAccessibleName(QStringLiteral("Number of words: %1").arg(text));
}

void frmmarquo::setTimerEnabled(bool on)
{
    if (on)
        tmrtimer->start();
    else
        tmrtimer->stop();
}

int frmmarquo::timerInterval() const
{
    return tmrtimer->interval();
}

void frmmarquo::setTimerInterval(int ms)
{
    tmrtimer->setInterval(ms);
}

// The leading :: in the call picks the free function; without it the name would find this method,
// which hides it and takes one argument.
void frmmarquo::showLoadFailure(const QString &message)
{
    ::showLoadFailure(this, message);
}

// Keys and drops --------------------------------------------------------------------------------

void frmmarquo::bindKeys()
{
    // Keys of the whole window that no box types or edits with.
    giveKey(cmdLoad, QKeySequence(Qt::CTRL | Qt::Key_O));
    giveKey(cmdStart, QKeySequence(Qt::Key_F5));
    giveKey(cmdpause, QKeySequence(Qt::Key_F6));
    giveKey(cmdSlow, QKeySequence(Qt::Key_F7));
    giveKey(cmdFaster, QKeySequence(Qt::Key_F8));
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this, this, &QWidget::close);
    quit->setObjectName(QStringLiteral("keyQuit"));
    // Read out when the crawl box takes the focus, as it does when the window opens.
    txttext->setAccessibleDescription(QStringLiteral(
        "Keys: Ctrl+O Load, F5 Start, F6 Pause, F7 Slower, F8 Faster, Ctrl+Plus and Ctrl+Minus "
        "zoom, Ctrl+0 normal size, Ctrl+9 fit the screen, Ctrl+Q quit."));
}

// A QLineEdit handles drops by itself, so the crawl box is named beside the window.
void frmmarquo::bindDrops(CrawlController &c)
{
    acceptFileDrops(this, { txttext }, [&c](const QList<QUrl> &urls) { c.onDrop(urls); });
}
