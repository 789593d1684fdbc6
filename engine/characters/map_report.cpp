// The current map's diagnostic account.
#include "engine/characters/map_report.h"

#include <cstdio>

#include "engine/characters/current_map.h"
#include "engine/characters/hero.h"
#include "engine/data/variable_store.h"

namespace {

// Normal variables 0 to 6 are printed before the hero line and 7 to 10 after it, so the two loops
// together cover 0 to 10 with no gap and no overlap.
constexpr int kReportedVariables = 7;
// The player's input in the demo: the hero's cell, the last key and the count of keys.
constexpr int kFirstInputVariable = 7, kLastInputVariable = 10;

}  // namespace

// The report is built line by line: each line is formatted into the 256-byte buffer and appended.
// Every format prints only a few integers, so a line stays well inside the buffer.
std::string DescribeCurrentMap(const CurrentMap& map, VariableStore& variables)
{
    std::string report;
    char line[256];
    std::snprintf(line, sizeof line, "map report: map %d, scroll %d %d, %zu events\n", MapNumber(map), map.scrollX,
                  map.scrollY, map.events.size());
    report += line;
    for (const MapEvent& event : map.events) {
        // Opacity is cast to int so that the %d conversion always receives an int, whatever type
        // the field is stored in.
        std::snprintf(line, sizeof line, "map report: event %d: cell %d %d, precise %d %d, page %d, opacity %d\n",
                      event.id, event.cellX, event.cellY, event.preciseX, event.preciseY, event.activePageIndex,
                      static_cast<int>(event.opacity));
        report += line;
    }
    report += "map report: variables 0-6:";
    for (int n = 0; n < kReportedVariables; ++n) {
        // Id 2000000 + n reads normal variable n, so this prints variables 0 to 6 in order.
        std::snprintf(line, sizeof line, " %d", variables.GetVariable(2000000 + n));
        report += line;
    }
    report += '\n';
    // Without a linked hero this line is left out, and the second variable line follows the first
    // directly.
    if (const Hero* hero = map.links.hero) {
        std::snprintf(line, sizeof line, "map report: hero: cell %d %d, precise %d %d, velocity %d %d\n", hero->cellX,
                      hero->cellY, hero->preciseX, hero->preciseY, hero->velocityX, hero->velocityY);
        report += line;
    }
    report += "map report: variables 7-10:";
    for (int n = kFirstInputVariable; n <= kLastInputVariable; ++n) {
        std::snprintf(line, sizeof line, " %d", variables.GetVariable(2000000 + n));
        report += line;
    }
    report += '\n';
    return report;
}
