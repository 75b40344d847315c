#include "pagercontroller.h"

#include "pagerview.h"
#include "runtime/clock.h"
#include "speech/speaker.h"
#include "speech/spokentext.h"
#include "store/keyvaluestore.h"
#include "text/preparedtext.h"
#include "text/wording.h"

#include <algorithm>

PagerController::PagerController(PagerView &view, FileChooser &chooser, WorkRunner &runner,
    const Clock &clock, KeyValueStore &state, Speaker &voice, KeyValueStore &settings,
    QLocale locale)
    : OpeningController(chooser, runner,
        { [locale](const QString &path, const CancelFlag &cancel, const ParallelFor &parallelFor) {
             return readCapitals(path, locale, cancel, parallelFor);
         },
            [locale](QString text, const ParallelFor &parallelFor) {
                return capitalsOfText(std::move(text), locale, parallelFor);
            } }),
      m_view(view),
      m_clock(clock),
      m_place(state, clock),
      m_locale(std::move(locale)),
      m_voice(voice),
      m_settings(settings),
      m_voiceStep(voiceStepFromSetting(settings.value(QLatin1String(VOICE_KEY))))
{
    m_wordEnds
        = settings.value(QLatin1String(WORD_ENDS_KEY)).trimmed() == QLatin1String(WORD_ENDS_ON);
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
    m_onScreenLength = 0;
    m_before.clear();
}

void PagerController::onLoad()
{
    // The timer keeps running: pages go on turning while the chooser is open, and while the
    // file loads.
    if (const std::optional<QString> path = opening().choose())
        onOpenFile(*path);
}

void PagerController::onCancelLoad()
{
    opening().cancel();
}

void PagerController::beforeLoad()
{
    // The voice stops as the reader turns to another text.
    if (m_speaking)
        stopVoice();
}

void PagerController::onLoadingChanged(bool loading)
{
    m_view.showLoading(loading);
}

void PagerController::onNothingToOpen(const QString &why)
{
    m_view.showLoadFailure(why);
}

