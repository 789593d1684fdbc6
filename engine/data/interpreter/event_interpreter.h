// The state of one event-script interpreter and the core that runs it a frame at a time: its
// place in the command list, its waits, its called child and its branch and loop bookkeeping.
// The main interpreter, the parallel map events and the common-event runners each own one.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/data/common_event.h"
#include "engine/data/interpreter/command_list.h"

class CommonEventScripts;
class MapCharacter;

// An auto-run common event as the main interpreter keeps it: its start condition and its
// shared commands.
struct AutoRunEvent {
    std::int32_t id = 0;
    std::uint8_t trigger = 0;
    std::int32_t conditionVariable = 0;
    std::int32_t conditionValue = 0;
    SharedCommands commands;
};

// The integer arguments of the command being dispatched (element 0 is the code). A view: it is
// never carried over to a copy of its interpreter, which makes its own at its next dispatch.
class CurrentArgs {
public:
    CurrentArgs() = default;
    CurrentArgs(const CurrentArgs&) {}
    CurrentArgs& operator=(const CurrentArgs&)
    {
        view = {};
        return *this;
    }
    std::span<const std::int32_t> view;
};

// The labels of one command list as the jump command finds them: labels whose text holds no
// message code by text, the others by place (they are expanded at each jump).
struct LabelIndex {
    SharedCommands list;  // the list the index was built for (held, so its address is never reused)
    std::vector<std::pair<std::string, std::int32_t>> plain;  // in list order
    std::vector<std::int32_t> coded;                          // in list order
};

// Indents are the file's byte: one branch result per possible indent.
inline constexpr std::size_t kBranchResultCount = 256;
// Commands shorter than their handler's minimum are read through a zero-padded copy this long.
inline constexpr std::size_t kPaddedArgCount = 48;
// The deepest allowed nesting of called events; a call below it ends the program.
inline constexpr std::int32_t kDeepestNestingLevel = 100;

class EventInterpreter {
public:
    EventInterpreter() = default;
    EventInterpreter(const EventInterpreter&) = default;
    EventInterpreter(EventInterpreter&&) noexcept = default;
    EventInterpreter& operator=(const EventInterpreter&) = default;
    EventInterpreter& operator=(EventInterpreter&&) noexcept = default;
    // An interpreter that goes away stops being a window's waiter.
    ~EventInterpreter();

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
    std::vector<EventInterpreter> children;  // the called event's interpreter: 0 or 1
    std::array<std::int32_t, kBranchResultCount> branchResults{};
    CurrentArgs currentArgs;
    ScriptCommands commands;
    std::vector<AutoRunEvent> autoRunEvents;  // main interpreter only
    // Main interpreter only: the scripts a pending common-event start takes (the game's loaded
    // data, which outlives every interpreter); null before StartMainInterpreter.
    const CommonEventScripts* commonEventScripts = nullptr;
    std::int32_t calledCommonEventId = -1;    // the common event the child runs
    std::vector<std::int32_t> loopIndents;
    std::array<std::int32_t, kPaddedArgCount> paddedArgs{};
    LabelIndex labels;
};

// Stores the level and the kind; a level above 100 ends the program (the installed nesting end,
// below). Then ResetInterpreter.
void StartInterpreter(EventInterpreter& interpreter, std::int32_t nestingLevel, bool isMain);
// Starts `interpreter` as the main interpreter at level 0 over the game's common events: it
// collects the auto-run events of `events` (their shared commands from `scripts`) and takes
// pending common-event starts from `scripts`, which must outlive it. Then ResetInterpreter.
void StartMainInterpreter(EventInterpreter& interpreter, const CommonEventList& events,
                          const CommonEventScripts& scripts);
// Forgets the list, the waits, the child and the loops; the line stays.
void ResetInterpreter(EventInterpreter& interpreter);
// Runs `commands` (shared, not copied) from line 0 for the map event and common event given.
void LoadInterpreterCommands(EventInterpreter& interpreter, SharedCommands commands, std::int32_t mapEventId,
                             std::int32_t commonEventId);
bool IsInterpreterBusy(const EventInterpreter& interpreter);
// One frame of the interpreter.
void RunInterpreter(EventInterpreter& interpreter);
// The idle main interpreter takes up the next event: a pending common event, a map event that
// asks to start, or the first auto-run common event whose condition holds.
void PickNextAutoStart(EventInterpreter& interpreter);
// The list ran out or an event ended: the interpreter becomes idle.
void EndOfCommandList(EventInterpreter& interpreter);

// Gives `parent` one child interpreter, one nesting level deeper, running `commands`: the
// mechanism of the call command. Returns the child.
EventInterpreter& StartChildInterpreter(EventInterpreter& parent, SharedCommands commands, std::int32_t mapEventId,
                                        std::int32_t commonEventId);

// The four variable operations with this interpreter's running event and common event put in
// for the "this event" forms of an id.
void SetInterpreterVariable(const EventInterpreter& interpreter, std::int32_t id, std::int32_t value);
std::int32_t GetInterpreterVariable(const EventInterpreter& interpreter, std::int32_t id);
void SetInterpreterString(const EventInterpreter& interpreter, std::int32_t id, const std::string& text);
std::string GetInterpreterString(const EventInterpreter& interpreter, std::int32_t id);

// The character a reference names: a follower (<= -3), the hero (-2), this interpreter's map
// event (-1) or a map event by id; null when there is none.
MapCharacter* CharacterByReference(const EventInterpreter& interpreter, std::int32_t id);

// What ends the program when calls nest deeper than kDeepestNestingLevel; it must not return.
// The game's session start installs one that says in the log where its main interpreter runs
// and ends the library and the process in order. Without one the interpreter does so itself,
// without the place. Null removes it.
using NestingEnd = void (*)();
void SetNestingEnd(NestingEnd end);
