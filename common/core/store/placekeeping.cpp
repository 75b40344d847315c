/*
 * Keeps the reader's place for one text at a time, storing the old text's place before its file
 * and length are replaced.
 */
#include "store/placekeeping.h"

#include "runtime/clock.h"

PlaceKeeping::PlaceKeeping(KeyValueStore &state, const Clock &clock)
    : m_places(state), m_clock(clock)
{
}

void PlaceKeeping::take(const FileStamp &file, qsizetype length)
{
    remember();
    m_file = file;
    m_length = length;
    m_place = m_places.placeOf(file);
    m_moved = false;
}

void PlaceKeeping::letGo()
{
    remember();
    m_file = {};
    m_length = 0;
    m_place = 0;
    m_moved = false;
}

void PlaceKeeping::moveTo(qsizetype place, qint64 now)
{
    m_place = place;
    m_moved = true;
    if (now - m_rememberedAt >= REMEMBER_EVERY_NS)
        remember();
}

void PlaceKeeping::remember()
{
    // Set even when nothing is stored, so take restarts the interval.
    m_rememberedAt = m_clock.nanoseconds();
    if (!m_moved)
        return;
    // With length 100, place 101 goes as 0, which makes ReadingPlaces forget the file.
    m_places.remember(m_file, m_place > m_length ? 0 : m_place);
}
