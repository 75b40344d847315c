#pragma once

#include "files/fileloading.h"
#include "files/offeredtext.h"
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

// The whole behaviour of the crawl reader. A crawl shows the loaded text in a one-line box as a
// slice that starts one character further along at every tick, so that the text runs past the
// reader from right to left. Positions count characters as a reader sees them (GraphemeText).
//
// How far the reader came in a file is remembered in the program's state (ReadingPlaces): when
// another file is loaded, when the window closes and every REMEMBER_EVERY_NS while crawling. Only
// onResume goes back there; Start always begins at the first character.
//
// Screen readers are told of Start, Pause, the pace, the end of the text and a load, never of
// the crawl itself, which moves too often to be read out.
class CrawlController
{
public:
    // The slice of a tick is tickCount + CRAWL_WINDOW_BASE characters long.
    static constexpr qsizetype CRAWL_WINDOW_BASE = 42;
    // The step of Faster and Slower, and the shortest period Faster reaches.
    static constexpr int CRAWL_STEP_MS = 50;
    // While crawling, how far the reader came is remembered this often (on the clock), so that a
    // crash or a power cut loses at most this much.
    static constexpr qint64 REMEMBER_EVERY_NS = PlaceKeeping::REMEMBER_EVERY_NS;

    enum class State {
        Idle, // nothing under way: after the window opens and after every Load
        Waiting, // Start was pressed while a file loads: the crawl starts once its text is in
        Crawling, // the timer runs
        Paused, // stopped by Pause; the next Pause resumes
        Finished, // stopped by itself after the empty slice past the end
    };

    // `state` keeps how far the reader came in each file, for the next run.
    CrawlController(CrawlView &view, FileChooser &chooser, WorkRunner &runner, const Clock &clock,
        KeyValueStore &state, QLocale locale = QLocale::system());

    // Clears the text and stops the crawl, then loads the file chosen in the dialog. The load
    // goes on off the window's thread; onLoaded takes its outcome.
    void onLoad();
    // Loads the file at `path` exactly as onLoad loads one chosen in the dialog: a file named
    // on the command line.
    void onOpenFile(const QString &path);
    // Files dropped on the window: the first on this computer is opened as onOpenFile opens it;
    // with none, the user is told and nothing changes.
    void onDrop(const QList<QUrl> &urls);
    // The text on `clipboard`, loaded as onOpenFile loads a file; with none there, the reader is
    // told why and nothing changes. Files copied in a file manager are opened as a drop of them.
    void onPasteText(Clipboard &clipboard);
    // Text dropped on the window (not in the box), loaded as the clipboard's is.
    void onDropText(const OfferedText &offered);
    // The text piped to the program through `fd` (its standard input), loaded to its end as
    // onOpenFile loads a file.
    void onOpenPipedText(int fd);
    // Ends the load under way, if any, leaving things as a cancelled dialog leaves them.
    void onCancelLoad();
    bool isLoading() const { return m_loading.isLoading(); }
    void onStart();
    void onFaster();
    void onSlower();
    void onPause();
    void onTick();
    // Tells where the crawl stands: the character it is at, of how many, the pace and the time
    // left; or that there is no text.
    void onWhereAmI();
    // Goes on from where the reader stopped in this text: the crawl starts at the character at
    // the start of the box at the last tick of this text, or before any, at the one remembered
    // from an earlier reading (at the first character when there is none, or when the crawl had
    // run to the end), with the elapsed time from 0. While a file loads, the crawl waits for its
    // text and then goes on from where the reader stopped in that one. With no text it says so, and
    // nothing starts.
    void onResume();
    // The window closes: how far the reader came is remembered.
    void onClose();

    const GraphemeText &fileText() const { return m_fileText; }
    qsizetype tickCount() const { return m_tickCount; }
    qsizetype wordCount() const { return m_wordCount; }
    QStringView shownText() const { return m_shownText; }
    State state() const { return m_state; }
    // The sentence onWhereAmI tells.
    QString positionWords() const;

    // Seconds in the general decimal form: no group separators, no trailing zeros, the locale's
    // decimal separator; to the millisecond.
    static QString formatSeconds(qint64 nanoseconds, const QLocale &locale);

private:
    // What a Load does before its file is chosen: the text and the crawl gone, and any load
    // under way with them.
    void clear();
    // A text from no file loaded as a file is; `what` names it ("the clipboard's text").
    void loadText(FileLoading::ReadText read, const QString &what);
    // A load's outcome, in place: the text, its words counted, or the reason it failed. `what`
    // names what was loaded to the reader: the file's name, or "the clipboard's text".
    void onLoaded(PreparedText outcome, const FileStamp &file, const QString &what);
    // The crawl starts at character `from` (0-based), with the elapsed time from 0.
    void startAt(qsizetype from);
    // The pace, as the programs word it.
    QString paceNow() const;

    CrawlView &m_view;
    FileLoading m_loading;
    const Clock &m_clock;
    // Where onResume goes on from: the character at the start of the box at the last tick of this
    // text, or before any, the one remembered from an earlier reading.
    PlaceKeeping m_place;
    QLocale m_locale;

    GraphemeText m_fileText;
    qsizetype m_tickCount = 0;
    qsizetype m_wordCount = 0;
    qint64 m_startTime = 0; // nanoseconds on m_clock
    QStringView m_shownText; // a view into m_fileText
    State m_state = State::Idle;
    bool m_resumeWhenLoaded = false; // the Waiting state is onResume's rather than onStart's

    bool m_hasText = false; // a load brought the text held (which may be empty)
};
