// The current map's answers to the scripts about its events.
#include "engine/characters/map_event_requests.h"

#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"
#include "engine/characters/map_character.h"

bool TakeRequestedMapEvent(CurrentMap& map, RequestedMapEvent& out)
{
    // Only the first requester in list order is returned per call; later ones wait for further
    // calls.
    for (MapEvent& event : map.events) {
        if (event.startRequest == 0) {
            continue;
        }
        // An auto-start event keeps its request and is not halted, so while it stays active each
        // call returns it again.
        if (event.triggerKind != kTriggerAutoStart) {
            ClearEventStartRequest(event);
            HaltCharacterForEvent(map, event);
        }
        out.eventId = event.id;
        out.commands = event.activeCommands;
        return true;
    }
    return false;
}

bool AnyForcedRoute(const CurrentMap& map)
{
    // A missing hero is skipped, not counted as forced; the events are then checked in list order.
    if (map.links.hero != nullptr && map.links.hero->routeForced != 0) {
        return true;
    }
    for (const MapEvent& event : map.events) {
        if (event.routeForced != 0) {
            return true;
        }
    }
    return false;
}

SharedCommands MapEventPageScript(const CurrentMap& map, std::int32_t eventId, std::int32_t page)
{
    for (const MapEvent& event : map.events) {
        if (event.id != eventId) {
            continue;
        }
        // A negative or too-large page gives null, as does an id no event has; the first event
        // with the id decides.
        if (page < 0 || static_cast<std::size_t>(page) >= event.pageScripts.size()) {
            return nullptr;
        }
        return event.pageScripts[static_cast<std::size_t>(page)];
    }
    return nullptr;
}

MapCharacter* FindFollower(CurrentMap& map, std::int32_t index)
{
    Hero* hero = map.links.hero;
    // With two followers, indexes 0 and 1 are found and 2 gives null.
    if (hero == nullptr || index < 0 || static_cast<std::size_t>(index) >= hero->followers.size()) {
        return nullptr;
    }
    return &hero->followers[static_cast<std::size_t>(index)];
}

std::int32_t MapEventTouchCounter(const CurrentMap& map, std::int32_t eventId)
{
    for (const MapEvent& event : map.events) {
        if (event.id == eventId) {
            // 0 comes back both for a missing event and for one whose counter is 0, so a caller
            // cannot tell them apart.
            return event.touchCounter;
        }
    }
    return 0;
}

std::int32_t UpdateMapEventMovingFlag(CurrentMap& map, std::int32_t eventId)
{
    MapEvent* event = FindMapEventById(map, eventId);
    // The && stops before UpdateMovingFlag when the event is missing, so nothing is touched then.
    return event != nullptr && UpdateMovingFlag(map, *event) ? 1 : 0;
}

void RequestMapEventStart(CurrentMap& map, std::int32_t eventId)
{
    // These lookups share FindMapEventById, so an unknown id makes each call do nothing.
    if (MapEvent* event = FindMapEventById(map, eventId)) {
        RequestEventStart(*event);
    }
}

void SetMapEventCountdown(CurrentMap& map, std::int32_t eventId, std::int32_t frames)
{
    if (MapEvent* event = FindMapEventById(map, eventId)) {
        SetEventCountdown(*event, map, frames);
    }
}

void ResumeMapEventAfterEvent(CurrentMap& map, std::int32_t eventId)
{
    if (MapEvent* event = FindMapEventById(map, eventId)) {
        ResumeCharacterAfterEvent(*event);
    }
}
