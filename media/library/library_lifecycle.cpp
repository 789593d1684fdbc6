// Library start and end.
#include "media/library/library_lifecycle.h"

#include <cstdio>
#include <optional>
#include <string>

#include "media/core/api_lock.h"
#include "media/core/archive_file_access.h"
#include "media/core/archive_reader.h"
#include "media/core/data_streams.h"
#include "media/core/fatal_exit.h"
#include "media/core/file_access.h"
#include "media/core/log.h"
#include "media/core/plain_files.h"
#include "media/core/start_directory.h"
#include "media/core/system_info.h"
#include "media/core/tracked_memory.h"
#include "media/display/core/display_state.h"
#include "media/display/core/display_upcalls.h"
#include "media/display/core/draw_road_table.h"
#include "media/display/core/screen_colours.h"
#include "media/display/drivers/headless_output.h"
#include "media/display/modes/display_settings.h"
#include "media/graphics/font_handles.h"
#include "media/graphics/graphics_system.h"
#include "media/graphics/screen_log.h"
#include "media/library/library_api.h"
#include "media/library/service_wiring.h"
#include "media/network/network_lifecycle.h"
#include "media/sound/headless_sound_devices.h"
#include "media/sound/sound_device.h"
#include "media/sound/sound_system.h"
#include "media/sound/sound_upkeep.h"
#include "media/window/input_devices.h"
#include "media/window/main_window.h"
#include "platform/fonts/font_service.h"
#include "platform/gl3d/acceleration.h"
#include "platform/system/environment.h"
#include "platform/text/sjis_text.h"

namespace {

LibraryState& State()
{
    static LibraryState state;
    return state;
}

// Starts the sound on the chosen device. A machine without a sound card (no device opens) plays
// on the null device, so the game's sound calls still succeed; one log line says so. Without
// even that the library runs without sound.
void StartSound()
{
    if (InitDirectSound() == 0 || &ActiveSoundDevice() == &NullSoundDevice()) {
        return;
    }
    OutputLogText(std::string("The ") + ActiveSoundDevice().name +
                  " sound device did not open; the null device serves instead, and nothing is heard\n");
    InstallSoundDevice(&NullSoundDevice());
    InitDirectSound();
}

const LibraryServices* g_services = nullptr;

void Install(const LibraryServices* services)
{
    InstallWindowDriver(services != nullptr ? services->window : nullptr);
    // The headless output unless one is given, as for the other services.
    InstallDisplayOutput(services != nullptr && services->display != nullptr ? services->display
                                                                              : &HeadlessDisplayOutput());
    InstallSoundDevice(services != nullptr ? services->sound : nullptr);
    InstallNetworkDriver(services != nullptr ? services->network : nullptr);
    // Fonts come from FreeType and fontconfig unless a test has installed its own service.
    if (InstalledFontService() == nullptr) {
        InstallFontService(&platform::FreeTypeFontService());
    }
}

int FailStart()
{
    EndLibraryImpl();
    State().starting = false;
    return -1;
}

void EndLibraryForFatalExit()
{
    EndLibraryImpl();
}

// A fatal end ends the library whenever it comes, before the first start as well, as soon as
// the library's start and end are part of the program.
[[maybe_unused]] const bool g_fatalExitEndsLibrary = (SetLibraryEndHook(EndLibraryForFatalExit), true);

}  // namespace

void SetLibraryServices(const LibraryServices* services)
{
    g_services = services;
    Install(services);
}

LibraryServices InstalledLibraryServices()
{
    return {&ActiveWindowDriver(), &ActiveDisplayOutput(), &ActiveSoundDevice(), &ActiveNetworkDriver()};
}

const LibraryState& CurrentLibraryState()
{
    return State();
}

int InitComLibrary()
{
    LibraryState& state = State();
    if (state.comStarted) {
        return -1;
    }
    OutputLogText(SJIS_TEXT("ＣＯＭの初期化... "));
    // Linux has no COM to start; the library's COM users (sound and music) use their own
    // services here, so the start always succeeds.
    OutputLogText(SJIS_TEXT("成功しました\n"));
    state.comStarted = true;
    return 0;
}

