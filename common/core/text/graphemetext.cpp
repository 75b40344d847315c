#include "text/graphemetext.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <limits>

namespace {

constexpr qsizetype kStrideBits = 6; // a checkpoint every 64 characters
constexpr qsizetype kStride = qsizetype(1) << kStrideBits;

// ICU addresses text with 32-bit offsets, so a longer text is handed to the iterator a window
// at a time; every window begins on a known boundary.
constexpr qsizetype kWindow = qsizetype(1) << 30;
constexpr qsizetype kMaxRoom = INT32_MAX;
// No cut: the whole text is one piece.
constexpr qsizetype kWholeText = std::numeric_limits<qsizetype>::max() / 2;

// Code units whose grapheme-cluster-break class is Other, Control, CR or LF. Between two such
// units there is always a boundary, except inside CR LF: no rule of UAX #29 joins them. That
// covers Latin, Greek, Cyrillic, CJK and most other text without asking ICU.
class SimpleUnits
{
public:
    SimpleUnits()
    {
        for (UChar32 c = 0; c <= 0xFFFF; ++c) {
            if (U_IS_SURROGATE(c))
                continue;
            switch (u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
            case U_GCB_OTHER:
            case U_GCB_CONTROL:
            case U_GCB_CR:
            case U_GCB_LF:
                bits[std::size_t(c) >> 6] |= std::uint64_t(1) << (c & 63);
                break;
            default:
                break;
            }
        }
    }
    bool contains(char16_t u) const { return (bits[u >> 6] >> (u & 63)) & 1; }

private:
    std::array<std::uint64_t, 1024> bits {};
};

// QChar::isSpace for the ASCII range, as a table the build loop reads without a branch.
constexpr std::array<bool, 128> kAsciiSpace = [] {
    std::array<bool, 128> table {};
    for (char16_t c : { u' ', u'\t', u'\n', u'\v', u'\f', u'\r' })
        table[c] = true;
    return table;
}();

const SimpleUnits &simpleUnits()
{
    static const SimpleUnits table;
    return table;
}

// The boundary after `at` in the `n` code units at `s` where the two units there decide it
// alone: the end of the text, CR LF, or two simple units in a row; -1 where ICU must be asked.
// Both the walk that builds the index and every later look-up take this path first, inlined.
inline qsizetype simpleNext(const char16_t *s, qsizetype n, qsizetype at, const SimpleUnits &simple)
{
    if (at + 1 >= n)
        return n;
    const char16_t a = s[at];
    const char16_t b = s[at + 1];
    if (a == u'\r' && b == u'\n')
        return at + 2;
    if (simple.contains(a) && simple.contains(b))
        return at + 1;
    return -1;
}

// A run of text that ICU is asked about, with where its last answer left it. Each piece of a text
// has its own, so that pieces are built side by side; its answers are kept for the look-ups that
// follow, so that a text keeps the one cutting it was built with even where ICU could not be had.
struct Breaks
{
    Breaks() = default;
    Breaks(const Breaks &) = delete;
    Breaks &operator=(const Breaks &) = delete;
    ~Breaks()
    {
        if (utext)
            utext_close(utext);
    }

    // The boundary that follows `at` in `text`, where the two units there do not decide it.
    qsizetype following(const QString &text, qsizetype at, qsizetype window)
    {
        const qsizetype n = text.size();
        if (!ensureBreaker(text, window))
            return at
                + (QChar::isHighSurrogate(text.at(at).unicode()) && at + 1 < n
                            && QChar::isLowSurrogate(text.at(at + 1).unicode())
                        ? 2
                        : 1);
        // ICU answers at once only where its last answer left off; elsewhere it walks back, in a
        // run of flags to the run's start. A window that begins at `at`, a boundary, needs none.
        if (at != icuAt || at < windowBase || at >= windowEnd)
            rebase(text, at, window);
        qsizetype next = found(breaker->following(std::int32_t(at - windowBase)));
        // The window's end may have cut a character short: look again from here, with more
        // room each time, up to all that ICU can address.
        for (qsizetype room = window; next == windowEnd && windowEnd < n && room < kMaxRoom;) {
            room = windowBase == at ? std::min(2 * room, kMaxRoom) : room;
            rebase(text, at, room);
            next = found(breaker->following(0));
        }
        icuAt = next;
        return next;
    }

