#pragma once

#include "files/filestamp.h"

#include <QtGlobal>

class KeyValueStore;

// How far the reader came in each of MAX_FILES files, the one read longest ago forgotten first.
// A file is known by a digest of its stamp under a random key, never by its name, so the state
// tells nobody which files were read, not even by trying names. Anything but a whole table
// written here means nothing remembered.
class ReadingPlaces
{
public:
    static constexpr qsizetype MAX_FILES = 300;

    explicit ReadingPlaces(KeyValueStore &state) : m_state(state) { }

    // Counted from 1; 0 for none.
    qsizetype placeOf(const FileStamp &file) const;
    // A place of 1 or less forgets the file; the store is written only when this changes it.
    void remember(const FileStamp &file, qsizetype place);

private:
    KeyValueStore &m_state;
};
