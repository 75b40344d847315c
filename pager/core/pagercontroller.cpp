#include "pagercontroller.h"

#include "pagerview.h"
#include "text/textfileloader.h"

#include <algorithm>
#include <new>

PagerController::PagerController(PagerView &view, FileChooser &chooser, QLocale locale)
    : m_view(view),
      m_files(
          chooser, [this](FileChooser &chosen) { load(chosen); },
          [this](const QString &message) { m_view.showLoadFailure(message); }),
      m_locale(std::move(locale))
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
    m_files.openChosen();
}

void PagerController::onOpenFile(const QString &path)
{
    m_files.openGiven(path);
}

void PagerController::onDrop(const QList<QUrl> &urls)
{
    m_files.openDropped(urls);
}

void PagerController::load(FileChooser &chooser)
{
    // The timer keeps running: pages go on turning while the chooser is open.
    LoadResult result = loadTextFile(chooser);
    if (result.isLoaded()) {
        // The capitals take as much memory again as the text while they are made, so a file
        // that only just fits is refused here as the loader refuses one that does not fit at
        // all; until they are made, the pager keeps the text it has. Only the capitals are
        // paged, so only they are kept.
        try {
            // The locale's own rules: "ß" becomes "SS", and in Turkish "i" becomes "İ".
            m_upperText = GraphemeText(m_locale.toUpper(result.takeText()));
            return;
        } catch (const std::bad_alloc &) {
            result = notEnoughMemoryFor(chooser.fileName());
        }
    }
    if (result.status() == LoadResult::Status::Failed)
        m_view.showLoadFailure(result.message());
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