    qsizetype found(std::int32_t r) const
    {
        return r == icu::BreakIterator::DONE ? windowEnd : windowBase + r;
    }

    bool ensureBreaker(const QString &text, qsizetype window)
    {
        if (breaker)
            return true;
        if (failed)
            return false;
        UErrorCode status = U_ZERO_ERROR;
        breaker.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !breaker) {
            breaker.reset();
            failed = true;
            return false;
        }
        rebase(text, 0, window);
        return true;
    }

    void rebase(const QString &text, qsizetype at, qsizetype room)
    {
        windowBase = at;
        windowEnd = std::min(text.size(), at + room);
        // A window ends between code points: half a surrogate pair at its end would read as a
        // control character and move the boundary before it.
        if (windowEnd < text.size() && windowEnd - at > 1
            && QChar::isHighSurrogate(text.at(windowEnd - 1).unicode()))
            --windowEnd;
        UErrorCode status = U_ZERO_ERROR;
        utext = utext_openUChars(
            utext, reinterpret_cast<const UChar *>(text.utf16()) + at, windowEnd - at, &status);
        breaker->setText(utext, status);
    }

    std::unique_ptr<icu::BreakIterator> breaker;
    bool failed = false; // ICU could not be had: code points stand in for characters, for good
    UText *utext = nullptr;
    qsizetype windowBase = 0;
    qsizetype windowEnd = 0;
    qsizetype icuAt = -1; // where ICU's last answer left it
};

// A stretch of the text that begins and ends on a boundary every cutting agrees on (after a line
// feed), indexed on its own: the code-unit offset of every 64th of its characters.
struct Piece
{
    qsizetype begin = 0; // code units
    qsizetype end = 0;
    qsizetype firstCharacter = 0; // in the whole text
    qsizetype length = 0;
    qsizetype words = 0;
    std::vector<qsizetype> checkpoints; // offset of its characters 0, 64, 128, ...
    std::unique_ptr<Breaks> breaks = std::make_unique<Breaks>();
};

} // namespace

struct GraphemeText::Index
{
    Index(QString s, qsizetype windowUnits)
        : text(std::move(s)), simple(simpleUnits()), window(windowUnits)
    {
    }

    const char16_t *units() const { return reinterpret_cast<const char16_t *>(text.constData()); }

    qsizetype next(const Piece &piece, qsizetype at) const
    {
        const qsizetype known = simpleNext(units(), piece.end, at, simple);
        return known >= 0 ? known : piece.breaks->following(text, at, window);
    }

    // One walk of a piece finds every character, keeps every 64th offset and, with
    // `countWords`, counts the words: the text is read once whatever it is wanted for.
    template<bool countWords> void build(Piece &piece) const
    {
        const char16_t *s = units();
        const qsizetype n = piece.end;
        piece.checkpoints.reserve(std::size_t((n - piece.begin) / kStride + 1));
        qsizetype count = 0;
        qsizetype wordsSeen = 0;
        bool inWord = false;
        for (qsizetype at = piece.begin; at < n; ++count) {
            if ((count & (kStride - 1)) == 0)
                piece.checkpoints.push_back(at);
            if constexpr (countWords) {
                // A character is white space when its first unit is; none of those lies outside
                // the BMP.
                const char16_t a = s[at];
                const bool space = a < 0x80 ? kAsciiSpace[a] : QChar::isSpace(a);
                wordsSeen += !space && !inWord;
                inWord = !space;
            }
            const qsizetype known = simpleNext(s, n, at, simple);
            at = known >= 0 ? known : piece.breaks->following(text, at, window);
        }
        piece.length = count;
        piece.words = wordsSeen;
    }

    // Cuts the text into pieces of about `pieceUnits` units, each ending after a line feed, and
    // indexes them through `parallelFor`; a words count only with `countWords`.
    void buildAll(bool countWords, qsizetype pieceUnits, const ParallelFor &parallelFor)
    {
        const qsizetype n = text.size();
        const char16_t *s = units();
        qsizetype begin = 0;
        while (begin < n) {
            qsizetype end = n;
            if (n - begin > pieceUnits) {
                const char16_t *feed = std::find(s + begin + pieceUnits - 1, s + n, u'\n');
                end = feed == s + n ? n : feed - s + 1;
            }
            Piece piece;
            piece.begin = begin;
            piece.end = end;
            pieces.push_back(std::move(piece));
            begin = end;
        }
        parallelFor(qsizetype(pieces.size()), [this, countWords](qsizetype i) {
            Piece &piece = pieces[std::size_t(i)];
            if (countWords)
                build<true>(piece);
            else
                build<false>(piece);
        });
        for (Piece &piece : pieces) {
            piece.firstCharacter = length;
            length += piece.length;
            words += piece.words;
        }
        counted = countWords;
    }

