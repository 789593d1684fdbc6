// The start-condition test of an event page: whether a page of a map event may be active,
// given the variables its conditions name. Used when map events choose their page.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/map/map_data.h"

class VariableStore;

// Reads the value of a variable id (the variable store's GetVariable).
using VariableReader = std::function<std::int32_t(std::int32_t id)>;

// True when the conditions in use before the first one not in use all hold. Conditions are
// tested in order and the first one not in use ends the test with true; a page whose four
// conditions are all in use is never active, even when all four hold, as the stored games
// were made against. The self-variable and this-character forms of the ids are rewritten for
// `eventId` first; the left side takes the map-event self range from 1000000, the right side
// only from 1100000, since a right side below that is a literal in stored pages.
bool EvaluatePageConditions(const PageConditions& conditions, std::int32_t eventId,
                            const VariableReader& getVariable);

// The same test over `store`.
bool EvaluatePageConditions(const PageConditions& conditions, std::int32_t eventId, VariableStore& store);

