#include "look/windowlook.h"

#include "controls/colours.h"
#include "look/zoomedstyle.h"
#include "zoom/zoomcontroller.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QToolTip>
#include <QVariant>

namespace {

// What a widget measured at 100 % the first time it took the look.
constexpr char kLookTaken[] = "readingaids.lookTaken";
constexpr char kFixedSize[] = "readingaids.fixedSize";
constexpr char kIconSize[] = "readingaids.iconSize";
constexpr char kSize[] = "readingaids.size";
constexpr char kSections[] = "readingaids.sections";
constexpr char kSplit[] = "readingaids.split";
constexpr char kText[] = "readingaids.text";
constexpr char kShortened[] = "readingaids.shortened";

QSize times(QSize size, qreal factor)
{
    return QSize(qRound(size.width() * factor), qRound(size.height() * factor));
}

QList<int> times(const QList<int> &lengths, qreal factor)
{
    QList<int> result;
    for (const int length : lengths)
        result.append(qRound(length * factor));
    return result;
}

// The value of `name` that `w` kept from 100 %, kept now as `now` when it has none yet.
template<typename T> T designOf(QWidget *w, const char *name, const T &now)
{
    const QVariant kept = w->property(name);
    if (kept.isValid())
        return kept.value<T>();
    w->setProperty(name, QVariant::fromValue(now));
    return now;
}

// The desktop's tooltips, before any window changed them.
const QFont &desktopTipFont()
{
    static const QFont font = QToolTip::font();
    return font;
}

const QPalette &desktopTipPalette()
{
    static const QPalette palette = QToolTip::palette();
    return palette;
}

QFont zoomedFont(QFont font, qreal factor)
{
    if (factor == 1)
        return font;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(qRound(font.pixelSize() * factor));
    return font;
}

// Sizes fixed in `w` at 100 %, at `factor`.
void zoomFixedSizes(QWidget *w, qreal factor)
{
    if (w->property(kFixedSize).isValid() || w->minimumSize() == w->maximumSize()) {
        const QSize fixed = designOf(w, kFixedSize, w->minimumSize());
        if (!fixed.isEmpty())
            w->setFixedSize(times(fixed, factor));
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        button->setIconSize(times(designOf(w, kIconSize, button->iconSize()), factor));
    else if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setIconSize(times(designOf(w, kIconSize, combo->iconSize()), factor));
    else if (auto *view = qobject_cast<QAbstractItemView *>(w);
             view && (view->iconSize().isValid() || view->property(kIconSize).isValid()))
        view->setIconSize(times(designOf(w, kIconSize, view->iconSize()), factor));
    if (auto *header = qobject_cast<QHeaderView *>(w)) {
        QList<int> sections;
        for (int i = 0; i < header->count(); ++i)
            sections.append(header->sectionSize(i));
        sections = times(designOf(w, kSections, sections), factor);
        for (int i = 0; i < header->count() && i < sections.size(); ++i) {
            if (header->sectionResizeMode(i) == QHeaderView::Interactive
                || header->sectionResizeMode(i) == QHeaderView::Fixed)
                header->resizeSection(i, sections[i]);
        }
    }
    if (auto *splitter = qobject_cast<QSplitter *>(w))
        splitter->setSizes(times(designOf(w, kSplit, splitter->sizes()), factor));
}

// A message box's icon is drawn at the size its style gives when it is set; where the desktop
// has no picture that large, the largest it has is drawn larger.
void zoomIcon(QMessageBox *box, qreal factor)
{
    box->setIcon(box->icon());
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
    if (factor == 1 || !label || box->icon() == QMessageBox::NoIcon)
        return;
    const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    const QPixmap drawn = label->pixmap();
    if (drawn.isNull() || drawn.deviceIndependentSize().width() >= size)
        return;
    const qreal ratio = box->devicePixelRatio();
    QPixmap larger
        = drawn.scaled(QSize(size, size) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    larger.setDevicePixelRatio(ratio);
    label->setPixmap(larger);
}

// The end is given twice the room of the start: it tells one file from another (a version, a
// volume, an extension).
QString shortenedName(const QString &name, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(name) <= width)
        return name;
    const QString dots(QChar(0x2026));
    const int room = std::max(width - metrics.horizontalAdvance(dots), 0);
    // The most characters, not splitting one of two units, whose width is within `most`.
    const auto fitting = [&](int most, auto piece) {
        qsizetype low = 0, high = name.size();
        while (low < high) {
            const qsizetype mid = (low + high + 1) / 2;
            if (metrics.horizontalAdvance(piece(mid)) <= most)
                low = mid;
            else
                high = mid - 1;
        }
        return low;
    };
    qsizetype head = fitting(room / 3, [&](qsizetype n) { return name.first(n); });
    if (head > 0 && name.at(head - 1).isHighSurrogate())
        --head;
    const int headWidth = metrics.horizontalAdvance(name.first(head));
    qsizetype tail = fitting(room - headWidth, [&](qsizetype n) { return name.last(n); });
    if (tail > 0 && name.at(name.size() - tail).isLowSurrogate())
        --tail;
    return name.first(head) + dots + name.last(tail);
}

// Names in quotes, as the programs give them, and then any run of letters without a space, as a
// name alone on a line is.
QString namesShortened(const QString &text, const QFontMetrics &metrics, int width)
{
    static const QRegularExpression quoted(QStringLiteral("(\\S*\u201c)([^\u201d]*)(\u201d\\S*)"));
    QString shortened;
    qsizetype at = 0;
    for (const QRegularExpressionMatch &match : quoted.globalMatch(text)) {
        shortened += QStringView(text).sliced(at, match.capturedStart() - at);
        const QString before = match.captured(1), after = match.captured(3);
        const int room = width - metrics.horizontalAdvance(before + after);
        shortened += before + shortenedName(match.captured(2), metrics, std::max(room, 1)) + after;
        at = match.capturedEnd();
    }
    shortened += QStringView(text).sliced(at);

    static const QRegularExpression word(QStringLiteral("\\S+"));
    QString result;
    at = 0;
    for (const QRegularExpressionMatch &match : word.globalMatch(shortened)) {
        result += QStringView(shortened).sliced(at, match.capturedStart() - at);
        result += shortenedName(match.captured(), metrics, width);
        at = match.capturedEnd();
    }
    return result + QStringView(shortened).sliced(at);
}

// The least `measure` gives of the room's width and of the screen's under the pointer, on which
// a message box measures itself.
template<typename Measure> int leastOnScreens(const QRect &room, const Measure &measure)
{
    int least = measure(room.isValid() ? room.width() : 1000);
    if (const QScreen *pointed = QGuiApplication::screenAt(QCursor::pos()))
        least = std::min(least, measure(pointed->availableGeometry().width()));
    return least;
}

// The widest a message box's words may be: as wide as the box lets itself be on its screen
// (the whole of a small one, at most 1000 pixels of a large one), less its icon and margins.
int roomForWords(const QMessageBox *box, const QRect &room, qreal factor)
{
    const auto widest = [](int screen) {
        return screen <= 1024 ? screen : std::min(screen - 480, 1000);
    };
    const int width = leastOnScreens(room, widest);
    const int icon = box->icon() == QMessageBox::NoIcon
        ? 0
        : box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
    return std::max(width - icon - qRound(56 * factor), 1);
}

// Where Qt starts to wrap a message box's lines: half its screen, at most 500 pixels.
int wrapWidth(const QRect &room)
{
    return leastOnScreens(room, [](int screen) { return std::min(screen / 2, 500); });
}

// The box would otherwise wrap or cut its words at half a screen. The text it was given is kept,
// so that each zoom shortens it afresh.
void shortenNames(QMessageBox *box, const QRect &room, qreal factor)
{
    auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label || box->textFormat() == Qt::RichText)
        return;
    const QVariant shortened = box->property(kShortened);
    if (!shortened.isValid() || shortened.toString() != box->text())
        box->setProperty(kText, box->text());
    const QString given = box->property(kText).toString();
    const QFontMetrics metrics(label->font());
    const int width = roomForWords(box, room, factor);
    const QString text = namesShortened(given, metrics, width);
    box->setProperty(kShortened, text);
    if (text != box->text())
        box->setText(text);
    int widestWord = 0, widestLine = 0;
    static const QRegularExpression word(QStringLiteral("\\S+"));
    for (const QRegularExpressionMatch &match : word.globalMatch(text))
        widestWord = std::max(widestWord, metrics.horizontalAdvance(match.captured()));
    for (const QString &line : text.split(u'\n'))
        widestLine = std::max(widestLine, metrics.horizontalAdvance(line));
    // A minimum width stands in for the label's own, by which the box sizes itself: narrower
    // than its widest line, up to where Qt wraps, it would cut the lines.
    label->setMinimumWidth(
        std::min(std::max(std::min(widestLine, wrapWidth(room)), widestWord), width));
}

} // namespace

