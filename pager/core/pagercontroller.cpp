#include "pagercontroller.h"

#include "pagerview.h"
#include "runtime/clock.h"
#include "text/preparedtext.h"
#include "text/wording.h"

#include <algorithm>

PagerController::PagerController(PagerView &view, FileChooser &chooser, WorkRunner &runner,
    const Clock &clock, KeyValueStore &state, QLocale locale)
    : m_view(view),
      m_clock(clock),
      m_places(state),
      m_locale(std::move(locale)),
      m_loading(
          chooser, runner,
          [locale = m_locale](const QString &path, const CancelFlag &cancel,
              const ForEach &forEach) { return readCapitals(path, locale, cancel, forEach); },
          [this](
              PreparedText outcome, const FileStamp &file) { onLoaded(std::move(outcome), file); },
          [this](bool loading) { m_view.showLoading(loading); },
          [this](const QString &message) { m_view.showLoadFailure(message); })
{
}

void PagerController::onOpen()
{
    m_view.setTimerEnabled(false);
    m_turning = false;
    m_position = 1;
    m_onScreen = 0;
}

void PagerController::onLoad()
{
    // The timer keeps running: pages go on turning while the chooser is open, and while the
    // file loads.
    if (const std::optional<QString> path = m_loading.choose())
        m_loading.start(*path);
}

void PagerController::onOpenFile(const QString &path)
{
    m_loading.start(path);
}

void PagerController::onDrop(const QList<QUrl> &urls)
{
    if (const std::optional<QString> path = m_loading.droppedFile(urls))
        onOpenFile(*path);
}

void PagerController::onCancelLoad()
{
    m_loading.cancel();
}

void PagerController::onLoaded(PreparedText outcome, const FileStamp &file)
{
    // Only the capitals are paged, so only they are kept; until they are made, the pager keeps
    // the text it has, and where the reader was in it is remembered as it goes.
    if (outcome.isLoaded()) {
        rememberPlace();
        m_upperText = outcome.takeText();
        m_hasText = true;
        m_file = file;
        m_place = m_places.placeOf(file);
        m_moved = false;
        m_rememberedAt = m_clock.nanoseconds();
    } else if (outcome.status() == PreparedText::Status::Failed)
        m_view.showLoadFailure(outcome.message());
}

void PagerController::onStart()
{
    m_view.setTimerEnabled(true);
    m_turning = true;
    m_view.setBusyPointer(true);
}

void PagerController::onPause()
{
    m_view.setTimerEnabled(false);
    m_turning = false;
    // No page is on its way: the hourglass would only tell the reader to wait for nothing.
    m_view.setBusyPointer(false);
}

void PagerController::onStop()
{
    m_view.setTimerEnabled(false);
    m_turning = false;
    m_view.showText({});
    m_position = 1;
    m_onScreen = 0;
    m_pageText.clear();
    m_view.setBusyPointer(false);
}

void PagerController::onSpeed(int speed)
{
    if (speed < 1 || speed > int(SPEED_PERIODS_MS.size()))
        return;
    m_periodMs = SPEED_PERIODS_MS[std::size_t(speed - 1)];
    m_view.setTimerInterval(m_periodMs);
}

void PagerController::onTick()
{
    showNextPage();
}

void PagerController::onTurnPage(PageTurn turn)
{
    if (turn == PageTurn::Back) {
        // The page on screen began one page before m_position, the page before it two pages
        // before. Past the end of the text the page before is the last one with text in it, not
        // one of the empty pages that followed it.
        const qsizetype length = m_upperText.length();
        const qsizetype lastPage = length == 0 ? 1 : 1 + (length - 1) / PAGE_LENGTH * PAGE_LENGTH;
        m_position = std::max<qsizetype>(1, std::min(m_position - 2 * PAGE_LENGTH, lastPage));
    }
    showNextPage();
    if (m_turning)
        m_view.setTimerEnabled(true);
}

void PagerController::showNextPage()
{
    m_view.setBusyPointer(false);
    m_pageText = m_upperText.slice(m_position - 1, PAGE_LENGTH).toString();
    m_view.showText(m_pageText);
    m_onScreen = m_position;
    m_place = m_position;
    m_moved = true;
    m_position += PAGE_LENGTH;
    if (m_clock.nanoseconds() - m_rememberedAt >= REMEMBER_EVERY_NS)
        rememberPlace();
}

void PagerController::onWhereAmI()
{
    m_view.tellPosition(positionWords());
}

QString PagerController::positionWords() const
{
    if (!m_hasText)
        return m_loading.isLoading() ? QStringLiteral("The text is still loading.")
                                     : QStringLiteral("No text is loaded.");
    const qsizetype length = m_upperText.length();
    if (length == 0)
        return QStringLiteral("The text is empty.");
    const qsizetype pages = (length + PAGE_LENGTH - 1) / PAGE_LENGTH;
    const qsizetype at = m_onScreen > 0 ? m_onScreen : m_position;
    const QString pace = paceWords(m_periodMs, QStringLiteral("page"), m_locale);
    if (at > length)
        return QStringLiteral("After page %1 of %1, %2").arg(m_locale.toString(pages), pace);
    return QStringLiteral("Page %1 of %2, %3")
        .arg(m_locale.toString((at - 1) / PAGE_LENGTH + 1), m_locale.toString(pages), pace);
}

void PagerController::onResume()
{
    if (!m_hasText) {
        m_view.tellPosition(positionWords());
        return;
    }
    // The page the place is on, should the place not begin one.
    const bool inText = m_place >= 1 && m_place <= m_upperText.length();
    m_position = inText ? 1 + (m_place - 1) / PAGE_LENGTH * PAGE_LENGTH : 1;
    showNextPage();
    if (m_turning)
        m_view.setTimerEnabled(true);
}

void PagerController::onClose()
{
    rememberPlace();
}

void PagerController::rememberPlace()
{
    m_rememberedAt = m_clock.nanoseconds();
    if (!m_moved)
        return;
    // Pages past the end of the text: it is read, and the next reading begins at its beginning.
    m_places.remember(m_file, m_place > m_upperText.length() ? 0 : m_place);
}
