// Stand-ins for the current map and its characters until the map, its events, the followers
// and the move routes exist: no map is current, no event or follower is found, no route runs
// and the view never scrolls; the event operations do nothing. The current map replaces them.
#pragma once

#include <cstdint>

#include "engine/data/interpreter/script_host.h"

class CurrentMap;
class MapCharacter;

MapCharacter* FindCurrentMapEvent(std::int32_t eventId);
MapCharacter* FindFollower(std::int32_t index);
bool AnyCharacterOnForcedRoute();
bool IsMapScrolling();
void RefreshEventPages();
bool TakeRequestedMapEvent(RequestedMapEvent& out);
void SetEventCountdown(std::int32_t eventId, std::int32_t frames);
void HaltCharacterForEvent(std::int32_t eventId);
void ResumeCharacterAfterEvent(std::int32_t eventId);
std::int32_t MapEventTouchCounter(std::int32_t eventId);
std::int32_t UpdateMapEventMovingFlag(std::int32_t eventId);
// The current map the special values read; null until the game holds one.
const CurrentMap* LiveCurrentMap();
