// The main window, its message pump and input as one table of operations, so the library runs
// on a real window system or on the headless window that tests and CI use. The library start
// installs one driver; everything above reaches the window and input only through it.
#pragma once

#include <cstdint>

struct WindowDriver {
    const char* name;
    // Creates the main window (and whatever pumps its messages): 0, or -1 on failure.
    int (*create)();
    // Ends the window and waits until nothing pumps it any more; tolerates one never made.
    void (*end)();
    // One pass of the message pump: 0 while the window lives (or before it was made), -1 once
    // it is destroyed. `isDestroyed` gives the same answer without pumping.
    int (*pumpOnce)();
    bool (*isDestroyed)();
    // True while the window exists and has the focus.
    bool (*isActive)();
    // The window-mode flag: 1 window mode, 0 full screen.
    int (*isWindowedMode)();
    // Colour bits per pixel times planes of the desktop.
    int (*desktopColourBits)();
    // The caption (Shift-JIS, at most 255 bytes).
    void (*setCaption)(const char* text);
    // Brings the window to the foreground, topmost (full-screen start).
    void (*forceForeground)();

    // Starts keyboard, mouse and pad input: 0, or -1. `endInput` tolerates input never started.
    int (*startInput)();
    void (*endInput)();
    // One byte per key code (index = code): 1 while the key is down, else 0.
    void (*readKeyboard)(std::uint8_t state[256]);
    // The cursor position in screen coordinates; either pointer may be null.
    void (*readMousePosition)(int* x, int* y);
    // The pressed mouse buttons as bits: 1 left, 2 right, 4 middle, 8 ... 128 further buttons.
    int (*mouseButtons)();
    // Wheel notches since the last call (+1 per notch forward); resets the count.
    int (*takeWheelCount)();
    // The bits of an input-type code: pad 1 ... 8 (stick: 1 down, 2 left, 4 right, 8 up;
    // buttons from 16 on; 0 for a pad not present), plus the keyboard's bits with 0x1000.
    int (*padBits)(int inputCode);

    // Confines the pointer to the client area's top-left `width` x `height` pixels (confine 1)
    // or lets it go again (confine 0). May be null in a driver that cannot confine.
    void (*confinePointer)(int confine, int width, int height);

    // The lazy start the input queries share: waits while the window is inactive, then, when
    // input is not started and the library has not posted its close, starts it and returns
    // true (the query then reads nothing). May be null in a driver whose input is always ready.
    bool (*startInputIfStopped)();
};

// The driver in use: the one the library start installed, the headless window before that.
const WindowDriver& ActiveWindowDriver();
// Installs `driver` (null: the headless window). The caller keeps it alive.
void InstallWindowDriver(const WindowDriver* driver);
