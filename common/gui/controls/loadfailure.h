#pragma once

class QString;
class QWidget;

// Tells the user why what they asked for failed, in a message box over `window` titled with its
// caption.
void showFailure(QWidget *window, const QString &message);
