#pragma once

#include "runtime/work.h"
#include "text/textfileloader.h"

#include <QString>

// The most documents of one PDF open at once, one a thread: each holds Poppler's own copy of
// the file's objects.
constexpr int PDF_DOCUMENTS_AT_ONCE = 8;

// Poppler's text layer, a blank line between pages, read in runs each with a document of its
// own. Refused: a PDF locked with a password, and one of pictures of pages. A failure's message
// is the reason alone.
LoadResult pdfText(int fd, const CancelFlag &cancel, const ParallelFor &parallelFor);

// For the fuzz target and the benchmarks.
LoadResult pdfTextOfFile(
    const QString &path, const CancelFlag &cancel, const ParallelFor &parallelFor);
