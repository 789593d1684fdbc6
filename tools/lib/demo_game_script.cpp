// The demo game's script builders.
#include "tools/lib/demo_game_script.h"

#include <utility>

namespace toolkit::demo_script {
namespace {

constexpr std::int32_t kNormalVariables = 2000000;
constexpr std::int32_t kStringVariables = 3000000;
constexpr std::int32_t kNumberA = 0x04;
constexpr std::int32_t kNumberB = 0x08;
constexpr std::int32_t kAdd = 0 << 12;
constexpr std::int32_t kAssignA = 6 << 12;

}  // namespace

EventCommand Command(std::vector<std::int32_t> args, std::vector<std::string> strings, std::uint8_t indent)
{
    EventCommand command;
    command.args = std::move(args);
    command.strings = std::move(strings);
    command.indent = indent;
    return command;
}

std::int32_t Normal(int n)
{
    return kNormalVariables + n;
}

EventCommand SetNormal(int n, std::int32_t value, std::uint8_t indent)
{
    return Command({121, Normal(n), value, 0, kNumberA | kNumberB | kAssignA}, {}, indent);
}

EventCommand AddOneToNormal(int n, std::uint8_t indent)
{
    return Command({121, Normal(n), Normal(n), 1, kNumberB | kAdd}, {}, indent);
}

EventCommand Message(const std::string& text, std::uint8_t indent)
{
    return Command({101}, {text}, indent);
}

std::string NormalCode(int n)
{
    return "\\v[" + std::to_string(n) + "]";
}

std::string StringCode(std::int32_t stringVariable)
{
    return "\\s[" + std::to_string(stringVariable - kStringVariables) + "]";
}

EventPage Page(std::int32_t headNumber, const std::string& graphic, std::uint8_t trigger)
{
    EventPage page;
    page.headNumber = headNumber;
    page.graphicName = graphic;
    page.conditions.triggerKind = trigger;
    page.route.setting0 = 0;
    return page;
}

void SetCommands(EventPage& page, std::vector<EventCommand> commands)
{
    commands.push_back(EventCommand{});
    page.commands = std::move(commands);
}

MapEventRecord Event(std::int32_t id, const std::string& name, std::int32_t x, std::int32_t y, std::vector<EventPage> pages)
{
    MapEventRecord record(id);
    record.name = name;
    record.x = x;
    record.y = y;
    record.pageCount = static_cast<std::int32_t>(pages.size());
    record.pages = std::move(pages);
    for (EventPage& page : record.pages) {
        page.commandCount = static_cast<std::int32_t>(page.commands.size());
    }
    return record;
}

void FillTiles(MapData& map, int layer, int x0, int y0, int x1, int y1, std::int32_t tile)
{
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            map.tiles[static_cast<std::size_t>(layer)][static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = tile;
        }
    }
}

}  // namespace toolkit::demo_script
