// How the program ends when its display goes while it starts. SDL, and the display library and
// GL driver under it, go on with the replies they never got (a window's visual read from nothing,
// a GL configuration read through a null reply, a wait for the window's showing that never ends),
// so the call that met the loss cannot be returned to, or has already faulted. While the start
// asks for it, such a loss ends the process at once with the start's report and code: a game not
// yet started has nothing to keep. Used by the game's start and the display connection's watch.
#pragma once

#include <string>

namespace platform {

struct StartLossEnd {
    std::string reportUtf8;  // written to the standard error
    int exitCode = 1;        // the low eight bits are the process's status
};

// While a guard lives, the start's end is armed: a lost display connection (the display
// library's report of it) ends the process as `end` says, and so does a fault (SIGSEGV, SIGBUS)
// of any thread while the local display server is gone or has closed a connection of ours. A
// fault while the server is there, a signal sent rather than a fault, and any fault with a
// display elsewhere (which only the library's report can tell gone) go on, once, to the handler
// before the guards: a real crash stays one. That is the handler the guard found; once a handler
// has been set in front of a guard's (it may call the guard's in turn), later guards keep the one
// found before it. Once the guard has gone, a loss is only noted, as for the running game, which
// closes its window. Its end hands back the fault handlers it stood in front of, save where a
// handler has been set since (that one stays). A guard made after one has ended arms as the first
// did. One guard at a time: a guard made while another is armed does nothing, neither arming nor,
// at its end, disarming; the armed one keeps its `end`.
class StartLossGuard {
public:
    explicit StartLossGuard(StartLossEnd end);
    ~StartLossGuard();
    StartLossGuard(const StartLossGuard&) = delete;
    StartLossGuard& operator=(const StartLossGuard&) = delete;

private:
    bool holdsTheEnd_ = false;
};

// Called where a connection's loss is noticed: ends the process when armed, returns otherwise.
// The end first says which display went ("the display went away while the game started: the
// connection to the display server at DISPLAY=:1 was lost", DISPLAY as the guard was armed),
// then the guard's report.
void EndIfStartingOnDisplayLoss();

}  // namespace platform
