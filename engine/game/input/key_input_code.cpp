// The key-input command's reading of the input state.
#include "engine/game/input/key_input_code.h"

#include "engine/game/input/input_state.h"

namespace {

constexpr std::int32_t kDecideBit = 0x10, kCancelBit = 0x20, kSubBit = 0x40;
constexpr std::int32_t kFourDirections = 1, kEightDirections = 2;
constexpr std::int32_t kDecideCode = 10, kCancelCode = 11, kSubCode = 12;

// Decide wins over cancel, cancel over sub, and any button over a direction. Example: flags 0x31
// with decide and cancel both down gives 10.
std::int32_t GameKeyCode(const InputState& input, std::int32_t flags, bool waiting)
{
    if ((flags & kDecideBit) != 0 && (waiting ? input.decidePressed : input.decideHeld) != 0) {
        return kDecideCode;
    }
    if ((flags & kCancelBit) != 0 && (waiting ? input.cancelPressed : input.cancelHeld) != 0) {
        return kCancelCode;
    }
    if ((flags & kSubBit) != 0 && (waiting ? input.subPressed : input.subHeld) != 0) {
        return kSubCode;
    }
    // Any direction kind other than 1 or 2, 0 included, reports no direction.
    switch (flags & 0xF) {
    case kFourDirections: return waiting ? input.dir4Repeat : input.dir4;
    case kEightDirections: return waiting ? input.dir8Repeat : input.dir8;
    default: return 0;
    }
}

}  // namespace

std::int32_t ReadKeyInputCode(InputState& input, std::int32_t flags, bool waiting)
{
    switch (KeyInputDevice(flags)) {
    case 0: return GameKeyCode(input, flags, waiting);
    // The captures are called without remembering, so a key they report is not stored as the
    // remembered one.
    case 1: return CaptureKeyboardKey(input, false);
    case 2: return CapturePadButton(input, false);
    default: return 0;
    }
}
