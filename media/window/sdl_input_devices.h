// The keyboard, mouse buttons and up to eight game pads of the real window driver: the key state
// kept from the window's events, the pads read from the machine's joystick service, their
// rumble motors. The SDL window driver's input entries lead here.
#pragma once

#include <cstdint>

// Starts input: 0 when done or already started (pads that fail are skipped; without a joystick
// service the eight pads read zero).
int StartInputDevices();
// Ends input; tolerates input never started. 0.
int TermInput();

// The driver's entries: each waits while the window is inactive, and when input is not started
// (and the library has not posted its close) starts it and reads nothing that time.
void ReadInputKeyboard(std::uint8_t state[256]);
int ReadInputPadBits(int inputCode);
// The same wait and lazy start on their own: true when input was started now (the caller then
// reads nothing and returns the start's result, 0).
bool StartInputIfStopped();
// The mouse buttons held, from the window's events (does not start input).
int ReadInputMouseButtons();

// Ends one pad's vibration (input-type code, pad from 1). 0.
int StopJoypadVibration(int inputCode);

// Refreshes the key state (at most once per millisecond unless a key event came): 1 refreshed.
int UpdateKeyboardState();
// Refreshes pad `index` (0 to 7): 0, or -1 for a bad index or a window gone.
int UpdateJoypadState(int index);

// Pads that took a record so far, and one pad's name (empty for none).
int InputPadCount();
const char* InputPadName(int index);
// Sets pad `index` vibrating at `power` (0 to 10000) for `duration` ms (negative: until stopped),
// as a caller that switches vibration on would. Nothing in the library does; tests use it.
void SetJoypadVibrationForTesting(int index, int power, int duration);
// A start that found no joystick service stays on the eight zero pads for the rest of the
// process; tests that made it so take that back.
void ForgetJoypadFallbackForTesting();
// A raw stick axis (-32768 ... 32767) as the pad state holds it: -1000 ... 1000, 0 within the
// central band (a quarter of each half).
int JoypadAxisValue(int raw);
