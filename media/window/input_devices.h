// Keyboard, mouse and pad input. Until the input devices are built this is a stand-in that
// reports no input.
#pragma once

// With check flags 7 (keyboard, pads, mouse): the key code of the first key down, -1 for pad or
// mouse input, 0 for none; without taking the API lock.
int CheckAnyInputImpl(int checkFlags);

// Starts keyboard, mouse and pad input: 0, or -1 (the library start then fails).
int StartInputDevices();
// Releases the input devices; tolerates input never started.
void TermInput();
// Clears the typed-character buffer and the key-input lines. 0.
int InitCharCodeBuffer();