WindowLook::WindowLook(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("look"));
    desktopTipFont();
    desktopTipPalette();
    // On the application: a window opened over this one may be a child of any of its widgets,
    // made at any time, and QToolTip has one font and palette for every window.
    QApplication::instance()->installEventFilter(this);
}

WindowLook::~WindowLook() = default;

WindowLook *WindowLook::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (!w->isWindow())
            continue;
        if (auto *look
            = w->findChild<WindowLook *>(QStringLiteral("look"), Qt::FindDirectChildrenOnly))
            return look;
    }
    return nullptr;
}

void WindowLook::setZoom(qreal factor)
{
    if (factor == m_zoom)
        return;
    m_zoom = factor;
    reapply();
}

void WindowLook::setScheme(ColourScheme scheme)
{
    if (scheme == m_scheme)
        return;
    m_scheme = scheme;
    reapply();
}

void WindowLook::reapply() const
{
    if (auto *bar = m_window->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly))
        applyTo(bar);
    // The menus made so far; everything else takes the look again as it is next shown.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu *>(w) && w->property(kLookTaken).isValid() && of(w) == this)
            applyTo(w);
    }
}

void WindowLook::restoreDesignSizes(QWidget *popup)
{
    if (!popup->property(kLookTaken).isValid())
        return;
    QList<QWidget *> widgets = popup->findChildren<QWidget *>();
    widgets.prepend(popup);
    for (QWidget *w : std::as_const(widgets))
        zoomFixedSizes(w, 1);
    const QVariant size = popup->property(kSize);
    if (size.isValid())
        popup->resize(size.toSize());
}

