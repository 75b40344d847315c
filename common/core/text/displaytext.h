#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// How the text boxes show a piece of text.

// What a one-line box shows of `text`: at most `maxUnits` UTF-16 units of its beginning (never
// ending inside a surrogate pair), with every line break and tab shown as one blank; CR LF is
// one character and becomes one blank.
QString oneLineText(QStringView text, qsizetype maxUnits);

// The most of one character a multi-line box shows, in UTF-16 units: room for a base and the
// thirty marks after it that Unicode's stream-safe text format allows, even all from beyond
// the BMP. A letter under thousands of accents takes a box seconds to lay out, and reads as no
// more than its first few.
constexpr qsizetype kMaxShownCharacterUnits = 64;

// What a multi-line box shows of `text`: its lines as they are, with CR LF and a lone CR each
// made one line break, which the box understands; of a character (as GraphemeText counts them)
// longer than kMaxShownCharacterUnits only its beginning, never ending inside a surrogate pair.
// With `starts`, also where in what is shown each character begins, and after them its end.
QString multiLineText(QStringView text, QList<qsizetype> *starts = nullptr);
