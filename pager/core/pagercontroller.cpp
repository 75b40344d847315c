#include "pagercontroller.h"

#include "files/filenames.h"
#include "pagerview.h"
#include "runtime/clock.h"
#include "speech/speaker.h"
#include "speech/spokentext.h"
#include "store/keyvaluestore.h"
#include "text/pipedtext.h"
#include "text/preparedtext.h"
#include "text/wording.h"

#include <algorithm>

PagerController::PagerController(PagerView &view, FileChooser &chooser, WorkRunner &runner,
    const Clock &clock, KeyValueStore &state, Speaker &voice, KeyValueStore &settings,
    QLocale locale)
    : m_view(view),
      m_clock(clock),
      m_place(state, clock),
      m_locale(std::move(locale)),
      m_loading(
          chooser, runner,
          [locale = m_locale](const QString &path, const CancelFlag &cancel,
              const ForEach &forEach) { return readCapitals(path, locale, cancel, forEach); },
          [this](PreparedText outcome, const FileStamp &file, const QString &path) {
              onLoaded(std::move(outcome), file, shownFileName(path));
          },
          [this](bool loading) { m_view.showLoading(loading); },
          [this](const QString &message) { m_view.showLoadFailure(message); }),
      m_voice(voice),
      m_settings(settings),
      m_voiceStep(voiceStepFromSetting(settings.value(QLatin1String(VOICE_KEY))))
{
    m_voice.setListener(
        { [this] { onSpoken(); }, [this](const QString &why) { onSpeechFailed(why); },
            [this](int piece, int word) {
                onWordReached(piece, word);
            } });
    m_voice.setRate(double(m_voiceStep) / VOICE_STEPS);
}

void PagerController::onOpen()
{
    m_view.setTimerEnabled(false);
    m_turning = false;
    m_position = 1;
    m_onScreen = 0;
}

void PagerController::onLoad()
{
    // The timer keeps running: pages go on turning while the chooser is open, and while the
    // file loads.
    if (const std::optional<QString> path = m_loading.choose())
        onOpenFile(*path);
}

void PagerController::onOpenFile(const QString &path)
{
    // The voice stops as the reader turns to another text.
    if (m_speaking)
        stopVoice();
    m_loading.start(path);
}

void PagerController::onDrop(const QList<QUrl> &urls)
{
    if (const std::optional<QString> path = m_loading.droppedFile(urls))
        onOpenFile(*path);
}

void PagerController::onPasteText(Clipboard &clipboard)
{
    const OfferedText offered = clipboard.text();
    if (offered.kind == OfferedText::Kind::Files)
        onDrop(offered.files);
    else if (const QString why = whyNothingOnClipboard(offered); !why.isEmpty())
        m_view.showLoadFailure(why);
    else
        loadText(readingOf(offered), QStringLiteral("the clipboard's text"));
}

void PagerController::onDropText(const OfferedText &offered)
{
    loadText(readingOf(offered), QStringLiteral("the dropped text"));
}

void PagerController::onOpenPipedText(int fd)
{
    loadText([fd](const CancelFlag &cancel,
                 const ForEach &forEach) { return readPipedText(fd, cancel, forEach); },
        QStringLiteral("the standard input's text"));
}

void PagerController::loadText(FileLoading::ReadText read, const QString &what)
{
    if (m_speaking)
        stopVoice();
    m_loading.startText(
        std::move(read),
        [locale = m_locale](QString text, const ForEach &forEach) {
            return capitalsOfText(std::move(text), locale, forEach);
        },
        [this, what](PreparedText outcome, const FileStamp &text) {
            onLoaded(std::move(outcome), text, what);
        });
}

void PagerController::onCancelLoad()
{
    m_loading.cancel();
}

void PagerController::onLoaded(PreparedText outcome, const FileStamp &file, const QString &what)
{
    // Only the capitals are paged, so only they are kept; until they are made, the pager keeps
    // the text it has, and where the reader was in it is remembered as it goes.
    if (outcome.isLoaded()) {
        m_upperText = outcome.takeText();
        m_hasText = true;
        m_place.take(file, m_upperText.length());
        const qsizetype pages = (m_upperText.length() + PAGE_LENGTH - 1) / PAGE_LENGTH;
        m_view.announce(QStringLiteral("Loaded %1, %2 %3")
                            .arg(what, m_locale.toString(pages),
                                pages == 1 ? QStringLiteral("page") : QStringLiteral("pages")));
    } else if (outcome.status() == PreparedText::Status::Failed)
        m_view.showLoadFailure(outcome.message());
}

