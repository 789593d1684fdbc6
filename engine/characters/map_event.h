// A map event while its map is current: a map character with the event's record, the copy of
// its active page, its trigger, a start request, the active page's commands and, for a parallel
// page, an interpreter of its own. The current map makes one per event of the map file when the
// map is entered, keeps them in list order and updates each once per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/characters/map_character.h"
#include "engine/data/interpreter/command_list.h"
#include "engine/map/interpreter_slot.h"
#include "engine/map/map_data.h"

class CurrentMap;

// Trigger kinds of a page as the map events use them.
inline constexpr std::int32_t kTriggerAutoStart = 1;  // a start is asked every frame
inline constexpr std::int32_t kTriggerParallel = 2;   // runs its own interpreter each frame
inline constexpr std::int32_t kTriggerBump = 3;       // the hero bumps into it
inline constexpr std::int32_t kTriggerBumpOrStand = 4;  // bumped into, or stood on

class MapEvent : public MapCharacter {
public:
    std::int32_t mapNumber = 0;         // the map the event belongs to
    EventPage activePage;               // copy of the page chosen last
    std::int32_t activePageIndex = -1;  // its index in record.pages; -1 none
    InterpreterSlot interpreter;        // a parallel page's own interpreter
    std::int32_t touchCounter = 0;      // starts the hero's start check asked since it came near
    std::uint8_t startedMark = 0;       // the hero's start check asked once on this approach
    std::int32_t triggerKind = 0;       // the active page's trigger kind
    std::uint8_t startRequest = 0;      // asks the main interpreter to run activeCommands
    MapEventRecord record;              // the event as the map file holds it
    SharedCommands activeCommands;      // the active page's commands, shared, never copied per run
    // Each page's commands, shared once when the event is made: the record's pages hand theirs
    // over (their own lists are left empty). Starts, calls and parallel runs take these.
    std::vector<SharedCommands> pageScripts;
    std::int32_t countdown = -1;        // frames left of a fade-out; -1 idle
    std::int32_t countdownStart = -1;   // the fade-out's length; -1 idle
    std::int32_t keptOpacity = 0;       // opacity when the fade-out began
};

// A map event for `record` on map `mapNumber`: the character's defaults and the project's
// settings, id from the record, not erased, passThrough, no page, no interpreter, no fade-out,
// each page's commands shared; placed on the record's cell of `map` (which must hold the map's
// data already), then ChooseActivePage.
MapEvent ConstructMapEvent(CurrentMap& map, std::int32_t mapNumber, MapEventRecord record);

// Re-chooses the event's active page: the last page of the record whose conditions hold,
// unless the event is erased or fading out. The same page as before changes nothing (its route
// keeps its place); a new page gives the event its look, movement, trigger and commands, a
// parallel page a fresh interpreter of its own, and looks at the auto triggers. With no page
// the event shows nothing, blocks nothing and has no commands, except while a fade-out that
// is not yet over keeps its look.
void ChooseActivePage(MapEvent& event, CurrentMap& map);

// One frame of the event: the lock-on mark, the fade-out (the event is erased when it has run
// out), the character update, the shadow figure's jumping graphic, the auto triggers and, for a
// parallel page not fading out, its interpreter: loaded with the page's commands again when it
// has finished, then run. The interpreter runs through event.interpreter.Run(), so a script
// that drops it does not free it under its own run.
void UpdateMapEvent(MapEvent& event, CurrentMap& map);

// The main interpreter is asked to run the active commands, when there are any and no fade-out
// runs.
void RequestEventStart(MapEvent& event);
void ClearEventStartRequest(MapEvent& event);
// False for a solid event with a graphic; else whether the map lets a character stand on its
// cell.
bool IsEventWalkable(const CurrentMap& map, const MapEvent& event);
// Trigger 4 with the hero standing on the event (not jumping, the event walkable) and trigger
// 1 ask for a start.
void CheckEventAutoTriggers(const CurrentMap& map, MapEvent& event);
// Starts a fade-out of `frames` frames from the present opacity; 0 erases the event at once.
void SetEventCountdown(MapEvent& event, CurrentMap& map, std::int32_t frames);
