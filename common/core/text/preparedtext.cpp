#include "text/preparedtext.h"

#include "formats/formattext.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr qsizetype kCapitalPieceUnits = qsizetype(1) << 20;
constexpr qsizetype kWholeCapitalsUnits = qsizetype(16) << 20;

// Where `text` is cut into pieces of about `pieceUnits`: after a line feed, the first at or past
// each stretch. The starts of the pieces, and the text's end last.
std::vector<qsizetype> lineStarts(QStringView text, qsizetype pieceUnits)
{
    std::vector<qsizetype> starts { 0 };
    const char16_t *s = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype begin = 0; n - begin > pieceUnits;) {
        const char16_t *feed = std::find(s + begin + pieceUnits - 1, s + n, u'\n');
        if (feed == s + n)
            break;
        begin = feed - s + 1;
        if (begin < n)
            starts.push_back(begin);
    }
    starts.push_back(n);
    return starts;
}

// ICU's name of `locale`'s language, as QLocale::toUpper hands it to ICU.
QByteArray icuName(const QLocale &locale)
{
    return locale.bcp47Name().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
}

// The capitals of the pieces of a text, each made on its own into a room of its own that is kept
// from one block to the next, and then put in place side by side: nothing is made twice, and the
// memory they need is touched by the threads that fill it.
class CapitalPieces
{
public:
    explicit CapitalPieces(const QLocale &locale) : m_locale(locale), m_icuName(icuName(locale)) { }

    // Makes the capitals of `text`'s pieces of about `pieceUnits`; returns how long they are.
    qsizetype make(QStringView text, qsizetype pieceUnits, const ParallelFor &parallelFor)
    {
        m_starts = lineStarts(text, std::max<qsizetype>(pieceUnits, 1));
        const qsizetype pieces = qsizetype(m_starts.size()) - 1;
        if (qsizetype(m_rooms.size()) < pieces)
            m_rooms.resize(std::size_t(pieces));
        m_lengths.assign(std::size_t(pieces), 0);
        parallelFor(pieces, [&](qsizetype i) {
            const qsizetype begin = m_starts[std::size_t(i)], end = m_starts[std::size_t(i) + 1];
            m_lengths[std::size_t(i)]
                = makePiece(text.sliced(begin, end - begin), m_rooms[std::size_t(i)]);
        });
        qsizetype total = 0;
        for (const qsizetype length : m_lengths)
            total += length;
        return total;
    }

    // Puts the capitals last made in place at `to`, one after the other.
    void copyTo(QChar *to, const ParallelFor &parallelFor) const
    {
        std::vector<qsizetype> at(m_lengths.size(), 0);
        for (std::size_t i = 1; i < at.size(); ++i)
            at[i] = at[i - 1] + m_lengths[i - 1];
        parallelFor(qsizetype(m_lengths.size()), [&](qsizetype i) {
            std::memcpy(to + at[std::size_t(i)], m_rooms[std::size_t(i)].constData(),
                std::size_t(m_lengths[std::size_t(i)]) * sizeof(QChar));
        });
    }

    // The capitals last made, when they were one piece, without a copy; empty otherwise.
    QString takeWhole()
    {
        if (m_lengths.size() != 1)
            return {};
        QString whole = std::move(m_rooms.front());
        whole.truncate(m_lengths.front());
        return whole;
    }

private:
    // The capitals of `piece` in `room`, exactly as QLocale::toUpper makes them (ICU's
    // upper-casing under the locale's language, Qt's own where ICU fails); their length.
    qsizetype makePiece(QStringView piece, QString &room) const
    {
        if (piece.size() < std::numeric_limits<std::int32_t>::max() / 2) {
            // Most capitals are as long as their text, or a few letters longer ("ß" is "SS"):
            // room a little larger is seldom outgrown, and then made larger.
            const qsizetype wanted
                = piece.size() + std::min<qsizetype>(piece.size() / 8, 1 << 16) + 16;
            // Made to measure: resize() would round a larger room up to a power of two.
            if (room.size() < wanted)
                room = QString(wanted, Qt::Uninitialized);
            for (int attempt = 0; attempt < 2; ++attempt) {
                UErrorCode status = U_ZERO_ERROR;
                const std::int32_t made = u_strToUpper(reinterpret_cast<UChar *>(room.data()),
                    std::int32_t(room.size()), reinterpret_cast<const UChar *>(piece.utf16()),
                    std::int32_t(piece.size()), m_icuName.constData(), &status);
                if (status == U_BUFFER_OVERFLOW_ERROR) {
                    room = QString(made, Qt::Uninitialized);
                    continue;
                }
                if (U_SUCCESS(status))
                    return made;
                break;
            }
        }
        room = m_locale.toUpper(QString::fromRawData(piece.data(), piece.size()));
        return room.size();
    }

