// Small per-frame services of the main loop: counting frames and play time into the main
// interpreter's system values, the effect level that picks the game speed, the function keys
// F9 (mouse range lock) and F12 (back to the title), and the frame info drawn last each frame.
#pragma once

#include <cstdint>

class GameSystem;
class InputState;
class MainInterpreter;

// The counters of CountFrame.
struct FrameCounterState {
    bool started = false;
    std::int32_t framesThisHalfSecond = 0;
    std::uint32_t halfSecondStart = 0;
    std::uint32_t secondStart = 0;
    std::int32_t frameClock = 0;  // frames modulo 60
    std::int32_t framesPerSecond = 0;
};
// The session's counters.
FrameCounterState& LiveFrameCounter();

// Counts one frame at `now` (milliseconds) into `counter` and the interpreter's frame counters;
// gives the measured frames per second.
std::int32_t CountFrame(FrameCounterState& counter, MainInterpreter& interpreter, bool counting, std::uint32_t now);
// The same on the live state and the library's clock.
std::int32_t CountFrame(bool counting);

// The speed factor of an effect level 0 to 5 (levels outside are clamped).
float EffectLevelSpeed(std::int32_t level);
// Clamps `level` to 0..5 and gives the speed factor and the level to the main interpreter and
// the live settings.
void SetEffectLevel(std::int32_t level);

// F9's press edge toggles the mouse lock; F12's sends the game back to the title.
void HandleFunctionKeys(GameSystem& game, const InputState& input);
void HandleFunctionKeys();

// Before the present of a drawn frame: the default font type 1, size 16, and the replay clock
// during replay playback.
void DrawFrameInfo();
