// Library start and end.
#include "media/core/library_lifecycle.h"

#include <cstdarg>
#include <cstdlib>

#include "media/core/api_lock.h"
#include "media/core/archive_file_access.h"
#include "media/core/archive_reader.h"
#include "media/core/data_streams.h"
#include "media/core/file_access.h"
#include "media/core/log.h"
#include "media/core/number_utils.h"
#include "media/core/plain_files.h"
#include "media/core/screen_log.h"
#include "media/core/start_directory.h"
#include "media/core/system_info.h"
#include "media/core/tracked_memory.h"
#include "media/display/display_settings.h"
#include "media/graphics/graphics_system.h"
#include "media/media.h"
#include "media/sound/sound_system.h"
#include "media/window/input_devices.h"
#include "media/window/main_window.h"
#include "media/window/message_pump.h"
#include "media/window/network_lifecycle.h"

namespace {

// The function-local static is built on first use; CurrentLibraryState hands out this same object.
LibraryState& State()
{
    static LibraryState state;
    return state;
}

const LibraryServices* g_services = nullptr;

const LibraryServices& Services()
{
    // A null pointer means the defaults, so SetLibraryServices(nullptr) restores them.
    return g_services != nullptr ? *g_services : DefaultLibraryServices();
}

int FailStart()
{
    // The whole end sequence runs, so every end step is called even when its start step never ran;
    // starting is cleared afterwards because the end never touches it.
    EndLibraryImpl();
    State().starting = false;
    return -1;
}

}  // namespace

const LibraryServices& DefaultLibraryServices()
{
    // Positional aggregate initialization: the order must match the struct's fields exactly, and
    // swapping two fields of the same type still compiles. The capture-free lambda converts to the
    // plain function pointer the field holds.
    static const LibraryServices services = {
        GetNoDirect3DOption,    SwitchToSoftwareDrawing,  GetDesktopColourBits, IsWindowedMode,
        GetScreenColourDepth,   SetUseTempPrimarySurface, SelectDefaultGraphicsRestoreHandler, CreateMainWindow,
        ClearHttpDownloadState, StartInputDevices,        InitDirectSound,      StartGraphicsSystem,
        InitCharCodeBuffer,     SetFlipWaitVSync,         ForceWindowForeground, PrimeDrawingAndClearScreens,
        CloseAllHttpDownloads,  TermNetwork,              [] { StopCurrentMusicImpl(); }, EndGraphicsSystem,
        TermInput,              TermDirectSound,          TermMainWindow,       ProcessMessageImpl,
        IsMainWindowDestroyed,
    };
    return services;
}

void SetLibraryServices(const LibraryServices* services)
{
    g_services = services;
}

const LibraryState& CurrentLibraryState()
{
    return State();
}

int InitComLibrary()
{
    LibraryState& state = State();
    // Only EndLibraryImpl clears this flag, so starting again without an end gets -1 here and goes
    // through FailStart.
    if (state.comStarted) {
        return -1;
    }
    OutputLogText("\x82" "b\x82n\x82l\x82\xCC\x8F\x89\x8A\xFA\x89\xBB... ");  // "ＣＯＭの初期化... "
    // Linux has no COM to start; the library's COM users (sound and music) use their own
    // services here, so the start always succeeds.
    OutputLogText("\x90\xAC\x8C\xF7\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n");  // "成功しました\n"
    state.comStarted = true;
    return 0;
}

