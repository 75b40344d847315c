#pragma once

#include "files/fileloading.h"
#include "files/offeredtext.h"
#include "speech/spokentext.h"
#include "store/placekeeping.h"
#include "text/graphemetext.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QUrl>

#include <array>
#include <deque>

class Clipboard;
class Clock;
class KeyValueStore;
class PagerView;
class Speaker;
class WorkRunner;

// The whole behaviour of the large-print pager. It holds the loaded text in capitals and shows
// it a page of PAGE_LENGTH characters at a time, one page a tick, at the reading speed chosen.
// Characters are counted as a reader sees them (GraphemeText).
//
// How far the reader came in a file, the page last on screen, is remembered in the program's
// state (ReadingPlaces): when another file's text takes its place, when the window closes and
// every REMEMBER_EVERY_NS while pages are shown. Stop does not forget it; only onResume goes back
// there.
//
// Where the window lays its controls out itself (past the zoom step that fits the screen), a
// page holds no more than the page box shows whole (PagerView::charactersThatFit), and the next
// begins where it ended. Pages may also end at words (WORD_ENDS_KEY in the settings).
//
// Each page that comes up is told to screen readers, and what the reader does in a few words.
// Read aloud, each page is spoken by the voice instead, and stays up until both its period has
// passed and its words have been said.
class PagerController
{
public:
    static constexpr qsizetype PAGE_LENGTH = 190;
    // Tick periods of reading speeds 1 (fastest) to 6.
    static constexpr std::array<int, 6> SPEED_PERIODS_MS = { 6000, 7000, 8000, 9000, 10000, 11000 };
    // While pages are shown, how far the reader came is remembered this often (on the clock), so
    // that a crash or a power cut loses at most this much.
    static constexpr qint64 REMEMBER_EVERY_NS = PlaceKeeping::REMEMBER_EVERY_NS;
    // The voice's pace, kept in the settings under VOICE_KEY: VOICE_STEPS steps slower or faster
    // than its own.
    static constexpr char VOICE_KEY[] = "voice";
    static constexpr int VOICE_STEPS = 5;
    // A page whose words the voice has not finished saying after this long is taken for a voice
    // that hangs: the reader is told, and the pages go on without it.
    static constexpr qint64 VOICE_SILENT_NS = qint64(90) * 1'000'000'000;
    // Whether pages end at words, kept in the settings: WORD_ENDS_ON, or any other value for off.
    static constexpr char WORD_ENDS_KEY[] = "wordEnds";
    static constexpr char WORD_ENDS_ON[] = "on";
    // How many pages Alt+Left can go back over.
    static constexpr std::size_t PAGES_KEPT = 1000;

    enum class PageTurn {
        Back, // the page before the one on screen
        On, // the next page
    };

