#pragma once

#include "runtime/work.h"
#include "text/textfileloader.h"

#include <QByteArrayView>

// The text of a Markdown file's bytes (CommonMark with GitHub's tables), without the markup:
// paragraphs, headings and list items on lines of their own, a table's rows as lines, code as it
// is written, and raw HTML read as a browser shows it. A failure's message is the reason alone.
LoadResult markdownText(QByteArrayView bytes, const CancelFlag &cancel);
