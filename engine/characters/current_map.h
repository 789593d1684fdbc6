// The map being played: its file contents and tile set, the chip-graphic names, the live map
// events and the common-event runners, the scroll with a pending scroll request, the loop flags,
// the shake and a frame counter. One per game cycle, owned by the game and handed its links;
// entered by the map change, updated once per frame, read by passability, drawing and the
// characters, and written into saves (current_map_segment.h). Its number and its page-refresh
// flag are the script words' mapNumber and pageRefresh.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/characters/chip_event_index.h"
#include "engine/characters/map_event.h"
#include "engine/data/data_file_result.h"
#include "engine/map/common_event_runner.h"
#include "engine/map/map_data.h"
#include "engine/map/map_links.h"
#include "engine/map/tileset.h"

inline constexpr int kAutotileGraphicCount = 7;

// One axis of the map shake.
struct MapShakeAxis {
    std::int32_t amplitude = 0;  // A
    std::int32_t speed = 0;      // V
    std::int32_t frames = 0;     // N: frames left
    std::int32_t phase = 0;      // P: the moving displacement
    std::int32_t direction = 0;  // D: +1 or -1; 0 when idle
};

class CurrentMap {
public:
    // ConstructCurrentMap: no map current (ResetCurrentMap).
    explicit CurrentMap(MapLinks links);
    CurrentMap(const CurrentMap&) = delete;
    CurrentMap& operator=(const CurrentMap&) = delete;

    MapLinks links;

    Tileset tileset;
    MapData mapData;
    std::vector<std::int32_t> indexList{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};  // kept; nothing reads it
    std::int32_t scrollX = 0, scrollY = 0;  // the view's top-left corner, precise units
    // The scroll request: directions 4/6 and 8/2, distances still to go, steps per frame.
    std::int32_t scrollDirX = 0, scrollDirY = 0;
    std::int32_t scrollRemainX = 0, scrollRemainY = 0;
    std::int32_t scrollStepX = 4, scrollStepY = 4;
    std::string chipGraphic;  // tile-set graphic 0: the plain chips
    std::array<std::string, kAutotileGraphicCount> autotileGraphics;  // graphics 1 to 7
    std::vector<std::uint8_t> tags;   // per chip index
    std::vector<std::uint8_t> flags;  // per chip index: passability (passability.h)
    std::vector<MapEvent> events;     // one per event of the map file, in file order
    std::vector<CommonEventRunner> runners;
    std::int32_t frameCounter = 0;    // 0 to 119, one step per update
    std::uint8_t loopX = 0, loopY = 0;  // the map wraps around horizontally, vertically
    std::int32_t shakeOffsetX = 0, shakeOffsetY = 0;  // pixels the drawing subtracts from the view
    MapShakeAxis shakeX, shakeY;
    std::int32_t shakeCleared = 0;    // only ever cleared
    std::int32_t enteredFlag = 0;     // set by the map change once the hero is placed
    std::vector<std::int32_t> extraValues;  // saved and loaded; empty in this game
    ChipEventIndex chipEvents;

    // The update's own bookkeeping: lists replaced while the update walks them (a script of
    // theirs entered a map) live until the walk returns, and the walk stops there.
    int walkDepth = 0;
    std::uint32_t listGeneration = 0;
    std::vector<std::vector<MapEvent>> retiredEvents;
    std::vector<std::vector<CommonEventRunner>> retiredRunners;
};

// What entering a map read: the map file and the tile-set file.
struct MapEntryResult {
    DataFileResult map;
    DataFileResult tileset;
};

// No map: number -1, scroll 0, no refresh pending, frame counter 0, no shake, no events, no
// runners, no extra values.
void ResetCurrentMap(CurrentMap& map);

// Enters map `mapNumber`: its file (named by the system database, type 0, data mapNumber,
// item 0) and the tile set its header names are read, the events and runners made, the scroll
// and its request cleared and the loop flags taken from item 3 (1 x, 2 y, 3 both). Each
// reader's result goes to the links' reporter and is returned. A tile-set number outside the
// list gives an empty tile set (every chip flag 0, tag 0) and one log line.
MapEntryResult EnterMap(CurrentMap& map, std::int32_t mapNumber);

// The map number; -1 when no map is current.
inline std::int32_t MapNumber(const CurrentMap& map)
{
    return map.links.words.mapNumber;
}
inline bool HasCurrentMap(const CurrentMap& map)
{
    return MapNumber(map) != -1;
}
// The header's width and height, in cells.
inline std::int32_t GetMapWidth(const CurrentMap& map)
{
    return map.mapData.header.width;
}
inline std::int32_t GetMapHeight(const CurrentMap& map)
{
    return map.mapData.header.height;
}
// The tile size T and one cell in precise units (64 x T).
std::int32_t MapTileSize(const CurrentMap& map);
std::int64_t CellUnits(const CurrentMap& map);

// Re-chooses every map event's page, then refreshes every runner; map 0 is never refreshed.
// The refresh flag is cleared either way.
void RefreshEventPages(CurrentMap& map);

// One frame: a pending refresh, the scroll request, the shake and its offsets, every map event
// in list order, then every runner, and the frame counter. A script that enters a map during
// the walk ends the walk; the lists it replaced live until then.
void UpdateMap(CurrentMap& map);

// The first map event with this id, or null.
MapEvent* FindMapEventById(CurrentMap& map, std::int32_t id);
// The id of the first map event standing at cell (x, y); -1 when none.
std::int32_t FindEventIdAtCell(const CurrentMap& map, std::int32_t x, std::int32_t y);

// Brings the chip index up to date for `character` after its cell or its page changed, when it
// is an event of the map's list (the hero, a follower or a character of no list is not
// indexed). Every change of an event's cell or chip calls it, so the move test finds the event
// where it stands at once; the map also catches up every event after each refresh and update.
void NoteCharacterMoved(CurrentMap& map, const MapCharacter& character);

// Replaces the event list (entering, loading): a list under the update's walk is kept until
// the walk returns. The chip index is rebuilt.
void ReplaceMapEvents(CurrentMap& map, std::vector<MapEvent> events);
