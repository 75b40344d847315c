#include "crawlcontroller.h"

#include "crawlview.h"
#include "runtime/clock.h"
#include "text/preparedtext.h"

#include <algorithm>
#include <limits>

CrawlController::CrawlController(
    CrawlView &view, FileChooser &chooser, WorkRunner &runner, const Clock &clock, QLocale locale)
    : m_view(view),
      m_loading(
          chooser, runner, readCountedText,
          [this](PreparedText outcome) { onLoaded(std::move(outcome)); },
          [this](bool loading) { m_view.showLoading(loading); },
          [this](const QString &message) { m_view.showLoadFailure(message); }),
      m_clock(clock),
      m_locale(std::move(locale))
{
}

void CrawlController::onLoad()
{
    clear();
    if (const std::optional<QString> path = m_loading.choose())
        m_loading.start(*path);
    else
        // The label always tells the words of the text now held, which after a cancel is none.
        m_view.showWordCount(QString::number(m_wordCount));
}

void CrawlController::onOpenFile(const QString &path)
{
    clear();
    m_loading.start(path);
}

void CrawlController::onDrop(const QList<QUrl> &urls)
{
    if (const std::optional<QString> path = m_loading.droppedFile(urls))
        onOpenFile(*path);
}

void CrawlController::onCancelLoad()
{
    if (!m_loading.isLoading())
        return;
    m_loading.cancel();
    m_state = State::Idle;
    m_view.showWordCount(QString::number(m_wordCount));
}

void CrawlController::clear()
{
    m_loading.cancel();
    m_shownText = {};
    m_fileText = GraphemeText();
    m_view.showText({});
    m_tickCount = 0;
    m_wordCount = 0;
    m_view.setTimerEnabled(false);
    m_state = State::Idle;
}

void CrawlController::onLoaded(PreparedText outcome)
{
    if (outcome.isLoaded()) {
        m_fileText = outcome.takeText();
        m_wordCount = m_fileText.wordCount();
    }
    // The label always tells the words of the text now held, which after a failure is none.
    m_view.showWordCount(QString::number(m_wordCount));
    if (outcome.status() == PreparedText::Status::Failed) {
        m_state = State::Idle;
        m_view.showLoadFailure(outcome.message());
    } else if (m_state == State::Waiting) {
        onStart();
    }
}

void CrawlController::onStart()
{
    // A crawl of a text still being read would run past its end before it came.
    if (m_loading.isLoading()) {
        m_state = State::Waiting;
        return;
    }
    m_view.setTimerEnabled(true);
    m_tickCount = 0;
    m_startTime = m_clock.nanoseconds();
    m_state = State::Crawling;
}

void CrawlController::onTick()
{
    // Ticks come only while crawling; one that was already on its way when the crawl stopped
    // must not move it.
    if (m_state != State::Crawling)
        return;
    m_shownText = m_fileText.slice(m_tickCount, m_tickCount + CRAWL_WINDOW_BASE);
    m_view.showText(m_shownText);
    ++m_tickCount;
    m_view.showElapsed(formatSeconds(m_clock.nanoseconds() - m_startTime, m_locale));
    if (m_tickCount == m_fileText.length() + 1) {
        m_view.setTimerEnabled(false);
        m_state = State::Finished;
    }
}

void CrawlController::onFaster()
{
    // 50 ms is the floor, also for a period that is not a multiple of the step.
    const int interval = m_view.timerInterval();
    if (interval <= CRAWL_STEP_MS)
        return;
    m_view.setTimerInterval(std::max(interval - CRAWL_STEP_MS, CRAWL_STEP_MS));
}

void CrawlController::onSlower()
{
    const int interval = m_view.timerInterval();
    // The timer takes periods up to the largest int.
    if (interval > std::numeric_limits<int>::max() - CRAWL_STEP_MS)
        return;
    m_view.setTimerInterval(interval + CRAWL_STEP_MS);
}

void CrawlController::onPause()
{
    switch (m_state) {
    case State::Crawling:
        m_view.setTimerEnabled(false);
        m_state = State::Paused;
        break;
    case State::Paused:
        m_view.setTimerEnabled(true);
        m_state = State::Crawling;
        break;
    case State::Waiting:
        m_state = State::Idle;
        break;
    case State::Idle:
    case State::Finished:
        break;
    }
}

QString CrawlController::formatSeconds(qint64 nanoseconds, const QLocale &locale)
{
    const qint64 milliseconds = std::max<qint64>(nanoseconds, 0) / 1'000'000;
    QLocale plain = locale;
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return plain.toString(double(milliseconds) / 1000.0, 'g', 15);
}
