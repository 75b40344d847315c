// libFuzzer's target: every input is the contents of a text file, put through all that the two
// programs do with a file. The file is written to disk and chosen through a stand-in chooser,
// so it goes through the real loader; then it is decoded, cut into characters, counted, crawled
// through to the end and paged through past the end. Each result is checked against an
// independent reference (ICU's string functions, its Windows-1252 converter and its break
// iterator); the first failed check aborts, and libFuzzer keeps the input that did it.

#include "crawlcontroller.h"
#include "crawlview.h"
#include "pagercontroller.h"
#include "pagerview.h"
#include "testing/fakechooser.h"
#include "testing/fakeclock.h"
#include "testing/fakespeaker.h"
#include "testing/fakestore.h"
#include "testing/fakework.h"
#include "testing/icuboundaries.h"
#include "testing/icudecoding.h"
#include "text/displaytext.h"
#include "text/graphemetext.h"
#include "text/preparedtext.h"
#include "text/textdecoding.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <unicode/uchar.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

void check(bool ok, const char *what)
{
    if (!ok)
        fail(what);
}

using Boundaries = std::vector<qsizetype>;

// Words as a reader counts them: runs of characters whose first code point is not white space.
qsizetype referenceWordCount(const QString &text, const Boundaries &b)
{
    qsizetype words = 0;
    bool inWord = false;
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        const QStringView c = QStringView(text).sliced(b[i], b[i + 1] - b[i]);
        char32_t first = c[0].unicode();
        if (c.size() > 1 && c[0].isHighSurrogate() && c[1].isLowSurrogate())
            first = QChar::surrogateToUcs4(c[0], c[1]);
        const bool space = u_isUWhiteSpace(UChar32(first));
        words += !space && !inWord;
        inWord = !space;
    }
    return words;
}

// A text cut into characters agrees with ICU everywhere: its length, where every character
// starts (asked for in an order that keeps jumping), every character in turn, and slices.
void checkCharacters(const GraphemeText &g, const QString &text, const Boundaries &b)
{
    const qsizetype n = qsizetype(b.size()) - 1;
    check(g.string() == text, "the text is kept as it was given");
    const QChar *base = g.string().constData();
    check(g.length() == n, "as many characters as ICU finds");
    check(g.isEmpty() == (n == 0), "empty exactly when it has no characters");

    qsizetype at = 0;
    qsizetype count = 0;
    g.forEachCharacter([&](QStringView c) {
        check(count < n, "no more characters than ICU finds");
        check(c.data() == base + b[std::size_t(count)]
                && c.size() == b[std::size_t(count) + 1] - b[std::size_t(count)],
            "each character in turn is the one ICU finds");
        at += c.size();
        ++count;
    });
    check(count == n && at == text.size(), "the characters make up the whole text");

    // Where characters start, asked for in an order that keeps jumping: those around every
    // 64th (where the index keeps a checkpoint), from the end backwards, and a spread of others.
    std::vector<qsizetype> asked;
    for (qsizetype i = n / 64 * 64; i >= 0; i -= 64)
        asked.insert(asked.end(), { std::min(i + 1, n), i, std::max<qsizetype>(i - 1, 0) });
    for (qsizetype k = 0, i = n / 2; k < 40 && n > 0; ++k, i = (i * 7 + 13) % (n + 1))
        asked.push_back(i);
    asked.push_back(n);
    for (const qsizetype i : asked)
        check(g.offsetOf(i) == b[std::size_t(i)], "a character starts where ICU says");
    check(g.offsetOf(-1) == 0 && g.offsetOf(n + 1) == text.size(), "positions are clamped");

    for (qsizetype first : { qsizetype(0), n / 3, n / 2, n - 1 }) {
        for (qsizetype want : { qsizetype(1), qsizetype(42), n }) {
            const QStringView s = g.slice(first, want);
            if (first < 0 || first >= n || want <= 0) {
                check(s.isEmpty(), "a slice from the end is empty");
                continue;
            }
            const qsizetype last = std::min(n, first + want);
            check(s.data() == base + b[std::size_t(first)]
                    && s.size() == b[std::size_t(last)] - b[std::size_t(first)],
                "a slice is whole characters of the text");
        }
    }
}

// What the crawl box would show of `text`: at most what it holds, on one line, and never the
// first half of a surrogate pair without the second.
void checkOneLine(QStringView text)
{
    const qsizetype room = 37;
    const QString line = oneLineText(text, room);
    check(line.size() <= std::min(room, text.size()), "a one-line box gets no more than it holds");
    for (const QChar c : line)
        check(c != u'\n' && c != u'\r' && c != u'\t' && c != QChar(0x2028),
            "a one-line box shows no line breaks");
    // Without CR LF pairs, which become one blank, the box shows the text's first units.
    if (text.contains(u'\r'))
        return;
    const qsizetype shown = line.size();
    check(shown >= std::min(room, text.size()) - 1, "a one-line box is filled");
    if (shown > 0 && shown < text.size())
        check(!(text[shown - 1].isHighSurrogate() && text[shown].isLowSurrogate()),
            "a one-line box never ends inside a surrogate pair");
}

