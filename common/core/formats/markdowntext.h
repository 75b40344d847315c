#pragma once

#include "runtime/work.h"
#include "text/textfileloader.h"

#include <QByteArrayView>

// Without the markup (CommonMark with GitHub's tables); raw HTML as a browser shows it. A
// failure's message is the reason alone.
LoadResult markdownText(QByteArrayView bytes, const CancelFlag &cancel);