// With KELVARIN_REPORT_DISPLAY=1 the start names the display road it took in one line on the
// standard error, and why where the output judged its GL renderer, so a test can tell it from
// outside without turning the log file on.
void ReportDisplayRoad(const DisplayOutput& output)
{
    const std::optional<std::string> wanted = platform::ReadEnvironment("KELVARIN_REPORT_DISPLAY");
    if (!wanted.has_value() || *wanted != "1") {
        return;
    }
    const DrawRoad& display = ActiveDrawRoad();
    const char* road = "directdraw";
    if (display.isSoftwareRenderMode != nullptr && display.isSoftwareRenderMode() == 1) {
        road = "software";
    } else if (display.hasDirect3DDevice != nullptr && display.hasDirect3DDevice() == 1) {
        road = "3d";
    }
    const std::optional<platform::gl3d::AccelerationVerdict> verdict = platform::gl3d::LastAccelerationVerdict();
    if (verdict.has_value()) {
        std::fprintf(stderr, "display road: %s (%s driver): %s\n", road, output.name, verdict->reason.c_str());
    } else {
        std::fprintf(stderr, "display road: %s (%s driver)\n", road, output.name);
    }
}

int InitLibraryImpl()
{
    LibraryState& state = State();
    state.starting = true;
    state.ending = false;
    const DriverChoice choice = g_services != nullptr ? DriverChoice{*g_services, {}} : ChooseDrivers();
    Install(&choice.services);
    // Through the installed drivers: a service left out of `choice` runs on its headless one.
    const WindowDriver& window = ActiveWindowDriver();
    const DisplayOutput& display = ActiveDisplayOutput();

    if (GetNoDirect3DOption() == 1) {
        SetUseDirectDrawImpl(0);
    }
    CloseAllArchiveAwareFiles();
    ClearArchiveReaderState();
    InstallFileAccessTable(nullptr);
    FileGetDir(state.startDirectory);
    SetStartDirectory(state.startDirectory);
    InitLogFile();
    for (const std::string& line : choice.logLines) {
        OutputLogText(line);
    }

    if ((window.desktopColourBits() == 24 && window.isWindowedMode() != 0) || GetScreenColourDepth() == 24) {
        OutputLogText(SJIS_TEXT("ＱＶライブラリは２４ビットカラーモードに対応していません\n"));
        state.starting = false;
        return -1;
    }
    // The monotonic microsecond clock stands for the performance counter.
    state.performanceCounterUsable = true;
    state.performanceFrequency = 1000000;
    ReportSystemInfo();
    if (SystemInfoValues().osCode == kOsCodeVista) {
        SetUseTempPrimarySurface(1);
    }
    InstallDataStreamTables();
    SelectDefaultGraphicsRestoreHandler();
    WireServicesTogether();
    if (InitComLibrary() == -1 || window.create() == -1) {
        return FailStart();
    }
    ClearHttpDownloadState();
    if (window.startInput() == -1) {
        return FailStart();
    }
    StartSound();
    InstallPumpUpkeep(SoundPumpUpkeep());
    if (StartGraphicsSystem() < 0) {
        return FailStart();
    }
    InitCharCodeBuffer();
    state.started = true;
    SetLibraryStartedForWindow(true);
    display.setFlipWaitVSync(1);
    if (window.isWindowedMode() == 0) {
        window.forceForeground();
    }
    InitScreenLog();
    PrimeDrawingAndClearScreens();
    ReportDisplayRoad(display);
    state.starting = false;
    return 0;
}

int EndLibraryImpl()
{
    LibraryState& state = State();
    const WindowDriver& window = ActiveWindowDriver();
    state.ending = true;
    EndScreenLog();
    CloseAllHttpDownloads();
    TermNetwork();
    StopCurrentMusicImpl();
    EndGraphicsSystem();
    // The display asks nothing more of the layers above it until the next start.
    InstallDisplayUpcalls({});
    window.endInput();
    TermDirectSound();
    window.end();
    if (state.comStarted) {
        OutputLogText(SJIS_TEXT("ＣＯＭを終了... 完了\n"));
        state.comStarted = false;
    }
    state.started = false;
    SetLibraryStartedForWindow(false);
    while (window.pumpOnce() == 0 && !window.isDestroyed()) {
    }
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

int InitLibrary()
{
    return CallLocked(InitLibraryImpl);
}

int EndLibrary()
{
    return CallLocked(EndLibraryImpl);
}
