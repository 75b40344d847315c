#pragma once

#include "runtime/work.h"
#include "text/textfileloader.h"

// To its end, decoded as a file is. Polls a short while at a time so that `cancel` ends it
// however long the writer takes; `fd` is neither closed nor changed.
LoadResult readPipedText(int fd, const CancelFlag &cancel, const ParallelFor &parallelFor,
    qsizetype limit = UNSIZED_TEXT_LIMIT_BYTES);
