#pragma once

#include "runtime/work.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// A text whose positions count characters as a reader sees them: extended grapheme clusters,
// as ICU's character break iterator finds them. A letter and its combining accents, a surrogate
// pair, an emoji sequence or a flag is one character and is never split.
//
// Building the text walks it once and keeps the code-unit offset of every 64th character, so
// finding any character costs at most 64 steps however long the text is; asked to, the same
// walk counts the words. A long text is cut into pieces after line feeds, where every cutting
// agrees there is a boundary, and the pieces are walked side by side; the result is the same as
// one walk of the whole. Immutable once built; move-only, because the break iterator looks
// straight into the string's buffer.
class GraphemeText
{
public:
    // Whether building the text counts its words too (see wordCount).
    enum class Words { Uncounted, Counted };

    // About how many code units a piece has.
    static constexpr qsizetype PIECE_UNITS = qsizetype(1) << 20;

    GraphemeText();
    // The whole text in one walk, on the calling thread.
    explicit GraphemeText(QString text, Words words = Words::Uncounted);
    // In pieces of about PIECE_UNITS, walked through `parallelFor`.
    GraphemeText(QString text, Words words, const ParallelFor &parallelFor);
    GraphemeText(GraphemeText &&) noexcept;
    GraphemeText &operator=(GraphemeText &&) noexcept;
    ~GraphemeText();

    const QString &string() const;
    bool isEmpty() const { return length() == 0; }

    // Number of characters.
    qsizetype length() const;

    // Number of words: the maximal runs of characters that are not white space. A character is
    // white space when its first code unit is (QChar::isSpace). -1 for a text built with
    // Words::Uncounted, unless it is empty.
    qsizetype wordCount() const;

    // Code-unit offset in string() where character `index` (0-based) begins; `index` is clamped
    // to [0, length()], and length() gives the string's size.
    qsizetype offsetOf(qsizetype index) const;

    // Up to `count` characters starting at character `first` (0-based), cut short at the end;
    // empty when `first` lies at or past the end. A view into string().
    QStringView slice(qsizetype first, qsizetype count) const;

    // Code-unit offset of the character boundary that follows `offset`, which must itself be a
    // boundary below string().size(); of an empty text, 0.
    qsizetype nextBoundary(qsizetype offset) const;

    // As the constructor, with ICU given the text `windowUnits` code units at a time instead of
    // its limit of 2^30: lets tests cross window ends in short texts.
    static GraphemeText withIcuWindow(
        QString text, qsizetype windowUnits, Words words = Words::Uncounted);
    // Cut into pieces of about `pieceUnits`: lets tests cross the ends of pieces in short texts.
    static GraphemeText inPieces(QString text, qsizetype pieceUnits, Words words,
        const ParallelFor &parallelFor = oneAfterAnother);
    // How many pieces the text was cut into.
    qsizetype pieces() const;

    // Calls f(QStringView character) for every character in order.
    template<typename F> void forEachCharacter(F &&f) const
    {
        const QString &s = string();
        for (qsizetype at = 0, size = s.size(); at < size;) {
            const qsizetype next = nextBoundary(at);
            f(QStringView(s).sliced(at, next - at));
            at = next;
        }
    }

private:
    struct Index;
    GraphemeText(QString text, qsizetype windowUnits, Words words, qsizetype pieceUnits,
        const ParallelFor &parallelFor);

    std::unique_ptr<Index> d;
};
