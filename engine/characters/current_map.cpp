// Entering the current map, its page refresh and its per-frame update.
#include "engine/characters/current_map.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/characters/map_scroll.h"
#include "engine/map/map_file.h"
#include "engine/map/tileset_file.h"
#include "media/media.h"

namespace {

constexpr const char* kTilesetFileName = "BasicData\\TileSetData.dat";
constexpr int kSystemMapType = 0;
constexpr int kMapFileItem = 0;
constexpr int kMapLoopItem = 3;
constexpr std::int32_t kFrameCounterPeriod = 120;

void Report(const CurrentMap& map, const DataFileResult& result)
{
    // The reporter is optional; an empty one skips the report.
    if (map.links.reportDataFile) {
        map.links.reportDataFile(result);
    }
}

// The tile set a map names; a number outside the list leaves an empty one (no graphics, every
// chip's flag and tag 0), so no chip lookup indexes past a list.
void TakeTileset(CurrentMap& map, const TilesetList& list)
{
    const std::int32_t number = map.mapData.header.tilesetNumber;
    if (const Tileset* found = FindTileset(list, number)) {
        map.tileset = *found;
    } else {
        OutputLogFormat("Map %d names tile set %d, which the tile-set file does not hold: an empty tile set is used\n",
                        MapNumber(map), number);
        map.tileset = Tileset{};
        map.tileset.tags.clear();
        map.tileset.flags.clear();
    }
    // Graphic 0 names the plain chips; autotile i takes graphic i + 1.
    map.chipGraphic = map.tileset.graphicFiles[0];
    for (int i = 0; i < kAutotileGraphicCount; ++i) {
        map.autotileGraphics[static_cast<std::size_t>(i)] = map.tileset.graphicFiles[static_cast<std::size_t>(i) + 1];
    }
    map.flags = map.tileset.flags;
    map.tags = map.tileset.tags;
}

void ReplaceRunners(CurrentMap& map, std::vector<CommonEventRunner> runners)
{
    // Inside an update walk the old runners are kept in retiredRunners, so a runner whose script
    // caused this stays alive until the walk returns.
    if (map.walkDepth > 0) {
        map.retiredRunners.push_back(std::move(map.runners));
    }
    map.runners = std::move(runners);
    // A new generation makes UpdateMap's loops stop before the next element.
    ++map.listGeneration;
}

std::vector<CommonEventRunner> MakeRunners(const CurrentMap& map)
{
    std::vector<CommonEventRunner> runners;
    const CommonEventList& list = map.links.commonEvents;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CommonEventStart kind = StartKind(list[i]);
        // Only the two parallel kinds get a runner, each holding its index in the common-event
        // list.
        if (kind == CommonEventStart::ParallelWhileCondition || kind == CommonEventStart::ParallelAlways) {
            runners.push_back(ConstructCommonEventRunner(static_cast<std::int32_t>(i), map.links));
        }
    }
    return runners;
}

void ClearScrollRequest(CurrentMap& map)
{
    map.scrollDirX = 0;
    map.scrollDirY = 0;
    map.scrollRemainX = 0;
    map.scrollRemainY = 0;
    map.scrollStepX = 4;
    map.scrollStepY = 4;
}

}  // namespace

CurrentMap::CurrentMap(MapLinks mapLinks) : links(std::move(mapLinks))
{
    ResetCurrentMap(*this);
}

void ResetCurrentMap(CurrentMap& map)
{
    map.links.words.mapNumber = -1;
    map.links.words.pageRefresh = 0;
    map.scrollX = 0;
    map.scrollY = 0;
    map.frameCounter = 0;
    map.shakeX = MapShakeAxis{};
    map.shakeY = MapShakeAxis{};
    map.shakeOffsetX = 0;
    map.shakeOffsetY = 0;
    map.shakeCleared = 0;
    // Replacing with an empty list also rebuilds the chip index, sized from the header still held.
    ReplaceMapEvents(map, {});
    ReplaceRunners(map, {});
    map.extraValues.clear();
}

MapEntryResult EnterMap(CurrentMap& map, std::int32_t mapNumber)
{
    MapLinks& links = map.links;
    // The number is stored before any file is read, so it changes even if a read below fails.
    links.words.mapNumber = mapNumber;
    MapEntryResult result;
    const std::string name = GetDatabaseString(links.systemDatabase, kSystemMapType, mapNumber, kMapFileItem);
    result.map = ReadMapFile(map.mapData, name);
    Report(map, result.map);
    TilesetList tilesets = ConstructTilesetList();
    result.tileset = LoadTilesetFile(tilesets, kTilesetFileName);
    Report(map, result.tileset);
    TakeTileset(map, tilesets);

    map.scrollX = 0;
    map.scrollY = 0;
    links.words.pageRefresh = 0;
    std::vector<MapEvent> events;
    events.reserve(map.mapData.events.size());
    for (const MapEventRecord& record : map.mapData.events) {
        events.push_back(ConstructMapEvent(map, mapNumber, record));
    }
    // The events go in after the map file is read, so the chip index is built with the new width
    // and height.
    ReplaceMapEvents(map, std::move(events));
    ReplaceRunners(map, MakeRunners(map));
    ClearScrollRequest(map);
    map.loopX = 0;
    map.loopY = 0;
    const std::int32_t loop = GetDatabaseInt(links.systemDatabase, kSystemMapType, mapNumber, kMapLoopItem);
    // Example: loop 3 sets both flags; 0 or any other value leaves the map without wrap.
    if (loop == 1 || loop == 3) {
        map.loopX = 1;
    }
    if (loop == 2 || loop == 3) {
        map.loopY = 1;
    }
    return result;
}

