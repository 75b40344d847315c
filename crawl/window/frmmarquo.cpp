#include "frmmarquo.h"

#include "controls/colours.h"
#include "controls/fonts.h"
#include "controls/graphicalbutton.h"
#include "controls/keys.h"
#include "controls/quietaccessibility.h"
#include "controls/stillonfocus.h"
#include "controls/twips.h"
#include "opening/qtfilechooser.h"
#include "text/displaytext.h"
#include "zoom/windowzoom.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTimer>

namespace {

// The word count's place: a count of more digits than it holds (eight, in its font) widens it to
// the right, as far as they need, at every zoom.
constexpr QRect kTotalPlace = twipsRect(2280, 120, 855, 375);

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

} // namespace

frmmarquo::frmmarquo(QWidget *parent, WorkRunner *work)
    : ReaderWindowFor({ "frmmarquo", QStringLiteral("Glidetape Reader"), "tmrtimer", 200,
                          "cdbdialog", QStringLiteral("Marquo") },
        parent, work)
{
    setWindowIcon(QIcon(QStringLiteral(":/icons/marquo.ico")));
    QWidget *canvas = this->canvas();

    lblwords = makeLabel(
        canvas, "lblwords", QStringLiteral("Number of Words ="), twipsRect(240, 120, 2055, 375));
    lblTotal = makeLabel(canvas, "lblTotal", QStringLiteral("0"), kTotalPlace);
    lblelapsed = makeLabel(canvas, "lblelapsed", QStringLiteral("Elapsed Time in Seconds ="),
        twipsRect(4080, 360, 2895, 375));
    lblET = makeLabel(canvas, "lblET", QString(), twipsRect(6960, 360, 1215, 375));
    lblwords->setAccessibleName(lblwords->text());
    lblelapsed->setAccessibleName(lblelapsed->text());
    showWordCount(lblTotal->text());
    showElapsed(QString());

    cmdLoad = addButton("cmdLoad", QStringLiteral("Load"), kLightRed,
        twipsRect(360, 1200, 1215, 495), sansSerifFont(9.75, true, false));
    cmdStart = addButton("cmdStart", QStringLiteral("Start"), kLightGreen,
        twipsRect(360, 1920, 1215, 495), sansSerifFont(9.75, true, false));
    cmdFaster = addButton("cmdFaster", QStringLiteral("Faster"), kLightRed,
        twipsRect(360, 2640, 1215, 495), sansSerifFont(9.75, true, true));
    cmdSlow = addButton("cmdSlow", QStringLiteral("Slower"), kLightYellow,
        twipsRect(360, 3360, 1215, 495), sansSerifFont(9.75, true, true));
    cmdpause = addButton("cmdpause", QStringLiteral("Pause "), kLightGreen,
        twipsRect(360, 4080, 1215, 495), sansSerifFont(9.75, true, false));

    txttext = new QLineEdit(canvas);
    txttext->setObjectName(QStringLiteral("txttext"));
    txttext->setGeometry(twipsRect(2040, 1920, 12135, 675));
    txttext->setFont(sansSerifFont(24, true));
    txttext->setAccessibleName(QStringLiteral("Text being read"));
    paintControl(txttext, kLightYellow, QPalette::Text);
    quietTextUpdates(txttext);
    keepStillOnFocus(txttext);
    quietTextUpdates(lblET);
    // The box's capacity is measured again once its size or font changes (the zoom), and the
    // word count's width is looked at again once the zoom has given it its design's.
    txttext->installEventFilter(this);
    lblTotal->installEventFilter(this);
    // Where the crawl stands, when asked: below the crawl box, in its letters.
    addNoticeLine(twipsRect(2040, 2760, 12135, 1800), sansSerifFont(24, true));

    tmrtimer = tickTimer();
    m_controller = std::make_unique<CrawlController>(
        *this, *fileChooser(), this->work(), m_clock, stateStore());
    CrawlController &c = *m_controller;
    connect(cmdLoad, &QPushButton::clicked, this, [&c] { c.onLoad(); });
    connect(cmdStart, &QPushButton::clicked, this, [&c] { c.onStart(); });
    connect(cmdFaster, &QPushButton::clicked, this, [&c] { c.onFaster(); });
    connect(cmdSlow, &QPushButton::clicked, this, [&c] { c.onSlower(); });
    connect(cmdpause, &QPushButton::clicked, this, [&c] { c.onPause(); });
    connect(tmrtimer, &QTimer::timeout, this, [&c] { c.onTick(); });
    bindKeys();

    // At a zoom too large for the screen: the counts, each beside its label, then the buttons,
    // then the crawl box across the whole window, and below it, as in the design, the line for
    // what the reader asks.
    using enum ReflowBand::Kind;
    const ReflowPlan reflow { {
        { Rows, { { { lblwords, lblTotal } }, { { lblelapsed, lblET } } } },
        { Rows,
            { { { cmdLoad } }, { { cmdStart } }, { { cmdFaster } }, { { cmdSlow } },
                { { cmdpause } } } },
        { Across, { { { txttext } } } },
        { Line, { { { noticeLine() } } } },
    } };
    finishDesign(
        { txttext, cmdStart, cmdLoad, cmdSlow, cmdFaster, cmdpause }, { txttext },
        [&c](const QList<QUrl> &urls) { c.onDrop(urls); }, [&c] { c.onCancelLoad(); }, reflow);
}

