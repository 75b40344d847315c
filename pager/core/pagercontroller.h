#pragma once

#include "files/fileloading.h"
#include "text/graphemetext.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QUrl>

#include <array>

class PagerView;
class WorkRunner;

// The whole behaviour of the large-print pager. It holds the loaded text in capitals and shows
// it a page of PAGE_LENGTH characters at a time, one page a tick, at the reading speed chosen.
// Characters are counted as a reader sees them (GraphemeText).
class PagerController
{
public:
    static constexpr qsizetype PAGE_LENGTH = 190;
    // Tick periods of reading speeds 1 (fastest) to 6.
    static constexpr std::array<int, 6> SPEED_PERIODS_MS = { 6000, 7000, 8000, 9000, 10000, 11000 };

    enum class PageTurn {
        Back, // the page before the one on screen
        On, // the next page
    };

    PagerController(PagerView &view, FileChooser &chooser, WorkRunner &runner,
        QLocale locale = QLocale::system());

    void onOpen();
    // Loads the file chosen in the dialog. Pages go on turning meanwhile, on the text there is;
    // once the new text is in place, the next page comes from it, at the same place.
    void onLoad();
    // Loads the file at `path` exactly as onLoad loads one chosen in the dialog: a file named
    // on the command line.
    void onOpenFile(const QString &path);
    // Files dropped on the window: the first on this computer is opened as onOpenFile opens it;
    // with none, the user is told and nothing changes.
    void onDrop(const QList<QUrl> &urls);
    // Ends the load under way, if any: the text there is stays.
    void onCancelLoad();
    bool isLoading() const { return m_loading.isLoading(); }
    void onStart();
    void onPause();
    void onStop();
    void onSpeed(int speed);
    void onTick();
    // Shows another page at once: the page before the one on screen (from the first page, the
    // first page again; from past the end of the text, its last page), or the next page, as a
    // tick would. While pages are turning the timer starts its period afresh, so that the page
    // stays up a whole period; paused or stopped, the page is shown and nothing starts.
    void onTurnPage(PageTurn turn);

    const GraphemeText &upperText() const { return m_upperText; }
    // 1-based character position in upperText of the next page's first character.
    qsizetype position() const { return m_position; }
    const QString &pageText() const { return m_pageText; }

private:
    // A load's outcome, in place: the capitals to page, or the reason it failed.
    void onLoaded(PreparedText outcome);
    // The page that begins at m_position, on screen.
    void showNextPage();

    PagerView &m_view;
    QLocale m_locale;
    FileLoading m_loading;

    GraphemeText m_upperText;
    qsizetype m_position = 1;
    QString m_pageText;
    bool m_turning = false; // Start has been pressed, and neither Pause nor Stop since
};