void PagerController::onStart()
{
    m_view.setTimerEnabled(true);
    m_turning = true;
    m_view.setBusyPointer(true);
    // The voice goes on with the page on screen, and the next page a whole period from now.
    m_pageWaits = false;
    m_view.announce(
        QStringLiteral("Reading, ") + paceWords(m_periodMs, QStringLiteral("page"), m_locale));
}

void PagerController::onPause()
{
    m_view.setTimerEnabled(false);
    m_turning = false;
    // No page is on its way: the hourglass would only tell the reader to wait for nothing.
    m_view.setBusyPointer(false);
    silence();
    m_view.announce(QStringLiteral("Paused"));
}

void PagerController::onStop()
{
    m_view.setTimerEnabled(false);
    m_turning = false;
    m_view.showText({});
    m_position = 1;
    m_onScreen = 0;
    m_pageText.clear();
    m_view.setBusyPointer(false);
    silence();
    m_view.announce(QStringLiteral("Stopped"));
}

void PagerController::onSpeed(int speed)
{
    if (speed < 1 || speed > int(SPEED_PERIODS_MS.size()))
        return;
    m_periodMs = SPEED_PERIODS_MS[std::size_t(speed - 1)];
    m_view.setTimerInterval(m_periodMs);
    m_view.announce(QStringLiteral("Speed (%1), ").arg(speed)
        + paceWords(m_periodMs, QStringLiteral("page"), m_locale));
}

void PagerController::onTick()
{
    if (m_speaking) {
        // The page stays up until its words have been said; a voice that never ends them is
        // given up on.
        m_pageWaits = true;
        if (m_clock.nanoseconds() - m_speakingSince < VOICE_SILENT_NS)
            return;
        onSpeechFailed(QStringLiteral("The voice stopped answering in the middle of a page, so "
                                      "reading aloud is off. Check that speech-dispatcher runs "
                                      "and has a sound output."));
        return;
    }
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
    silence();
    showNextPage();
    if (m_turning)
        m_view.setTimerEnabled(true);
}

void PagerController::showNextPage()
{
    m_view.setBusyPointer(false);
    m_pageText = m_upperText.slice(m_position - 1, PAGE_LENGTH).toString();
    // The view takes any word marked away with the page.
    m_wordMarked = false;
    m_view.showText(m_pageText);
    m_onScreen = m_position;
    m_position += PAGE_LENGTH;
    tellPage();
    m_place.moveTo(m_onScreen, m_clock.nanoseconds());
}

void PagerController::tellPage()
{
    const qsizetype length = m_upperText.length();
    const qsizetype first = m_onScreen - 1;
    QList<SpokenPiece> pieces;
    if (first < length)
        pieces = spokenPage(m_upperText, first, PAGE_LENGTH, m_locale);
    else if (first < length + PAGE_LENGTH)
        // The first page past the end; those after it are as empty, and are not told.
        pieces = { { QStringLiteral("End of the text."), {} } };
    if (pieces.isEmpty())
        return;
    if (m_readingAloud) {
        speak(pieces);
        return;
    }
    QStringList texts;
    for (const SpokenPiece &piece : std::as_const(pieces))
        texts.append(piece.text);
    m_view.announce(texts.join(QLatin1Char(' ')));
}

void PagerController::speak(const QList<SpokenPiece> &pieces)
{
    clearSpokenWord();
    QStringList texts;
    m_spokenWords.clear();
    for (const SpokenPiece &piece : pieces) {
        texts.append(piece.text);
        m_spokenWords.append(piece.words);
    }
    // Before the voice is called, which may fail at once.
    m_speaking = true;
    m_speakingSince = m_clock.nanoseconds();
    m_voice.say(texts);
}

void PagerController::onWordReached(int piece, int word)
{
    if (!m_speaking || !m_readingAloud)
        return;
    // Words that are not on the page (where the reading stands, the end of the text) mark none.
    const QList<PageSpan> none;
    const QList<PageSpan> &words
        = piece >= 0 && piece < m_spokenWords.size() ? m_spokenWords.at(piece) : none;
    if (word < 0 || word >= words.size() || words.at(word).count == 0) {
        clearSpokenWord();
        return;
    }
    m_view.markSpokenWord(words.at(word).first, words.at(word).count);
    m_wordMarked = true;
}

void PagerController::clearSpokenWord()
{
    if (m_wordMarked)
        m_view.clearSpokenWord();
    m_wordMarked = false;
}

void PagerController::silence()
{
    if (m_speaking)
        m_voice.stop();
    m_speaking = false;
    m_pageWaits = false;
    clearSpokenWord();
}

