// Small builders of the demo game's event scripts and map events: a command from its integers
// and strings, normal-variable references and assignments, a page, an event record and filled
// tile rectangles. Shared by the demo's second map, its doors, its sign and its save point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/event_script.h"
#include "engine/map/map_data.h"

namespace toolkit::demo_script {

// The event triggers of a page. kBump starts once each time the hero comes near; kBumpOrStand
// also starts whenever the hero's cell is the event's own, so a hero flying through that cell
// would start it again and again.
inline constexpr std::uint8_t kNoTrigger = 0;
inline constexpr std::uint8_t kParallel = 2;
inline constexpr std::uint8_t kBump = 3;
inline constexpr std::uint8_t kBumpOrStand = 4;

EventCommand Command(std::vector<std::int32_t> args, std::vector<std::string> strings = {}, std::uint8_t indent = 0);
// The reference of normal variable `n`.
std::int32_t Normal(int n);
// Normal variable `n` = `value`; normal variable `n` += 1.
EventCommand SetNormal(int n, std::int32_t value, std::uint8_t indent = 0);
EventCommand AddOneToNormal(int n, std::uint8_t indent = 0);
// A message (the window waits for the player).
EventCommand Message(const std::string& text, std::uint8_t indent = 0);
// Normal variable `n` as a message code ("\v[n]"), string variable `s` as one ("\s[k]").
std::string NormalCode(int n);
std::string StringCode(std::int32_t stringVariable);

// A page showing chip `headNumber` (-1: none) or the sheet `graphic`, started by `trigger`; its
// route does nothing.
EventPage Page(std::int32_t headNumber, const std::string& graphic, std::uint8_t trigger);
// The page's commands: `commands` and the list's closing empty command.
void SetCommands(EventPage& page, std::vector<EventCommand> commands);
MapEventRecord Event(std::int32_t id, const std::string& name, std::int32_t x, std::int32_t y, std::vector<EventPage> pages);

// Every cell of layer `layer` from (x0, y0) to (x1, y1), both included, takes `tile`.
void FillTiles(MapData& map, int layer, int x0, int y0, int x1, int y1, std::int32_t tile);

}  // namespace toolkit::demo_script
