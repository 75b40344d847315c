/*
 * Turns away a request made while the dialog is up, using a self-resetting flag.
 */
#include "files/opendialog.h"

#include "text/textfileloader.h"

#include <QScopedValueRollback>

std::optional<QString> OpenDialog::choose()
{
    if (m_showing)
        return std::nullopt;
    const QScopedValueRollback<bool> showing(m_showing, true);
    return chooseTextFile(m_chooser);
}