std::int32_t MapTileSize(const CurrentMap& map)
{
    return map.links.settings.tileSize;
}

std::int64_t CellUnits(const CurrentMap& map)
{
    // The tile size is the project's (16); a cell is never less than one unit.
    return 64 * std::max<std::int64_t>(map.links.settings.tileSize, 1);
}

void RefreshEventPages(CurrentMap& map)
{
    // Map 0 and no map (-1) skip the page choice and the runner refresh.
    if (MapNumber(map) > 0) {
        for (std::size_t i = 0; i < map.events.size(); ++i) {
            ChooseActivePage(map.events[i], map);
        }
        for (std::size_t i = 0; i < map.runners.size(); ++i) {
            RefreshCommonEventRunner(map.runners[i], map.links);
        }
        // A page change may give an event another chip or none, so the index is brought up to date
        // afterwards.
        map.chipEvents.Sync(map.events);
    }
    map.links.words.pageRefresh = 0;
}

void UpdateMap(CurrentMap& map)
{
    // Pages are refreshed before the walk, so every event runs this frame on its current page.
    if (map.links.words.pageRefresh != 0) {
        RefreshEventPages(map);
    }
    StepMapScroll(map);
    UpdateMapShake(map);
    UpdateShakeOffsets(map);

    // A script run below may enter a map (a load), replacing both lists: the walk ends there,
    // and the lists it stood in are kept until it has returned.
    ++map.walkDepth;
    const std::uint32_t generation = map.listGeneration;
    // The generation is compared on each pass: once a script replaces the list, the loop stops
    // instead of walking the new one.
    for (std::size_t i = 0; i < map.events.size() && map.listGeneration == generation; ++i) {
        UpdateMapEvent(map.events[i], map);
    }
    for (std::size_t i = 0; i < map.runners.size() && map.listGeneration == generation; ++i) {
        UpdateCommonEventRunner(map.runners[i], map.links);
    }
    --map.walkDepth;
    // Only the outermost walk frees the retired lists; an inner walk leaves them to it.
    if (map.walkDepth == 0) {
        map.retiredEvents.clear();
        map.retiredRunners.clear();
    }
    // Catches any change of cell or chip that did not pass through NoteCharacterMoved.
    map.chipEvents.Sync(map.events);
    map.frameCounter = (map.frameCounter + 1) % kFrameCounterPeriod;
}

MapEvent* FindMapEventById(CurrentMap& map, std::int32_t id)
{
    for (MapEvent& event : map.events) {
        if (event.id == id) {
            return &event;
        }
    }
    return nullptr;
}

std::int32_t FindEventIdAtCell(const CurrentMap& map, std::int32_t x, std::int32_t y)
{
    for (const MapEvent& event : map.events) {
        // The first match in list order wins, whether or not the event shows a chip.
        if (event.cellX == x && event.cellY == y) {
            return event.id;
        }
    }
    return -1;
}

void NoteCharacterMoved(CurrentMap& map, const MapCharacter& character)
{
    if (map.events.empty()) {
        return;
    }
    // Found by its place in the list, not by a search: this runs for every step of every
    // character.
    const auto at = reinterpret_cast<std::uintptr_t>(&character);
    const auto first = reinterpret_cast<std::uintptr_t>(static_cast<const MapCharacter*>(map.events.data()));
    // An address before the list or off an element boundary cannot be one of its events, as with
    // the hero.
    if (at < first || (at - first) % sizeof(MapEvent) != 0) {
        return;
    }
    const std::size_t index = (at - first) / sizeof(MapEvent);
    // An index past the end is rejected, and the compare confirms the element there is this
    // character; an address of first + 3 x sizeof(MapEvent) gives index 3.
    if (index < map.events.size() && static_cast<const MapCharacter*>(&map.events[index]) == &character) {
        map.chipEvents.Update(map.events, index);
    }
}

void ReplaceMapEvents(CurrentMap& map, std::vector<MapEvent> events)
{
    if (map.walkDepth > 0) {
        // Under a walk the old list moves to retiredEvents, so the event being updated is not
        // destroyed beneath it.
        map.retiredEvents.push_back(std::move(map.events));
    }
    map.events = std::move(events);
    ++map.listGeneration;
    // Uses the header's dimensions at the time of the call, so the map file must be read first for
    // them to match.
    map.chipEvents.Rebuild(map.events, GetMapWidth(map), GetMapHeight(map));
}
