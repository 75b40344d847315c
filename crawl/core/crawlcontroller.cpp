#include "crawlcontroller.h"

#include "crawlview.h"
#include "runtime/clock.h"
#include "text/preparedtext.h"
#include "text/wording.h"

#include <algorithm>
#include <limits>

CrawlController::CrawlController(CrawlView &view, FileChooser &chooser, WorkRunner &runner,
    const Clock &clock, KeyValueStore &state, QLocale locale)
    : OpeningController(chooser, runner, { readCountedText, countedText }),
      m_view(view),
      m_clock(clock),
      m_place(state, clock),
      m_locale(std::move(locale))
{
}

void CrawlController::onLoad()
{
    clear();
    if (const std::optional<QString> path = opening().choose())
        opening().loadFile(*path);
    else
        // The label always tells the words of the text now held, which after a cancel is none.
        m_view.showWordCount(QString::number(m_wordCount));
}

void CrawlController::beforeLoad()
{
    clear();
}

void CrawlController::onLoadingChanged(bool loading)
{
    m_view.showLoading(loading);
}

void CrawlController::onNothingToOpen(const QString &why)
{
    m_view.showLoadFailure(why);
}

void CrawlController::onCancelLoad()
{
    if (!isLoading())
        return;
    opening().cancel();
    m_state = State::Idle;
    m_resumeWhenLoaded = false;
    m_view.showWordCount(QString::number(m_wordCount));
}

void CrawlController::clear()
{
    // The text goes now, and with it where the reader was in it.
    m_place.letGo();
    m_hasText = false;
    m_resumeWhenLoaded = false;
    opening().cancel();
    m_shownText = {};
    m_fileText = GraphemeText();
    m_view.showText({});
    m_tickCount = 0;
    m_wordCount = 0;
    m_view.setTimerEnabled(false);
    m_state = State::Idle;
}

void CrawlController::onLoaded(PreparedText outcome, const FileStamp &file, const QString &name)
{
    if (outcome.isLoaded()) {
        m_fileText = outcome.takeText();
        m_wordCount = m_fileText.wordCount();
        m_hasText = true;
        m_place.take(file, m_fileText.length());
        m_view.announce(
            QStringLiteral("Loaded %1, %2 %3")
                .arg(name, m_locale.toString(m_wordCount),
                    m_wordCount == 1 ? QStringLiteral("word") : QStringLiteral("words")));
    }
    // The label always tells the words of the text now held, which after a failure is none.
    m_view.showWordCount(QString::number(m_wordCount));
    if (outcome.status() == PreparedText::Status::Failed) {
        m_state = State::Idle;
        m_view.showLoadFailure(outcome.message());
    } else if (m_state == State::Waiting) {
        if (m_resumeWhenLoaded)
            onResume();
        else
            onStart();
    }
}

void CrawlController::onStart()
{
    if (waitsForText(false))
        return;
    startAt(0);
    m_view.announce(QStringLiteral("Started, ") + paceNow());
}

bool CrawlController::waitsForText(bool resume)
{
    // A crawl of a text still being read would run past its end before it came.
    if (!isLoading())
        return false;
    m_state = State::Waiting;
    m_resumeWhenLoaded = resume;
    m_view.announce(resume ? QStringLiteral("Goes on once the text is loaded")
                           : QStringLiteral("Starts once the text is loaded"));
    return true;
}

void CrawlController::startAt(qsizetype from)
{
    m_view.setTimerEnabled(true);
    m_tickCount = from;
    m_startTime = m_clock.nanoseconds();
    m_state = State::Crawling;
}

QString CrawlController::paceNow() const
{
    return paceWords(m_view.timerInterval(), QStringLiteral("character"), m_locale);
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
    const qint64 now = m_clock.nanoseconds();
    m_view.showElapsed(formatSeconds(now - m_startTime, m_locale));
    m_place.moveTo(m_tickCount, now);
    followPosition();
    if (m_tickCount == m_fileText.length() + 1) {
        m_view.setTimerEnabled(false);
        m_state = State::Finished;
        m_view.announce(QStringLiteral("End of the text"));
        // Read to its end: the text is forgotten at once.
        m_place.remember();
    }
}

void CrawlController::onWhereAmI()
{
    m_view.tellPosition(positionWords());
}

QString CrawlController::positionWords() const
{
    if (isLoading())
        return QStringLiteral("The text is still loading.");
    if (!m_hasText)
        return QStringLiteral("No text is loaded.");
    const qsizetype length = m_fileText.length();
    if (length == 0)
        return QStringLiteral("The text is empty.");
    // The crawl is at the character the last tick put at the start of the box, or before the
    // first tick at the first character; the ticks left include the empty one past the end.
    const int interval = m_view.timerInterval();
    const qint64 ticksLeft = std::max<qint64>(0, length + 1 - m_tickCount);
    const QString left = ticksLeft == 0
        ? QStringLiteral("at the end")
        : durationWords(ticksLeft > std::numeric_limits<qint64>::max() / std::max(interval, 1)
                  ? std::numeric_limits<qint64>::max()
                  : ticksLeft * interval,
              m_locale)
            + QStringLiteral(" left");
    return QStringLiteral("Character %1 of %2, %3, %4")
        .arg(m_locale.toString(std::clamp<qsizetype>(m_tickCount, 1, length)),
            m_locale.toString(length), paceWords(interval, QStringLiteral("character"), m_locale),
            left);
}

void CrawlController::onResume()
{
    if (waitsForText(true))
        return;
    if (!m_hasText) {
        m_view.tellPosition(positionWords());
        return;
    }
    const qsizetype place = m_place.place();
    const bool inText = place >= 1 && place <= m_fileText.length();
    startAt(inText ? place - 1 : 0);
    m_view.announce(QStringLiteral("Going on from character %1, %2")
                        .arg(m_locale.toString(m_tickCount + 1), paceNow()));
}

void CrawlController::onClose()
{
    m_place.remember();
}

void CrawlController::onFaster()
{
    // 50 ms is the floor, also for a period that is not a multiple of the step.
    const int interval = m_view.timerInterval();
    if (interval > CRAWL_STEP_MS)
        m_view.setTimerInterval(std::max(interval - CRAWL_STEP_MS, CRAWL_STEP_MS));
    m_view.announce(paceNow());
    followPosition();
}

void CrawlController::onSlower()
{
    const int interval = m_view.timerInterval();
    // The timer takes periods up to the largest int.
    if (interval <= std::numeric_limits<int>::max() - CRAWL_STEP_MS)
        m_view.setTimerInterval(interval + CRAWL_STEP_MS);
    m_view.announce(paceNow());
    followPosition();
}

void CrawlController::onPause()
{
    switch (m_state) {
    case State::Crawling:
        m_view.setTimerEnabled(false);
        m_state = State::Paused;
        m_view.announce(QStringLiteral("Paused"));
        break;
    case State::Paused:
        m_view.setTimerEnabled(true);
        m_state = State::Crawling;
        m_view.announce(QStringLiteral("Going on, ") + paceNow());
        break;
    case State::Waiting:
        m_state = State::Idle;
        m_resumeWhenLoaded = false;
        m_view.announce(QStringLiteral("Not starting"));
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

void CrawlController::followPosition()
{
    m_view.followPosition([this] { return positionWords(); });
}
