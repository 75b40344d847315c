#pragma once

#include "files/offeredtext.h"

#include <QList>
#include <QUrl>

#include <functional>

class QMimeData;
class QWidget;

// Lets files be dropped anywhere on `window`, its text boxes `boxes` included. A drag that
// carries addresses (a file manager's files, a browser's link) is taken as files to open: the
// addresses go to `open` once the drop is over, and none is ever typed into a box. A drag of
// plain text is left to the box it is over, which takes it as usual.
//
// A drop is always taken as a copy, never as a move: a file manager that moves a file deletes it
// where it was once the drop is done.
void acceptFileDrops(
    QWidget *window, const QList<QWidget *> &boxes, std::function<void(const QList<QUrl> &)> open);
// The same, and a drag of text (plain or a web page's) dropped on the window outside `boxes` is
// a text to read: it goes to `openText` once the drop is over. Over a box it is still the box's.
void acceptFileDrops(QWidget *window, const QList<QWidget *> &boxes,
    std::function<void(const QList<QUrl> &)> open,
    std::function<void(const OfferedText &)> openText);

// What `data` offers as a text to read: the files whose addresses it holds, else its plain text,
// as the program it came from made it, else its web page; else why it offers none.
OfferedText offeredIn(const QMimeData *data);
