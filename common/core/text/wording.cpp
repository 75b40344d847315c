/*
 * Puts a pace or a length of time into English words, with the number written by the given locale
 * and the unit made singular for one.
 */
#include "text/wording.h"

namespace {

QString count(qint64 n, const char *one, const char *many, const QLocale &locale)
{
    return QStringLiteral("%1 %2").arg(locale.toString(n), QLatin1String(n == 1 ? one : many));
}

} // namespace

QString paceWords(int periodMs, const QString &unit, const QLocale &locale)
{
    const double seconds = periodMs / 1000.0;
    // Fifteen significant digits hide the division's binary tail: 150 ms gives 0.15.
    const QString number = locale.toString(seconds, 'g', 15);
    return QStringLiteral("%1 %2 a %3")
        .arg(number, periodMs == 1000 ? QStringLiteral("second") : QStringLiteral("seconds"), unit);
}

QString durationWords(qint64 ms, const QLocale &locale)
{
    constexpr qint64 second = 1000, minute = 60 * second, hour = 60 * minute;
    if (ms < second)
        return QStringLiteral("less than a second");
    const QString about = QStringLiteral("about ");
    // Rounded before the test, so 59500 ms becomes 60 and goes on to "about 1 minute".
    if (const qint64 seconds = (ms + second / 2) / second; seconds < 60)
        return about + count(seconds, "second", "seconds", locale);
    const qint64 minutes = (ms + minute / 2) / minute;
    if (minutes < 60)
        return about + count(minutes, "minute", "minutes", locale);
    if (minutes < 10 * 60) {
        const QString hours = count(minutes / 60, "hour", "hours", locale);
        return about + hours
            + (minutes % 60 ? QLatin1Char(' ') + count(minutes % 60, "minute", "minutes", locale)
                            : QString());
    }
    // Rounded from ms, not from minutes: 10 h 29 min 30 s stays 10 hours, though its minutes round
    // to 630.
    return about + count((ms + hour / 2) / hour, "hour", "hours", locale);
}
