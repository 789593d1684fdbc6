// Fuzzes the current map's questions on a map made from the input (size, three tile layers,
// chip flags and tags, loop flags, events showing chips at any cell): chips, range, the move
// test, the flag and tag queries, placement, scroll and shake steps and the pixel collision at
// cells, positions and velocities from the input, extremes included. Events move and change
// chips as the input says; the per-cell index must then answer as one rebuilt from scratch.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/characters/character_placement.h"
#include "engine/characters/map_scroll.h"
#include "engine/characters/passability.h"
#include "fuzz/map_fuzz_world.h"

namespace {

using fuzz_support::Input;

// Same mix as in the drawing fuzzer: small signed values, whole words and values within a few of
// the int32 limits, so positions and velocities meet overflow.
std::int32_t AnyValue(Input& in)
{
    switch (in.Small(4)) {
    case 0: return in.Signed(40);
    case 1: return static_cast<std::int32_t>(in.Word());
    case 2: return std::numeric_limits<std::int32_t>::max() - in.Small(3);
    default: return std::numeric_limits<std::int32_t>::min() + in.Small(3);
    }
}

// Case 3 gives zero down to -11, so negative and zero chips both occur; the default covers two of
// the six branches and gives any 32-bit word.
std::int32_t Tile(Input& in)
{
    switch (in.Small(6)) {
    case 0: return kEmptyTile;
    case 1: return in.Small(60);
    case 2: return kEmptyTile * (1 + in.Small(8)) + in.Small(100);
    case 3: return -in.Small(12);
    default: return static_cast<std::int32_t>(in.Word());
    }
}

void MakeMap(CurrentMap& map, Input& in)
{
    const std::int32_t width = 1 + in.Small(24);
    const std::int32_t height = 1 + in.Small(24);
    map.mapData.header.width = width;
    map.mapData.header.height = height;
    // Needs width and height in the header first; both are 1 to 24 here.
    ResizeMapTiles(map.mapData, true, 0, 0);
    for (TileLayer& layer : map.mapData.tiles) {
        for (auto& column : layer) {
            for (std::int32_t& tile : column) {
                tile = Tile(in);
            }
        }
    }
    // The flag and tag lists have lengths independent of each other and of the chip numbers, so
    // lookups past either list's end are exercised.
    map.flags.resize(static_cast<std::size_t>(in.Small(70)));
    for (std::uint8_t& f : map.flags) {
        f = in.Byte();
    }
    map.tags.resize(static_cast<std::size_t>(in.Small(70)));
    for (std::uint8_t& t : map.tags) {
        t = in.Byte();
    }
    // One byte gives three switches: bit 0 loops X, bit 1 loops Y and bit 2 chooses 32-pixel
    // tiles.
    const std::uint8_t bits = in.Byte();
    map.loopX = bits & 1;
    map.loopY = (bits >> 1) & 1;
    map.links.settings.tileSize = (bits & 4) != 0 ? 32 : 16;
    map.links.settings.shakeScale = in.Byte();
    map.links.words.mapNumber = in.Small(3) - 1;
    map.links.words.frameFactor = in.Small(4);
    std::vector<MapEvent> events;
    const int count = in.Small(12);
    for (int i = 0; i < count; ++i) {
        MapEventRecord record(in.Small(8));
        // Record and event cells range over three times the map's size, so events can stand
        // outside the map.
        record.x = in.Signed(3 * width);
        record.y = in.Signed(3 * height);
        MapEvent event = ConstructMapEvent(map, map.links.words.mapNumber, record);
        // The cell is overwritten after construction, so an event can stand somewhere other than
        // its record says.
        event.cellX = in.Signed(3 * width);
        event.cellY = in.Signed(3 * height);
        event.graphicNumber = in.Small(3) == 0 ? -1 : in.Signed(80);
        event.passThrough = in.Small(2);
        event.routeFlag7 = in.Small(2);
        event.preciseX = AnyValue(in);
        event.preciseY = AnyValue(in);
        events.push_back(event);
    }
    ReplaceMapEvents(map, std::move(events));
}

// Every query gets the same cell, including extremes; the pixel collision then runs on its own
// position and velocity, after the words it reads are set.
void Ask(CurrentMap& map, Input& in)
{
    const std::int32_t x = AnyValue(in), y = AnyValue(in);
    GetChipAt(map, x, y, in.Small(5) - 1);
    IsCellInRange(map, x, y);
    IsMovePassable(map, x, y, in.Signed(12), in.Signed(10));
    IsAreaFlagged(map, x, y);
    HasFlag80ChipNear(map, x, y);
    GetTileTagAt(map, x, y);
    MapCharacter character;
    // A throwaway character, so placement cannot disturb the map's events.
    PlaceCharacterAtCell(map, character, x, y);
    std::int32_t px = AnyValue(in), py = AnyValue(in), vx = AnyValue(in), vy = AnyValue(in);
    map.links.mapWords.restitution = in.Signed(12);
    map.links.mainInterpreter.gameMode = in.Signed(2);
    map.enteredFlag = in.Small(2);
    ResolvePreciseCollision(map, vx, vy, px, py);
}

// Moves one event and may change its chip; NoteCharacterMoved is what keeps the per-cell index
// current, and the check in the loop below depends on it.
void MoveOne(CurrentMap& map, Input& in)
{
    if (map.events.empty()) {
        return;
    }
    MapEvent& event = map.events[static_cast<std::size_t>(in.Small(static_cast<int>(map.events.size())))];
    event.cellX = in.Signed(3 * GetMapWidth(map));
    event.cellY = in.Signed(3 * GetMapHeight(map));
    if (in.Small(2) == 0) {
        event.graphicNumber = in.Small(3) == 0 ? -1 : in.Signed(80);
    }
    NoteCharacterMoved(map, event);
}

void Steer(CurrentMap& map, Input& in)
{
    switch (in.Small(6)) {
    case 0: ScrollRight(map, AnyValue(in)); break;
    case 1: ScrollLeft(map, AnyValue(in)); break;
    case 2: ScrollDown(map, AnyValue(in)); break;
    case 3: ScrollUp(map, AnyValue(in)); break;
    case 4: SetMapScroll(map, AnyValue(in), AnyValue(in), in.Signed(20)); break;
    default: StartMapShake(map, in.Small(3), in.Signed(20), in.Signed(20), AnyValue(in)); break;
    }
    // Advances the map a frame, so the scroll or shake just set takes effect.
    UpdateMap(map);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_support::QuietServices();
    fuzz_support::StartSessionOnce();
    Input in{data, size};
    // A fresh world per input, so no events or index carry over between runs.
    fuzz_support::MapWorld world;
    CurrentMap& map = world.map;
    MakeMap(map, in);
    // Actions continue until the input is consumed, each followed by the index check.
    while (in.at < in.size) {
        switch (in.Small(3)) {
        case 0: Ask(map, in); break;
        case 1: MoveOne(map, in); break;
        default: Steer(map, in); break;
        }
        // The index kept up to date answers as one made afresh.
        const std::int32_t x = in.Signed(3 * GetMapWidth(map)), y = in.Signed(3 * GetMapHeight(map));
        const std::int32_t dir = in.Small(11), self = in.Signed(10);
        const bool kept = IsMovePassable(map, x, y, dir, self);
        // A new index is built from the current events and map size.
        ChipEventIndex fresh;
        fresh.Rebuild(map.events, GetMapWidth(map), GetMapHeight(map));
        // Swapping the new index in answers the same question from it, and swapping back gives the
        // map its kept index again.
        std::swap(fresh, map.chipEvents);
        const bool rebuilt = IsMovePassable(map, x, y, dir, self);
        std::swap(fresh, map.chipEvents);
        // Any disagreement means the kept index missed a move or chip change.
        if (kept != rebuilt) {
            __builtin_trap();
        }
    }
    return 0;
}
