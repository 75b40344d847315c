#pragma once

#include "files/givenfile.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class FileChooser;

// How a controller is given its files: chosen in the File Open dialog, named on the command
// line, or dropped on the window. Every way ends in the controller's one load, handed the
// chooser that names the file: the dialog itself, or one that "chooses" the given file, so that
// each file takes exactly the way a chosen one takes. One load at a time: a file given while a
// load is under way is let go.
class FileOpening
{
public:
    using Load = std::function<void(FileChooser &chooser)>;
    // Tells the user why a drop opened nothing.
    using Tell = std::function<void(const QString &message)>;

    FileOpening(FileChooser &dialog, Load load, Tell tell);

    void openChosen();
    void openGiven(const QString &path);
    // The first of the dropped files that is on this computer is opened as a given one; with
    // none, the user is told and nothing changes.
    void openDropped(const QList<QUrl> &urls);

private:
    void open(FileChooser &chooser);

    FileChooser &m_dialog;
    GivenFile m_given;
    Load m_load;
    Tell m_tell;
    bool m_loading = false;
};