void WindowLook::applyTo(QWidget *popup) const
{
    applyAt(popup, m_zoom);
    // A dialog too large for its screen at the window's zoom, its letters and rows and buttons
    // leaving the screen, takes the largest step at which it fits.
    if (!qobject_cast<QDialog *>(popup) || m_zoom == 1)
        return;
    const QSize room = roomForDialogs().size();
    const auto fits = [popup, room] {
        const QSize least
            = popup->layout() ? popup->layout()->totalMinimumSize() : popup->minimumSizeHint();
        return least.width() <= room.width() && least.height() <= room.height();
    };
    for (auto step = ZoomController::STEPS.crbegin();
         step != ZoomController::STEPS.crend() && !fits(); ++step) {
        if (*step < m_zoom * 100)
            applyAt(popup, *step / 100.0);
    }
}

QRect WindowLook::roomForDialogs() const
{
    const QScreen *screen = m_window->screen();
    if (!screen)
        return {};
    // A dialog's frame as large as the window's own, at the least as large as a usual one.
    const QSize frame
        = (m_window->frameGeometry().size() - m_window->geometry().size()).expandedTo(QSize(8, 32));
    const QRect room = screen->availableGeometry();
    return QRect(room.topLeft(), room.size() - frame);
}

void WindowLook::applyAt(QWidget *popup, qreal factor) const
{
    popup->setProperty(kLookTaken, true);
    if (popup->isWindow()) {
        // A window of its own takes the desktop's font and colours unless told otherwise: only
        // the size is set, so that whatever in it has a font of its own keeps its face.
        QFont font;
        if (factor != 1)
            font = zoomedFont(QApplication::font(popup), factor);
        font.setResolveMask(factor == 1 ? 0 : QFont::SizeResolved);
        popup->setFont(font);
        popup->setPalette(
            m_scheme == ColourScheme::Normal ? QPalette() : popupPalette(m_scheme, {}));
    } else {
        // Inside the window (its menu bar), the desktop's font and colours in every respect, so
        // that the window's own stop there.
        QFont font = zoomedFont(QApplication::font(popup), factor);
        font.setResolveMask(QFont::AllPropertiesResolved);
        popup->setFont(font);
        QPalette palette = popupPalette(m_scheme, QApplication::palette(popup));
        palette.setResolveMask(~QPalette::ResolveMask(0));
        popup->setPalette(palette);
    }

    QList<QWidget *> widgets = popup->findChildren<QWidget *>();
    widgets.prepend(popup);
    // The sizes first, all of them measured in the desktop's style the first time: a style set
    // on one widget may pass on to others (a button box gives it to its buttons).
    for (QWidget *w : std::as_const(widgets))
        zoomFixedSizes(w, factor);
    // At 100 % the desktop's style, given back only where another was set.
    QStyle *style = ZoomedStyle::of(m_window, factor);
    for (QWidget *w : std::as_const(widgets)) {
        if (style ? w->style() != style : w->testAttribute(Qt::WA_SetStyle))
            w->setStyle(style);
    }
    if (auto *box = qobject_cast<QMessageBox *>(popup)) {
        zoomIcon(box, factor);
        shortenNames(box, roomForDialogs(), factor);
    }
    // The list of names a name box offers as one types is a window of no one's: it takes the look
    // with the box's window.
    for (QCompleter *completer : popup->findChildren<QCompleter *>()) {
        if (QAbstractItemView *names = completer->popup())
            applyAt(names, factor);
    }

    auto *dialog = qobject_cast<QDialog *>(popup);
    if (!dialog || qobject_cast<QMessageBox *>(popup))
        return;
    const QSize design = designOf(
        popup, kSize, popup->testAttribute(Qt::WA_Resized) ? popup->size() : popup->sizeHint());
    const QRect room = roomForDialogs();
    QSize size = times(design, factor);
    if (room.isValid())
        size = size.boundedTo(room.size());
    // Its least size for the new letters first: a dialog never takes less than that.
    if (QLayout *layout = popup->layout())
        layout->activate();
    popup->resize(size);
    if (room.isValid() && popup->testAttribute(Qt::WA_Moved)) {
        QRect placed(popup->pos(), size);
        placed.moveRight(std::min(placed.right(), room.right()));
        placed.moveBottom(std::min(placed.bottom(), room.bottom()));
        placed.moveLeft(std::max(placed.left(), room.left()));
        placed.moveTop(std::max(placed.top(), room.top()));
        popup->move(placed.topLeft());
    }
}