    const QLocale &m_locale;
    QByteArray m_icuName;
    std::vector<qsizetype> m_starts;
    std::vector<QString> m_rooms;
    std::vector<qsizetype> m_lengths;
};

// Capitals made a block at a time as the text is decoded: each block up to its last line feed is
// cut into pieces, whose capitals are made side by side and then put in place; what follows the
// last line feed waits for the next block.
class Capitals final : public TextSink
{
public:
    Capitals(const QLocale &locale, const CancelFlag &cancel, const ParallelFor &parallelFor)
        : m_pieces(locale), m_cancel(cancel), m_parallelFor(parallelFor)
    {
    }

    void sizeHint(qsizetype bytes) override { m_expected = bytes; }

    QChar *spaceFor(qsizetype units) override
    {
        const qsizetype needed = m_waitingUnits + units;
        if (m_waiting.size() < needed) {
            // A quarter more at a time: a text with no line feed waits whole.
            if (m_waiting.capacity() < needed)
                m_waiting.reserve(needed + needed / 4);
            m_waiting.resize(needed);
        }
        return m_waiting.data() + m_waitingUnits;
    }

    void commit(qsizetype units, bool last) override
    {
        m_waitingUnits += units;
        if (m_cancel.load(std::memory_order_relaxed))
            return;
        const QStringView waiting(m_waiting.constData(), m_waitingUnits);
        const qsizetype ready = last ? waiting.size() : waiting.lastIndexOf(u'\n') + 1;
        if (ready == 0)
            return;
        const qsizetype made
            = m_pieces.make(waiting.first(ready), kCapitalPieceUnits, m_parallelFor);
        if (last && m_used == 0) {
            // The whole text in one go: its capitals are all there is, where they were made
            // when they were one piece.
            m_waiting = QString();
            m_capitals = m_pieces.takeWhole();
            if (m_capitals.isNull()) {
                m_capitals = QString(made, Qt::Uninitialized);
                m_pieces.copyTo(m_capitals.data(), m_parallelFor);
            }
            m_used = made;
            return;
        }
        // Capitals are as long as the text but for a few letters ("ß" is "SS"), and no text has
        // more units than the file has bytes. Room that stays unused is never touched.
        if (m_capitals.isNull())
            m_capitals = QString(std::max(m_expected, made), Qt::Uninitialized);
        if (m_capitals.size() - m_used < made) {
            m_capitals.reserve(m_used + std::max(made, m_capitals.size() / 8));
            m_capitals.resize(m_capitals.capacity());
        }
        m_pieces.copyTo(m_capitals.data() + m_used, m_parallelFor);
        m_used += made;
        std::memmove(m_waiting.data(), m_waiting.constData() + ready,
            std::size_t(m_waitingUnits - ready) * sizeof(QChar));
        m_waitingUnits -= ready;
        if (last)
            m_waiting = QString();
    }

