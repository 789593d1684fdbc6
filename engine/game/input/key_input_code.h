// The key code the key-input command stores, read from the input state: a direction as its
// numpad code, 10 decide, 11 cancel, 12 sub, a keyboard scan code, a pad button 301-308, or 0.
#pragma once

#include <cstdint>

class InputState;

// The command's flags: bits 0-3 the direction kind (1 four, 2 eight directions), bit 4 decide,
// bit 5 cancel, bit 6 sub, bit 7 wait, bits 8-11 the device (0 the game's keys, 1 any keyboard
// key, 2 any pad button).
inline constexpr std::int32_t kKeyInputWaitBit = 0x80;
inline std::int32_t KeyInputDevice(std::int32_t flags)
{
    return (flags >> 8) & 0xF;
}

// The code of this frame. While `waiting`, the game's keys count only when newly pressed (or at
// the directions' repeat times); otherwise while held. Devices 1 and 2 take the captures'
// newly pressed key or button.
std::int32_t ReadKeyInputCode(InputState& input, std::int32_t flags, bool waiting);
