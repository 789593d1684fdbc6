// What the main window shows: frames handed to the platform output (the window's frame sink),
// the window's device context that the bitmap transfers draw on, and the pump pass's showing
// of draws made straight onto the front screen. Used by the present roads and the software
// draw pass's front-screen steps.
#pragma once

#include <cstdint>

#include "media/display/core/display_output.h"
#include "platform/gdi/dib_transfer.h"

namespace platform::ddraw {
class Surface;
}

// Shows `frame` in the window now: 0, or -1 when the output refuses it.
int ShowFrameInWindow(const DisplayFrame& frame);

// The size of the window's picture: the client area in window mode, the screen in full screen
// (where the display scales it into the desktop).
void WindowPictureSize(int* width, int* height);

// Shows the primary surface: in window mode its part under the window's client area, in full
// screen all of it. 0, or -1 when there is nothing to show.
int ShowPrimarySurface(platform::ddraw::Surface* primary);

// The window's device context: its pixels, holding the last picture shown (read back when a
// frame went past them) plus what was drawn since. False when the window shows nothing yet
// and no display runs. Every OpenWindowDc is paired with CloseWindowDc, which has the drawing
// shown at the next pump pass (or by ShowPendingFrame).
// `whole`, when given, is a bitmap about to cover the whole picture: the pixels take its layout
// (16-bit frames stay 16-bit) and are not read back first.
bool OpenWindowDc(platform::gdi::DevicePixels* device, const platform::gdi::BitmapInfo* whole = nullptr);
void CloseWindowDc();

// The rectangle (0, 0, width, height) of a top-down bitmap `height` rows high, when it covers
// the picture one to one, shown straight in the window (the device context's pixels are read
// back only when next drawn on). False, with nothing done, for a bitmap that does not
// qualify: the caller then takes the transfer road.
bool ShowWholeBitmap(const platform::gdi::BitmapInfo& info, const void* bits, int width, int height);

// Shows what changed since the last frame: drawing on the window's device context, or draws
// made straight onto the primary surface. The message pump calls it on the window thread.
void ShowPendingFrame();

// Forgets the picture (the display ends or starts again).
void ResetWindowPicture();