// What the page box would show of `text`: all of it, every line break one it understands.
void checkLines(QStringView text)
{
    const QString lines = multiLineText(text);
    check(!lines.contains(u'\r'), "a page shows every line break as one it understands");
    check(lines.size() <= text.size(), "a page shows no more than it is given");
}

// A crawl view that checks every slice as it arrives against ICU's boundaries, and keeps
// nothing of it.
class CheckingCrawlView final : public CrawlView
{
public:
    CheckingCrawlView(const QString &text, const Boundaries &b) : m_text(text), m_b(b) { }

    qsizetype slices = 0;
    QString words;
    bool timerOn = false;
    int interval = 200;
    int failures = 0;

    void showText(QStringView shown) override
    {
        checkOneLine(shown);
        if (!timerOn) {
            check(shown.isEmpty(), "only an empty text is shown outside a crawl");
            return;
        }
        // Tick k shows k + 42 characters from character k, cut short at the end.
        const qsizetype n = qsizetype(m_b.size()) - 1;
        const qsizetype k = slices++;
        check(k <= n, "a crawl shows no more than one slice per character and one empty");
        const qsizetype end = std::min(n, 2 * k + 42);
        const qsizetype from = m_b[std::size_t(k)];
        check(shown == QStringView(m_text).sliced(from, m_b[std::size_t(end)] - from),
            "each slice starts one character further and is 42 + k characters long");
    }
    void showElapsed(const QString &text) override
    {
        check(!text.isEmpty() && !text.startsWith(u'-'), "elapsed time is never negative");
    }
    void showWordCount(const QString &text) override { words = text; }
    void setTimerEnabled(bool on) override { timerOn = on; }
    int timerInterval() const override { return interval; }
    void setTimerInterval(int ms) override { interval = ms; }
    void showLoadFailure(const QString &) override { ++failures; }
    void showLoading(bool) override { }
    void tellPosition(const QString &) override { }
    void announce(const QString &) override { }

private:
    const QString &m_text;
    const Boundaries &m_b;
};

void crawl(const QString &path, const QString &text)
{
    const Boundaries b = icuBoundaries(text);
    const qsizetype n = qsizetype(b.size()) - 1;
    CheckingCrawlView view(text, b);
    FakeChooser chooser;
    chooser.choose(path);
    FakeClock clock;
    RunAtOnce work;
    FakeStore state;
    CrawlController controller(view, chooser, work, clock, state, QLocale::c());
    controller.onLoad();
    check(view.failures == 0, "a regular file always loads");
    check(controller.fileText().string() == text, "the crawl holds the file's text");
    checkCharacters(controller.fileText(), text, b);
    const qsizetype words = controller.wordCount();
    check(
        words >= 0 && words == referenceWordCount(text, b), "words are counted as a reader would");
    check(view.words == QString::number(words), "the word count is shown");

    controller.onStart();
    for (qsizetype tick = 0; tick <= n; ++tick) {
        check(controller.state() == CrawlController::State::Crawling, "the crawl runs to its end");
        check(controller.tickCount() == tick, "one tick moves the crawl by one character");
        clock.advanceMs(view.interval);
        controller.onTick();
        if (tick % 5 == 3) {
            // Pause holds the crawl, a tick meanwhile moves nothing, and Pause lets it go on;
            // the speed buttons never touch it.
            controller.onPause();
            controller.onTick();
            controller.onFaster();
            check(controller.tickCount() == tick + 1, "a paused crawl stays where it is");
            controller.onPause();
            controller.onSlower();
        }
    }
    check(controller.state() == CrawlController::State::Finished && !view.timerOn,
        "the crawl stops by itself after the empty slice");
    check(view.slices == n + 1, "one slice for every character and one empty");
    controller.onTick();
    check(controller.tickCount() == n + 1, "a tick after the end moves nothing");
    check(view.interval == 200, "Faster and Slower balance out");
    check(controller.positionWords()
            == (n == 0 ? QStringLiteral("The text is empty.")
                       : QStringLiteral("Character %1 of %1, 0.2 seconds a character, at the end")
                             .arg(n)),
        "the crawl run to its end is told at its last character");
}

class CheckingPagerView final : public PagerView
{
public:
    QString page;
    qsizetype pages = 0;
    bool timerOn = false;
    int failures = 0;