int WindowLook::menuBarHeight(qreal factor) const
{
    const auto *bar = m_window->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar || !bar->isVisibleTo(m_window))
        return 0;
    if (!m_probe) {
        m_probe = std::make_unique<QMenuBar>();
        m_probe->addMenu(QStringLiteral("Menu"));
    }
    const QFont desktop = QApplication::font(bar);
    m_probe->setFont(factor == 1 ? desktop : zoomedFont(desktop, factor));
    m_probe->setStyle(ZoomedStyle::of(m_window, factor));
    return m_probe->sizeHint().height();
}

bool WindowLook::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Polish && type != QEvent::Show && type != QEvent::ToolTip)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget == m_window)
        return false;
    // Only a window's Polish and Show matter: the walk up to the look is left for those.
    if (type != QEvent::ToolTip && (!widget->isWindow() || widget->inherits("QTipLabel")))
        return false;
    if (of(widget) != this)
        return false;
    if (type == QEvent::ToolTip) {
        const QFont font = zoomedFont(desktopTipFont(), m_zoom);
        if (QToolTip::font() != font)
            QToolTip::setFont(font);
        const QPalette palette = popupPalette(m_scheme, desktopTipPalette());
        if (QToolTip::palette() != palette)
            QToolTip::setPalette(palette);
        return false;
    }
    // A menu measures itself as it is polished; any other window places itself as it shows (a
    // dialog centres itself over its parent).
    const bool menu = qobject_cast<QMenu *>(widget);
    if (menu ? type == QEvent::Polish : type == QEvent::Show)
        applyTo(widget);
    return false;
}
