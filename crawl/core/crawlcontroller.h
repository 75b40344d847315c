#pragma once

#include "files/opening.h"
#include "store/placekeeping.h"
#include "text/graphemetext.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QUrl>

class Clipboard;
class Clock;
class CrawlView;
class KeyValueStore;
class WorkRunner;

// The crawl reader: the text runs through a one-line box, one character further at each tick.
// Positions count characters as a reader sees them (GraphemeText). Screen readers hear of
// Start, Pause, the pace, the end and a load, never the crawl itself, which moves too often.
class CrawlController : public OpeningController
{
public:
    static constexpr qsizetype CRAWL_WINDOW_BASE = 42; // the slice is tickCount + this long
    static constexpr int CRAWL_STEP_MS = 50; // also the shortest period Faster reaches
    static constexpr qint64 REMEMBER_EVERY_NS = PlaceKeeping::REMEMBER_EVERY_NS;

    enum class State {
        Idle, // after the window opens and after every Load
        Waiting, // Start was pressed while a file loads: the crawl starts once its text is in
        Crawling,
        Paused, // the next Pause resumes
        Finished, // stopped by itself after the empty slice past the end
    };

    // `state` keeps how far the reader came in each file, for the next run.
    CrawlController(CrawlView &view, FileChooser &chooser, WorkRunner &runner, const Clock &clock,
        KeyValueStore &state, QLocale locale = QLocale::system());

    // The text and the crawl go before the dialog opens, so a cancel leaves none.
    void onLoad();
    // Leaves things as a cancelled dialog leaves them.
    void onCancelLoad();
    void onStart();
    void onFaster();
    void onSlower();
    void onPause();
    void onTick();
    void onWhereAmI();
    // From the character at the box's start at the last tick of this text, else the one kept
    // from an earlier reading; from the first when none, or when the crawl had reached the end.
    // While a file loads, it waits for the text and goes on from where the reader was in that.
    void onResume();
    void onClose();

    const GraphemeText &fileText() const { return m_fileText; }
    qsizetype tickCount() const { return m_tickCount; }
    qsizetype wordCount() const { return m_wordCount; }
    QStringView shownText() const { return m_shownText; }
    State state() const { return m_state; }
    QString positionWords() const;

    // No group separators, no trailing zeros, the locale's decimal separator; to the millisecond.
    static QString formatSeconds(qint64 nanoseconds, const QLocale &locale);

private:
    // The text, the crawl and any load under way gone.
    void clear();
    void beforeLoad() override;
    void onLoadingChanged(bool loading) override;
    void onNothingToOpen(const QString &why) override;
    void onLoaded(PreparedText outcome, const FileStamp &file, const QString &name) override;
    // While a file loads: the crawl then waits for its text, to start or (`resume`) go on.
    bool waitsForText(bool resume);
    void startAt(qsizetype from);
    QString paceNow() const;
    // The sentence tellPosition showed, while it still does, becomes positionWords as it is now.
    void followPosition();

    CrawlView &m_view;
    const Clock &m_clock;
    PlaceKeeping m_place;
    QLocale m_locale;

    GraphemeText m_fileText;
    qsizetype m_tickCount = 0;
    qsizetype m_wordCount = 0;
    qint64 m_startTime = 0; // nanoseconds on m_clock
    QStringView m_shownText; // into m_fileText
    State m_state = State::Idle;
    bool m_resumeWhenLoaded = false; // the Waiting state is onResume's rather than onStart's

    bool m_hasText = false; // a load brought the text held (which may be empty)
};