    // The piece that holds character `index`, which must be below length.
    const Piece &pieceOfCharacter(qsizetype index) const
    {
        const auto after = std::upper_bound(pieces.begin(), pieces.end(), index,
            [](qsizetype i, const Piece &p) { return i < p.firstCharacter; });
        return *(after - 1);
    }

    // The piece that holds code unit `offset`, which must be below the text's size.
    const Piece &pieceOfOffset(qsizetype offset) const
    {
        const auto after = std::upper_bound(pieces.begin(), pieces.end(), offset,
            [](qsizetype o, const Piece &p) { return o < p.begin; });
        return *(after - 1);
    }

    const QString text;
    const SimpleUnits &simple;
    const qsizetype window;
    std::vector<Piece> pieces;
    qsizetype length = 0;
    qsizetype words = 0;
    bool counted = false;
};

GraphemeText::GraphemeText() : GraphemeText(QString()) { }

GraphemeText::GraphemeText(QString text, Words words)
    : GraphemeText(std::move(text), kWindow, words, kWholeText, oneAfterAnother)
{
}

GraphemeText::GraphemeText(QString text, Words words, const ParallelFor &parallelFor)
    : GraphemeText(std::move(text), kWindow, words, PIECE_UNITS, parallelFor)
{
}

GraphemeText GraphemeText::withIcuWindow(QString text, qsizetype windowUnits, Words words)
{
    return GraphemeText(std::move(text), std::clamp<qsizetype>(windowUnits, 1, kWindow), words,
        kWholeText, oneAfterAnother);
}

GraphemeText GraphemeText::inPieces(
    QString text, qsizetype pieceUnits, Words words, const ParallelFor &parallelFor)
{
    return GraphemeText(
        std::move(text), kWindow, words, std::max<qsizetype>(pieceUnits, 1), parallelFor);
}

GraphemeText::GraphemeText(QString text, qsizetype windowUnits, Words words, qsizetype pieceUnits,
    const ParallelFor &parallelFor)
    : d(std::make_unique<Index>(std::move(text), windowUnits))
{
    d->buildAll(words == Words::Counted, pieceUnits, parallelFor);
}

GraphemeText::GraphemeText(GraphemeText &&) noexcept = default;
GraphemeText &GraphemeText::operator=(GraphemeText &&) noexcept = default;
GraphemeText::~GraphemeText() = default;

// A moved-from text has no index and reads as empty.

const QString &GraphemeText::string() const
{
    static const QString empty;
    return d ? d->text : empty;
}

qsizetype GraphemeText::length() const
{
    return d ? d->length : 0;
}

qsizetype GraphemeText::wordCount() const
{
    if (!d || d->length == 0)
        return 0;
    return d->counted ? d->words : -1;
}

qsizetype GraphemeText::pieces() const
{
    return d ? qsizetype(d->pieces.size()) : 0;
}

qsizetype GraphemeText::offsetOf(qsizetype index) const
{
    if (!d || index <= 0)
        return 0;
    if (index >= d->length)
        return d->text.size();
    const Piece &piece = d->pieceOfCharacter(index);
    const qsizetype local = index - piece.firstCharacter;
    qsizetype at = piece.checkpoints[std::size_t(local >> kStrideBits)];
    for (qsizetype left = local & (kStride - 1); left > 0; --left)
        at = d->next(piece, at);
    return at;
}

QStringView GraphemeText::slice(qsizetype first, qsizetype count) const
{
    if (!d || first < 0 || first >= d->length || count <= 0)
        return {};
    const qsizetype begin = offsetOf(first);
    const qsizetype end = count >= d->length - first ? d->text.size() : offsetOf(first + count);
    return QStringView(d->text).sliced(begin, end - begin);
}

qsizetype GraphemeText::nextBoundary(qsizetype offset) const
{
    if (!d || offset >= d->text.size())
        return 0;
    return d->next(d->pieceOfOffset(offset), offset);
}
