#pragma once

#include "files/filestamp.h"
#include "store/readingplaces.h"

#include <QtGlobal>

class Clock;
class KeyValueStore;

// Where the reader is in the text a controller holds, kept in the program's state
// (ReadingPlaces) for the next run: when the text is let go or another takes its place, when
// remember() is asked (the window closes, the text was read to its end), and every
// REMEMBER_EVERY_NS while the reader moves on, so that a crash or a power cut loses at most that
// much. A place is a character position counted from 1; one past the end of the text means the
// text was read to its end, and its next reading begins at its beginning.
class PlaceKeeping
{
public:
    static constexpr qint64 REMEMBER_EVERY_NS = qint64(2) * 60 * 1'000'000'000;

    PlaceKeeping(KeyValueStore &state, const Clock &clock);

    // The text of `length` characters from `file` takes the place of the one held, whose place
    // is remembered first; the place is then the one remembered for `file` (0 for none).
    void take(const FileStamp &file, qsizetype length);
    // The text held goes, its place remembered; no text is held.
    void letGo();
    // Where the reader is; 0 for no place.
    qsizetype place() const { return m_place; }
    // The reader is at `place` at `now` (on the clock): the caller's reading of the clock, so
    // that a timer's tick reads it once.
    void moveTo(qsizetype place, qint64 now);
    // Remembers the place now, if the reader has moved since the text came.
    void remember();

private:
    ReadingPlaces m_places;
    const Clock &m_clock;
    FileStamp m_file; // where the text held came from; invalid for none
    qsizetype m_length = 0;
    qsizetype m_place = 0;
    bool m_moved = false; // the reader has moved in the text since it came
    qint64 m_rememberedAt = 0; // on m_clock
};