int InitLibraryImpl()
{
    LibraryState& state = State();
    const LibraryServices& services = Services();
    state.starting = true;
    state.ending = false;
    if (services.getNoDirect3DOption() == 1) {
        services.switchToSoftwareDrawing();
    }
    // Open archive-aware files are closed and the default file-access table (null) is installed
    // before the start directory is read.
    CloseAllArchiveAwareFiles();
    ClearArchiveReaderState();
    InstallFileAccessTable(nullptr);
    // The start directory is recorded before InitLogFile, which builds the log path from it and
    // writes nothing while it is empty.
    FileGetDir(state.startDirectory);
    SetStartDirectory(state.startDirectory);
    InitLogFile();

    // Refused: a 24-bit desktop while windowed, or a 24-bit screen. Only the log is started by
    // this point, so this returns directly without FailStart.
    if ((services.getDesktopColourBits() == 24 && services.isWindowedMode() != 0) ||
        services.getScreenColourDepth() == 24) {
        // "ＱＶライブラリは２４ビットカラーモードに対応していません\n"
        OutputLogText("\x82p\x82u\x83\x89\x83" "C\x83u\x83\x89\x83\x8A\x82\xCD\x82Q\x82S\x83r\x83" "b\x83g\x83J"
                      "\x83\x89\x81[\x83\x82\x81[\x83h\x82\xC9\x91\xCE\x89\x9E\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9"
                      "\x82\xF1\n");
        state.starting = false;
        return -1;
    }
    // The monotonic microsecond clock stands for the performance counter.
    state.performanceCounterUsable = true;
    // Ticks per second of the microsecond clock.
    state.performanceFrequency = 1000000;
    ReportSystemInfo();
    if (SystemInfoValues().osCode == kOsCodeVista) {
        services.setUseTempPrimarySurface(1);
    }
    InstallDataStreamTables();
    services.setGraphicsRestoreHandler();
    // Short-circuit: the main window is not created when COM fails to start.
    if (InitComLibrary() == -1 || services.createMainWindow() == -1) {
        return FailStart();
    }
    services.clearHttpDownloadState();
    if (services.startInputDevices() == -1) {
        return FailStart();
    }
    services.initDirectSound();  // a failure is logged there; the library runs without sound
    if (services.startGraphicsSystem() < 0) {
        return FailStart();
    }
    services.initCharCodeBuffer();
    // started is set before the vsync, foreground, screen-log and priming steps run.
    state.started = true;
    services.setFlipWaitVSync(1);
    // The window is forced to the foreground only in full-screen mode.
    if (services.isWindowedMode() == 0) {
        services.forceWindowForeground();
    }
    InitScreenLog();
    services.primeDrawingAndClearScreens();
    state.starting = false;
    return 0;
}

int EndLibraryImpl()
{
    LibraryState& state = State();
    const LibraryServices& services = Services();
    // ending stays true until the next InitLibraryImpl resets it.
    state.ending = true;
    EndScreenLog();
    services.closeAllHttpDownloads();
    services.termNetwork();
    services.stopCurrentMusic();
    services.endGraphicsSystem();
    services.termInput();
    services.termDirectSound();
    services.termMainWindow();
    if (state.comStarted) {
        OutputLogText("\x82" "b\x82n\x82l\x82\xF0\x8FI\x97\xB9... \x8A\xAE\x97\xB9\n");  // "ＣＯＭを終了... 完了\n"
        state.comStarted = false;
    }
    state.started = false;
    // Messages are pumped until processMessage returns nonzero or the main window reports itself
    // destroyed.
    while (services.processMessage() == 0 && !services.isMainWindowDestroyed()) {
    }
    // The process returns to the recorded start directory, which stays in the state.
    if (!state.startDirectory.empty()) {
        FileChangeDir(state.startDirectory.c_str());
    }
    // Every file still open is closed here, so no archive and no file-access thread outlives
    // the library.
    CloseAllArchiveAwareFiles();
    EndArchiveReader();
    ClosePlainFileThreads();
    DumpTrackedAllocations();
    return 0;
}

void FatalErrorExit(const char* message)
{
    // A null message becomes empty text, which OutputLogText skips, so only the line feed is
    // logged.
    OutputLogText(message != nullptr ? message : "");
    OutputLogText("\n");
    // EndLibraryImpl is called directly, not through CallLocked.
    EndLibraryImpl();
    // Other threads may still run: no static destructors, no flushing of shared state.
    std::_Exit(255);
}

void FatalErrorExitFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string message = FormatTextV(format, arguments);
    // va_end comes before FatalErrorExit because that call never returns.
    va_end(arguments);
    FatalErrorExit(message.c_str());
}

int InitLibrary()
{
    // Runs under the API lock via CallLocked, as does EndLibrary.
    return CallLocked(InitLibraryImpl);
}

int EndLibrary()
{
    return CallLocked(EndLibraryImpl);
}
