// The current map's questions about its cells: the chip at a cell, whether a cell is inside the
// map, whether a character may step from a cell in a direction, the tag of a cell and two flag
// tests over neighbouring chips. Characters ask them when they move, the sprites and the hero
// when they draw and control, the special-value command for the tag. Cells are tiles.
#pragma once

#include <cstdint>

class CurrentMap;

// Bits of a chip's flag byte.
inline constexpr std::uint8_t kChipDirectionBits = 0x0F;  // all four set: a wall
inline constexpr std::uint8_t kChipUpper = 0x10;  // drawn above the characters; an event showing it does not end the search
inline constexpr std::uint8_t kChipFineCells = 0x20;  // the direction bits block halves by parity
inline constexpr std::uint8_t kChipArea = 0x40;
inline constexpr std::uint8_t kChipFlag80 = 0x80;

// The chip index of tile number n: n + 8 below 100000, n div 100000 - 1 from there; negative
// for tiles below -8.
std::int64_t ChipIndexOfTile(std::int32_t tile);
// A chip's flag byte and tag; 0 for an index outside the lists (or negative).
std::uint8_t ChipFlag(const CurrentMap& map, std::int64_t chipIndex);
std::uint8_t ChipTag(const CurrentMap& map, std::int64_t chipIndex);
// The direction bit of numpad direction d: 2 0x01, 4 0x02, 6 0x04, 8 0x08 (odd d share the bit
// of d - 1: 3 0x01, 5 0x02, 7 0x04, 9 0x08); 0 for d below 2 or above 9.
std::uint8_t DirectionBit(std::int32_t d);

// The chip index at cell (x, y) of `layer` (0 to 2); x and y wrap around the map's width and
// height whether or not it loops. -1 with no map current, outside the layers, or a negative
// chip index.
std::int64_t GetChipAt(const CurrentMap& map, std::int64_t x, std::int64_t y, int layer);

// Cells a character may stand on: a non-looping axis allows 0 <= x < 2 x width - 1 and
// 0 <= y < 2 x height; a looping axis allows every value.
bool IsCellInRange(const CurrentMap& map, std::int64_t x, std::int64_t y);

// Whether the character with event id `selfId` (-1 none) may move from (x, y) in direction
// `dir` (numpad; 0 asks about the cell itself): the chip-showing map events at (x, y + 1) in
// list order, then layer 0's chips at (x, y) and (x + 1, y).
bool IsMovePassable(const CurrentMap& map, std::int32_t x, std::int32_t y, std::int32_t dir, std::int32_t selfId);

// False with no map current; else true when, on layer 2, 1 or 0, all four chips at (x, y),
// (x + 1, y), (x, y + 1), (x + 1, y + 1) have the area bit 0x40.
bool IsAreaFlagged(const CurrentMap& map, std::int32_t x, std::int32_t y);
// False with no map current; else layers 2, 1, 0 in turn: false when a chip at (x, y),
// (x - 1, y) or (x + 1, y) is -1, true when one of them has bit 0x80.
bool HasFlag80ChipNear(const CurrentMap& map, std::int32_t x, std::int32_t y);
// 0 with no map current; else the largest non-zero tag of the chips at (x, y), (x + 1, y),
// (x, y + 1), (x + 1, y + 1) of the first layer from 2 down that has one; 0 when none has.
std::int32_t GetTileTagAt(const CurrentMap& map, std::int32_t x, std::int32_t y);
