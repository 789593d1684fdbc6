// A plain-text account of the current map for diagnostics: the map number, the scroll, each map
// event (id, cell, precise position, page index, opacity), normal variables 0 to 6, the hero
// (cell, precise position, velocity) and normal variables 7 to 10. The
// program prints it on the standard error at shut-down when asked (KELVARIN_REPORT_MAP=1), so a
// test can tell from outside what the game did.
#pragma once

#include <string>

class CurrentMap;
class VariableStore;

// Lines, each starting "map report:", each ending with a line feed.
std::string DescribeCurrentMap(const CurrentMap& map, VariableStore& variables);
