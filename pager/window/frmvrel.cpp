#include "frmvrel.h"

#include "controls/chordmenubar.h"
#include "controls/colours.h"
#include "controls/fonts.h"
#include "controls/graphicalbutton.h"
#include "controls/keys.h"
#include "controls/stillonfocus.h"
#include "controls/twips.h"
#include "controls/wordmark.h"
#include "opening/qtfilechooser.h"
#include "speechdspeaker.h"
#include "text/displaytext.h"
#include "text/graphemetext.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

namespace {

// What ends a line in the page box (the box makes CR, and CR LF, a line feed).
bool endsALine(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case 0x0085: // next line
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return true;
    default:
        return false;
    }
}

// What the box's document takes for the end of a paragraph, as QTextCursor::insertText does.
bool endsABlock(QChar c)
{
    return c == QLatin1Char('\n') || c == QChar::ParagraphSeparator || c.unicode() == 0xfdd0
        || c.unicode() == 0xfdd1;
}

} // namespace

frmVrel::frmVrel(QWidget *parent, WorkRunner *work, Speaker *voice)
    : ReaderWindowFor({ "frmVrel", QStringLiteral("Lowsight Tool"), "tmrTimer", 6000, "cdbDialog",
                          QStringLiteral("Pagrando") },
        parent, work)
{
    // Alt in a chord (Alt+Right) never gives it the keyboard, also when a screen reader listens.
    m_menuBar = new ChordMenuBar(this);
    setMenuBar(m_menuBar);
    // The .ico holds one 32 px picture in 16 colours. The 48 px drawing goes with it, so that a
    // title bar on a screen scaled twice over gets a sharp picture rather than a blown-up one.
    QIcon icon(QStringLiteral(":/icons/pagrando.ico"));
    icon.addFile(QStringLiteral(":/icons/pagrando-48.png"));
    setWindowIcon(icon);
    // The window's own font is what the credit labels use; the menu keeps the desktop's.
    setFont(sansSerifFont(9.75, false, true));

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

    QWidget *canvas = this->canvas();
    cmdLOAD = addButton("cmdLOAD", QStringLiteral("Load Text File"), kYellow,
        twipsRect(1080, 1680, 1815, 855), sansSerifFont(18, true));
    cmdStart = addButton("cmdStart", QStringLiteral("Start Reading"), kGreen,
        twipsRect(3120, 1680, 1695, 855), sansSerifFont(18, true));
    cmdPause = addButton("cmdPause", QStringLiteral("Pause Reading"), kYellow,
        twipsRect(4920, 1680, 1815, 855), sansSerifFont(18, true));
    cmdStop = addButton("cmdStop", QStringLiteral("Stop Reading"), kLightRed,
        twipsRect(6840, 1680, 1695, 855), sansSerifFont(18, true));

    txtText = new QPlainTextEdit(canvas);
    txtText->setObjectName(QStringLiteral("txtText"));
    setUpPageBox(txtText);
    txtText->setTabChangesFocus(true);
    keepStillOnFocus(txtText);
    txtText->setAccessibleName(QStringLiteral("Page"));
    paintControl(txtText, kLightYellow, QPalette::Text);
    m_spokenWord = new WordMark(txtText);
    // Where the reading stands, when asked: between the buttons and the page box.
    addNoticeLine(twipsRect(1200, 2580, 12615, 615), sansSerifFont(24, true));

    lblmade = makeCredit("lblmade", twipsRect(9120, 1920, 1215, 495),
        QStringLiteral("Made for old people, by an old person who knows the small print."));
    lblme = makeCredit("lblme", twipsRect(720, 8040, 1215, 495),
        QStringLiteral("Lowsight Tool, written by the Lowsight Tool authors."));
    lbloss = makeCredit("lbloss", twipsRect(11160, 7560, 1215, 495),
        QStringLiteral("This Was Not Created By The Office Of Stratigic Stupidity!"));
    lbltool = makeCredit(
        "lbltool", twipsRect(12240, 840, 1215, 495), QStringLiteral("Lowsight Tool authors, 2026"));

    tmrTimer = tickTimer();
    if (!voice)
        voice = new SpeechdSpeaker(this);
    m_controller = std::make_unique<PagerController>(
        *this, *fileChooser(), this->work(), m_clock, stateStore(), *voice, settingsStore());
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

    // At a zoom too large for the screen: the buttons in a row with the credits' dots after
    // them, below them the line for what the reader asks, and the page box taking the rest of
    // the window.
    using enum ReflowBand::Kind;
    const auto dot = [](QLabel *credit) {
        return ReflowPlan::Group { { credit }, true };
    };
    const ReflowPlan reflow { {
        { Rows,
            { { { cmdLOAD } }, { { cmdStart } }, { { cmdPause } }, { { cmdStop } }, dot(lbltool),
                dot(lblmade), dot(lbloss), dot(lblme) } },
        { Line, { { { noticeLine() } } } },
        { Rest, { { { txtText } } } },
    } };
    c.onOpen();
    finishDesign(
        { txtText, cmdLOAD, cmdStart, cmdPause, cmdStop }, { txtText },
        [&c](const QList<QUrl> &urls) { c.onDrop(urls); }, [&c] { c.onCancelLoad(); }, reflow);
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

QLabel *frmVrel::makeCredit(const char *name, QRect geometry, const QString &tooltip)
{
    auto *label = new QLabel(QStringLiteral("."), canvas());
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
    // Line breaks at the page's end would only make lines of nothing for the box to scroll to.
    QString shown = multiLineText(text);
    while (!shown.isEmpty() && endsALine(shown.back()))
        shown.chop(1);
    txtText->setPlainText(shown);
    m_spokenWord->setText(text);
    txtText->moveCursor(QTextCursor::Start);
    txtText->verticalScrollBar()->setValue(0);
}

std::optional<qsizetype> frmVrel::charactersThatFit(
    const GraphemeText &text, qsizetype first, qsizetype most) const
{
    if (!laysOutItself())
        return std::nullopt;
    // The page as the box shows it, each character as multiLineText makes it.
    const QString &units = text.string();
    QString shown;
    QList<qsizetype> ends;
    for (qsizetype at = text.offsetOf(first), k = 0; k < most && at < units.size(); ++k) {
        const qsizetype next = text.nextBoundary(at);
        shown += multiLineText(QStringView(units).sliced(at, next - at));
        ends.append(shown.size());
        at = next;
    }
    return charactersShownWhole(txtText, shown, ends);
}

qsizetype charactersShownWhole(
    const QPlainTextEdit *box, const QString &shown, const QList<qsizetype> &characterEnds)
{
    // As the box lays out each line of its text: lines of its width less the document's margin
    // on either side, one under the other from the margin at the top.
    const QTextDocument *document = box->document();
    const qreal margin = document->documentMargin();
    const qreal width = box->viewport()->width() - 2 * margin;
    // It scrolls once a line comes within its bottom margin and a pixel of it.
    const qreal bottom = box->viewport()->height() - margin - 1;
    const QTextOption option = document->defaultTextOption();
    qreal top = margin;
    qsizetype whole = 0; // UTF-16 units of `shown` on lines in view
    for (qsizetype start = 0; start <= shown.size();) {
        qsizetype end = start;
        while (end < shown.size() && !endsABlock(shown.at(end)))
            ++end;
        QTextLayout layout(shown.sliced(start, end - start), box->font());
        layout.setTextOption(option);
        layout.beginLayout();
        bool cut = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(width);
            if (top + line.height() > bottom) {
                cut = true;
                break;
            }
            top += line.height();
            whole = start + line.textStart() + line.textLength();
        }
        layout.endLayout();
        // A line break is in view with the line it begins.
        if (cut)
            break;
        start = end + 1;
    }
    // Line breaks after the last line show nothing (see showText): the page takes them, and the
    // next begins with a line of text.
    while (whole < shown.size() && endsALine(shown.at(whole)))
        ++whole;
    return std::upper_bound(characterEnds.cbegin(), characterEnds.cend(), whole)
        - characterEnds.cbegin();
}

