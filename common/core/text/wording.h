#pragma once

#include <QLocale>
#include <QString>

// How the programs tell their pace in words, the same wherever they tell it: "0.15 seconds a
// character", "6 seconds a page", "1 second a page", in `locale`'s numbers.
QString paceWords(int periodMs, const QString &unit, const QLocale &locale);
