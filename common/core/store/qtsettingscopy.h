#pragma once

#include <QString>

// Qt's own settings file, QtProject.conf in $XDG_CONFIG_HOME or ~/.config, which every Qt
// program shares and where Qt's file dialog keeps the folder it was last in, its history and its
// view. Qt reads it with an open() that waits for good on a FIFO, and writes it by renaming a new
// file over whatever is there. While a QtSettingsCopy lives, Qt's settings are a private copy of
// it instead: the user's file is read into the copy, without waiting, when the first one is
// made, and the copy is written back, whole and atomically, when the last one goes, if Qt changed
// it and only over a regular file or nothing. Anything else there (a FIFO, a folder, a device)
// reads as nothing stored and is left as it is.
//
// Qt's file dialog reads its settings when it is made and writes them when it is destroyed: a
// copy should outlive the dialogs made while it lives.
class QtSettingsCopy final
{
public:
    QtSettingsCopy();
    ~QtSettingsCopy();
    QtSettingsCopy(const QtSettingsCopy &) = delete;
    QtSettingsCopy &operator=(const QtSettingsCopy &) = delete;

    // The user's file.
    static QString userFile();
    // The copy Qt reads and writes while one lives; empty when none does.
    static QString copyFile();
};
