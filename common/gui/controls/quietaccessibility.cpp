#include "controls/quietaccessibility.h"

#include <QAccessible>
#include <QObject>
#include <QVariant>

namespace {

constexpr char kQuiet[] = "readingaids.quietText";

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
    const QObject *object = event->object();
    if (object && isTextChange(event->type()) && object->property(kQuiet).toBool())
        return;
    if (forwardTo) {
        forwardTo(event);
        return;
    }
    // The platform's bridge is reached only with no handler installed: Qt gives no other way.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(filterUpdates);
}

} // namespace

void quietTextUpdates(QObject *object)
{
    object->setProperty(kQuiet, true);
    // Qt has one update handler for the whole application, and none per object.
    if (!filterInstalled) {
        forwardTo = QAccessible::installUpdateHandler(filterUpdates);
        filterInstalled = true;
    }
}
