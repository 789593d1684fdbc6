// Where a character shows on the screen: its centre and foot line in pixels under the current
// scroll, the ground line under it, and the tag of its cell. The sprites, the hero's start
// check and the special values read them.
#pragma once

#include <cstdint>

class CurrentMap;
class MapCharacter;

// (preciseX - scrollX) / 64, truncated toward zero, plus half a tile: the sprite's centre.
std::int32_t GetCharacterScreenX(const CurrentMap& map, const MapCharacter& character);
// (preciseY - scrollY + 8) / 64 plus a tile, less the jump's lift: the sprite's foot line.
std::int32_t GetCharacterScreenY(const CurrentMap& map, const MapCharacter& character);
// The jump's lift in pixels: (half^2 - (counter - half)^2) / (160 / tile).
std::int64_t JumpLift(const CurrentMap& map, const MapCharacter& character);
// The screen y of the first wall row of layer 0 below the character (at most 29 rows down and
// inside the map); 1280 when there is none or the character has no shadow number.
std::int32_t GetCharacterGroundLine(const CurrentMap& map, const MapCharacter& character);
// The tag of the character's cell (GetTileTagAt).
std::int32_t GetCharacterTileTag(const CurrentMap& map, const MapCharacter& character);