void PagerController::onLoaded(PreparedText outcome, const FileStamp &file, const QString &name)
{
    // Only the capitals are paged, so only they are kept; until they are made, the pager keeps
    // the text it has, and where the reader was in it is remembered as it goes.
    if (outcome.isLoaded()) {
        m_upperText = outcome.takeText();
        m_hasText = true;
        m_place.take(file, m_upperText.length());
        // Pages cut otherwise than by PAGE_LENGTH are not known until they are cut.
        const bool cut = pagesCutOtherwise();
        const qsizetype length = m_upperText.length();
        const qsizetype count = cut ? length : pageCount();
        const QString unit = cut ? QStringLiteral("character") : QStringLiteral("page");
        m_view.announce(
            QStringLiteral("Loaded %1, %2 %3")
                .arg(name, m_locale.toString(count), count == 1 ? unit : unit + QLatin1Char('s')));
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
    m_onScreenLength = 0;
    m_before.clear();
    m_pageText.clear();
    m_view.setBusyPointer(false);
    silence();
    m_view.announce(QStringLiteral("Stopped"));
    followPosition();
}

void PagerController::onSpeed(int speed)
{
    if (speed < 1 || speed > int(SPEED_PERIODS_MS.size()))
        return;
    m_periodMs = SPEED_PERIODS_MS[std::size_t(speed - 1)];
    m_view.setTimerInterval(m_periodMs);
    m_view.announce(QStringLiteral("Speed (%1), ").arg(speed)
        + paceWords(m_periodMs, QStringLiteral("page"), m_locale));
    followPosition();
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
    if (turn == PageTurn::On) {
        silence();
        showNextPage();
        if (m_turning)
            m_view.setTimerEnabled(true);
        return;
    }
    // The page shown before this one, as it was when it still fits the box, else cut afresh.
    // Past the end of the text it is the last one with text in it, not one of the empty pages
    // that followed it; a text loaded meanwhile may end before the pages kept.
    const qsizetype length = m_upperText.length();
    while (!m_before.empty() && m_before.back().first > length)
        m_before.pop_back();
    if (!m_before.empty()) {
        const Page before = m_before.back();
        m_before.pop_back();
        turnTo(cut(before.first, before.length));
        return;
    }
    // None kept: the page of up to PAGE_LENGTH characters that ends where this one begins; at the
    // first page, the first page again.
    qsizetype from = 1, most = PAGE_LENGTH;
    if (m_onScreen > length)
        from = length == 0 ? 1 : 1 + (length - 1) / PAGE_LENGTH * PAGE_LENGTH;
    else if (m_onScreen > 1) {
        from = std::max<qsizetype>(1, m_onScreen - PAGE_LENGTH);
        most = m_onScreen - from;
    }
    turnTo(cut(from, most));
}

void PagerController::onWordEnds()
{
    m_wordEnds = !m_wordEnds;
    m_settings.setValue(QLatin1String(WORD_ENDS_KEY),
        m_wordEnds ? QLatin1String(WORD_ENDS_ON) : QStringLiteral("off"));
    m_view.announce(m_wordEnds ? QStringLiteral("Pages end at whole words")
                               : QStringLiteral("Pages end at any character"));
    followPosition();
}

void PagerController::onPageRoomChanged()
{
    if (m_onScreen < 1 || m_onScreen > m_upperText.length())
        return;
    const std::optional<qsizetype> fits
        = m_view.charactersThatFit(m_upperText, m_onScreen - 1, m_onScreenLength);
    if (fits && *fits < m_onScreenLength)
        turnTo(cut(m_onScreen, PAGE_LENGTH));
}

void PagerController::turnTo(Page page)
{
    silence();
    showPage(page);
    if (m_turning)
        m_view.setTimerEnabled(true);
}

void PagerController::showNextPage()
{
    // Pages past the end are all as empty: Alt+Left goes back over them at once.
    if (m_onScreen > 0 && m_onScreen <= m_upperText.length()) {
        m_before.push_back({ m_onScreen, m_onScreenLength });
        if (m_before.size() > PAGES_KEPT)
            m_before.pop_front();
    }
    showPage(cut(m_position, PAGE_LENGTH));
}

PagerController::Page PagerController::cut(qsizetype from, qsizetype most) const
{
    const qsizetype length = m_upperText.length();
    const QString &units = m_upperText.string();
    const auto spaceAt = [&units](qsizetype offset) {
        return offset < units.size() && units.at(offset).isSpace();
    };
    Page page { std::max<qsizetype>(from, 1), 0 };
    if (page.first > length)
        return page;
    qsizetype offset = m_upperText.offsetOf(page.first - 1);
    if (m_wordEnds) {
        for (; page.first <= length && spaceAt(offset); ++page.first)
            offset = m_upperText.nextBoundary(offset);
        if (page.first > length)
            return page;
    }
    const qsizetype count = std::min(most, length - page.first + 1);
    page.length = count;
    if (const std::optional<qsizetype> fits
        = m_view.charactersThatFit(m_upperText, page.first - 1, count))
        // Never less than a character, so that the pages go on through a box too small for one.
        page.length = std::clamp<qsizetype>(*fits, 1, count);
    if (!m_wordEnds || page.first - 1 + page.length >= length)
        return page;
    // Where each character of the page begins, and the one after it.
    QList<qsizetype> starts { offset };
    for (qsizetype i = 0; i < page.length; ++i)
        starts.append(m_upperText.nextBoundary(starts.last()));
    // Back over the word the page's end cuts, if it cuts one, and the white space before it; a
    // page of one word is cut still.
    qsizetype end = page.length;
    if (!spaceAt(starts.last())) {
        while (end > 0 && !spaceAt(starts[end - 1]))
            --end;
    }
    while (end > 0 && spaceAt(starts[end - 1]))
        --end;
    if (end > 0)
        page.length = end;
    return page;
}

void PagerController::showPage(Page page)
{
    m_view.setBusyPointer(false);
    m_pageText = m_upperText.slice(page.first - 1, page.length).toString();
    // The view takes any word marked away with the page.
    m_wordMarked = false;
    m_view.showText(m_pageText);
    m_onScreen = page.first;
    m_onScreenLength = page.length;
    // A page that reaches the end of the text is a whole page on: the pages after it go on a
    // whole page at a time, as empty as each other.
    const bool toTheEnd = page.first - 1 + page.length >= m_upperText.length();
    m_position = page.first + (toTheEnd ? PAGE_LENGTH : page.length);
    tellPage();
    m_place.moveTo(m_onScreen, m_clock.nanoseconds());
    followPosition();
}

void PagerController::tellPage()
{
    const qsizetype length = m_upperText.length();
    const qsizetype first = m_onScreen - 1;
    QList<SpokenPiece> pieces;
    if (first < length)
        pieces = spokenPage(m_upperText, first, m_onScreenLength, m_locale);
    else if (first < length + PAGE_LENGTH)
        // The first page past the end; those after it are as empty, and are not told.
        pieces = { { QStringLiteral("End of the text."), {} } };
    if (pieces.isEmpty())
        return;
    if (m_readingAloud) {
        speak(pieces);
        return;
    }
    m_view.announce(textsOf(pieces).join(QLatin1Char(' ')));
}

void PagerController::speak(const QList<SpokenPiece> &pieces)
{
    clearSpokenWord();
    m_spokenWords.clear();
    for (const SpokenPiece &piece : pieces)
        m_spokenWords.append(piece.words);
    // Before the voice is called, which may fail at once.
    m_speaking = true;
    m_speakingSince = m_clock.nanoseconds();
    m_voice.say(textsOf(pieces));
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
            pieces += spokenPage(m_upperText, m_onScreen - 1, m_onScreenLength, m_locale);
        // In place of what the voice was saying; a page that waited for it goes on waiting.
        speak(pieces);
    }
}

