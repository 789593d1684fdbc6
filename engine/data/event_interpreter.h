// The state of one event-script interpreter: its place in the command list, its waits, its
// called child and its branch and loop bookkeeping. The main interpreter, the parallel map
// events and the common-event runners each own one; the command handlers work on it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/data/common_event.h"
#include "engine/data/event_script.h"

class EventInterpreter {
public:
    std::uint8_t isMain = 0;          // picks auto-start events when idle
    std::int32_t nestingLevel = 0;
    std::int32_t line = 0;            // the command to dispatch next
    std::uint8_t waitMessage = 0;     // a window it opened is still open
    std::uint8_t waitMoves = 0;       // waits until no forced move route runs
    std::uint8_t waitKey = 0;         // a key-input command waits for a key
    std::int32_t mapNumberAtLoad = 0;
    std::int32_t mapEventId = -1;     // the running map event, -1 none
    std::int32_t commonEventId = -1;  // the running common event, -1 none
    std::int32_t waitFrames = 0;
    std::vector<EventInterpreter> children;  // the called common event's interpreter: 0 or 1
    std::vector<std::int32_t> branchResults = std::vector<std::int32_t>(50, 0);
    std::vector<std::int32_t> currentArgs;
    std::vector<EventCommand> commands;       // the list being run (a copy)
    std::vector<CommonEvent> autoRunEvents;  // main interpreter only: auto-run copies
    std::int32_t calledCommonEventId = -1;  // the common event the child runs
    std::vector<std::int32_t> loopIndents;
};
