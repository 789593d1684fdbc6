// No map yet: see the header.
#include "engine/game/pending/map_and_characters.h"

// No event or follower is found for any id, so callers get null.
MapCharacter* FindCurrentMapEvent(std::int32_t) { return nullptr; }
MapCharacter* FindFollower(std::int32_t) { return nullptr; }
// No character is on a route, the view never scrolls and no map event is ever requested.
bool AnyCharacterOnForcedRoute() { return false; }
bool IsMapScrolling() { return false; }
void RefreshEventPages() {}
bool TakeRequestedMapEvent(RequestedMapEvent&) { return false; }
void SetEventCountdown(std::int32_t, std::int32_t) {}
void HaltCharacterForEvent(std::int32_t) {}
void ResumeCharacterAfterEvent(std::int32_t) {}
// The touch counter and the moving flag read as 0 for every event.
std::int32_t MapEventTouchCounter(std::int32_t) { return 0; }
std::int32_t UpdateMapEventMovingFlag(std::int32_t) { return 0; }
// Null here means no map is current.
const CurrentMap* LiveCurrentMap() { return nullptr; }
