/*
 * Reports a failure in a warning box and returns once it is closed.
 */
#include "controls/loadfailure.h"

#include <QMessageBox>
#include <QWidget>

void showLoadFailure(QWidget *window, const QString &message)
{
    QMessageBox::warning(window, window ? window->windowTitle() : QString(), message);
}
