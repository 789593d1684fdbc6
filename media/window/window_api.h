// The public functions of the main window, its message pump, input, key-input lines and the
// waiting functions that loop over them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/core/core_api.h"

// ---- Waiting -------------------------------------------------------------------------------
// Waits while pumping messages; takes no lock of its own. Always 0.
int WaitMilliseconds(int milliseconds);
// Waits for all input released, then for any input; the input code, 0 when the window closed.
int WaitForAnyInput();

// ---- Window and input -------------------------------------------------------------------------
// One pass of the message pump: 0 while the main window lives, -1 once it is destroyed. Each call
// begins a pass of the caller's loop, through which the keys and mouse buttons read alike.
int ProcessMessage();
// With check flags 7: the key code of the first key down, -1 for pad or mouse input, else 0.
int CheckAnyInput(int checkFlags);
// The main window as the platform layer knows it; null before the window exists.
using WindowHandle = void*;

// Window and message pump.
WindowHandle QueryMainWindowHandle();
int IsMainWindowActive();
int ChangeWindowMode(int windowed);
int SetWindowCaption(const char* text);  // at most 255 bytes are kept
int SetLogFileOutput(int enabled);
int SetRunInBackground(int enabled);
int SetWindowIconResource(int resourceId);

// Mouse.
// Confines the pointer to the main window's 640 x 480 client area (1) or releases it (0).
int ConfineMouseCursor(int confine);
int SetMouseCursorVisible(int visible);
int ReadMousePosition(int* x, int* y);
int MoveMouseCursor(int x, int y);
int GetMouseButtons();
int TakeMouseWheelCount();

// Key input lines; colours are 64-bit so that -1 (all bits set) can mean "keep".
int SetKeyInputColors(std::int64_t text, std::int64_t cursor, std::int64_t imeText,
                      std::int64_t imeCursor, std::int64_t clauseMark, std::int64_t selected,
                      std::int64_t reserved7, std::int64_t edge, std::int64_t selectedEdge,
                      std::int64_t reserved10, std::int64_t candidateFrame,
                      std::int64_t candidateBack);
KeyInputHandle CreateKeyInputHandle(int maxLength, int cancelAllowed, int singleByteOnly,
                                    int digitsOnly);
int DeleteKeyInputHandle(KeyInputHandle handle);
int ActivateKeyInputHandle(KeyInputHandle handle);
int GetKeyInputHandleState(KeyInputHandle handle);  // 0 editing, 1 entered, 2 cancelled
int DrawKeyInputHandleText(int x, int y, KeyInputHandle handle);
// Copies the line's text into destination (destinationSize bytes with the terminator), cut on
// a character boundary when it does not fit.
int CopyKeyInputHandleText(char* destination, std::size_t destinationSize, KeyInputHandle handle);

// Keyboard and pads.
int GetKeyboardStateAll(std::uint8_t state[256]);
int GetJoypadInputBits(int inputCode);
