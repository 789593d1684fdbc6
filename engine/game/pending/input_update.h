// Stand-in for the input update until the input state and key configuration's update exists:
// only the key array and the press edges of F4, F5, F8, F9 and F12 are read. The input
// state's full update replaces it.
#pragma once

class InputState;
struct ReplayFrame;

// The played frame's inputs: f1-f4 the directions, f5-f8 the four buttons, f9-f11 the mouse
// buttons, then the wheel, the mouse movement and position.
void TakeReplayFrame(InputState& input, const ReplayFrame& frame);

// Key codes of the function keys in the keyboard array.
inline constexpr int kKeyF4 = 0x3E;
inline constexpr int kKeyF5 = 0x3F;
inline constexpr int kKeyF8 = 0x42;
inline constexpr int kKeyF9 = 0x43;
inline constexpr int kKeyF12 = 0x58;

// Takes `keys` (one byte per key code, non-zero while down) into `input`.
void UpdateInputFromKeys(InputState& input, const unsigned char keys[256]);
// Reads the keyboard through the library and updates the live input state; while a replay plays
// its recorded frame stands in for the directions, the buttons and the mouse, and once its data
// has ended nothing changes.
void UpdateInputState();
