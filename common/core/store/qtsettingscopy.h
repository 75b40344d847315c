#pragma once

#include "store/regularfile.h"

#include <QString>

// Qt's own settings file, QtProject.conf in $XDG_CONFIG_HOME or ~/.config, which every Qt
// program shares and where Qt's file dialog keeps the folder it was last in, its history and its
// view. Qt reads it with an open() that waits for good on a FIFO, and writes it by renaming a new
// file over whatever is there. While a QtSettingsCopy lives, Qt's settings are a private copy of
// it instead: the user's file is read into the copy, without waiting, when the first one is
// made, and what Qt changed in the copy is written back when the last one goes: into the user's
// file as it is then, under the lock QSettings itself takes for it (QtProject.conf.lock), so that
// what other Qt programs wrote there meanwhile stays, and atomically (replaceRegularFile), only
// over a regular file or nothing. Anything else there (a FIFO, a folder, a device) reads as
// nothing stored and is left as it is.
//
// Qt's file dialog reads its settings when it is made and writes them when it is destroyed: a
// copy should outlive the dialogs made while it lives.
class QtSettingsCopy final
{
public:
    // `writes` are the steps of the write back, taken from the first copy made.
    explicit QtSettingsCopy(FileWrites &writes = FileWrites::system());
    ~QtSettingsCopy();
    QtSettingsCopy(const QtSettingsCopy &) = delete;
    QtSettingsCopy &operator=(const QtSettingsCopy &) = delete;

    // The user's file.
    static QString userFile();
    // The copy Qt reads and writes while one lives; empty when none does.
    static QString copyFile();
};
