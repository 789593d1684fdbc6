// The library's start and end: InitLibrary brings every service up in one fixed order and
// EndLibrary takes them down again, closing every archive, file-access thread and the
// message-pump thread so that nothing outlives the library; FatalErrorExit ends the process
// from any depth. The steps owned by other subsystems are reached through LibraryServices, so
// tests can trace the order and make a step fail.
#pragma once

#include <cstdint>
#include <string>

struct LibraryServices {
    // Start, in the order the start calls them.
    int (*getNoDirect3DOption)();
    void (*switchToSoftwareDrawing)();
    int (*getDesktopColourBits)();
    int (*isWindowedMode)();
    int (*getScreenColourDepth)();
    void (*setUseTempPrimarySurface)(int use);
    void (*setGraphicsRestoreHandler)();
    int (*createMainWindow)();
    void (*clearHttpDownloadState)();
    int (*startInputDevices)();
    int (*initDirectSound)();
    int (*startGraphicsSystem)();
    int (*initCharCodeBuffer)();
    void (*setFlipWaitVSync)(int wait);
    void (*forceWindowForeground)();
    void (*primeDrawingAndClearScreens)();
    // End, in the order the end calls them.
    void (*closeAllHttpDownloads)();
    void (*termNetwork)();
    void (*stopCurrentMusic)();
    void (*endGraphicsSystem)();
    void (*termInput)();
    void (*termDirectSound)();
    void (*termMainWindow)();
    int (*processMessage)();
    bool (*isMainWindowDestroyed)();
};

// The services of the window, input, network, sound, graphics and display subsystems.
const LibraryServices& DefaultLibraryServices();
// Tests: use `services` instead (null: the defaults again). The caller keeps it alive.
void SetLibraryServices(const LibraryServices* services);

int InitLibraryImpl();
int EndLibraryImpl();
// 0, or -1 when COM was started already.
int InitComLibrary();

// Logs the message, ends the library and ends the process with status 255.
[[noreturn]] void FatalErrorExit(const char* message);
[[noreturn]] void FatalErrorExitFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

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
