// The window system's connection as the window sees it: on X, a connection that goes (the server
// ends, the user logs out) is noted here instead of ending the process, so the window can close
// as its close button closes it and the program end in order; while the program starts, the
// start's end takes over (platform/window/display_loss_at_start.h). Used by the native window.
#pragma once

struct SDL_Window;

namespace platform {

// Watches every connection the display library makes from now on; called before the video
// starts, so a loss while SDL opens its connection is caught too. Nothing when the display
// library is not on the machine, but for SIGPIPE, which is ignored from then on (unless a
// handler was set): a write to a server that has gone then fails as the library expects. Later
// calls do nothing.
void WatchDisplayConnections();
// Watches the connection `window` was made on, and learns its server's extensions for the log
// of refused requests; nothing when the video does not run on X or the display library cannot
// be asked to leave the process alone.
void WatchDisplayConnection(SDL_Window* window);
// True once the watched connection was lost (kept until the video ends): the display library
// reported it, or the server has hung the window's connection up, which is asked each time.
bool DisplayConnectionLost();
// Stops asking the window's connection whether it was hung up, keeping a loss already seen:
// before the video's end closes the connection, whose descriptor may then be another file's.
void StopWatchingDisplaySocket();
// Forgets a loss (the video's end).
void ForgetDisplayConnection();

}  // namespace platform
