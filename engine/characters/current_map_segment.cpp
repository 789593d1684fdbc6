// The current map's save segment: one walk for both directions.
#include "engine/characters/current_map_segment.h"

#include "engine/characters/character_placement.h"
#include "engine/characters/character_segment.h"
#include "engine/characters/current_map.h"
#include "engine/map/segment_io.h"

namespace {

// The fewest bytes one stored character segment takes: the fixed fields, two empty routes,
// an empty name and an empty saved list.
constexpr std::int64_t kSmallestCharacterSegment = 72;
// The number of a game with no map yet.
constexpr std::int32_t kNoMap = -1;

// The names of the chip graphics, then the chip flags.
template <typename Io, typename M>
bool WalkGraphics(Io& io, M& map)
{
    bool ok = io.Text32(map.chipGraphic);
    for (auto& name : map.autotileGraphics) {
        ok = ok && io.Text32(name);
    }
    return ok && io.U8List(map.flags);
}

// The event list made long enough for `count` stored events: the added ones come from an
// empty record, as a map without them would make them.
void EnlargeEvents(CurrentMap& map, std::int32_t count)
{
    if (map.events.size() >= static_cast<std::size_t>(count)) {
        return;
    }
    std::vector<MapEvent> events;
    events.reserve(static_cast<std::size_t>(count));
    events = map.events;
    while (events.size() < static_cast<std::size_t>(count)) {
        events.push_back(ConstructMapEvent(map, MapNumber(map), MapEventRecord{}));
    }
    ReplaceMapEvents(map, std::move(events));
}

}  // namespace

bool IsEnterableStoredMap(const CurrentMap& map, std::int32_t mapNumber)
{
    return mapNumber == kNoMap ||
           (mapNumber >= 0 && mapNumber < GetDatabaseDataCount(map.links.systemDatabase, 0));
}

bool SaveCurrentMap(const CurrentMap& map, SaveBuffer& buffer)
{
    MapSegmentWriter writer(buffer);
    if (!writer.I32(MapNumber(map)) || !writer.I32(map.scrollX) || !writer.I32(map.scrollY) ||
        !WalkGraphics(writer, map)) {
        return false;
    }
    if (map.events.size() > 0x7FFFFFFFu || !buffer.WriteU32(static_cast<std::uint32_t>(map.events.size()))) {
        buffer.SetOverflow();
        return false;
    }
    for (const MapEvent& event : map.events) {
        if (!SaveCharacter(event, buffer)) {
            return false;
        }
    }
    return writer.I32List(map.extraValues) && !buffer.Overflow();
}

bool LoadCurrentMap(CurrentMap& map, SaveBuffer& buffer, bool reenter)
{
    MapSegmentReader reader(buffer);
    const auto fail = [&buffer] {
        buffer.SetOverflow();
        return false;
    };
    std::int32_t mapNumber = 0;
    if (!reader.I32(mapNumber)) {
        return fail();
    }
    // -1 is a game with no map yet (a new game a slot rewrite wrote): nothing is entered and the
    // next frame enters the start map. A number kept without entering is only a value: a save
    // from a version of the game with more maps still gives its variables.
    if (reenter && mapNumber != kNoMap) {
        if (!IsEnterableStoredMap(map, mapNumber)) {
            return fail();
        }
        EnterMap(map, mapNumber);
    } else {
        map.links.words.mapNumber = mapNumber;
    }
    std::int32_t eventCount = 0;
    if (!reader.I32(map.scrollX) || !reader.I32(map.scrollY) || !WalkGraphics(reader, map) ||
        !reader.Count(eventCount, kSmallestCharacterSegment)) {
        return fail();
    }
    EnlargeEvents(map, eventCount);
    for (std::int32_t i = 0; i < eventCount; ++i) {
        MapEvent& event = map.events[static_cast<std::size_t>(i)];
        if (!LoadCharacter(event, buffer)) {
            map.chipEvents.Sync(map.events);
            return fail();
        }
        // Positions are not saved: the event stands on its cell.
        event.preciseX = CellToPrecise(map, event.cellX);
        event.preciseY = CellToPrecise(map, event.cellY);
    }
    map.chipEvents.Sync(map.events);
    if (!reader.I32List(map.extraValues)) {
        return fail();
    }
    return true;
}
