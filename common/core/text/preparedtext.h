#pragma once

#include "runtime/work.h"
#include "text/graphemetext.h"
#include "text/textfileloader.h"

#include <QLocale>
#include <QString>
#include <QStringView>

// What each program makes of a file it loads, all of it off the window's thread: the reading and
// decoding, and then the characters indexed (and counted), or the capitals made and indexed.
using PreparedText = Loaded<GraphemeText>;

// The file's text with its characters indexed and its words counted.
PreparedText readCountedText(const QString &path, const CancelFlag &cancel, const ForEach &forEach);

// The file's text in capitals under `locale`'s rules ("ß" becomes "SS", and in Turkish "i"
// becomes "İ"), indexed. The capitals are made as the text is read, a piece at a time, so the
// text itself is never held whole beside them.
PreparedText readCapitals(const QString &path, const QLocale &locale, const CancelFlag &cancel,
    const ForEach &forEach, qsizetype blockBytes = READ_BLOCK_BYTES);

// What readCountedText and readCapitals make of a text already read (one that came from no file).
PreparedText countedText(QString text, const ForEach &forEach);
PreparedText capitalsOfText(QString text, const QLocale &locale, const ForEach &forEach);

// The capitals of `text` as readCapitals makes them: cut after line feeds into pieces of about
// `pieceUnits`, each upper-cased on its own, side by side. A line feed ends every context the
// locale's upper-casing looks at, so the result is locale.toUpper of the whole.
QString capitalsOf(
    QStringView text, const QLocale &locale, qsizetype pieceUnits, const ForEach &forEach);
