#pragma once

class QString;
class QWidget;

// Tells a listening screen reader `words`, moving no focus and showing nothing. Qt 6.4 has no
// announcement event, so each is the name of a new notification of no size, which screen readers
// say as it shows; words of one turn of the event loop go as one, so that none cuts another off.
void announceIn(QWidget *window, const QString &words);

// Whether or not they have gone out yet.
QString lastAnnouncementIn(const QWidget *window);
