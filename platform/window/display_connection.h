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
// Watches the connection `window` was made on; nothing when the video does not run on X or
// the display library cannot be asked to leave the process alone.
void WatchDisplayConnection(SDL_Window* window);
// True once the watched connection was lost (kept until the video ends): the display library
// reported it, or the server has hung the window's connection up, which is asked each time.
bool DisplayConnectionLost();
// Stops asking the window's connection whether it was hung up, keeping a loss already seen:
// before the video's end closes the connection, whose descriptor may then be another file's.
void StopWatchingDisplaySocket();
// Forgets a loss (the video's end).
void ForgetDisplayConnection();

// A request the display server refuses (a protocol error: a window manager that went away
// leaves a request about its frame or the pointer's barriers invalid) is logged once per kind of
// error and request on the standard error, and the program goes on: the display library's
// default ends the process from inside the call that met it, and the library SDL sets hands it
// on to that default. Called once the video has started, after SDL has set its own; nothing when
// the display library is not on the machine.
void KeepProcessOnProtocolErrors();
// How many protocol errors have been met since the program started.
unsigned DisplayProtocolErrors();
// Waits for the server's answers to every request sent on the window's connection, so that a
// refusal of one reaches the hook above: called before the video's end, which gives the errors
// back to the library's default (that ends the process) and then waits for the server itself
// (a window's end asks for its pointer barriers to go, which a window manager's end can leave
// invalid). Nothing after a loss, or when no connection is watched.
void SettleDisplayRequests();

}  // namespace platform
