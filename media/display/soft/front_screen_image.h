// The front screen of software rendering: the primary image brought back from what the window
// shows before a draw on the front screen, and the drawn rectangle shown in the window after
// it. The draw front ends call these around every front-screen draw.
#pragma once

#include <cstdint>

#include "media/image/image_api.h"

// While the display marks the primary image stale (once after each present), reads the frame
// the window shows into it and clears the mark; nothing otherwise. Always 0.
int ReadWindowToFrontMemImg();
// Shows rows top to top + height of `rect` (front-screen coordinates, clipped to the screen)
// of the primary image in the window, leaving the rest of the window as it is. Always 0.
int UpdateFrontScreenRect(Rect rect);
// The count of presented frames.
std::uint64_t GetFrameCount();