frmmarquo::~frmmarquo() = default;

int frmmarquo::crawlBoxCapacity() const
{
    // The box keeps its font and size until the zoom changes them, so this is measured once for
    // each size rather than at every tick; and only when first needed, which keeps the font's
    // measuring out of the start-up.
    if (m_crawlBoxCapacity == 0)
        m_crawlBoxCapacity = oneLineCapacity(txttext->font(), txttext->width());
    return m_crawlBoxCapacity;
}

bool frmmarquo::eventFilter(QObject *watched, QEvent *event)
{
    const bool resized = event->type() == QEvent::Resize || event->type() == QEvent::FontChange;
    if (watched == txttext && resized)
        m_crawlBoxCapacity = 0;
    else if (watched == lblTotal && resized)
        fitWordCount();
    return ReaderWindow::eventFilter(watched, event);
}

void frmmarquo::showText(QStringView text)
{
    txttext->setText(oneLineText(text, crawlBoxCapacity()));
    txttext->setCursorPosition(0);
}

void frmmarquo::showElapsed(const QString &text)
{
    lblET->setText(text);
    lblET->setAccessibleName(QStringLiteral("Elapsed time in seconds: %1").arg(text));
}

void frmmarquo::showWordCount(const QString &text)
{
    lblTotal->setText(text);
    lblTotal->setAccessibleName(QStringLiteral("Number of words: %1").arg(text));
    fitWordCount();
}

void frmmarquo::fitWordCount()
{
    // The zoom gives the label its design's place, which holds eight digits; a count of more,
    // up to the ten of the largest a file can give, takes the room it needs on the right, where
    // the design leaves it free. At its design's width again once the count fits that.
    const QString text = lblTotal->text();
    const QFontMetrics metrics(lblTotal->font());
    const QMargins margins = lblTotal->contentsMargins();
    const int needed = qMax(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1)
        + margins.left() + margins.right() + 2 * lblTotal->margin();
    const int width = qMax(ZoomDesign::scaled(kTotalPlace, zoomFactor()).width(), needed);
    if (width == lblTotal->width())
        return;
    lblTotal->resize(width, lblTotal->height());
    QAccessibleEvent moved(lblTotal, QAccessible::LocationChanged);
    QAccessible::updateAccessibility(&moved);
}

int frmmarquo::timerInterval() const
{
    return tmrtimer->interval();
}

void frmmarquo::setTimerInterval(int ms)
{
    tmrtimer->setInterval(ms);
}

// Keys ------------------------------------------------------------------------------------------

void frmmarquo::bindKeys()
{
    // Keys of the whole window that no box types or edits with.
    giveKey(cmdLoad, keyOf(Program::Marquo, "load"));
    giveKey(cmdStart, keyOf(Program::Marquo, "start"));
    giveKey(cmdpause, keyOf(Program::Marquo, "pause"));
    giveKey(cmdSlow, keyOf(Program::Marquo, "slower"));
    giveKey(cmdFaster, keyOf(Program::Marquo, "faster"));
    CrawlController &c = *m_controller;
    const auto bind = [this](const char *name, const char *action, auto call) {
        auto *shortcut
            = new QShortcut(QKeySequence(keyOf(Program::Marquo, action)), this, this, call);
        shortcut->setObjectName(QLatin1String(name));
    };
    bind("keyResume", "resume", [&c] { c.onResume(); });
    bind("keyWhereAmI", "whereAmI", [&c] { c.onWhereAmI(); });
    // Read out when the crawl box takes the focus, as it does when the window opens.
    describeKeys(txttext, Program::Marquo);
}
