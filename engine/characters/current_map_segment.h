// The current map's segment of a saved game: the map number, the scroll, the chip-graphic
// names, the chip flags, one character segment per map event and the extra values.
#pragma once

#include <cstdint>

class CurrentMap;
class SaveBuffer;

// True when a load may enter a stored map number: -1 (a game with no map yet) or a map the
// system database has a type-0 row for.
bool IsEnterableStoredMap(const CurrentMap& map, std::int32_t mapNumber);

// Appends the segment; false (with the buffer's overflow flag) when it cannot be written.
bool SaveCurrentMap(const CurrentMap& map, SaveBuffer& buffer);

// Reads the segment at the buffer's read cursor, testing before every item that it is there
// and that every count fits in what remains; short or impossible data sets the buffer's
// overflow flag and stops. -1 is a game with no map yet: it is kept and nothing is entered.
// Without `reenter` any map number is kept as it is. With `reenter` a number that is not
// enterable (IsEnterableStoredMap) is refused before anything is entered; another map is entered
// right after its number is read (the scroll read next overrides the entry's). The event list is enlarged
// to the stored count with events of an empty record; each stored segment goes into the event
// at its index, placed on its cell.
bool LoadCurrentMap(CurrentMap& map, SaveBuffer& buffer, bool reenter);
