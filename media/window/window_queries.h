// What the library's drawing and input code asks of the main window: the pause while it is
// inactive, and where its client area lies on the screen.
#pragma once

#include "media/core/core_api.h"

// Returns at once while the window is active (or may run in the background); otherwise pumps
// messages until it is active again or closed, then restores lost surfaces.
void WaitWhileInactive();
// The client rectangle on the screen (left, top, right, bottom). Always 0.
int GetClientRectOnScreen(Rect* rectangle);
