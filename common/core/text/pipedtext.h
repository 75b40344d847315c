#pragma once

#include "runtime/work.h"
#include "text/textfileloader.h"

// Reads the text piped to the program through `fd` (its standard input) to its end and decodes
// it as a file's bytes are decoded (decodeText). It waits for the bytes with poll(), a short
// while at a time, and looks at `cancel` between, so that a set cancel ends it with a cancelled
// outcome however long the writer takes; `fd` is neither closed nor changed. More than `limit`
// bytes end it with a failure, as a text too large for memory does.
LoadResult readPipedText(int fd, const CancelFlag &cancel, const ForEach &forEach,
    qsizetype limit = UNSIZED_TEXT_LIMIT_BYTES);
