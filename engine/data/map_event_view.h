// What the variable store needs of the map being played: its number and its map events by id.
// The current map installs a view while it exists; without one there is no map (number -1)
// and no map event.
#pragma once

#include <cstdint>

class MapCharacter;

class MapEventView {
public:
    virtual ~MapEventView() = default;
    // The current map's number, -1 when no map is current.
    virtual std::int32_t CurrentMapNumber() const = 0;
    // The character of the map event with this id on the current map, or null.
    virtual MapCharacter* FindMapEvent(std::int32_t eventId) = 0;
    // The event's time of contact with the hero.
    virtual std::int32_t TouchCounter(std::int32_t eventId) = 0;
    // Refreshes the event's moving flag and returns 1 while it moves, else 0.
    virtual std::int32_t UpdateMovingFlag(std::int32_t eventId) = 0;
};

// Installs the view (null removes it); the caller keeps it alive while installed.
void SetMapEventView(MapEventView* view);
MapEventView* GetMapEventView();
