#pragma once

#include "files/opening.h"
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

// The large-print pager: the text in capitals, a page of PAGE_LENGTH characters a tick, counted
// as a reader sees them (GraphemeText). Where the window lays its controls out itself, a page
// holds no more than the page box shows whole (PagerView::charactersThatFit). Read aloud, a page
// stays up until both its period has passed and its words have been said.
class PagerController : public OpeningController
{
public:
    static constexpr qsizetype PAGE_LENGTH = 190;
    // Of reading speeds 1 (fastest) to 6.
    static constexpr std::array<int, 6> SPEED_PERIODS_MS = { 6000, 7000, 8000, 9000, 10000, 11000 };
    static constexpr qint64 REMEMBER_EVERY_NS = PlaceKeeping::REMEMBER_EVERY_NS;
    // In the settings: the voice's pace, VOICE_STEPS steps slower or faster than its own.
    static constexpr char VOICE_KEY[] = "voice";
    static constexpr int VOICE_STEPS = 5;
    // Longer than any page takes to say: the voice is taken to hang, and the pages go on.
    static constexpr qint64 VOICE_SILENT_NS = qint64(90) * 1'000'000'000;
    // In the settings: WORD_ENDS_ON, or any other value for pages cut at any character.
    static constexpr char WORD_ENDS_KEY[] = "wordEnds";
    static constexpr char WORD_ENDS_ON[] = "on";
    // How many pages Alt+Left can go back over.
    static constexpr std::size_t PAGES_KEPT = 1000;

    enum class PageTurn { Back, On };

    // `state` keeps how far the reader came in each file, for the next run; `settings` the
    // voice's pace and the word ends.
    PagerController(PagerView &view, FileChooser &chooser, WorkRunner &runner, const Clock &clock,
        KeyValueStore &state, Speaker &voice, KeyValueStore &settings,
        QLocale locale = QLocale::system());

    void onOpen();
    // Pages go on turning on the text there is until the new one is in, at the same place.
    void onLoad();
    // The text there is stays.
    void onCancelLoad();
    void onStart();
    void onPause();
    void onStop();
    void onSpeed(int speed);
    void onTick();
    // Back from the first page shows it again, and from past the end the last page. While pages
    // turn, the timer starts its period afresh so the page stays up a whole period.
    void onTurnPage(PageTurn turn);
    void onWhereAmI();
    // The page last on screen in this text, in this run (also after Stop) or the last; the first
    // when none, or when the pages had gone past the end.
    void onResume();
    void onClose();
    void onReadAloud();
    bool isReadingAloud() const { return m_readingAloud; }
    // Remembered for the next run.
    void onVoiceFaster();
    void onVoiceSlower();
    // From the next page on, and remembered for the next run. A word longer than a page is cut
    // still.
    void onWordEnds();
    bool endsPagesAtWords() const { return m_wordEnds; }
    // A page on screen that no longer fits the page box is cut afresh from its first character.
    void onPageRoomChanged();

    // A whole number of steps from -VOICE_STEPS to VOICE_STEPS, else 0: the voice's own pace.
    static int voiceStepFromSetting(const QString &value);

    const GraphemeText &upperText() const { return m_upperText; }
    // Positions are 1-based in upperText. position() is where the next page begins; pageStart()
    // where the page on screen does, 0 for none.
    qsizetype position() const { return m_position; }
    qsizetype pageStart() const { return m_onScreen; }
    qsizetype pageLength() const { return m_onScreenLength; }
    const QString &pageText() const { return m_pageText; }
    QString positionWords() const;

private:
    struct Page
    {
        qsizetype first; // 1-based; past the text's end for a page past it
        qsizetype length; // characters
    };

    // At most `most` characters from `from` (after the white space there, with word ends), no
    // more than the page box holds, and with word ends, ending after a word.
    Page cut(qsizetype from, qsizetype most) const;
    // Told and remembered; the next page begins where it ends.
    void showPage(Page page);
    // In place of what the voice says or a page waiting for it, with a whole period of its own.
    void turnTo(Page page);
    bool pagesCutOtherwise() const;
    // Of PAGE_LENGTH characters each, the last perhaps shorter.
    qsizetype pageCount() const;
    void beforeLoad() override;
    void onLoadingChanged(bool loading) override;
    void onNothingToOpen(const QString &why) override;
    void onLoaded(PreparedText outcome, const FileStamp &file, const QString &name) override;
    void showNextPage();
    // Told to screen readers, or read aloud.
    void tellPage();
    void speak(const QList<SpokenPiece> &pieces);
    void onWordReached(int piece, int word);
    void clearSpokenWord();
    // A page waiting for the voice no longer does.
    void silence();
    // A page waiting for the voice comes now.
    void stopVoice();
    // Also when the voice cannot speak at all.
    void onSpoken();
    void onSpeechFailed(const QString &why);
    void showWaitingPage();
    void setVoiceStep(int step);
    // The sentence tellPosition showed, while it still does, becomes positionWords as it is now.
    void followPosition();

    PagerView &m_view;
    const Clock &m_clock;
    PlaceKeeping m_place;
    QLocale m_locale;

    GraphemeText m_upperText;
    qsizetype m_position = 1;
    QString m_pageText;
    bool m_turning = false; // Start has been pressed, and neither Pause nor Stop since
    int m_periodMs = SPEED_PERIODS_MS[0];

    bool m_hasText = false; // a load brought the text held (which may be empty)
    qsizetype m_onScreen = 0; // the first character of the page on screen; 0 for none
    qsizetype m_onScreenLength = 0;
    std::deque<Page> m_before; // for Alt+Left, since the last Stop or page gone on from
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
