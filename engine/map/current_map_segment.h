// The current map's segment of a saved game: the map number, the scroll, the chip-graphic
// names, the chip flags, one character segment per map event and the extra values.
#pragma once

class CurrentMap;
class SaveBuffer;

// Appends the segment; false (with the buffer's overflow flag) when it cannot be written.
bool SaveCurrentMap(const CurrentMap& map, SaveBuffer& buffer);

// Reads the segment at the buffer's read cursor, testing before every item that it is there
// and that every count fits in what remains; short or impossible data sets the buffer's
// overflow flag and stops. -1 is a game with no map yet: it is kept and nothing is entered.
// Another map number below 0, or one the system database has no type-0 row for, is refused
// before anything is entered. With `reenter` the map is entered right after
// its number is read (the scroll read next overrides the entry's). The event list is enlarged
// to the stored count with events of an empty record; each stored segment goes into the event
// at its index, placed on its cell.
bool LoadCurrentMap(CurrentMap& map, SaveBuffer& buffer, bool reenter);