    // `state` keeps how far the reader came in each file, for the next run; `settings` the
    // voice's pace, which `voice` speaks at.
    PagerController(PagerView &view, FileChooser &chooser, WorkRunner &runner, const Clock &clock,
        KeyValueStore &state, Speaker &voice, KeyValueStore &settings,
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
    // The text on `clipboard`, loaded as onOpenFile loads a file; with none there, the reader is
    // told why and nothing changes. Files copied in a file manager are opened as a drop of them.
    void onPasteText(Clipboard &clipboard);
    // Text dropped on the window (not in the page box), loaded as the clipboard's is.
    void onDropText(const OfferedText &offered);
    // The text piped to the program through `fd` (its standard input), loaded to its end as
    // onOpenFile loads a file.
    void onOpenPipedText(int fd);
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
    // Tells where the reading stands: the page on screen (with none, the page the next tick
    // brings), of how many, and the pace; or that there is no text.
    void onWhereAmI();
    // Shows the page the reader stopped at in this text at once: the page last on screen, in this
    // run (also after Stop) or the last; the first page when there is none or the pages had gone
    // past the end. While pages are turning they go on from there, the
    // next one a whole period later; paused or stopped, nothing starts. With no text it says so.
    void onResume();
    // The window closes: how far the reader came is remembered.
    void onClose();
    // Reading aloud on, from the page on screen, or off.
    void onReadAloud();
    bool isReadingAloud() const { return m_readingAloud; }
    // The voice a step faster or slower, remembered for the next run.
    void onVoiceFaster();
    void onVoiceSlower();
    // Pages that end after the last whole word they hold, their leading white space dropped (a
    // word longer than a page is cut still), or pages cut at any character; from the next page
    // on, and remembered for the next run.
    void onWordEnds();
    bool endsPagesAtWords() const { return m_wordEnds; }
    // The page box's room changed (a zoom step, another screen): a page on screen that no longer
    // fits it is cut afresh from its first character.
    void onPageRoomChanged();

    // The voice's pace a stored value stands for: a whole number of steps from -VOICE_STEPS to
    // VOICE_STEPS, else 0, its own pace.
    static int voiceStepFromSetting(const QString &value);

    const GraphemeText &upperText() const { return m_upperText; }
    // 1-based character position in upperText of the next page's first character.
    qsizetype position() const { return m_position; }
    // 1-based character position in upperText of the first character of the page on screen, and
    // how many it holds; 0 for none.
    qsizetype pageStart() const { return m_onScreen; }
    qsizetype pageLength() const { return m_onScreenLength; }
    const QString &pageText() const { return m_pageText; }
    // The sentence onWhereAmI tells.
    QString positionWords() const;

private:
    struct Page
    {
        qsizetype first; // 1-based; past the text's end for a page past it
        qsizetype length; // characters
    };

    // The page that begins at character `from`, or after the white space there with word ends,
    // at most `most` characters long, cut to what the page box holds and, with word ends, after a
    // word.
    Page cut(qsizetype from, qsizetype most) const;
    // `page` on screen, told and remembered, the next page to begin where it ends.
    void showPage(Page page);
    // `page` on screen in place of what the voice says or a page waiting for it, with a whole
    // period of its own while pages turn.
    void turnTo(Page page);
    // Whether the pages are other than PAGE_LENGTH characters each.
    bool pagesCutOtherwise() const;
    // A text from no file loaded as a file is; `what` names it ("the clipboard's text").
    void loadText(FileLoading::ReadText read, const QString &what);
    // A load's outcome, in place: the capitals to page, or the reason it failed. `what` names
    // what was loaded to the reader: the file's name, or "the clipboard's text".
    void onLoaded(PreparedText outcome, const FileStamp &file, const QString &what);
    // The page that begins at m_position, on screen.
    void showNextPage();
    // The page on screen, told to screen readers, or read aloud.
    void tellPage();
    // The voice says `pieces`; the page stays up until it has.
    void speak(const QList<SpokenPiece> &pieces);
    // The voice has come to word `word` of piece `piece` of what it was given: marked on the page.
    void onWordReached(int piece, int word);
    void clearSpokenWord();
    // The voice stops, and a page waiting for it no longer does.
    void silence();
    // The voice stops, and a page waiting for it comes now.
    void stopVoice();
    // The voice has said everything it was given, or cannot speak at all.
    void onSpoken();
    void onSpeechFailed(const QString &why);
    // A page that waited for the voice comes up, with a whole period of its own.
    void showWaitingPage();
    void setVoiceStep(int step);

    PagerView &m_view;
    const Clock &m_clock;
    // Where onResume goes on from: the first character of the page last on screen of this text,
    // or before any, of the page remembered from an earlier reading.
    PlaceKeeping m_place;
    QLocale m_locale;
    FileLoading m_loading;

    GraphemeText m_upperText;
    qsizetype m_position = 1;
    QString m_pageText;
    bool m_turning = false; // Start has been pressed, and neither Pause nor Stop since
    int m_periodMs = SPEED_PERIODS_MS[0];

    bool m_hasText = false; // a load brought the text held (which may be empty)
    qsizetype m_onScreen = 0; // the first character of the page on screen; 0 for none
    qsizetype m_onScreenLength = 0;
    // The pages shown before the one on screen, one after another, for Alt+Left; since the last
    // Stop or the last page gone on from.
    std::deque<Page> m_before;
    bool m_wordEnds = false;

    Speaker &m_voice;
    KeyValueStore &m_settings;
    int m_voiceStep = 0;
    bool m_readingAloud = false;
    bool m_speaking = false; // the voice has words to say still
    qint64 m_speakingSince = 0; // on m_clock
    bool m_pageWaits = false; // a tick came while the voice spoke: the next page waits for it
    QList<QList<PageSpan>> m_spokenWords; // where each word of each piece being said is
    bool m_wordMarked = false;
};
