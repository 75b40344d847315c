#include "controls/quietaccessibility.h"

#include <QAccessible>
#include <QList>
#include <QObject>
#include <QPointer>

namespace {

QList<QPointer<QObject>> &quietObjects()
{
    static QList<QPointer<QObject>> objects;
    return objects;
}

QAccessible::UpdateHandler forwardTo = nullptr;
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
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(filterUpdates);
}

} // namespace

void quietTextUpdates(QObject *object)
{
    auto &objects = quietObjects();
    objects.removeAll(nullptr);
    objects.append(object);
    if (!filterInstalled) {
        forwardTo = QAccessible::installUpdateHandler(filterUpdates);
        filterInstalled = true;
    }
}
