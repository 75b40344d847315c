#pragma once

#include "files/filestamp.h"
#include "store/readingplaces.h"

#include <QtGlobal>

class Clock;
class KeyValueStore;

// Where the reader is in the text held, remembered when it goes and every REMEMBER_EVERY_NS, so
// a crash or a power cut loses at most that much. Counted from 1; one past the end means read to
// the end, and the next reading begins at the beginning.
class PlaceKeeping
{
public:
    static constexpr qint64 REMEMBER_EVERY_NS = qint64(2) * 60 * 1'000'000'000;

    PlaceKeeping(KeyValueStore &state, const Clock &clock);

    // The place of the text held is remembered first; then the one kept for `file`, 0 for none.
    void take(const FileStamp &file, qsizetype length);
    void letGo();
    // 0 for none.
    qsizetype place() const { return m_place; }
    // `now` is the caller's reading of the clock, so that a tick reads it once.
    void moveTo(qsizetype place, qint64 now);
    // Only if the reader has moved since the text came.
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
