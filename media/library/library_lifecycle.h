// The library's start and end: InitLibrary brings every service up in one fixed order and
// EndLibrary takes them down again, closing every archive, file-access thread and the
// message-pump thread so that nothing outlives the library. The machine services are reached
// through the drivers the start picks (driver_choice.h); tests may hand in tracing drivers to
// see the order and make a step fail.
#pragma once

#include <cstdint>
#include <string>

#include "media/library/driver_choice.h"

// Tests: start with `services` instead of the chosen drivers and install them at once (null:
// the chosen drivers at the next start, the headless ones until then). The caller keeps them
// alive.
void SetLibraryServices(const LibraryServices* services);
// The drivers installed now.
LibraryServices InstalledLibraryServices();

int InitLibraryImpl();
int EndLibraryImpl();
// 0, or -1 when COM was started already.
int InitComLibrary();

struct LibraryState {
    bool starting = false;
    bool started = false;
    bool ending = false;
    bool comStarted = false;
    bool performanceCounterUsable = false;
    std::uint64_t performanceFrequency = 0;
    std::string startDirectory;
};
const LibraryState& CurrentLibraryState();
