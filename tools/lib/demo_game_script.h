// Small builders of the demo game's event scripts and map events: the command codes the scripts
// use, a command from its integers and strings, variable references and operations, pictures, a
// page, an event record and filled tile rectangles. Shared by every part of the demo writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/event_script.h"
#include "engine/map/map_data.h"

namespace toolkit::demo_script {

// The event commands' codes (their first integer).
namespace code {
inline constexpr std::int32_t kMessage = 101;
inline constexpr std::int32_t kChoices = 102;
inline constexpr std::int32_t kVariableBranch = 111;
inline constexpr std::int32_t kVariableOperation = 121;
inline constexpr std::int32_t kStringOperation = 122;
inline constexpr std::int32_t kKeyInput = 123;
inline constexpr std::int32_t kSpecialValue = 124;
inline constexpr std::int32_t kPlaceCharacter = 130;
inline constexpr std::int32_t kSound = 140;
inline constexpr std::int32_t kPicture = 150;
inline constexpr std::int32_t kScreenTone = 151;
inline constexpr std::int32_t kSetTransition = 160;
inline constexpr std::int32_t kPrepareTransition = 161;
inline constexpr std::int32_t kStartTransition = 162;
inline constexpr std::int32_t kLoopStart = 170;
inline constexpr std::int32_t kEraseEvent = 173;
inline constexpr std::int32_t kWaitFrames = 180;
inline constexpr std::int32_t kMoveRoute = 201;
inline constexpr std::int32_t kWaitForMoves = 202;
inline constexpr std::int32_t kCallEvent = 210;
inline constexpr std::int32_t kLabel = 212;
inline constexpr std::int32_t kJumpToLabel = 213;
inline constexpr std::int32_t kSaveLoad = 220;
inline constexpr std::int32_t kDownload = 260;
inline constexpr std::int32_t kParty = 270;
inline constexpr std::int32_t kMapEffect = 280;
inline constexpr std::int32_t kBranchCase = 401;
inline constexpr std::int32_t kLoopEnd = 498;
// No command: it only closes a branch's cases where a reader of the script looks for it.
inline constexpr std::int32_t kBranchEnd = 499;
}  // namespace code

// The event triggers of a page. kBump starts once each time the hero comes near; kBumpOrStand
// also starts whenever the hero's cell is the event's own, so a hero flying through that cell
// would start it again and again.
inline constexpr std::uint8_t kNoTrigger = 0;
inline constexpr std::uint8_t kParallel = 2;
inline constexpr std::uint8_t kBump = 3;
inline constexpr std::uint8_t kBumpOrStand = 4;

// The variable operation's last integer: which operands are numbers as written (else variable
// references), and how the two combine into the target.
inline constexpr std::int32_t kNumberA = 0x04;
inline constexpr std::int32_t kNumberB = 0x08;
inline constexpr std::int32_t kAdd = 0 << 12;
inline constexpr std::int32_t kDivide = 3 << 12;
inline constexpr std::int32_t kRemainder = 4 << 12;
inline constexpr std::int32_t kAssignA = 6 << 12;

// The save command's first integer.
inline constexpr std::int32_t kSave = 0, kLoad = 1;

// The variable branch's comparators (a condition's third integer), the right side a number.
inline constexpr std::int32_t kEqualToNumber = 2 | 0x10;
inline constexpr std::int32_t kNotEqualToNumber = 5 | 0x10;

EventCommand Command(std::vector<std::int32_t> args, std::vector<std::string> strings = {}, std::uint8_t indent = 0);
// The references of normal variable `n` and of system variable `n`.
std::int32_t Normal(int n);
std::int32_t System(int n);
// The variable `target` = `value`.
EventCommand SetVariable(std::int32_t target, std::int32_t value, std::uint8_t indent = 0);
// Normal variable `n` = `value`; normal variable `n` += 1; normal variable `n` = the variable
// `variable` combined with the number `number` by `operation` (kAdd, kDivide, kRemainder).
EventCommand SetNormal(int n, std::int32_t value, std::uint8_t indent = 0);
EventCommand AddOneToNormal(int n, std::uint8_t indent = 0);
EventCommand CalculateNormal(int n, std::int32_t variable, std::int32_t number, std::int32_t operation,
                             std::uint8_t indent = 0);
// Normal variable `n` = the special value `item` of the hero. Items kMapCellX and kMapCellY are
// its place in map cells, each two of the cells that events stand on and the map report gives, so
// the hero's cell divided by 2 (toward zero); kCellX is its cell x itself.
inline constexpr std::int32_t kMapCellX = 0, kMapCellY = 1, kCellX = 2;
EventCommand HeroValueToNormal(int n, std::int32_t item);
// A branch of one condition: the variable `variable` against the number `number` by `comparator`;
// its case 1 follows at the same indent.
EventCommand BranchOnVariable(std::int32_t variable, std::int32_t comparator, std::int32_t number,
                              std::uint8_t indent = 0);
// The sound command's first integer that plays (action 0) the sound effect (kind 2) `id`.
constexpr std::int32_t PlayEffect(int id)
{
    return 2 << 4 | id << 8;
}
// A message (the window waits for the player).
EventCommand Message(const std::string& text, std::uint8_t indent = 0);
// Normal variable `n` as a message code ("\v[n]"), string variable `s` as one ("\s[k]").
std::string NormalCode(int n);
std::string StringCode(std::int32_t stringVariable);

// The picture command: show (kShowPicture) or move (kMovePicture) picture `number` from an image
// file (kFromFile) or a text (kFromText), placed by its top-left corner (kTopLeft) or its centre
// (kCentre), at scale 100 %, over `frames` frames; and its erasing.
inline constexpr int kShowPicture = 0, kMovePicture = 1;
inline constexpr int kFromFile = 0, kFromText = 2;
inline constexpr int kTopLeft = 0, kCentre = 1;
struct PictureLook {
    int frames = 0;
    int alpha = 255;
    int angle = 0;  // tenths of a degree
    std::int32_t colour = 0x646464;  // 100 % of each channel
};
EventCommand PictureCommand(int operation, int source, int anchor, int number, int x, int y, const PictureLook& look,
                            const std::string& fileOrText, std::uint8_t indent = 0);
EventCommand ErasePicture(int number, std::uint8_t indent = 0);

// A page showing chip `headNumber` (-1: none) or the sheet `graphic`, started by `trigger`; its
// route does nothing.
EventPage Page(std::int32_t headNumber, const std::string& graphic, std::uint8_t trigger);
// The page is chosen only while normal variable `n` is `value`.
void OnlyWhileNormalIs(EventPage& page, int n, std::int32_t value);
// The page's commands: `commands` and the list's closing empty command.
void SetCommands(EventPage& page, std::vector<EventCommand> commands);
MapEventRecord Event(std::int32_t id, const std::string& name, std::int32_t x, std::int32_t y, std::vector<EventPage> pages);

// Every cell of layer `layer` from (x0, y0) to (x1, y1), both included, takes `tile`.
void FillTiles(MapData& map, int layer, int x0, int y0, int x1, int y1, std::int32_t tile);

}  // namespace toolkit::demo_script
