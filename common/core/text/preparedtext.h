#pragma once

#include "runtime/work.h"
#include "text/graphemetext.h"
#include "text/textfileloader.h"

#include <QLocale>
#include <QString>
#include <QStringView>

// Made off the window's thread: read, decoded and indexed.
using PreparedText = LoadOutcome<GraphemeText>;

// Its words counted too.
PreparedText readCountedText(
    const QString &path, const CancelFlag &cancel, const ParallelFor &parallelFor);

// Under `locale`'s rules ("ß" becomes "SS"), made as the text is read so the text itself is never
// held whole beside them.
PreparedText readCapitals(const QString &path, const QLocale &locale, const CancelFlag &cancel,
    const ParallelFor &parallelFor, qsizetype blockBytes = READ_BLOCK_BYTES);

// For a text that came from no file.
PreparedText countedText(QString text, const ParallelFor &parallelFor);
PreparedText capitalsOfText(QString text, const QLocale &locale, const ParallelFor &parallelFor);

// In pieces cut after line feeds, upper-cased side by side: a line feed ends every context the
// locale's upper-casing looks at, so the result is locale.toUpper of the whole.
QString capitalsOf(
    QStringView text, const QLocale &locale, qsizetype pieceUnits, const ParallelFor &parallelFor);
