#pragma once

#include "files/offeredtext.h"

#include <QList>
#include <QUrl>

#include <functional>

class QMimeData;
class QWidget;

// Addresses dropped anywhere on `window`, `boxes` included, go to `open` once the drop is over,
// never typed into a box; plain text is left to the box it is over, and text dropped outside
// `boxes` goes to `openText`. Always a copy: a file manager deletes a file it moved once the drop
// is done.
void acceptFileDrops(QWidget *window, const QList<QWidget *> &boxes,
    std::function<void(const QList<QUrl> &)> open,
    std::function<void(const OfferedText &)> openText);

// Files first, then plain text, then a web page; else why it offers none.
OfferedText offeredIn(const QMimeData *data);
