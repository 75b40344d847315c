#pragma once

#include "files/filestamp.h"

#include <QtGlobal>

class KeyValueStore;

// How far the reader came in each file, kept in the program's state for the next run: one place
// for each file, the file read longest ago forgotten first once MAX_FILES are kept.
//
// A file is known by a keyed digest of its stamp (canonical path, size and modification time),
// never by its name: the key is random, made with the first place remembered, so the state tells
// nobody which files were read, not even by trying names. A file changed since it was read has
// another digest, and so starts from its beginning. Whatever the store holds that is not a whole
// table written here (nothing, another program's, one cut short, garbage, one changed by hand)
// means nothing remembered, and the next place remembered replaces it.
//
// A text from no file is known the same way, by a keyed digest of the text's own (stampOfText).
class ReadingPlaces
{
public:
    static constexpr qsizetype MAX_FILES = 300;

    explicit ReadingPlaces(KeyValueStore &state) : m_state(state) { }

    // The place remembered for `file`, a character position counted from 1; 0 when none is.
    qsizetype placeOf(const FileStamp &file) const;
    // Remembers `place` for `file`, as the file read last; a place of 1 or less (the beginning)
    // forgets the file. The store is written only when this changes what it holds.
    void remember(const FileStamp &file, qsizetype place);

private:
    KeyValueStore &m_state;
};
