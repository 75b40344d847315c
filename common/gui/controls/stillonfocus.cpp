/*
 * Swaps a focus event that came from Tab, Shift+Tab or a shortcut for one with a neutral reason,
 * by an event filter on the box. Other events pass through untouched.
 */
#include "controls/stillonfocus.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QObject>
#include <QWidget>

namespace {

class StillOnFocus final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason
            && reason != Qt::ShortcutFocusReason)
            return false;
        // The same focus, for a reason that selects nothing.
        QFocusEvent still(QEvent::FocusIn, Qt::OtherFocusReason);
        // This comes through the same filter again, but its reason is none of the three, so it
        // goes on to the box and does not loop.
        QCoreApplication::sendEvent(watched, &still);
        // Stops the first event, so that the box handles one focus-in, not two.
        return true;
    }
};

} // namespace

void keepStillOnFocus(QWidget *box)
{
    // The box is the filter's parent and deletes it.
    box->installEventFilter(new StillOnFocus(box));
}
