#pragma once

#include "formats/ziparchive.h"
#include "runtime/work.h"
#include "text/textfileloader.h"

// What a reader of the page reads: footnotes at the end under their numbers, and no deleted text,
// comments or hidden runs. A failure's message is the reason alone.
LoadResult odtText(ZipArchive &zip, const CancelFlag &cancel);
LoadResult docxText(ZipArchive &zip, const CancelFlag &cancel);