    void showText(QStringView text) override
    {
        checkLines(text);
        page = text.toString();
        ++pages;
    }
    void setTimerEnabled(bool on) override { timerOn = on; }
    void setTimerInterval(int) override { }
    void setBusyPointer(bool) override { }
    void showLoadFailure(const QString &) override { ++failures; }
    void showLoading(bool) override { }
    void tellPosition(const QString &) override { }
    void announce(const QString &) override { }
    void showSpeechFailure(const QString &) override { }
    void markSpokenWord(qsizetype, qsizetype) override { }
    void clearSpokenWord() override { }
};

void page(const QString &path, const QString &text, const QLocale &locale)
{
    CheckingPagerView view;
    FakeChooser chooser;
    chooser.choose(path);
    RunAtOnce work;
    FakeClock clock;
    FakeStore state;
    FakeSpeaker voice;
    FakeStore settings;
    PagerController controller(view, chooser, work, clock, state, voice, settings, locale);
    controller.onOpen();
    controller.onLoad();
    check(view.failures == 0, "a regular file always loads");
    const QString upper = locale.toUpper(text);
    check(controller.upperText().string() == upper, "the pager holds the text in capitals");
    for (const qsizetype units : { 1, 5 })
        check(capitalsOf(text, locale, units, oneAfterAnother) == upper,
            "capitals made in pieces are the capitals of the whole");
    const Boundaries b = icuBoundaries(upper);
    const qsizetype n = qsizetype(b.size()) - 1;
    checkCharacters(controller.upperText(), upper, b);

    controller.onStart();
    const qsizetype pageCount = (n + 189) / 190;
    for (qsizetype p = 0; p < pageCount + 3; ++p) {
        controller.onTick();
        check(controller.position() == 1 + 190 * (p + 1), "each page moves on by 190 characters");
        check(view.pages == p + 1 && view.page == controller.pageText(), "every page is shown");
        // The pages are the capitals cut at every 190th of ICU's boundaries: none is longer,
        // none splits a character, and one after the other they give back the whole text.
        const qsizetype first = std::min(n, 190 * p);
        const qsizetype last = std::min(n, 190 * (p + 1));
        check(view.page
                == QStringView(upper).sliced(
                    b[std::size_t(first)], b[std::size_t(last)] - b[std::size_t(first)]),
            "a page is the next 190 characters of the text in capitals");
    }
    check(view.timerOn, "paging never stops by itself");
    check(controller.positionWords()
            == (n == 0 ? QStringLiteral("The text is empty.")
                       : QStringLiteral("After page %1 of %1, 6 seconds a page").arg(pageCount)),
        "pages past the end are told as after the last");
    controller.onResume();
    check(view.page == QStringView(upper).first(b[std::size_t(std::min<qsizetype>(n, 190))]),
        "a text paged past its end is taken up again from its first page");
}

std::string g_folder;
std::string g_path;

void removeInputFile()
{
    ::unlink(g_path.c_str());
    ::rmdir(g_folder.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char folder[] = "/tmp/fuzz_reading.XXXXXX";
    if (!::mkdtemp(folder))
        fail("cannot create a temporary folder");
    g_folder = folder;
    g_path = g_folder + "/input.txt";
    std::atexit(removeInputFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = decodeText(bytes);
    check(text == referenceDecoding(bytes),
        "the bytes decode as UTF-16, or as UTF-8 with each stray byte in Windows-1252");
    for (const qsizetype piece : { 1, 7 })
        check(decodeTextInPieces(bytes, piece) == text, "pieces of any size decode the same");

    // Boundaries found a window at a time agree with a walk over the whole text.
    const Boundaries b = icuBoundaries(text);
    checkCharacters(GraphemeText(text), text, b);
    for (const qsizetype window : { 1, 2, 3, 5, 16 })
        checkCharacters(GraphemeText::withIcuWindow(text, window), text, b);
    // Cut after line feeds and walked in pieces, the same characters and the same words.
    const GraphemeText counted(text, GraphemeText::Words::Counted);
    for (const qsizetype units : { 1, 5 }) {
        const GraphemeText pieces
            = GraphemeText::inPieces(text, units, GraphemeText::Words::Counted);
        checkCharacters(pieces, text, b);
        check(pieces.wordCount() == counted.wordCount(), "pieces count the same words");
    }

    const int fd = ::open(g_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    check(fd >= 0, "the input can be written to its file");
    for (std::size_t done = 0; done < size;) {
        const ssize_t wrote = ::write(fd, data + done, size - done);
        check(wrote > 0, "the input can be written to its file");
        done += std::size_t(wrote);
    }
    ::close(fd);
    const QString path = QString::fromStdString(g_path);

    crawl(path, text);
    // Capitals follow the locale's own rules: Turkish dotted i, Lithuanian dots, Greek accents.
    for (const char *name : { "C", "tr_TR", "lt_LT", "el_GR" })
        page(path, text, QLocale(QString::fromLatin1(name)));
    return 0;
}
