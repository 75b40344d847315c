#include "speech/spokentext.h"

#include "text/graphemetext.h"

#include <QTextBoundaryFinder>

namespace {

// Whether the code point that ends just before `at` in `s` belongs to a word: a letter, a digit
// or a mark set on one.
bool wordEndsBefore(const QString &s, qsizetype at)
{
    if (at <= 0 || at > s.size())
        return false;
    char32_t c = s.at(at - 1).unicode();
    if (QChar::isLowSurrogate(c) && at >= 2 && s.at(at - 2).isHighSurrogate())
        c = QChar::surrogateToUcs4(s.at(at - 2), s.at(at - 1));
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// Whether the code point that begins at `at` belongs to a word.
bool wordBeginsAt(const QString &s, qsizetype at)
{
    if (at < 0 || at >= s.size())
        return false;
    char32_t c = s.at(at).unicode();
    if (QChar::isHighSurrogate(c) && at + 1 < s.size() && s.at(at + 1).isLowSurrogate())
        c = QChar::surrogateToUcs4(s.at(at), s.at(at + 1));
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// One step back over the code point before `at`.
qsizetype stepBack(const QString &s, qsizetype at)
{
    if (at >= 2 && s.at(at - 1).isLowSurrogate() && s.at(at - 2).isHighSurrogate())
        return at - 2;
    return at - 1;
}

} // namespace

QStringList spokenPieces(
    const GraphemeText &text, qsizetype first, qsizetype count, const QLocale &locale)
{
    const QString &s = text.string();
    qsizetype begin = text.offsetOf(first);
    qsizetype end = text.offsetOf(first + count);
    if (begin >= end)
        return {};
    // A word the page ends inside belongs to the next page, where it ends...
    if (wordBeginsAt(s, end)) {
        while (end > begin && wordEndsBefore(s, end))
            end = stepBack(s, end);
    }
    // ...and the one it begins inside is said whole, from where it began on the page before.
    if (wordBeginsAt(s, begin)) {
        while (wordEndsBefore(s, begin))
            begin = stepBack(s, begin);
    }
    if (begin >= end)
        return {};
    return spokenSentences(locale.toLower(QStringView(s).sliced(begin, end - begin).toString()));
}

QStringList spokenSentences(const QString &words)
{
    QStringList sentences;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, words);
    qsizetype from = 0;
    while (from < words.size()) {
        qsizetype to = finder.toNextBoundary();
        if (to < 0)
            to = words.size();
        const QString sentence = QStringView(words).sliced(from, to - from).toString().simplified();
        if (!sentence.isEmpty())
            sentences.append(sentence);
        from = to;
    }
    return sentences;
}
