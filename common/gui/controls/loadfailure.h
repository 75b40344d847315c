#pragma once

class QString;
class QWidget;

// Tells the user why a load failed, in a message box over `window` titled with its caption.
void showLoadFailure(QWidget *window, const QString &message);
