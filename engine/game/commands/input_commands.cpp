// The key-input and special-value commands: the player's keys into a variable, at once or by
// waiting for a new press, and the values scripts cannot name by a variable id (characters, map
// cells, the music and the mouse) combined into a variable.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/characters/current_map.h"
#include "engine/characters/special_values.h"
#include "engine/data/commands/command_handlers.h"
#include "engine/data/commands/integer_math.h"
#include "engine/data/interpreter/command_args.h"
#include "engine/data/interpreter/event_interpreter.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/variable_store.h"
#include "engine/game/commands/game_commands.h"
#include "engine/game/game_session.h"
#include "engine/game/input/key_input_code.h"

namespace {

// Device codes compared with KeyInputDevice(flags) when a wait starts: 1 captures the keyboard, 2
// the pad, and any other device captures nothing.
constexpr std::int32_t kDeviceKeyboard = 1, kDevicePad = 2;
// Bits of the special-value command's flags (argument 2): bit 0 asks ClampTo999999 to clamp the
// stored result, bit 4 makes argument 1 name the variable holding the real target, bit 5 asks
// MapCellSpecialValue for half-cell positions.
constexpr std::int32_t kClampBit = 0x01, kIndirectBit = 0x10, kHalfCellBit = 0x20;
// Kinds sit in bits 12 to 15 of the flags: flags 0x2000 gives 2, a map cell.
constexpr std::int32_t kKindCharacter = 1, kKindMapCell = 2, kKindSystem = 3;
// System item 0 reads this variable through the interpreter.
constexpr std::int32_t kCurrentMapNumberVariable = 9000023;

// A mouse button: 2 in the frame of its press, 1 while held, 0 up.
std::int32_t ButtonValue(std::uint8_t held, std::uint8_t pressed)
{
    // The press is tested first, so a button pressed this frame reads 2 even though it is also
    // held.
    return pressed != 0 ? 2 : (held != 0 ? 1 : 0);
}

// Items 0 to 12 come from argument 3: the map variable, the main interpreter's two current sound
// ids, music positions and lengths in milliseconds, the three mouse buttons, the wheel and the
// mouse movement; any other item gives 0.
std::int32_t SystemValue(const EventInterpreter& interpreter, std::int32_t item)
{
    const InputState& input = GetInputState();
    const MainInterpreter& main = GetMainInterpreter();
    switch (item) {
    case 0: return GetInterpreterVariable(interpreter, kCurrentMapNumberVariable);
    case 1: return main.currentBgmId;
    case 2: return main.currentBgsId;
    case 3: return CurrentGameCycle().sound.MusicPositionMs();
    case 4: return CurrentGameCycle().sound.BackgroundPositionMs();
    case 5: return CurrentGameCycle().sound.MusicLengthMs();
    case 6: return CurrentGameCycle().sound.BackgroundLengthMs();
    case 7: return ButtonValue(input.mouseLeft, input.mouseLeftPressed);
    case 8: return ButtonValue(input.mouseRight, input.mouseRightPressed);
    case 9: return ButtonValue(input.mouseMiddle, input.mouseMiddlePressed);
    case 10: return input.wheel;
    case 11: return input.mouseDX;
    case 12: return input.mouseDY;
    default: return 0;
    }
}

std::int32_t SpecialValue(const EventInterpreter& interpreter, std::int32_t flags)
{
    const CurrentMap& map = GetCurrentMap();
    // Arguments 3 and 4 change meaning by kind: a character reference and the item asked of it, or
    // the variables holding the cell's x and y; for a cell, bits 16 to 19 pick the item.
    switch ((flags >> 12) & 0xF) {
    case kKindCharacter: {
        const MapCharacter* character = CharacterByReference(interpreter, Arg(interpreter, 3));
        // A reference that finds no character gives 0.
        return character != nullptr ? CharacterSpecialValue(&map, *character, Arg(interpreter, 4)) : 0;
    }
    case kKindMapCell: {
        const std::int32_t x = GetInterpreterVariable(interpreter, Arg(interpreter, 3));
        const std::int32_t y = GetInterpreterVariable(interpreter, Arg(interpreter, 4));
        return MapCellSpecialValue(map, (flags >> 16) & 0xF, x, y, (flags & kHalfCellBit) != 0);
    }
    case kKindSystem: return SystemValue(interpreter, Arg(interpreter, 3));
    default: return 0;
    }
}

}  // namespace

// Without the wait bit, one poll stores the code at once; with it, only waitKey is set here and
// StepKeyInputWait later stores the code when a new press arrives.
bool KeyInputCommand(EventInterpreter& interpreter)
{
    const std::int32_t flags = Arg(interpreter, 2);
    if ((flags & kKeyInputWaitBit) == 0) {
        StepKeyInputWait(interpreter);
        return true;
    }
    interpreter.waitKey = 1;
    // Keys held now are remembered, so that only a new press ends the wait.
    InputState& input = GetInputState();
    if (KeyInputDevice(flags) == kDeviceKeyboard) {
        CaptureKeyboardKey(input, true);
    } else if (KeyInputDevice(flags) == kDevicePad) {
        CapturePadButton(input, true);
    }
    return true;
}

void StepKeyInputWait(EventInterpreter& interpreter)
{
    // A paused game polls nothing and leaves waitKey as it is, so the wait goes on after the
    // pause.
    if (GetGameSystem().paused != 0) {
        return;
    }
    const bool waiting = interpreter.waitKey != 0;
    // While waiting, the command is read one line back from interpreter.line; on the direct call
    // it is the line itself.
    const std::int64_t line = static_cast<std::int64_t>(interpreter.line) - (waiting ? 1 : 0);
    // The waiting command may be gone (a script changed the list): the wait ends, nothing stored.
    if (line < 0 || line >= static_cast<std::int64_t>(interpreter.commands.size())) {
        interpreter.waitKey = 0;
        return;
    }
    const EventCommand& command = interpreter.commands[static_cast<std::size_t>(line)];
    // Arguments are read from the located command, not through Arg, and a missing one reads as 0.
    const auto arg = [&command](std::size_t index) {
        return index < command.args.size() ? command.args[index] : 0;
    };
    const std::int32_t code = ReadKeyInputCode(GetInputState(), arg(2), waiting);
    if (!waiting) {
        SetInterpreterVariable(interpreter, arg(1), code);
        return;
    }
    // ReadKeyInputCode is told it is waiting; a 0 then keeps the wait going and nothing is stored.
    if (code != 0) {
        SetInterpreterVariable(interpreter, arg(1), code);
        interpreter.waitKey = 0;
    }
}

bool SpecialValueCommand(EventInterpreter& interpreter)
{
    const std::int32_t flags = Arg(interpreter, 2);
    std::int32_t target = Arg(interpreter, 1);
    // The target's value is read before the special value is computed, through one indirection
    // when bit 4 is set.
    std::int32_t current = GetInterpreterVariable(interpreter, target);
    if ((flags & kIndirectBit) != 0) {
        target = IndirectVariableId(current);
        current = GetInterpreterVariable(interpreter, target);
    }
    const std::int32_t value = SpecialValue(interpreter, flags);
    // The page refresh is requested whether or not a result is stored.
    GetGameSystem().pageRefresh = 1;
    // The operator comes from bits 8 to 11; when AssignIntegers gives no result the target is left
    // as it was.
    const std::optional<std::int32_t> result = AssignIntegers(interpreter, (flags >> 8) & 0xF, current, value);
    if (result.has_value()) {
        SetInterpreterVariable(interpreter, target, ClampTo999999((flags & kClampBit) != 0, *result));
    }
    return true;
}
