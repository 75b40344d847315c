#pragma once

#include "runtime/work.h"
#include "text/textfileloader.h"

#include <QString>

// The most documents of one PDF open at once, one a thread: each holds Poppler's own copy of
// the file's objects.
constexpr int PDF_DOCUMENTS_AT_ONCE = 8;

// The text layer of every page of the PDF file open at `fd` (a regular file's), in reading
// order, as Poppler gives it: words joined as the page shows them, its lines as they are
// (hyphens at their ends kept), a blank line between pages. The pages are read in runs through
// `forEach`, each run with a document of its own. A PDF locked with a password and one whose
// pages hold no text (pictures of pages) are refused. A failure's message is the reason alone.
LoadResult pdfText(int fd, const CancelFlag &cancel, const ForEach &forEach);

// The same of a PDF file named `path`; for the fuzz target and the benchmarks.
LoadResult pdfTextOfFile(const QString &path, const CancelFlag &cancel, const ForEach &forEach);
