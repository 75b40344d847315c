#include "text/wording.h"

QString paceWords(int periodMs, const QString &unit, const QLocale &locale)
{
    const double seconds = periodMs / 1000.0;
    const QString number = locale.toString(seconds, 'g', 15);
    return QStringLiteral("%1 %2 a %3")
        .arg(number, periodMs == 1000 ? QStringLiteral("second") : QStringLiteral("seconds"), unit);
}
