#include "speech/spokentext.h"

#include "text/graphemetext.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// Whether the code unit at `at` of `s` is within a word, a run of anything but white space
// (so that "don't", "e-mail" and "april," are each one word). A surrogate is never white space.
bool inWord(const QString &s, qsizetype at)
{
    return at >= 0 && at < s.size() && !s.at(at).isSpace();
}

// The sentences of `flowing` (no white space but single spaces, none at either end) as ranges
// of it, each without the spaces around it, none empty.
QList<std::pair<qsizetype, qsizetype>> sentenceRanges(const QString &flowing)
{
    QList<std::pair<qsizetype, qsizetype>> ranges;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, flowing);
    qsizetype from = 0;
    while (from < flowing.size()) {
        qsizetype to = finder.toNextBoundary();
        if (to < 0)
            to = flowing.size();
        qsizetype a = from;
        qsizetype b = to;
        while (a < b && flowing.at(a).isSpace())
            ++a;
        while (b > a && flowing.at(b - 1).isSpace())
            --b;
        if (a < b)
            ranges.append({ a, b });
        from = to;
    }
    return ranges;
}

} // namespace

QList<SpokenPiece> spokenPage(
    const GraphemeText &text, qsizetype first, qsizetype count, const QLocale &locale)
{
    const QString &s = text.string();
    const qsizetype pageBegin = text.offsetOf(first);
    const qsizetype pageEnd = text.offsetOf(first + count);
    qsizetype begin = pageBegin;
    qsizetype end = pageEnd;
    // A word the page ends inside belongs to the next page, where it ends...
    if (inWord(s, end)) {
        while (end > begin && inWord(s, end - 1))
            --end;
    }
    if (begin >= end)
        return {};
    // ...and the one it begins inside is said whole, from where it began on the page before.
    while (inWord(s, begin) && inWord(s, begin - 1))
        --begin;

    // The words with every run of white space one space, as spokenSentences makes them, and
    // where in `s` each of their code units came from.
    QString flowing;
    QList<qsizetype> from;
    for (qsizetype at = begin; at < end; ++at) {
        if (!inWord(s, at)) {
            if (!flowing.isEmpty() && flowing.back() != QLatin1Char(' ')) {
                flowing.append(QLatin1Char(' '));
                from.append(at);
            }
            continue;
        }
        flowing.append(s.at(at));
        from.append(at);
    }
    if (flowing.endsWith(QLatin1Char(' '))) {
        flowing.chop(1);
        from.removeLast();
    }

    // The page's character boundaries, to tell a code unit's character.
    QList<qsizetype> bounds { pageBegin };
    while (bounds.back() < pageEnd)
        bounds.append(text.nextBoundary(bounds.back()));
    const auto characterAt = [&bounds](qsizetype offset) {
        return qsizetype(std::upper_bound(bounds.cbegin(), bounds.cend(), offset) - bounds.cbegin())
            - 1;
    };
    const auto characterFrom = [&bounds](qsizetype offset) {
        return qsizetype(
            std::lower_bound(bounds.cbegin(), bounds.cend(), offset) - bounds.cbegin());
    };

    QList<SpokenPiece> pieces;
    for (const auto &[sentenceFrom, sentenceTo] : sentenceRanges(flowing)) {
        SpokenPiece piece;
        piece.text = locale.toLower(flowing.sliced(sentenceFrom, sentenceTo - sentenceFrom));
        for (qsizetype at = sentenceFrom; at < sentenceTo;) {
            qsizetype wordEnd = at;
            while (wordEnd < sentenceTo && flowing.at(wordEnd) != QLatin1Char(' '))
                ++wordEnd;
            const qsizetype firstUnit = from.at(at);
            const qsizetype lastUnit = from.at(wordEnd - 1) + 1;
            const qsizetype firstCharacter = firstUnit <= pageBegin ? 0 : characterAt(firstUnit);
            piece.words.append({ firstCharacter,
                std::max<qsizetype>(0, characterFrom(lastUnit) - firstCharacter) });
            at = wordEnd + 1;
        }
        pieces.append(std::move(piece));
    }
    return pieces;
}

QStringList spokenPieces(
    const GraphemeText &text, qsizetype first, qsizetype count, const QLocale &locale)
{
    return textsOf(spokenPage(text, first, count, locale));
}

QStringList textsOf(const QList<SpokenPiece> &pieces)
{
    QStringList texts;
    texts.reserve(pieces.size());
    for (const SpokenPiece &piece : pieces)
        texts.append(piece.text);
    return texts;
}

QStringList spokenSentences(const QString &words)
{
    // Lines run on: a text's lines are mostly where its writer's editor wrapped them, not where a
    // reader would stop.
    const QString flowing = words.simplified();
    QStringList sentences;
    for (const auto &[from, to] : sentenceRanges(flowing))
        sentences.append(flowing.sliced(from, to - from));
    return sentences;
}
