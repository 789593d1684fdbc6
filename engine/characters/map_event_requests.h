// What the scripts ask of the current map's events and characters, by event id: the event
// whose start was requested, the forced routes a wait looks at, a page's shared commands for a
// call, starts, fades, the release after an event, and the followers. The game's script host
// answers the interpreters with these.
#pragma once

#include <cstdint>

#include "engine/data/interpreter/command_list.h"
#include "engine/data/interpreter/script_host.h"

class CurrentMap;
class MapCharacter;

// The first map event in list order whose start was requested: unless it starts by itself
// (trigger 1) its request is cleared and its character halted. False when none asks.
bool TakeRequestedMapEvent(CurrentMap& map, RequestedMapEvent& out);
// True while the hero or a map event runs a forced move route.
bool AnyForcedRoute(const CurrentMap& map);
// The shared commands of page `page` of the event with this id; null when there is no such
// event or page.
SharedCommands MapEventPageScript(const CurrentMap& map, std::int32_t eventId, std::int32_t page);
// Follower `index` of the hero (0 the first); null when there is none.
MapCharacter* FindFollower(CurrentMap& map, std::int32_t index);
// The event's time of contact with the hero; 0 without the event.
std::int32_t MapEventTouchCounter(const CurrentMap& map, std::int32_t eventId);
// Refreshes the event's moving flag: 1 while it moves, else 0 (also without the event).
std::int32_t UpdateMapEventMovingFlag(CurrentMap& map, std::int32_t eventId);
// Asks the main interpreter to run the event; nothing without the event.
void RequestMapEventStart(CurrentMap& map, std::int32_t eventId);
// Starts the event's fade-out (0 erases it at once); nothing without the event.
void SetMapEventCountdown(CurrentMap& map, std::int32_t eventId, std::int32_t frames);
// Lets the event move again after its script ended; nothing without the event.
void ResumeMapEventAfterEvent(CurrentMap& map, std::int32_t eventId);
