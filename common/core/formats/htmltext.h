#pragma once

#include "runtime/work.h"
#include "text/textfileloader.h"

#include <QByteArrayView>
#include <QString>

// The text of an HTML page's bytes, as a browser shows it: without scripts, styles, comments
// and what is marked hidden (the `hidden` attribute, aria-hidden="true", an inline
// display:none; style sheets are not read), character references decoded, block elements on
// lines of their own. A failure's message is the reason alone.
LoadResult htmlText(QByteArrayView bytes, const CancelFlag &cancel);

// The page's bytes as text: by their byte-order mark, else by the charset a meta element or an
// XML declaration names, else as a text file is decoded (decodeText).
QString decodeHtml(QByteArrayView bytes);