    QString take()
    {
        m_capitals.truncate(m_used);
        return std::move(m_capitals);
    }

private:
    CapitalPieces m_pieces;
    const CancelFlag &m_cancel;
    const ParallelFor &m_parallelFor;
    qsizetype m_expected = 0;
    QString m_capitals;
    qsizetype m_used = 0;
    QString m_waiting; // decoded, not yet in capitals
    qsizetype m_waitingUnits = 0;
};

// The capitals of a text held whole, indexed; the text goes before its capitals are indexed.
GraphemeText indexedCapitalsOf(QString text, const QLocale &locale, const ParallelFor &parallelFor)
{
    // Made in one piece, the capitals need no copy into place, unless the text is long enough
    // for the cores to be worth it.
    const qsizetype piece
        = text.size() <= kWholeCapitalsUnits ? text.size() + 1 : kCapitalPieceUnits;
    QString capitals = capitalsOf(text, locale, piece, parallelFor);
    text = QString();
    return GraphemeText(std::move(capitals), GraphemeText::Words::Uncounted, parallelFor);
}

} // namespace

QString capitalsOf(
    QStringView text, const QLocale &locale, qsizetype pieceUnits, const ParallelFor &parallelFor)
{
    CapitalPieces pieces(locale);
    const qsizetype made = pieces.make(text, pieceUnits, parallelFor);
    QString capitals = pieces.takeWhole();
    if (capitals.isNull() && made > 0) {
        capitals = QString(made, Qt::Uninitialized);
        pieces.copyTo(capitals.data(), parallelFor);
    }
    return capitals;
}

PreparedText readCountedText(
    const QString &path, const CancelFlag &cancel, const ParallelFor &parallelFor)
{
    std::optional<LoadResult> formatted = readFormattedFile(path, cancel, parallelFor);
    LoadResult read = formatted ? std::move(*formatted) : readTextFile(path, cancel, parallelFor);
    if (!read.isLoaded())
        return PreparedText::failedAs(read);
    try {
        GraphemeText text(
            read.takeText(), GraphemeText::Words::Counted, cancellable(parallelFor, cancel));
        if (cancel.load(std::memory_order_relaxed))
            return PreparedText::cancelled();
        return PreparedText::loaded(std::move(text));
    } catch (const std::bad_alloc &) {
        return PreparedText::failedAs(notEnoughMemoryFor(path));
    }
}

PreparedText readCapitals(const QString &path, const QLocale &locale, const CancelFlag &cancel,
    const ParallelFor &parallelFor, qsizetype blockBytes)
{
    try {
        const ParallelFor walk = cancellable(parallelFor, cancel);
        if (std::optional<LoadResult> formatted = readFormattedFile(path, cancel, parallelFor)) {
            if (!formatted->isLoaded())
                return PreparedText::failedAs(*formatted);
            GraphemeText text = indexedCapitalsOf(formatted->takeText(), locale, walk);
            if (cancel.load(std::memory_order_relaxed))
                return PreparedText::cancelled();
            return PreparedText::loaded(std::move(text));
        }
        Capitals capitals(locale, cancel, walk);
        const LoadResult read = readTextFileInto(path, capitals, cancel, parallelFor, blockBytes);
        if (!read.isLoaded())
            return PreparedText::failedAs(read);
        GraphemeText text(capitals.take(), GraphemeText::Words::Uncounted, walk);
        // A cancel during the last block leaves the capitals cut short, as one during the
        // indexing leaves the index.
        if (cancel.load(std::memory_order_relaxed))
            return PreparedText::cancelled();
        return PreparedText::loaded(std::move(text));
    } catch (const std::bad_alloc &) {
        return PreparedText::failedAs(notEnoughMemoryFor(path));
    }
}

PreparedText countedText(QString text, const ParallelFor &parallelFor)
{
    return PreparedText::loaded(
        GraphemeText(std::move(text), GraphemeText::Words::Counted, parallelFor));
}

PreparedText capitalsOfText(QString text, const QLocale &locale, const ParallelFor &parallelFor)
{
    return PreparedText::loaded(indexedCapitalsOf(std::move(text), locale, parallelFor));
}
