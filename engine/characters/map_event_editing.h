// Editing operations on a map's event list: adding, deleting, duplicating and pasting events
// with the lowest free id. An editor uses them; the game itself never changes a map's events.
#pragma once

#include <cstdint>

#include "engine/map/map_data.h"

// The first id in 0 to 1023 not in use; -1 when all are taken.
std::int32_t LowestFreeEventId(const MapData& mapData);

// 2 when an event already stands at (x, y); 0 when the cell is outside the map or no id is
// free; else appends a new event there with the lowest free id and returns 1.
int AddMapEventAt(MapData& mapData, std::int32_t x, std::int32_t y);

// Erases the event with this id and frees the id; false when no event has it.
bool DeleteMapEvent(MapData& mapData, std::int32_t id);

// Appends a copy of the event with this id under the lowest free id and returns the new id;
// 0 when no event has the id or no id is free.
std::int32_t DuplicateMapEvent(MapData& mapData, std::int32_t id);

// Appends a copy of `record` at (x, y) under the lowest free id and returns it; 0 when no id
// is free.
std::int32_t PasteMapEvent(MapData& mapData, const MapEventRecord& record, std::int32_t x, std::int32_t y);

