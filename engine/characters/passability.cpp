// Chips, ranges, the move test, tags and the two neighbour flag tests of the current map.
#include "engine/characters/passability.h"

#include <algorithm>

#include "engine/characters/current_map.h"
#include "engine/map/map_arithmetic.h"

namespace {

bool IsOdd(std::int64_t v)
{
    return (v & 1) != 0;
}

bool IsWall(std::uint8_t f)
{
    return (f & kChipDirectionBits) == kChipDirectionBits;
}

std::uint8_t ByteAt(const std::vector<std::uint8_t>& list, std::int64_t index)
{
    if (index < 0 || static_cast<std::uint64_t>(index) >= list.size()) {
        return 0;
    }
    return list[static_cast<std::size_t>(index)];
}

// The fine-cell test of a chip shown by an event at (x, y + 1), flag byte f.
bool FineCellEventPasses(std::int64_t x, std::int64_t y, std::uint8_t f)
{
    if (!IsOdd(x) && (f & 0x02) != 0) {
        return false;
    }
    if (IsOdd(x) && (f & 0x04) != 0) {
        return false;
    }
    if (!IsOdd(y + 1) && (f & 0x08) != 0) {
        return false;
    }
    if (IsOdd(y + 1)) {
        return (f & 0x01) == 0;
    }
    return true;
}

// One tile layer as the chip lookups read it: its columns, how many were read, and the size the
// map's header gives (a map read only in part has fewer columns or rows than that).
struct LayerView {
    const std::vector<std::int32_t>* columns;
    std::int64_t columnCount;
    std::int64_t width, height;

    LayerView(const CurrentMap& map, int layer)
        : columns(map.mapData.tiles[static_cast<std::size_t>(layer)].data()),
          columnCount(static_cast<std::int64_t>(map.mapData.tiles[static_cast<std::size_t>(layer)].size())),
          width(GetMapWidth(map)),
          height(GetMapHeight(map))
    {
    }

    // The chip index at a cell, wrapping around the map: -1 outside what was read, or for a
    // negative index. The map's presence is the caller's to check.
    [[gnu::always_inline]] std::int64_t ChipAt(std::int64_t x, std::int64_t y) const
    {
        const std::int64_t cx = WrapCell(x, width);
        const std::int64_t cy = WrapCell(y, height);
        if (cx < 0 || cy < 0 || cx >= columnCount) {
            return -1;
        }
        const std::vector<std::int32_t>& column = columns[cx];
        if (static_cast<std::uint64_t>(cy) >= column.size()) {
            return -1;
        }
        const std::int64_t chip = ChipIndexOfTile(column[static_cast<std::size_t>(cy)]);
        return chip < 0 ? -1 : chip;
    }
};

enum class Verdict { kPass, kBlock, kNext };

// What the chip-showing events at (x, y + 1) decide; kNext when none ends the search.
Verdict EventChipVerdict(const CurrentMap& map, std::int64_t x, std::int64_t y, std::int32_t dir,
                         std::int32_t selfId, std::uint8_t b)
{
    Verdict verdict = Verdict::kNext;
    map.chipEvents.ForEachAt(x, y + 1, [&](std::size_t index) {
        const MapEvent& event = map.events[index];
        if (event.graphicNumber < 0 || event.id == selfId || event.passThrough != 0 || event.cellX != x ||
            event.cellY != y + 1) {
            return true;
        }
        const std::uint8_t f = ChipFlag(map, static_cast<std::int64_t>(event.graphicNumber) + 8);
        if ((f & kChipFineCells) != 0) {
            verdict = FineCellEventPasses(x, y, f) ? Verdict::kPass : Verdict::kBlock;
            return false;
        }
        if ((f & b) != 0 && !((dir == 2 && IsOdd(y)) || (dir == 8 && !IsOdd(y)))) {
            verdict = Verdict::kBlock;
            return false;
        }
        if (IsWall(f)) {
            verdict = Verdict::kBlock;
            return false;
        }
        if ((f & kChipUpper) == 0) {
            verdict = Verdict::kPass;
            return false;
        }
        return true;
    });
    return verdict;
}

// Whether one layer-0 chip with flag byte f blocks the move: the first chip stands at column x,
// the second at x + 1. Written without early exits: the flags of a map vary from cell to cell,
// and the move test runs for every step of every character.
[[gnu::always_inline]] inline bool TileBlocks(std::uint8_t f, bool first, std::int64_t x, std::int64_t y, std::int32_t dir, std::uint8_t b)
{
    const bool oddX = IsOdd(x);
    const bool oddY = IsOdd(y);
    if ((f & kChipFineCells) != 0) {
        const bool oddColumn = first ? oddX : !oddX;
        const bool oddBelow = !oddY;  // y + 1
        return (!oddColumn & ((f & 0x02) != 0)) | (oddColumn & ((f & 0x04) != 0)) |
               (!oddBelow & ((f & 0x08) != 0)) | (oddBelow & ((f & 0x01) != 0));
    }
    const bool halfBlocks = oddX & ((f & (first ? 0x04 : 0x02)) != 0);
    const bool vertical = ((dir == 2) & oddY) | ((dir == 8) & !oddY);
    const bool horizontal = ((dir == 4) | (dir == 6)) & ((f & 0x06) != 0) & oddX;
    const bool bitBlocks = ((f & b) != 0) & !vertical & !horizontal;
    return halfBlocks | bitBlocks | IsWall(f);
}

}  // namespace

