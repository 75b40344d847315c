#pragma once

#include <QList>
#include <QLocale>
#include <QStringList>

class GraphemeText;

// What the voice says of the `count` characters from character `first` (0-based) of `text`: the
// words (runs of anything but white space) that end there, so that a word cut by the end of a
// page is said once, whole, with the page it ends on; cut into sentences, and in lower case,
// because capitals are for the eye and a voice may spell them out. Nothing when no word ends
// there.
QStringList spokenPieces(
    const GraphemeText &text, qsizetype first, qsizetype count, const QLocale &locale);

// Where a word the voice says is on the page: `count` characters from character `first` of the
// page (0-based). A word begun on the page before has only its part on this page here.
struct PageSpan
{
    qsizetype first = 0;
    qsizetype count = 0;
    friend bool operator==(const PageSpan &, const PageSpan &) = default;
};

// A piece as spokenPieces says it, and where each of its words (the runs of anything but white
// space in `text`, in order) is on the page.
struct SpokenPiece
{
    QString text;
    QList<PageSpan> words;
};

// The pieces spokenPieces gives for the same page, each with its words' places on the page.
QList<SpokenPiece> spokenPage(
    const GraphemeText &text, qsizetype first, qsizetype count, const QLocale &locale);
// What the voice is given to say: each piece's text, in order.
QStringList textsOf(const QList<SpokenPiece> &pieces);

// `words` cut into sentences as the voice says them, every run of white space, line breaks
// included, one space: each trimmed, none empty.
QStringList spokenSentences(const QString &words);
