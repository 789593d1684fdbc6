// The headless window driver: no window on screen, and input that comes from a script a test
// queues. The window exists from `create` to `end`, so the pump, "destroyed" and "active"
// always agree. It is the window of tests, CI and machines without a display.
#pragma once

#include <cstdint>

#include "media/window/window_driver.h"

const WindowDriver& HeadlessWindowDriver();

// One scripted input event; the pump applies queued events in order, at most five per pass
// (as a real pump dispatches at most five window messages per pass).
struct HeadlessInputEvent {
    enum class Kind {
        KeyDown,       // code: key code 0-255
        KeyUp,         // code: key code 0-255
        MouseMove,     // x, y: cursor position
        MouseButtons,  // bits: the buttons now held
        MouseWheel,    // code: notches (+ forward, - back)
        PadBits,       // code: pad 1-8; bits: its bits now
        CloseRequest,  // the user closes the window: it is destroyed
        Character,     // code: one byte typed (as the window's character messages give it)
    };
    Kind kind;
    int code = 0;
    int x = 0;
    int y = 0;
    int bits = 0;
};

void QueueHeadlessInput(const HeadlessInputEvent& event);
// The main-loop passes since the window opened: the pump passes outside the library's waits,
// counted from 1 as the input script's frames are.
std::int64_t HeadlessWindowPassCount();
// Events queued and not yet applied by a pump pass.
int PendingHeadlessInputCount();
// What the game last asked of the pointer: confined to the client area's width x height, or
// free; and how many times it asked.
struct HeadlessPointerConfinement {
    bool confined = false;
    int width = 0;
    int height = 0;
    int calls = 0;
};
const HeadlessPointerConfinement& HeadlessPointerConfinementRecord();

// Back to the state before any window: no window, no input held, nothing queued, window mode.
void ResetHeadlessWindow();
