#include "pagercontroller.h"

#include "pagerview.h"
#include "text/preparedtext.h"

#include <algorithm>

PagerController::PagerController(
    PagerView &view, FileChooser &chooser, WorkRunner &runner, QLocale locale)
    : m_view(view),
      m_locale(std::move(locale)),
      m_loading(
          chooser, runner,
          [locale = m_locale](const QString &path, const CancelFlag &cancel,
              const ForEach &forEach) { return readCapitals(path, locale, cancel, forEach); },
          [this](PreparedText outcome) { onLoaded(std::move(outcome)); },
          [this](bool loading) { m_view.showLoading(loading); },
          [this](const QString &message) { m_view.showLoadFailure(message); })
{
}

void PagerController::onOpen()
{
    m_view.setTimerEnabled(false);
    m_turning = false;
    m_position = 1;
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

void PagerController::onLoaded(PreparedText outcome)
{
    // Only the capitals are paged, so only they are kept; until they are made, the pager keeps
    // the text it has.
    if (outcome.isLoaded())
        m_upperText = outcome.takeText();
    else if (outcome.status() == PreparedText::Status::Failed)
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
    m_pageText.clear();
    m_view.setBusyPointer(false);
}

void PagerController::onSpeed(int speed)
{
    if (speed < 1 || speed > int(SPEED_PERIODS_MS.size()))
        return;
    m_view.setTimerInterval(SPEED_PERIODS_MS[std::size_t(speed - 1)]);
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
    m_position += PAGE_LENGTH;
}
