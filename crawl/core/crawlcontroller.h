#pragma once

#include "files/fileloading.h"
#include "text/graphemetext.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QUrl>

class Clock;
class CrawlView;
class WorkRunner;

// The whole behaviour of the crawl reader. A crawl shows the loaded text in a one-line box as a
// slice that starts one character further along at every tick, so that the text runs past the
// reader from right to left. Positions count characters as a reader sees them (GraphemeText).
class CrawlController
{
public:
    // The slice of a tick is tickCount + CRAWL_WINDOW_BASE characters long.
    static constexpr qsizetype CRAWL_WINDOW_BASE = 42;
    // The step of Faster and Slower, and the shortest period Faster reaches.
    static constexpr int CRAWL_STEP_MS = 50;

    enum class State {
        Idle, // nothing under way: after the window opens and after every Load
        Waiting, // Start was pressed while a file loads: the crawl starts once its text is in
        Crawling, // the timer runs
        Paused, // stopped by Pause; the next Pause resumes
        Finished, // stopped by itself after the empty slice past the end
    };

    CrawlController(CrawlView &view, FileChooser &chooser, WorkRunner &runner, const Clock &clock,
        QLocale locale = QLocale::system());

    // Clears the text and stops the crawl, then loads the file chosen in the dialog. The load
    // goes on off the window's thread; onLoaded takes its outcome.
    void onLoad();
    // Loads the file at `path` exactly as onLoad loads one chosen in the dialog: a file named
    // on the command line.
    void onOpenFile(const QString &path);
    // Files dropped on the window: the first on this computer is opened as onOpenFile opens it;
    // with none, the user is told and nothing changes.
    void onDrop(const QList<QUrl> &urls);
    // Ends the load under way, if any, leaving things as a cancelled dialog leaves them.
    void onCancelLoad();
    bool isLoading() const { return m_loading.isLoading(); }
    void onStart();
    void onFaster();
    void onSlower();
    void onPause();
    void onTick();

    const GraphemeText &fileText() const { return m_fileText; }
    qsizetype tickCount() const { return m_tickCount; }
    qsizetype wordCount() const { return m_wordCount; }
    QStringView shownText() const { return m_shownText; }
    State state() const { return m_state; }

    // Seconds in the general decimal form: no group separators, no trailing zeros, the locale's
    // decimal separator; to the millisecond.
    static QString formatSeconds(qint64 nanoseconds, const QLocale &locale);

private:
    // What a Load does before its file is chosen: the text and the crawl gone, and any load
    // under way with them.
    void clear();
    // A load's outcome, in place: the text, its words counted, or the reason it failed.
    void onLoaded(PreparedText outcome);

    CrawlView &m_view;
    FileLoading m_loading;
    const Clock &m_clock;
    QLocale m_locale;

    GraphemeText m_fileText;
    qsizetype m_tickCount = 0;
    qsizetype m_wordCount = 0;
    qint64 m_startTime = 0; // nanoseconds on m_clock
    QStringView m_shownText; // a view into m_fileText
    State m_state = State::Idle;
};
