// The screen size the GDI layer reports: the window layer publishes the desktop's size when it
// reads it, and the screen read-back asks for it when it reads desktop coordinates.
#pragma once

namespace platform::gdi {

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// The width (SM_CXSCREEN) or height (SM_CYSCREEN) of the desktop, 640 x 480 until published;
// 0 for any other index.
int GetSystemMetrics(int index);
void SetScreenMetrics(int width, int height);

}  // namespace platform::gdi
