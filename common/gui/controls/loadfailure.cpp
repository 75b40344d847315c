/*
 * Shows a failure in a warning box and waits until it is closed.
 */
#include "controls/loadfailure.h"

#include <QMessageBox>
#include <QWidget>

void showFailure(QWidget *window, const QString &message)
{
    QMessageBox::warning(window, window ? window->windowTitle() : QString(), message);
}
