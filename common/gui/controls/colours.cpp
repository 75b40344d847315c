#include "controls/colours.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

double relativeLuminance(const QColor &c)
{
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF())
        + 0.0722 * channel(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextColor(const QColor &background, const QColor &preferred)
{
    return contrastRatio(preferred, background) >= kMinimumContrast ? preferred : QColor(Qt::black);
}

void paintControl(QWidget *widget, const QColor &background, int textRole)
{
    const auto role = QPalette::ColorRole(textRole);
    const QColor text = readableTextColor(background, QApplication::palette().color(role));
    QPalette palette = widget->palette();
    for (const auto fill : { QPalette::Window, QPalette::Base, QPalette::Button })
        palette.setColor(fill, background);
    for (const auto group : { QPalette::Active, QPalette::Inactive })
        palette.setColor(group, role, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