void frmVrel::zoomApplied()
{
    m_controller->onPageRoomChanged();
}

void frmVrel::markSpokenWord(qsizetype first, qsizetype count)
{
    m_spokenWord->mark(first, count);
}

void frmVrel::clearSpokenWord()
{
    m_spokenWord->clear();
}

void frmVrel::setTimerInterval(int ms)
{
    tmrTimer->setInterval(ms);
}

void frmVrel::setBusyPointer(bool on)
{
    setWaiting(on);
}

void frmVrel::showSpeechFailure(const QString &message)
{
    tellFailure(message);
}

// Keys ------------------------------------------------------------------------------------------

void frmVrel::bindKeys(PagerController &c)
{
    // Keys of the whole window that no box types or edits with. The speed menu's entries carry
    // none, so that the menu looks as it always has.
    giveKey(cmdLOAD, keyOf(Program::Pagrando, "load"));
    giveKey(cmdStart, keyOf(Program::Pagrando, "start"));
    giveKey(cmdPause, keyOf(Program::Pagrando, "pause"));
    giveKey(cmdStop, keyOf(Program::Pagrando, "stop"));
    const auto bind = [this](const char *name, const char *action, auto call) {
        auto *shortcut
            = new QShortcut(QKeySequence(keyOf(Program::Pagrando, action)), this, this, call);
        shortcut->setObjectName(QLatin1String(name));
    };
    const char *speeds[] = { "speed1", "speed2", "speed3", "speed4", "speed5", "speed6" };
    const char *names[]
        = { "keySpeed1", "keySpeed2", "keySpeed3", "keySpeed4", "keySpeed5", "keySpeed6" };
    for (int speed = 1; speed <= 6; ++speed)
        bind(names[speed - 1], speeds[speed - 1], [&c, speed] { c.onSpeed(speed); });
    bind("keyPageBack", "pageBack", [&c] { c.onTurnPage(PagerController::PageTurn::Back); });
    bind("keyPageOn", "pageOn", [&c] { c.onTurnPage(PagerController::PageTurn::On); });
    bind("keyResume", "resume", [&c] { c.onResume(); });
    bind("keyWhereAmI", "whereAmI", [&c] { c.onWhereAmI(); });
    bind("keyReadAloud", "readAloud", [&c] { c.onReadAloud(); });
    bind("keyWordEnds", "wordEnds", [&c] { c.onWordEnds(); });
    bind("keyVoiceFaster", "voiceFaster", [&c] { c.onVoiceFaster(); });
    bind("keyVoiceSlower", "voiceSlower", [&c] { c.onVoiceSlower(); });
    bind("keyMenu", "menu", [this] { m_menuBar->openFromKeyboard(); });
    // Read out when the page box takes the focus, as it does when the window opens.
    describeKeys(txtText, Program::Pagrando);
}
