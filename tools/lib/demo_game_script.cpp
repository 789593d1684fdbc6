// The demo game's script builders.
#include "tools/lib/demo_game_script.h"

#include <utility>

namespace toolkit::demo_script {
namespace {

// Bases of the variable references: Normal(13) is 2000013 and System(39) is 9000039; a string
// variable's reference less kStringVariables is the index its message code shows.
constexpr std::int32_t kNormalVariables = 2000000;
constexpr std::int32_t kStringVariables = 3000000;
constexpr std::int32_t kSystemVariables = 9000000;
constexpr std::int32_t kErase = 2;
// A page condition in use (bit 0) that holds while its variable equals its number (2 in bits 4-7).
constexpr std::uint8_t kConditionEqual = 0x01 | (2 << 4);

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

std::int32_t System(int n)
{
    return kSystemVariables + n;
}

EventCommand SetVariable(std::int32_t target, std::int32_t value, std::uint8_t indent)
{
    // Both operands are flagged as written numbers, A being `value` and B 0, and kAssignA stores A
    // into `target`, a full reference such as Normal(n) or System(n).
    return Command({code::kVariableOperation, target, value, 0, kNumberA | kNumberB | kAssignA}, {}, indent);
}

EventCommand SetNormal(int n, std::int32_t value, std::uint8_t indent)
{
    return SetVariable(Normal(n), value, indent);
}

EventCommand AddOneToNormal(int n, std::uint8_t indent)
{
    // The target and operand A are the same variable, so with n = 13 variable 13 plus 1 goes back
    // into variable 13.
    return CalculateNormal(n, Normal(n), 1, kAdd, indent);
}

EventCommand CalculateNormal(int n, std::int32_t variable, std::int32_t number, std::int32_t operation,
                             std::uint8_t indent)
{
    // Only B is flagged a number, so `variable` is read as a reference: the chime's
    // CalculateNormal(13, Normal(counter), 120, kRemainder) keeps the counter modulo 120 in
    // variable 13.
    return Command({code::kVariableOperation, Normal(n), variable, number, kNumberB | operation}, {}, indent);
}

EventCommand HeroValueToNormal(int n, std::int32_t item)
{
    constexpr std::int32_t kCharacterInfo = 1 << 12, kTheHero = -2;
    return Command({code::kSpecialValue, Normal(n), kCharacterInfo, kTheHero, item});
}

EventCommand BranchOnVariable(std::int32_t variable, std::int32_t comparator, std::int32_t number, std::uint8_t indent)
{
    // Callers follow it with kBranchCase 1, the case's commands one indent deeper, and kBranchEnd,
    // as the save point's watch does.
    return Command({code::kVariableBranch, 1, variable, number, comparator}, {}, indent);
}

EventCommand Message(const std::string& text, std::uint8_t indent)
{
    return Command({code::kMessage}, {text}, indent);
}

std::string NormalCode(int n)
{
    // Takes the bare number, not a Normal reference: NormalCode(13) is "\v[13]", and StringCode
    // takes the full reference instead, 3000005 giving "\s[5]". Appended to a label name, as
    // "save" + "\v[n]", it lets a jump pick its label by the variable's value.
    return "\\v[" + std::to_string(n) + "]";
}

std::string StringCode(std::int32_t stringVariable)
{
    return "\\s[" + std::to_string(stringVariable - kStringVariables) + "]";
}

EventCommand PictureCommand(int operation, int source, int anchor, int number, int x, int y, const PictureLook& look,
                            const std::string& fileOrText, std::uint8_t indent)
{
    // The first integer packs the operation in the low bits, the source from bit 4 and the anchor
    // from bit 12: showing a text by its top-left gives 0 | 2 << 4 | 0 = 32.
    return Command({code::kPicture, operation | source << 4 | anchor << 12, number, look.frames, 1, 1, 1, look.alpha, x,
                    y, 100, look.angle, 0, look.colour, 0},
                   {fileOrText}, indent);
}

EventCommand ErasePicture(int number, std::uint8_t indent)
{
    return Command({code::kPicture, kErase, number, 0, 0}, {""}, indent);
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

void OnlyWhileNormalIs(EventPage& page, int n, std::int32_t value)
{
    // Only condition slot 0 is written, so a second call replaces the first condition rather than
    // adding one.
    page.conditions.ops[0] = kConditionEqual;
    page.conditions.left[0] = Normal(n);
    page.conditions.right[0] = value;
}

void SetCommands(EventPage& page, std::vector<EventCommand> commands)
{
    // Callers pass their commands without the closing empty command; a page given {} gets that
    // command alone, as the read sign's silent page does.
    commands.push_back(EventCommand{});
    page.commands = std::move(commands);
}

MapEventRecord Event(std::int32_t id, const std::string& name, std::int32_t x, std::int32_t y, std::vector<EventPage> pages)
{
    MapEventRecord record(id);
    record.name = name;
    record.x = x;
    record.y = y;
    // Both counts come from the vectors after the move, so they include each page's closing
    // command; pages or commands changed afterwards leave them stale.
    record.pageCount = static_cast<std::int32_t>(pages.size());
    record.pages = std::move(pages);
    for (EventPage& page : record.pages) {
        page.commandCount = static_cast<std::int32_t>(page.commands.size());
    }
    return record;
}

void FillTiles(MapData& map, int layer, int x0, int y0, int x1, int y1, std::int32_t tile)
{
    // Both corners are included and tiles are indexed [layer][x][y]: (2, 3) to (4, 3) sets three
    // cells, and the rectangle must lie inside the map's tile arrays.
    for (int x = x0; x <= x1; ++x) {
        for (int y = y0; y <= y1; ++y) {
            map.tiles[static_cast<std::size_t>(layer)][static_cast<std::size_t>(x)][static_cast<std::size_t>(y)] = tile;
        }
    }
}

}  // namespace toolkit::demo_script