qsizetype PagerController::pageCount() const
{
    return (m_upperText.length() + PAGE_LENGTH - 1) / PAGE_LENGTH;
}

bool PagerController::pagesCutOtherwise() const
{
    return m_wordEnds || m_view.charactersThatFit(m_upperText, 0, 0).has_value();
}

QString PagerController::positionWords() const
{
    if (!m_hasText)
        return isLoading() ? QStringLiteral("The text is still loading.")
                           : QStringLiteral("No text is loaded.");
    const qsizetype length = m_upperText.length();
    if (length == 0)
        return QStringLiteral("The text is empty.");
    const qsizetype at = m_onScreen > 0 ? m_onScreen : m_position;
    const QString pace = paceWords(m_periodMs, QStringLiteral("page"), m_locale);
    if (pagesCutOtherwise()) {
        // The pages' count would need the whole text cut at this size: the character instead.
        const QString of = m_locale.toString(length);
        if (at > length)
            return QStringLiteral("After character %1 of %1, 100 %, %2").arg(of, pace);
        return QStringLiteral("Character %1 of %2, %3 %, %4")
            .arg(m_locale.toString(at), of, m_locale.toString((at - 1) * 100 / length), pace);
    }
    const qsizetype pages = pageCount();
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
    // From the very character kept: pages cut to fit the box, or at words, begin anywhere.
    const qsizetype place = m_place.place();
    const bool inText = place >= 1 && place <= m_upperText.length();
    m_before.clear();
    turnTo(cut(inText ? place : 1, PAGE_LENGTH));
}

void PagerController::onClose()
{
    m_place.remember();
}

void PagerController::followPosition()
{
    m_view.followPosition([this] { return positionWords(); });
}
