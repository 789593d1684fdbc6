// Editing operations on a map's event list.
#include "engine/characters/map_event_editing.h"

namespace {

std::int32_t AppendWithFreeId(MapData& mapData, MapEventRecord record)
{
    // A full id table returns -1 before anything changes, so the list, the id marks and the count
    // stay in step.
    const std::int32_t id = LowestFreeEventId(mapData);
    if (id < 0) {
        return -1;
    }
    record.id = id;
    MarkEventIdInUse(mapData, id, true);
    mapData.events.push_back(std::move(record));
    ++mapData.header.eventCount;
    return id;
}

}  // namespace

std::int32_t LowestFreeEventId(const MapData& mapData)
{
    // The scan goes up from 0, so a freed id is reused before any higher one: with ids 0, 1 and 3
    // taken it returns 2.
    for (int i = 0; i < kMaxMapEvents; ++i) {
        if (mapData.eventIdInUse[static_cast<std::size_t>(i)] == 0) {
            return i;
        }
    }
    return -1;
}

int AddMapEventAt(MapData& mapData, std::int32_t x, std::int32_t y)
{
    // The occupied test comes before the bounds test, so a record already at the same coordinates
    // answers 2 even outside the map.
    for (const MapEventRecord& record : mapData.events) {
        if (record.x == x && record.y == y) {
            return 2;
        }
    }
    if (x < 0 || y < 0 || x >= mapData.header.width || y >= mapData.header.height) {
        return 0;
    }
    MapEventRecord record;
    record.x = x;
    record.y = y;
    return AppendWithFreeId(mapData, std::move(record)) < 0 ? 0 : 1;
}

bool DeleteMapEvent(MapData& mapData, std::int32_t id)
{
    const int index = FindMapEventIndex(mapData, id);
    if (index < 0) {
        return false;
    }
    // Erasing shifts the later records down and keeps their list order.
    mapData.events.erase(mapData.events.begin() + index);
    MarkEventIdInUse(mapData, id, false);
    --mapData.header.eventCount;
    return true;
}

std::int32_t DuplicateMapEvent(MapData& mapData, std::int32_t id)
{
    const int index = FindMapEventIndex(mapData, id);
    if (index < 0) {
        return 0;
    }
    // The record parameter is taken by value, so the copy exists before push_back can reallocate
    // the list the source element lives in.
    const std::int32_t newId = AppendWithFreeId(mapData, mapData.events[static_cast<std::size_t>(index)]);
    return newId < 0 ? 0 : newId;
}

std::int32_t PasteMapEvent(MapData& mapData, const MapEventRecord& record, std::int32_t x, std::int32_t y)
{
    MapEventRecord copy = record;
    copy.x = x;
    copy.y = y;
    const std::int32_t newId = AppendWithFreeId(mapData, std::move(copy));
    return newId < 0 ? 0 : newId;
}

