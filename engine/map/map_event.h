// A map event while its map is current: a map character with the event's record, the copy of
// its active page, its trigger, a start request, the active page's commands and, for a parallel
// page, an interpreter of its own. The current map makes one per event of the map file when the
// map is entered, keeps them in list order and updates each once per frame.
#pragma once

#include <cstdint>

#include "engine/data/interpreter/command_list.h"
#include "engine/map/interpreter_slot.h"
#include "engine/map/map_character.h"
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
    std::int32_t countdown = -1;        // frames left of a fade-out; -1 idle
    std::int32_t countdownStart = -1;   // the fade-out's length; -1 idle
    std::int32_t keptOpacity = 0;       // opacity when the fade-out began
};

// A map event for `record` on map `mapNumber`: the character's defaults, id from the record,
// not erased, passThrough, no page, no interpreter, no fade-out; placed on the record's cell of
// `map` (which must hold the map's data already), then ChooseActivePage.
MapEvent ConstructMapEvent(CurrentMap& map, std::int32_t mapNumber, MapEventRecord record);

// Re-chooses the event's active page from its record and applies it. Does nothing yet: the
// page choice comes with the characters.
void ChooseActivePage(MapEvent& event, CurrentMap& map);

// One frame of the event (fade-out, motion, triggers, its parallel interpreter). Does nothing
// yet: the event update comes with the characters. A parallel interpreter runs through
// event.interpreter.Run(), so a script that drops it does not free it under its own run.
void UpdateMapEvent(MapEvent& event, CurrentMap& map);