void PagerController::onSpoken()
{
    if (!m_speaking)
        return;
    m_speaking = false;
    clearSpokenWord();
    if (m_pageWaits)
        showWaitingPage();
}

void PagerController::stopVoice()
{
    const bool waited = m_pageWaits;
    silence();
    if (waited)
        showWaitingPage();
}

void PagerController::showWaitingPage()
{
    m_pageWaits = false;
    showNextPage();
    if (m_turning)
        m_view.setTimerEnabled(true);
}

void PagerController::onSpeechFailed(const QString &why)
{
    if (!m_readingAloud) {
        silence();
        return;
    }
    // The page that waited comes before the message, which the pages go on turning behind.
    m_readingAloud = false;
    stopVoice();
    m_view.showSpeechFailure(why);
}

void PagerController::onReadAloud()
{
    if (m_readingAloud) {
        m_readingAloud = false;
        m_view.announce(QStringLiteral("Reading aloud off"));
        stopVoice();
        return;
    }
    m_readingAloud = true;
    m_view.announce(QStringLiteral("Reading aloud"));
    // A voice that cannot speak is told at once, not at the next page.
    m_voice.prepare();
    // From the page on screen, when there is one.
    if (m_readingAloud && m_onScreen > 0)
        tellPage();
}

void PagerController::onVoiceFaster()
{
    setVoiceStep(m_voiceStep + 1);
}

void PagerController::onVoiceSlower()
{
    setVoiceStep(m_voiceStep - 1);
}

void PagerController::setVoiceStep(int step)
{
    m_voiceStep = std::clamp(step, -VOICE_STEPS, VOICE_STEPS);
    m_voice.setRate(double(m_voiceStep) / VOICE_STEPS);
    m_settings.setValue(QLatin1String(VOICE_KEY), QString::number(m_voiceStep));
    QString words = QStringLiteral("Voice at its own pace");
    if (m_voiceStep > 0)
        words = QStringLiteral("Voice faster, %1 of %2").arg(m_voiceStep).arg(VOICE_STEPS);
    else if (m_voiceStep < 0)
        words = QStringLiteral("Voice slower, %1 of %2").arg(-m_voiceStep).arg(VOICE_STEPS);
    m_view.announce(words);
}

int PagerController::voiceStepFromSetting(const QString &value)
{
    bool ok = false;
    const int step = value.trimmed().toInt(&ok);
    return ok && step >= -VOICE_STEPS && step <= VOICE_STEPS ? step : 0;
}

void PagerController::onWhereAmI()
{
    const QString words = positionWords();
    m_view.tellPosition(words);
    // Read aloud, the voice tells it too, and then says the page on screen again from its start.
    if (m_readingAloud) {
        QList<SpokenPiece> pieces = { { words + QLatin1Char('.'), {} } };
        if (m_onScreen > 0 && m_onScreen <= m_upperText.length())
            pieces += spokenPage(m_upperText, m_onScreen - 1, PAGE_LENGTH, m_locale);
        // In place of what the voice was saying; a page that waited for it goes on waiting.
        speak(pieces);
    }
}

QString PagerController::positionWords() const
{
    if (!m_hasText)
        return m_loading.isLoading() ? QStringLiteral("The text is still loading.")
                                     : QStringLiteral("No text is loaded.");
    const qsizetype length = m_upperText.length();
    if (length == 0)
        return QStringLiteral("The text is empty.");
    const qsizetype pages = (length + PAGE_LENGTH - 1) / PAGE_LENGTH;
    const qsizetype at = m_onScreen > 0 ? m_onScreen : m_position;
    const QString pace = paceWords(m_periodMs, QStringLiteral("page"), m_locale);
    if (at > length)
        return QStringLiteral("After page %1 of %1, %2").arg(m_locale.toString(pages), pace);
    return QStringLiteral("Page %1 of %2, %3")
        .arg(m_locale.toString((at - 1) / PAGE_LENGTH + 1), m_locale.toString(pages), pace);
}

void PagerController::onResume()
{
    if (!m_hasText) {
        m_view.tellPosition(positionWords());
        return;
    }
    // The page the place is on, should the place not begin one.
    const qsizetype place = m_place.place();
    const bool inText = place >= 1 && place <= m_upperText.length();
    m_position = inText ? 1 + (place - 1) / PAGE_LENGTH * PAGE_LENGTH : 1;
    silence();
    showNextPage();
    if (m_turning)
        m_view.setTimerEnabled(true);
}

void PagerController::onClose()
{
    m_place.remember();
}
