#include "speech/spokentext.h"

#include "text/graphemetext.h"

#include <QTextBoundaryFinder>

namespace {

// Whether the code unit at `at` of `s` is within a word, a run of anything but white space
// (so that "don't", "e-mail" and "april," are each one word). A surrogate is never white space.
bool inWord(const QString &s, qsizetype at)
{
    return at >= 0 && at < s.size() && !s.at(at).isSpace();
}

} // namespace

QStringList spokenPieces(
    const GraphemeText &text, qsizetype first, qsizetype count, const QLocale &locale)
{
    const QString &s = text.string();
    qsizetype begin = text.offsetOf(first);
    qsizetype end = text.offsetOf(first + count);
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
    QStringList pieces;
    for (const QString &sentence :
        spokenSentences(QStringView(s).sliced(begin, end - begin).toString()))
        pieces.append(locale.toLower(sentence));
    return pieces;
}

QStringList spokenSentences(const QString &words)
{
    // Lines run on: a text's lines are mostly where its writer's editor wrapped them, not where a
    // reader would stop.
    const QString flowing = words.simplified();
    QStringList sentences;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, flowing);
    qsizetype from = 0;
    while (from < flowing.size()) {
        qsizetype to = finder.toNextBoundary();
        if (to < 0)
            to = flowing.size();
        const QString sentence = QStringView(flowing).sliced(from, to - from).trimmed().toString();
        if (!sentence.isEmpty())
            sentences.append(sentence);
        from = to;
    }
    return sentences;
}
