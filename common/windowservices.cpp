/*
 * Widget helpers for fonts, colours, accessibility and load errors. Colour choice runs from
 * relative luminance through contrast ratio to a readable text colour, which paintControl writes
 * into a widget's palette. The accessibility part keeps a process-wide list of quiet objects and
 * one update handler, installed at the first request, which drops text events of listed objects
 * and passes the others on.
 */
#include "windowservices.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QList>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

int oneLineCapacity(const QFont &font, qreal width)
{
    const QFontMetricsF metrics(font);
    // The minimum starts from the space and then takes in the rest of printable ASCII, so a
    // proportional font is measured by its thinnest character.
    qreal narrowest = metrics.horizontalAdvance(QLatin1Char(' '));
    for (char16_t c = u'!'; c <= u'~'; ++c)
        narrowest = std::min(narrowest, metrics.horizontalAdvance(QChar(c)));
    // An advance near zero would make the quotient huge or undefined, so one pixel is taken as the
    // smallest character width.
    if (narrowest < 1)
        return 2 * int(width);
    // A width of 300 with a narrowest advance of 3 gives 200 units.
    return int(std::ceil(2 * width / narrowest));
}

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
    // Guides Qt's choice of a substitute when none of the listed families is installed.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

namespace {

// The weights add up to 1, so black gives 0 and white 1. Alpha plays no part.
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
    // The lighter colour goes on top, so the order of the arguments does not matter. White and
    // black give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextColor(const QColor &background, const QColor &preferred)
{
    // Mid grey (128, 128, 128) on white reaches about 3.9, below the minimum, and is replaced by
    // black.
    return contrastRatio(preferred, background) >= kMinimumContrast ? preferred : QColor(Qt::black);
}

void paintControl(QWidget *widget, const QColor &background, int textRole)
{
    const auto role = QPalette::ColorRole(textRole);
    const QColor text = readableTextColor(background, QApplication::palette().color(role));
    QPalette palette = widget->palette();
    for (const auto fill : { QPalette::Window, QPalette::Base, QPalette::Button })
        palette.setColor(fill, background);
    // The disabled group is left out, so a disabled widget keeps the text colour its palette had.
    for (const auto group : { QPalette::Active, QPalette::Inactive })
        palette.setColor(group, role, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

namespace {

// QPointer turns null when its object is destroyed, so a new object at the same address is not
// silenced by mistake.
QList<QPointer<QObject>> &quietObjects()
{
    static QList<QPointer<QObject>> objects;
    return objects;
}

QAccessible::UpdateHandler forwardTo = nullptr;
// A separate flag is needed because forwardTo stays null when there was no earlier handler.
bool filterInstalled = false;

bool isTextChange(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::TextUpdated:
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
    case QAccessible::ValueChanged:
    case QAccessible::NameChanged:
        return true;
    default:
        return false;
    }
}

void filterUpdates(QAccessibleEvent *event)
{
    if (isTextChange(event->type()) && quietObjects().contains(event->object()))
        return;
    // Hand the event on as if this filter were not there: to the handler it replaced, or, when
    // there was none, to the platform's own accessibility bridge.
    if (forwardTo) {
        forwardTo(event);
        return;
    }
    // updateAccessibility calls the installed handler, so leaving this one in place would recurse
    // without end.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(filterUpdates);
}

} // namespace

void quietTextUpdates(QObject *object)
{
    auto &objects = quietObjects();
    // Entries of destroyed objects are cleared here, at each new registration.
    objects.removeAll(nullptr);
    objects.append(object);
    if (!filterInstalled) {
        // Installing twice would return this filter as the previous handler, and it would then
        // forward to itself.
        forwardTo = QAccessible::installUpdateHandler(filterUpdates);
        filterInstalled = true;
    }
}

void showLoadFailure(QWidget *window, const QString &message)
{
    // Blocks until the user closes the box.
    QMessageBox::warning(window, window ? window->windowTitle() : QString(), message);
}
