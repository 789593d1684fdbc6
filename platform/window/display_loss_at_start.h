// How the program ends when its display goes while it starts. SDL, and the display library and
// GL driver under it, go on with the replies they never got (a window's visual read from nothing,
// a GL configuration read through a null reply, a wait for the window's showing that never ends),
// so the call that met the loss cannot be returned to, or has already faulted. While the start
// asks for it, such a loss ends the process at once with the start's report and code: a game not
// yet started has nothing to keep. Used by the game's start and the display connection's watch.
#pragma once

#include <optional>
#include <string>

namespace platform {

struct StartLossEnd {
    std::string reportUtf8;  // written to the standard error
    int exitCode = 1;        // the low eight bits are the process's status
};

// Arms the end: a lost display connection (the display library's report of it), or a fault
// (SIGSEGV, SIGBUS) while the display server is gone or has closed a connection of ours, ends the
// process as `end` says. Faults while the server is there go on to the handler before (a real
// crash stays one). None disarms it, and a loss is only noted again, as for the running game,
// which closes its window.
void EndStartOnDisplayLoss(std::optional<StartLossEnd> end);

// Called where a connection's loss is noticed: ends the process when armed, returns otherwise.
void EndIfStartingOnDisplayLoss();

}  // namespace platform
