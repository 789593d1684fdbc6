// Stand-ins for the save segments whose owners are still to come, each writing the exact bytes
// of its segment for what the stand-in holds, and reading them back bounded, so saves written
// now load once the owners land:
//   engine/map (the current map): number, scroll, the tile set's graphic names and flags, the
//     extra values; no map events are held (stored ones are read and dropped)
//   engine/map (the hero and followers): the hero's segment in the character layout
//   engine/game/pictures: no pictures are held (stored ones are read and dropped)
#pragma once

#include <cstdint>

#include "engine/game/pending/current_map.h"

class Hero;
class SaveBuffer;

// The current map of a game state: its number (the game system's for the live game) and the
// stand-in map.
struct MapSegmentStandIn {
    std::int32_t& number;
    CurrentMapStandIn& map;
};
bool SaveCurrentMap(const MapSegmentStandIn& map, SaveBuffer& buffer);
// With `reenter` the map is entered (the live game's) right after its number is read, and the
// scroll and flags read next override the entry's. False, with the buffer's overflow flag, when
// the number names no map of the system database (or -1, no map yet), the data ends early, a count cannot fit or a
// graphic name is longer than 255 bytes.
bool LoadCurrentMap(MapSegmentStandIn& map, SaveBuffer& buffer, bool reenter);

// The hero and its followers.
bool SaveHero(const Hero& hero, SaveBuffer& buffer);
bool LoadHero(Hero& hero, SaveBuffer& buffer);

// The pictures of a game state: none are held.
struct PictureListStandIn {};
bool SavePictures(const PictureListStandIn& pictures, SaveBuffer& buffer);
bool LoadPictures(PictureListStandIn& pictures, SaveBuffer& buffer);
