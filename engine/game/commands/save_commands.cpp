// The save, flag and list commands: save, load or replay a slot (220), read a variable of a slot
// into the running game (221) or write one of the running game into a slot (222), allow or
// forbid the hero's movement during events (230, 231), and set a passability flag byte of the
// current map (240).
#include <string>
#include <string_view>

#include "engine/data/interpreter/command_args.h"
#include "engine/game/commands/game_commands.h"
#include "engine/game/game_session.h"
#include "engine/game/saves/save_file.h"

namespace {

constexpr const char* kNotAString = "<<ERROR>>";

// The slot a2 names: a string names slot 0's file, a number the slot itself (with the default
// base name).
struct SlotArgument {
    std::int32_t slot = 0;
    std::string name;
};

SlotArgument SlotOf(const EventInterpreter& interpreter, std::string_view defaultName)
{
    const std::int32_t a2 = Arg(interpreter, 2);
    std::string text = GetInterpreterString(interpreter, a2);
    if (text != kNotAString) {
        return SlotArgument{0, std::move(text)};
    }
    return SlotArgument{GetInterpreterVariable(interpreter, a2), std::string(defaultName)};
}

bool IsNumberVariable(std::int32_t id)
{
    return id >= 2000000 && id < 3000000;
}

bool IsStringVariable(std::int32_t id)
{
    return id >= 3000000 && id < 4000000;
}

}  // namespace

bool SaveLoadCommand(EventInterpreter& interpreter)
{
    const std::int32_t action = Arg(interpreter, 1);
    const SlotArgument target = SlotOf(interpreter, kNumberedSaveBase);
    GameCycle& cycle = CurrentGameCycle();
    switch (action) {
    case 0:
        cycle.saves.SaveGameToSlot(target.slot, true, target.name);
        break;
    case 1:
        if (Session().saveRun.replay.playing != 0) {
            break;
        }
        // The arguments were read above: the load resets the main interpreter's values.
        if (cycle.saves.LoadGameFromSlot(target.slot, true, false, target.name)) {
            StartScreenTransition(cycle.gameSystem);
            cycle.gameSystem.paused = 1;
            // The running event ends; an event this ran from (a called one) ends as the paused
            // frame unwinds.
            EndOfCommandList(cycle.mainInterpreter);
        }
        break;
    case 2:
        if (cycle.saves.LoadGameFromSlot(target.slot, false, true, target.name)) {
            cycle.gameSystem.paused = 1;
        }
        break;
    default:
        break;
    }
    return true;
}

bool ReadSlotVariableCommand(EventInterpreter& interpreter)
{
    const std::int32_t destination = Arg(interpreter, 1);
    const std::int32_t inSave = Arg(interpreter, 3);
    const SlotArgument target = SlotOf(interpreter, "");
    SaveManager& saves = CurrentGameCycle().saves;
    if (IsNumberVariable(destination)) {
        SetInterpreterVariable(interpreter, destination, saves.ReadSaveSlotNumber(target.slot, inSave, target.name));
    } else if (IsStringVariable(destination)) {
        SetInterpreterString(interpreter, destination, saves.ReadSaveSlotString(target.slot, inSave, 0, target.name));
    }
    return true;
}

bool WriteSlotVariableCommand(EventInterpreter& interpreter)
{
    const std::int32_t source = Arg(interpreter, 1);
    const std::int32_t inSave = Arg(interpreter, 3);
    const SlotArgument target = SlotOf(interpreter, "");
    SaveManager& saves = CurrentGameCycle().saves;
    if (IsNumberVariable(source)) {
        saves.RewriteSaveSlotNumber(target.slot, inSave, GetInterpreterVariable(interpreter, source), target.name);
    } else if (IsStringVariable(source)) {
        saves.RewriteSaveSlotString(target.slot, inSave, GetInterpreterString(interpreter, source), target.name);
    }
    return true;
}

bool AllowMovementCommand(EventInterpreter&)
{
    GetMainInterpreter().allowMovement = 1;
    return true;
}

bool ForbidMovementCommand(EventInterpreter&)
{
    GetMainInterpreter().allowMovement = 0;
    return true;
}

bool SetPassabilityFlagCommand(EventInterpreter& interpreter)
{
    const std::int32_t index = GetInterpreterVariable(interpreter, Arg(interpreter, 1));
    std::vector<std::uint8_t>& flags = GetCurrentMap().flags;
    if (index >= 0 && static_cast<std::size_t>(index) < flags.size()) {
        flags[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(Arg(interpreter, 2) & 0xFF);
    }
    return true;
}
