#pragma once

#include "formats/ziparchive.h"
#include "runtime/work.h"
#include "text/textfileloader.h"

// The text of an EPUB (2 or 3) book: its title and author when the package gives them, then
// its chapters in the order of the spine, each from its XHTML as a browser shows it, a blank
// line between them. A book whose spine names a chapter that is missing, outside the book or
// encrypted (DRM; obfuscated fonts alone are fine) is refused. A failure's message is the reason
// alone.
LoadResult epubText(ZipArchive &zip, const CancelFlag &cancel);
