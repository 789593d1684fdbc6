// Common-event runners: each common event whose trigger kind is 2 (parallel while its condition
// holds) or 3 (always parallel) gets one while a map is current. A live runner owns one
// interpreter that restarts the common event's shared command list whenever it has run to its
// end. The current map makes the runners on entry, refreshes them with the event pages and
// steps each once per frame after the map events.
#pragma once

#include <cstdint>

#include "engine/map/interpreter_slot.h"

struct MapLinks;

struct CommonEventRunner {
    std::int32_t commonId = 0;     // the common event's index in the list
    InterpreterSlot interpreter;   // one interpreter: the runner is live
};

// A runner for common event `commonId`, live or idle as RefreshCommonEventRunner decides.
CommonEventRunner ConstructCommonEventRunner(std::int32_t commonId, const MapLinks& links);

// Live (an interpreter, kept as it stands, mid-script included) when the trigger kind is 3, or
// 2 with the condition true; otherwise idle, which stops the script wherever it stood. An id
// outside the common-event list is idle.
void RefreshCommonEventRunner(CommonEventRunner& runner, const MapLinks& links);

// The low four bits of the common event's trigger byte; 0 for an id outside the list.
std::int32_t GetRunnerTriggerKind(const CommonEventRunner& runner, const MapLinks& links);

// The common event's condition: its left variable against its right value (a plain number) by
// the comparison in the trigger's high four bits; false for an id outside the list.
bool CheckRunnerCondition(const CommonEventRunner& runner, const MapLinks& links);

// The runners' own comparison table: c 0 a > b, 1 a >= b, 2 a = b, 3 a <= b, 4 a < b, 5 a != b,
// 6 (a AND b) = b, 7 to 15 never. (The auto-start and page conditions have tables of their own.)
bool RunnerComparisonHolds(std::int32_t comparison, std::int32_t a, std::int32_t b);

// One frame: nothing while idle; an interpreter that has finished loads the common event's
// shared list again (map event 0, this common event), then it runs for this frame.
void UpdateCommonEventRunner(CommonEventRunner& runner, const MapLinks& links);
