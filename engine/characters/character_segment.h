// A map character's segment of a saved game: id, cell, saved word, erased, graphic number and
// name, look, route state, movement settings and the saved list, in the save's fixed order.
// The current map writes one per map event, the hero one for itself and each follower.
// Precise positions are not saved: whoever loads a character places it again.
#pragma once

class MapCharacter;
class SaveBuffer;

// Appends the segment; false (with the buffer's overflow flag) when it cannot be written
// readably: a name longer than its 16-bit length holds, a list too long, or a full buffer.
bool SaveCharacter(const MapCharacter& character, SaveBuffer& buffer);
// Reads the segment at the buffer's read cursor, testing before each field that it is there.
// False, with the buffer's overflow flag set, when the data ends early or a count cannot fit
// in what remains; the fields read so far stay.
bool LoadCharacter(MapCharacter& character, SaveBuffer& buffer);
