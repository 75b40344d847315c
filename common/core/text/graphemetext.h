#pragma once

#include "runtime/work.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// Positions count characters as a reader sees them: extended grapheme clusters, as ICU's break
// iterator finds them. Every 64th character's offset is kept, so finding any costs at most 64
// steps. Long texts are walked in pieces cut after line feeds, where every cutting agrees there
// is a boundary. Move-only, because the break iterator looks straight into the string's buffer.
class GraphemeText
{
public:
    enum class Words { Uncounted, Counted };

    static constexpr qsizetype PIECE_UNITS = qsizetype(1) << 20;

    GraphemeText();
    explicit GraphemeText(QString text, Words words = Words::Uncounted);
    GraphemeText(QString text, Words words, const ParallelFor &parallelFor);
    GraphemeText(GraphemeText &&) noexcept;
    GraphemeText &operator=(GraphemeText &&) noexcept;
    ~GraphemeText();

    const QString &string() const;
    bool isEmpty() const { return length() == 0; }

    qsizetype length() const;

    // Runs of characters whose first code unit is not QChar::isSpace. -1 for a text built with
    // Words::Uncounted, unless it is empty.
    qsizetype wordCount() const;

    // `index` is clamped to [0, length()].
    qsizetype offsetOf(qsizetype index) const;

    // Cut short at the end.
    QStringView slice(qsizetype first, qsizetype count) const;

    // `offset` must be a boundary below string().size(); of an empty text, 0.
    qsizetype nextBoundary(qsizetype offset) const;

    // ICU given the text `windowUnits` at a time instead of 2^30, for tests to cross window ends
    // in short texts.
    static GraphemeText withIcuWindow(
        QString text, qsizetype windowUnits, Words words = Words::Uncounted);
    // For tests to cross the ends of pieces in short texts.
    static GraphemeText inPieces(QString text, qsizetype pieceUnits, Words words,
        const ParallelFor &parallelFor = oneAfterAnother);
    qsizetype pieces() const;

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
