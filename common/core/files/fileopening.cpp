#include "files/fileopening.h"

#include "files/droppedfiles.h"

#include <QScopedValueRollback>

FileOpening::FileOpening(FileChooser &dialog, Load load, Tell tell)
    : m_dialog(dialog), m_load(std::move(load)), m_tell(std::move(tell))
{
}

void FileOpening::openChosen()
{
    open(m_dialog);
}

void FileOpening::openGiven(const QString &path)
{
    if (m_loading)
        return;
    m_given.setPath(path);
    open(m_given);
}

void FileOpening::openDropped(const QList<QUrl> &urls)
{
    if (m_loading)
        return;
    const QString path = firstLocalFile(urls);
    if (path.isEmpty())
        m_tell(nothingToOpenIn(urls));
    else
        openGiven(path);
}

void FileOpening::open(FileChooser &chooser)
{
    // The window goes on with its events while a file is read: a file dropped meanwhile must not
    // start a second load inside the first.
    if (m_loading)
        return;
    const QScopedValueRollback<bool> loading(m_loading, true);
    m_load(chooser);
}
