#pragma once

#include "formats/readingtext.h"

#include <libxml/tree.h>

// Adds the text a browser shows of the HTML or XHTML nodes below `parent` to `out` (see
// htmlText).
void addHtmlText(xmlNode *parent, ReadingText &out);
