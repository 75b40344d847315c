/*
 * Builds the sans-serif font from a list of families, tried in order, and works out how much text
 * a one-line box can use.
 */
#include "controls/fonts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

QStringList sansSerifFamilies()
{
    return { QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial"),
        QStringLiteral("Nimbus Sans"), QStringLiteral("FreeSans"),
        QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Sans Serif") };
}

QFont sansSerifFont(qreal points, bool bold, bool italic)
{
    QFont font;
    font.setFamilies(sansSerifFamilies());
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

int oneLineCapacity(const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    // The narrowest of the printable ASCII characters, blank included, sets the count.
    qreal narrowest = metrics.horizontalAdvance(QLatin1Char(' '));
    for (char16_t c = u'!'; c <= u'~'; ++c)
        narrowest = std::min(narrowest, metrics.horizontalAdvance(QChar(c)));
    // Keeps the division from zero or a tiny width by counting at least one pixel a character.
    if (narrowest < 1)
        return 2 * int(width);
    // 200 pixels at 4 pixels a character give 100.
    return int(std::ceil(2 * width / narrowest));
}