std::int64_t ChipIndexOfTile(std::int32_t tile)
{
    if (tile < kEmptyTile) {
        return static_cast<std::int64_t>(tile) + 8;
    }
    return static_cast<std::int64_t>(tile / kEmptyTile) - 1;
}

std::uint8_t ChipFlag(const CurrentMap& map, std::int64_t chipIndex)
{
    return ByteAt(map.flags, chipIndex);
}

std::uint8_t ChipTag(const CurrentMap& map, std::int64_t chipIndex)
{
    return ByteAt(map.tags, chipIndex);
}

std::uint8_t DirectionBit(std::int32_t d)
{
    const std::int32_t shift = d / 2 - 1;
    if (shift < 0 || shift > 3) {
        return 0;
    }
    return static_cast<std::uint8_t>(1u << shift);
}

std::int64_t GetChipAt(const CurrentMap& map, std::int64_t x, std::int64_t y, int layer)
{
    if (!HasCurrentMap(map) || layer < 0 || layer >= kTileLayerCount) {
        return -1;
    }
    return LayerView(map, layer).ChipAt(x, y);
}

bool IsCellInRange(const CurrentMap& map, std::int64_t x, std::int64_t y)
{
    if (map.loopX == 0 && (x < 0 || x >= 2 * static_cast<std::int64_t>(GetMapWidth(map)) - 1)) {
        return false;
    }
    if (map.loopY == 0 && (y < 0 || y >= 2 * static_cast<std::int64_t>(GetMapHeight(map)))) {
        return false;
    }
    return true;
}

bool IsMovePassable(const CurrentMap& map, std::int32_t x32, std::int32_t y32, std::int32_t dir, std::int32_t selfId)
{
    const std::int64_t x = x32;
    const std::int64_t y = y32;
    if (!IsCellInRange(map, x, y + 1)) {
        return false;
    }
    const std::uint8_t b = DirectionBit(dir);
    switch (EventChipVerdict(map, x, y, dir, selfId, b)) {
    case Verdict::kPass: return true;
    case Verdict::kBlock: return false;
    case Verdict::kNext: break;
    }
    if (!HasCurrentMap(map)) {
        return false;  // no chip anywhere: the first one blocks
    }
    const LayerView ground(map, 0);
    // An empty tile lets the move through at once; a cell without a chip stops it.
    const std::int64_t c0 = ground.ChipAt(x, y);
    if (c0 <= 0) {
        return c0 == 0;
    }
    if (TileBlocks(ChipFlag(map, c0), true, x, y, dir, b)) {
        return false;
    }
    const std::int64_t c1 = ground.ChipAt(x + 1, y);
    if (c1 <= 0) {
        return c1 == 0;
    }
    return !TileBlocks(ChipFlag(map, c1), false, x, y, dir, b);
}

bool IsAreaFlagged(const CurrentMap& map, std::int32_t x32, std::int32_t y32)
{
    if (!HasCurrentMap(map)) {
        return false;
    }
    const std::int64_t x = x32;
    const std::int64_t y = y32;
    for (int layer = kTileLayerCount - 1; layer >= 0; --layer) {
        const std::int64_t chips[4] = {GetChipAt(map, x, y, layer), GetChipAt(map, x + 1, y, layer),
                                       GetChipAt(map, x, y + 1, layer), GetChipAt(map, x + 1, y + 1, layer)};
        if (std::all_of(std::begin(chips), std::end(chips),
                        [&](std::int64_t c) { return (ChipFlag(map, c) & kChipArea) != 0; })) {
            return true;
        }
    }
    return false;
}

bool HasFlag80ChipNear(const CurrentMap& map, std::int32_t x32, std::int32_t y32)
{
    if (!HasCurrentMap(map)) {
        return false;
    }
    const std::int64_t x = x32;
    const std::int64_t y = y32;
    for (int layer = kTileLayerCount - 1; layer >= 0; --layer) {
        const std::int64_t chips[3] = {GetChipAt(map, x, y, layer), GetChipAt(map, x - 1, y, layer),
                                       GetChipAt(map, x + 1, y, layer)};
        if (std::any_of(std::begin(chips), std::end(chips), [](std::int64_t c) { return c == -1; })) {
            return false;
        }
        if (std::any_of(std::begin(chips), std::end(chips),
                        [&](std::int64_t c) { return (ChipFlag(map, c) & kChipFlag80) != 0; })) {
            return true;
        }
    }
    return false;
}

std::int32_t GetTileTagAt(const CurrentMap& map, std::int32_t x32, std::int32_t y32)
{
    if (!HasCurrentMap(map)) {
        return 0;
    }
    const std::int64_t x = x32;
    const std::int64_t y = y32;
    for (int layer = kTileLayerCount - 1; layer >= 0; --layer) {
        const std::int64_t chips[4] = {GetChipAt(map, x, y, layer), GetChipAt(map, x + 1, y, layer),
                                       GetChipAt(map, x, y + 1, layer), GetChipAt(map, x + 1, y + 1, layer)};
        std::int32_t largest = 0;
        for (std::int64_t c : chips) {
            largest = std::max<std::int32_t>(largest, ChipTag(map, c));
        }
        if (largest != 0) {
            return largest;
        }
    }
    return 0;
}
