// The window system's connection as the window sees it: on X, a connection that goes (the server
// ends, the user logs out) is noted here instead of ending the process, so the window can close
// as its close button closes it and the program end in order; while the program starts, the
// start's end takes over (platform/window/display_loss_at_start.h). Used by the native window.
#pragma once

struct SDL_Window;

namespace platform {

// Watches every connection the display library makes from now on; called before the video
// starts, so a loss while SDL opens its connection is caught too. Nothing when the display
// library is not on the machine. Later calls do nothing.
void WatchDisplayConnections();
// Watches the connection `window` was made on; nothing when the video does not run on X or
// the display library cannot be asked to leave the process alone.
void WatchDisplayConnection(SDL_Window* window);
// True once the watched connection was lost (kept until the video ends): the display library
// reported it, or the server has hung the window's connection up, which is asked each time.
bool DisplayConnectionLost();
// Forgets a loss (the video's end).
void ForgetDisplayConnection();

}  // namespace platform
