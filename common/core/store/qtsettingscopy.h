#pragma once

#include "store/regularfile.h"

#include <QString>

// Qt's own settings file (QtProject.conf, shared by every Qt program) is read with an open() that
// waits for good on a FIFO and written by renaming over whatever is there. While a copy lives, Qt
// uses a private copy instead, read without waiting and written back when the last copy goes,
// under QSettings' own lock and atomically, only over a regular file or nothing. Qt's file dialog
// writes its settings when it is destroyed: a copy should outlive the dialogs made meanwhile.
class QtSettingsCopy final
{
public:
    // Those of the first copy made are used.
    explicit QtSettingsCopy(FileWrites &writes = FileWrites::system());
    ~QtSettingsCopy();
    QtSettingsCopy(const QtSettingsCopy &) = delete;
    QtSettingsCopy &operator=(const QtSettingsCopy &) = delete;

    static QString userFile();
    // Empty when no copy lives.
    static QString copyFile();
};
