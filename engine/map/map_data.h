// The records of one map as its file stores it: header, tile layers, events and their pages.
// Filled by the map file reader, owned by the current map, copied by map events and saves.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/system_services.h"
#include "engine/data/event_script.h"

// The tile number of an empty cell; numbers from here up are autotiles.
inline constexpr std::int32_t kEmptyTile = 100000;
// Event ids of one map lie in 0 to kMaxMapEvents - 1.
inline constexpr int kMaxMapEvents = 1024;
inline constexpr int kTileLayerCount = 3;

inline constexpr int kPageConditionCount = 4;

// The start conditions of a page: ops bit 0 marks a condition in use, bits 4-7 its comparison.
struct PageConditions {
    std::uint8_t triggerKind = 3;
    std::array<std::uint8_t, kPageConditionCount> ops{0x20, 0x20, 0x20, 0x20};
    std::array<std::int32_t, kPageConditionCount> left{};   // variable ids
    std::array<std::int32_t, kPageConditionCount> right{};  // variable ids or literals

    bool operator==(const PageConditions&) const = default;
};

struct EventPage {
    std::int32_t headNumber = -1;
    std::string graphicName;
    std::uint8_t direction = 2;
    std::uint8_t pattern = 1;
    std::uint8_t opacity = 255;
    std::uint8_t pageByte3 = 0;
    PageConditions conditions;
    MoveRoute route;
    // What the file stores; a new page holds one empty command while this is 0.
    std::int32_t commandCount = 0;
    std::vector<EventCommand> commands{EventCommand{}};
    std::vector<std::uint8_t> optionBytes{0};

    bool operator==(const EventPage&) const = default;
};

struct MapEventRecord {
    std::int32_t id = -1;
    std::string name;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t pageCount = 1;
    std::vector<std::uint8_t> extraBytes;
    std::vector<EventPage> pages{EventPage{}};

    MapEventRecord() = default;
    explicit MapEventRecord(std::int32_t eventId) : id(eventId) {}
    bool operator==(const MapEventRecord&) const = default;
};

struct MapHeader {
    std::string name = SJIS_TEXT("なし");
    std::int32_t tilesetNumber = 0;
    std::int32_t width = 20;
    std::int32_t height = 15;
    std::int32_t eventCount = 0;

    bool operator==(const MapHeader&) const = default;
};

// Tile numbers of one layer, indexed [x][y].
using TileLayer = std::vector<std::vector<std::int32_t>>;

struct MapData {
    std::array<std::uint8_t, kMaxMapEvents> eventIdInUse{};
    MapHeader header;
    std::array<TileLayer, kTileLayerCount> tiles;
    std::vector<MapEventRecord> events;

    // A 20 x 15 map of empty cells with no events.
    MapData();
    bool operator==(const MapData&) const = default;
};

// The records with their defaults: a 20 x 15 map of empty cells and an event with one default
// page.
inline MapData ConstructMapData() { return MapData{}; }
inline MapEventRecord ConstructMapEventRecord(std::int32_t id) { return MapEventRecord(id); }

// Sizes the three layers to the header's width and height (a negative size counts as 0) and
// writes the empty tile into every cell when `fillAll`, else into every cell with
// x >= keepWidth or y >= keepHeight, so a map enlarged in place keeps its old cells.
bool ResizeMapTiles(MapData& mapData, bool fillAll, std::int32_t keepWidth, std::int32_t keepHeight);

// Marks every event id free and empties every cell.
void ClearMapData(MapData& mapData);

// Index into mapData.events of the first record with this id; -1 when none.
int FindMapEventIndex(const MapData& mapData, std::int32_t id);

// Inserts an empty command before `index`, lowered to the page's commandCount (and to the
// list's end) when larger; commandCount itself is left as it is.
bool InsertEmptyPageCommand(EventPage& page, std::int32_t index);

// Marks an event id in use; ids outside 0 to 1023 have no in-use byte and are ignored.
void MarkEventIdInUse(MapData& mapData, std::int32_t id, bool inUse);

