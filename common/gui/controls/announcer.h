#pragma once

class QString;
class QWidget;

// Tells a listening screen reader `words`, a few words on what just changed in `window`, without
// moving the focus or showing anything. Qt 6.4 has no announcement event, but a screen reader
// says the name of a notification as it shows: each piece of news is a new notification, with no
// size, in a status bar of its own that has none either. Words told in the same turn of the
// event loop go out as one piece, so that none cuts another off.
void announceIn(QWidget *window, const QString &words);

// The words last told in `window`, whether or not they have gone out yet: empty when none were.
QString lastAnnouncementIn(const QWidget *window);
