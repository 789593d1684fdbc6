// Input as the library's own code reads it, through the installed window driver, and the
// character buffer of the key-input lines. The key-input lines themselves are not built yet.
#pragma once

// Check flags: 1 keyboard, 2 pads, 4 mouse (the library's own callers pass 7). The key code of
// the first key down in code order (Kanji, Caps Lock and Kana pass over), else -1 when a pad
// gives bits or a mouse button is down, else 0; without taking the API lock.
int CheckAnyInputImpl(int checkFlags);

// Clears the typed-character buffer and the key-input lines. 0.
int InitCharCodeBuffer();

namespace platform {
struct NativeEvent;
}

// The window's calls into the input devices (their own issue builds them; until then they do
// nothing): each event the window thread takes from the machine, re-acquiring the devices on
// activation, pad vibration while inactive and per pump pass, and the outside-input mark of
// window message 0x46F.
void NoteWindowInputEvent(const platform::NativeEvent& event);
void ReacquireInputDevices();
void ApplyJoypadVibration();
void UpdateJoypadVibration();
void SetHookKeyHeld(int held);
