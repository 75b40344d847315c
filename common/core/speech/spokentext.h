#pragma once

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

// `words` cut into sentences as the voice says them, every run of white space, line breaks
// included, one space: each trimmed, none empty.
QStringList spokenSentences(const QString &words);
