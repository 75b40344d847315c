#pragma once

#include "formats/ziparchive.h"
#include "runtime/work.h"
#include "text/textfileloader.h"

// Title and author, then the spine's chapters. A chapter missing, outside the book or encrypted
// (DRM; obfuscated fonts alone are fine) refuses the book. A failure's message is the reason alone.
LoadResult epubText(ZipArchive &zip, const CancelFlag &cancel);
