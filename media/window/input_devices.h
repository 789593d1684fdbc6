// Input as the library's own code reads it, through the installed window driver: keyboard,
// pads, mouse buttons and the any-input test, and the character buffer of the key-input lines.
#pragma once

#include <cstdint>

// Input-type codes: the pad number from 1 in the low bits, plus this flag to add the keyboard
// (the flag alone reads the keyboard only).
constexpr int kInputWithKeyboard = 0x1000;

// One byte per key code, 1 while the key is down. 0.
int GetKeyboardStateAllImpl(std::uint8_t state[256]);
// The bits of the pad and/or keyboard an input-type code names (stick 1 down, 2 left, 4 right,
// 8 up; pad buttons 0 to 23 from 0x10 on; keyboard Z X C A S D Q W Escape Space from 0x10 on).
int GetJoypadInputBitsImpl(int inputCode);
// The pressed mouse buttons: 1 left, 2 right, 4 middle, 8 ... 128 further buttons.
int GetMouseButtonsImpl();

// Check flags: 1 keyboard, 2 pads, 4 mouse (the library's own callers pass 7). The key code of
// the first key down in code order (Kanji, Caps Lock and Kana pass over), else 0x44 while the
// outside-input mark is held, else -1 when a pad gives bits or a mouse button is down, else 0;
// without taking the API lock.
int CheckAnyInputImpl(int checkFlags);

// The keyboard's share of the pad bits, from a key state (a key counts when its byte has bit 7
// or bit 0 set, so both the device's 0x80 bytes and the 0/1 bytes read out serve).
int KeyboardPadBits(const std::uint8_t keys[256]);

// Clears the typed-character buffer and the key-input lines. 0.
int InitCharCodeBuffer();

namespace platform {
struct NativeEvent;
}

// The window's calls into the input devices: each event the window thread takes from the
// machine, re-acquiring the devices on activation, pad vibration after an activation change
// and per pump pass, and the outside-input mark of window message 0x46F.
void NoteWindowInputEvent(const platform::NativeEvent& event);
int ReacquireInputDevices();
int ApplyJoypadVibration();
int UpdateJoypadVibration();
void SetHookKeyHeld(int held);
