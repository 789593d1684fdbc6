// Writes the seed corpus of fuzz_map_events_run into the folder given as the first argument:
// map bodies of the demo's field with its walker, greeter and lamp, and with events that walk
// every route code, run parallel pages, start by their triggers, call and erase each other, and
// walk the longest route a map stores (65,535 setting commands, run whole in one frame) or one
// command longer, which the map's reader refuses.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/data_file_body_writer.h"
#include "engine/data/event_command_io.h"
#include "engine/map/map_file.h"
#include "fuzz/fuzz_support.h"
#include "tools/lib/demo_game_writer.h"

namespace {

EventCommand Command(std::vector<std::int32_t> args)
{
    EventCommand command;
    command.args = std::move(args);
    return command;
}

RouteCommand Step(std::uint8_t code, std::vector<std::int32_t> args = {})
{
    RouteCommand command;
    command.code = code;
    command.args = std::move(args);
    return command;
}

// An event at (x, y) with one page of trigger `trigger`, its route and its commands.
MapEventRecord Event(std::int32_t id, std::int32_t x, std::int32_t y, std::uint8_t trigger, MoveRoute route,
                     std::vector<EventCommand> commands, const char* graphic = "CharaChip\\Walker.bmp")
{
    MapEventRecord record(id);
    record.x = x;
    record.y = y;
    EventPage& page = record.pages[0];
    page.graphicName = graphic;
    page.conditions.triggerKind = trigger;
    page.route = std::move(route);
    page.commands = std::move(commands);
    page.commandCount = static_cast<std::int32_t>(page.commands.size());
    return record;
}

MoveRoute EveryRouteCode()
{
    MoveRoute route;
    route.setting0 = 1;
    route.setting5 = 3;
    for (int code = 0; code <= 53; ++code) {
        route.commands.push_back(Step(static_cast<std::uint8_t>(code), {code % 3, 1100001}));
    }
    return route;
}

std::vector<std::uint8_t> Body(const MapData& map)
{
    DataFileBodyWriter writer;
    if (!BuildMapFileBody(map, writer)) {
        return {};
    }
    return writer.Data();
}

// The field with one more event whose own route, due every frame, is `count` commands that only
// advance. A count past what a map stores is written as the longest route
// and given its last command by hand, as no writer stores it.
std::vector<std::uint8_t> LongRouteBody(const MapData& field, std::int32_t count)
{
    MapData map = field;
    MoveRoute route;
    route.setting0 = 1;
    route.setting3 = 0;
    route.setting5 = 0;
    route.commands.assign(static_cast<std::size_t>(std::min(count, kMaxRouteCommands)), Step(42));
    map.events.push_back(Event(20, 10, 35, 0, route, {}));
    map.header.eventCount = static_cast<std::int32_t>(map.events.size());
    std::vector<std::uint8_t> body = Body(map);
    if (count <= kMaxRouteCommands || body.empty()) {
        return body;
    }
    // The count, then the first command: code 42, no arguments, an empty text.
    const std::vector<std::uint8_t> start = {0xFF, 0xFF, 0x00, 0x00, 42, 0, 1, 0};
    const auto at = std::search(body.begin(), body.end(), start.begin(), start.end());
    if (at == body.end()) {
        return {};
    }
    const auto count32 = static_cast<std::uint32_t>(count);
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<std::uint8_t>(count32 >> (8 * i));
    }
    body.insert(at + 4, start.begin() + 4, start.end());
    return body;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelvarin-seed-map-events-" + std::to_string(::getpid()));
    std::string error;
    if (!toolkit::WriteDemoGame(folder, {}, &error)) {
        return 1;
    }
    std::vector<std::uint8_t> file;
    {
        std::ifstream in(folder / "Kelvarin" / "MapData" / "Field.mps", std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove_all(folder);
    MapData field;
    if (!ParseMapFile(field, "Field", file).IsRead()) {
        return 1;
    }
    std::vector<std::vector<std::uint8_t>> seeds = {Body(field)};

    MapData busy = field;
    MoveRoute jump;
    jump.setting5 = 0;
    jump.commands = {Step(21, {1, 0}), Step(21, {-1, 0})};
    EventCommand move = Command({201, 10});
    move.routes = {jump};
    busy.events.push_back(Event(10, 12, 35, 2, EveryRouteCode(), {Command({121, 2000001, 2000001, 1, 0x08})}));
    busy.events.push_back(Event(11, 9, 35, 1, MoveRoute{},
                                {Command({210, 500002, 0x01, 2000001}), Command({210, 10, 0}), move, Command({202}),
                                 Command({211, 12}), Command({173, -1, 0})},
                                ""));
    busy.events.push_back(Event(12, 8, 34, 4, MoveRoute{}, {Command({210, 600101, 0}), Command({173, 12, 30})}, ""));
    busy.events.push_back(Event(13, 14, 35, 2, MoveRoute{}, {Command({173, -1, 0})}, ""));
    busy.header.eventCount = static_cast<std::int32_t>(busy.events.size());
    seeds.push_back(Body(busy));

    MapData looping = busy;
    looping.header.width = 6;
    looping.header.height = 4;
    ResizeMapTiles(looping, true, 0, 0);
    for (MapEventRecord& record : looping.events) {
        record.x %= 6;
        record.y %= 4;
    }
    seeds.push_back(Body(looping));
    for (const std::int32_t count : {kMaxRouteCommands, kMaxRouteCommands + 1}) {
        seeds.push_back(LongRouteBody(field, count));
        if (seeds.back().empty()) {
            return 1;
        }
    }
    return fuzz_support::WriteSeedCorpus(argc, argv, seeds);
}
