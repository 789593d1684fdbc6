// The map records' defaults and the operations on a whole map's tiles and events.
#include "engine/map/map_data.h"

#include <algorithm>

MapData::MapData()
{
    ResizeMapTiles(*this, true, 0, 0);
}

bool ResizeMapTiles(MapData& mapData, bool fillAll, std::int32_t keepWidth, std::int32_t keepHeight)
{
    const std::size_t width = static_cast<std::size_t>(std::max(mapData.header.width, 0));
    const std::size_t height = static_cast<std::size_t>(std::max(mapData.header.height, 0));
    for (TileLayer& layer : mapData.tiles) {
        layer.resize(width);
        for (std::size_t x = 0; x < width; ++x) {
            std::vector<std::int32_t>& column = layer[x];
            column.resize(height);
            for (std::size_t y = 0; y < height; ++y) {
                const bool outsideKept = static_cast<std::int64_t>(x) >= keepWidth ||
                                         static_cast<std::int64_t>(y) >= keepHeight;
                if (fillAll || outsideKept) {
                    column[y] = kEmptyTile;
                }
            }
        }
    }
    return true;
}

void ClearMapData(MapData& mapData)
{
    mapData.eventIdInUse.fill(0);
    ResizeMapTiles(mapData, true, 0, 0);
}

int FindMapEventIndex(const MapData& mapData, std::int32_t id)
{
    for (std::size_t i = 0; i < mapData.events.size(); ++i) {
        if (mapData.events[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool InsertEmptyPageCommand(EventPage& page, std::int32_t index)
{
    // commandCount comes from the file and may disagree with the list; the list's end and 0
    // bound the position so a stale count never inserts outside it.
    std::int64_t position = std::min<std::int64_t>(index, page.commandCount);
    position = std::clamp<std::int64_t>(position, 0, static_cast<std::int64_t>(page.commands.size()));
    page.commands.insert(page.commands.begin() + position, EventCommand{});
    return true;
}

void MarkEventIdInUse(MapData& mapData, std::int32_t id, bool inUse)
{
    if (id >= 0 && id < kMaxMapEvents) {
        mapData.eventIdInUse[static_cast<std::size_t>(id)] = inUse ? 1 : 0;
    }
}

