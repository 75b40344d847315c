#pragma once

#include "runtime/work.h"
#include "text/textfileloader.h"

#include <QByteArrayView>
#include <QString>

// As a browser shows it, without what is marked hidden; style sheets are not read. A failure's
// message is the reason alone.
LoadResult htmlText(QByteArrayView bytes, const CancelFlag &cancel);

// The page's bytes as text: by their byte-order mark, else by the charset a meta element or an
// XML declaration names, else as a text file is decoded (decodeText).
QString decodeHtml(QByteArrayView bytes);
