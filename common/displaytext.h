#pragma once

#include <QString>
#include <QStringView>

// How the text boxes show a piece of text.

// What a one-line box shows of `text`: at most `maxUnits` UTF-16 units of its beginning (never
// ending inside a surrogate pair), with every line break and tab shown as one blank; CR LF is
// one character and becomes one blank.
QString oneLineText(QStringView text, qsizetype maxUnits);

// What a multi-line box shows of `text`: its lines as they are, with CR LF and a lone CR each
// made one line break, which the box understands.
QString multiLineText(QStringView text);
