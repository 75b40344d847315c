#pragma once

#include <QLocale>
#include <QString>

// How the programs tell their pace in words, the same wherever they tell it: "0.15 seconds a
// character", "6 seconds a page", "1 second a page", in `locale`'s numbers.
QString paceWords(int periodMs, const QString &unit, const QLocale &locale);

// How long something takes, roughly, as a reader wants to hear it: "about 23 hours", "about 2
// hours 5 minutes", "about 40 minutes", "about 1 second", "less than a second", in `locale`'s
// numbers. Below ten hours to the minute, then to the hour.
QString durationWords(qint64 ms, const QLocale &locale);
