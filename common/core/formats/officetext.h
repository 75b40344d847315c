#pragma once

#include "formats/ziparchive.h"
#include "runtime/work.h"
#include "text/textfileloader.h"

// The text of an OpenDocument Text (.odt) or a Word (.docx) document: its paragraphs and
// headings in order, each table row one line with its cells two spaces apart, a footnote's
// number in brackets where it is called, and the footnotes at the end under their numbers.
// Deleted text of tracked changes and comments are left out. A failure's message is the reason
// alone.
LoadResult odtText(ZipArchive &zip, const CancelFlag &cancel);
LoadResult docxText(ZipArchive &zip, const CancelFlag &cancel);
