// Making a map event; its page choice and update come with the characters.
#include "engine/map/map_event.h"

#include <utility>

#include "engine/map/character_placement.h"

MapEvent ConstructMapEvent(CurrentMap& map, std::int32_t mapNumber, MapEventRecord record)
{
    MapEvent event;
    event.mapNumber = mapNumber;
    event.record = std::move(record);
    event.id = event.record.id;
    event.erased = 0;
    event.startRequest = 0;
    event.passThrough = 1;
    // Page index -1 and trigger kind 0 mean no page until ChooseActivePage picks one. A countdown
    // of -1 means no fade-out.
    event.activePageIndex = -1;
    event.triggerKind = 0;
    event.countdown = -1;
    event.countdownStart = -1;
    // The record was moved in first, so placement reads the event's own copy of x and y. The
    // caller's record argument is left moved-from.
    PlaceCharacterAtCell(map, event, event.record.x, event.record.y);
    ChooseActivePage(event, map);
    return event;
}

void ChooseActivePage(MapEvent&, CurrentMap&) {}

void UpdateMapEvent(MapEvent&, CurrentMap&) {}
