#include "text/preparedtext.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr qsizetype kCapitalPieceUnits = qsizetype(1) << 20;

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

// Capitals made a block at a time as the text is decoded: each block up to its last line feed is
// cut into pieces, whose capitals are made side by side and then put in place; what follows the
// last line feed waits for the next block.
class Capitals final : public TextSink
{
public:
    Capitals(const QLocale &locale, const CancelFlag &cancel, const ForEach &forEach)
        : m_locale(locale), m_cancel(cancel), m_forEach(forEach)
    {
    }

    void expect(qsizetype bytes) override { m_expected = bytes; }

    QChar *room(qsizetype units) override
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

    void took(qsizetype units, bool last) override
    {
        m_waitingUnits += units;
        if (m_cancel.load(std::memory_order_relaxed))
            return;
        const QStringView waiting(m_waiting.constData(), m_waitingUnits);
        if (last && m_used == 0) {
            // The whole text waited for its end, having no line feed before it: its capitals
            // are all there is.
            m_capitals = capitalsOf(waiting, m_locale, kCapitalPieceUnits, m_forEach);
            m_used = m_capitals.size();
            m_waiting = QString();
            return;
        }
        const qsizetype ready = last ? waiting.size() : waiting.lastIndexOf(u'\n') + 1;
        if (ready == 0)
            return;
        append(capitalsOf(waiting.first(ready), m_locale, kCapitalPieceUnits, m_forEach));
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
    void append(QStringView capitals)
    {
        // Capitals are as long as the text but for a few letters ("ß" is "SS"), and no text has
        // more units than the file has bytes. Room that stays unused is never touched.
        if (m_capitals.isNull())
            m_capitals = QString(std::max(m_expected, capitals.size()), Qt::Uninitialized);
        if (m_capitals.size() - m_used < capitals.size())
            m_capitals.resize(m_used + std::max(capitals.size(), m_capitals.size() / 8));
        std::memcpy(m_capitals.data() + m_used, capitals.data(),
            std::size_t(capitals.size()) * sizeof(QChar));
        m_used += capitals.size();
    }

    const QLocale &m_locale;
    const CancelFlag &m_cancel;
    const ForEach &m_forEach;
    qsizetype m_expected = 0;
    QString m_capitals;
    qsizetype m_used = 0;
    QString m_waiting; // decoded, not yet in capitals
    qsizetype m_waitingUnits = 0;
};

} // namespace

QString capitalsOf(
    QStringView text, const QLocale &locale, qsizetype pieceUnits, const ForEach &forEach)
{
    const std::vector<qsizetype> starts = lineStarts(text, std::max<qsizetype>(pieceUnits, 1));
    const qsizetype pieces = qsizetype(starts.size()) - 1;
    // Each piece as it stands in the text, without a copy.
    if (pieces == 1)
        return locale.toUpper(QString::fromRawData(text.data(), text.size()));
    std::vector<QString> capitals;
    capitals.resize(std::size_t(pieces));
    forEach(pieces, [&](qsizetype i) {
        const qsizetype begin = starts[std::size_t(i)], end = starts[std::size_t(i) + 1];
        capitals[std::size_t(i)]
            = locale.toUpper(QString::fromRawData(text.data() + begin, end - begin));
    });
    qsizetype size = 0;
    for (const QString &piece : capitals)
        size += piece.size();
    QString joined(size, Qt::Uninitialized);
    QChar *at = joined.data();
    for (QString &piece : capitals) {
        std::memcpy(at, piece.constData(), std::size_t(piece.size()) * sizeof(QChar));
        at += piece.size();
        piece = QString();
    }
    return joined;
}

PreparedText readCountedText(const QString &path, const CancelFlag &cancel, const ForEach &forEach)
{
    LoadResult read = readTextFile(path, cancel, forEach);
    if (!read.isLoaded())
        return PreparedText::failedAs(read);
    try {
        return PreparedText::loaded(
            GraphemeText(read.takeText(), GraphemeText::Words::Counted, forEach));
    } catch (const std::bad_alloc &) {
        return PreparedText::failedAs(notEnoughMemoryFor(path));
    }
}

PreparedText readCapitals(const QString &path, const QLocale &locale, const CancelFlag &cancel,
    const ForEach &forEach, qsizetype blockBytes)
{
    try {
        Capitals capitals(locale, cancel, forEach);
        const LoadResult read = readTextFileInto(path, capitals, cancel, forEach, blockBytes);
        if (!read.isLoaded())
            return PreparedText::failedAs(read);
        return PreparedText::loaded(
            GraphemeText(capitals.take(), GraphemeText::Words::Uncounted, forEach));
    } catch (const std::bad_alloc &) {
        return PreparedText::failedAs(notEnoughMemoryFor(path));
    }
}
