// The game's command table. A command is one row here and one handler in its family's file:
// the families that touch only scripts, variables and databases live in engine/data/commands,
// the game-level ones beside this file.
#include "engine/game/commands/command_table.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "engine/data/commands/command_handlers.h"
#include "engine/game/commands/game_commands.h"

namespace {

// {code, minimum integers (the code included), minimum strings, handler, name}. A condition
// branch reads up to 15 conditions, a call up to 15 + 15 arguments.
constexpr CommandEntry kCommands[] = {
    {101, 1, 1, ShowMessageCommand, "show message"},
    {102, 2, 0, ShowChoicesCommand, "show choices"},
    {104, 1, 0, EndChoiceCommand, "end the open choice"},
    {111, 47, 0, VariableConditionCommand, "variable condition branch"},
    {112, 32, 15, StringConditionCommand, "string condition branch"},
    {121, 5, 0, VariableOperationCommand, "variable operation"},
    {122, 4, 1, StringOperationCommand, "string operation"},
    {123, 3, 0, KeyInputCommand, "key input"},
    {124, 5, 0, SpecialValueCommand, "special-value operation"},
    {130, 5, 0, PlaceCharacterCommand, "place a character"},
    {140, 3, 0, SoundCommand, "sound"},
    {150, 13, 1, PictureCommand, "picture"},
    {151, 3, 0, ScreenToneCommand, "screen tone or flash"},
    {160, 3, 0, SetTransitionCommand, "set transition"},
    {161, 1, 0, PrepareTransitionCommand, "prepare transition"},
    {162, 1, 0, StartTransitionCommand, "start transition"},
    {170, 1, 0, LoopStartCommand, "loop start"},
    {171, 1, 0, LoopBreakCommand, "loop break"},
    {172, 1, 0, EndEventCommand, "end event"},
    {173, 3, 0, EraseMapEventCommand, "erase a map event"},
    {174, 1, 0, BackToTitleCommand, "back to the title"},
    {175, 1, 0, EndGameCommand, "end the game"},
    {176, 1, 0, LoopContinueCommand, "loop continue"},
    {177, 1, 0, NoOperationCommand, "no operation"},
    {178, 1, 0, ResetSoundCommand, "reset sound"},
    {180, 2, 0, WaitFramesCommand, "wait frames"},
    {201, 2, 0, MoveRouteCommand, "move route"},
    {202, 1, 0, WaitForMovesCommand, "wait for moves"},
    {210, 33, 0, CallEventCommand, "call event"},
    {211, 2, 0, StartEventCommand, "start event"},
    {212, 1, 1, LabelCommand, "label"},
    {213, 1, 1, JumpToLabelCommand, "jump to label"},
    {220, 3, 0, SaveLoadCommand, "save, load or replay"},
    {221, 4, 0, ReadSlotVariableCommand, "read a variable from a save slot"},
    {222, 4, 0, WriteSlotVariableCommand, "write a variable into a save slot"},
    {230, 1, 0, AllowMovementCommand, "allow movement during events"},
    {231, 1, 0, ForbidMovementCommand, "forbid movement during events"},
    {240, 3, 0, SetPassabilityFlagCommand, "set a passability flag byte"},
    {250, 6, 1, DatabaseCommand, "database read and write"},
    {260, 3, 2, DownloadCommand, "download"},
    {270, 4, 1, PartyCommand, "party"},
    {280, 3, 0, MapEffectCommand, "map effect"},
    {281, 4, 0, ScrollCommand, "scroll"},
    {401, 2, 0, BranchCaseCommand, "branch case"},
    {402, 2, 0, BranchCaseCommand, "branch case"},
    {420, 2, 0, BranchCaseCommand, "branch case"},
    {421, 2, 0, BranchCaseCommand, "branch case"},
    {498, 1, 0, LoopEndCommand, "loop end"},
};

// Code -> 1 + its place in kCommands, 0 for a code without a handler; built at compile time, so
// a code out of range does not compile.
constexpr std::array<std::uint8_t, kCommandCodeLimit> BuildIndex()
{
    std::array<std::uint8_t, kCommandCodeLimit> index{};
    for (std::size_t i = 0; i < std::size(kCommands); ++i) {
        index[static_cast<std::size_t>(kCommands[i].code)] = static_cast<std::uint8_t>(i + 1);
    }
    return index;
}

constexpr std::array<std::uint8_t, kCommandCodeLimit> kIndex = BuildIndex();

// What the dispatch takes from an installed table: rows in code order, each found by its code.
constexpr bool RowsAscendAndAreFound()
{
    for (std::size_t i = 0; i < std::size(kCommands); ++i) {
        if ((i > 0 && kCommands[i].code <= kCommands[i - 1].code) ||
            kIndex[static_cast<std::size_t>(kCommands[i].code)] != i + 1) {
            return false;
        }
    }
    return true;
}

static_assert(std::size(kCommands) == 48);
static_assert(RowsAscendAndAreFound());
static_assert(std::ranges::all_of(kCommands, [](const CommandEntry& e) { return e.minimumIntegers <= kPaddedArgCount; }));

}  // namespace

std::span<const CommandEntry> GameCommandTable()
{
    return kCommands;
}
