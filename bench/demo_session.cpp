// The demo game's start and end for the benchmarks.
#include "bench/demo_session.h"

#include "engine/game/database_start.h"
#include "engine/game/game_cycles.h"
#include "engine/game/game_session.h"
#include "engine/game/main_loop.h"
#include "engine/game/program_end.h"
#include "engine/game/settings_file.h"
#include "media/library/driver_choice.h"
#include "media/media.h"
#include "platform/paths/windows_paths.h"

namespace bench_support {

namespace {

// Turns the bool of the short constructors into options; only `withoutGreeting` differs from the
// defaults.
toolkit::DemoGameOptions GreetingOptions(bool withGreeting)
{
    toolkit::DemoGameOptions options;
    options.withoutGreeting = !withGreeting;
    return options;
}

}  // namespace

DemoSession::DemoSession(const char* folderName, bool withGreeting)
    : DemoSession(folderName, GreetingOptions(withGreeting))
{
}

// `before_` is taken in the initialiser, before the working folder moves to `folder_`, so the
// destructor can go back; each step after the demo is written runs only if the ones before it
// succeeded.
DemoSession::DemoSession(const char* folderName, const toolkit::DemoGameOptions& options)
    : folder_(std::filesystem::temp_directory_path() / folderName), before_(std::filesystem::current_path())
{
    if (!toolkit::WriteDemoGame(folder_, options, &error_)) {
        // A failed write that gave no message still leaves `error_` non-empty, since Ok() is just
        // an empty-message test.
        if (error_.empty()) {
            error_ = "the demo game could not be written";
        }
        return;
    }
    SetDriverSetting(DriverService::Video, "headless");
    SetDriverSetting(DriverService::Audio, "null");
    SetDriverSetting(DriverService::Network, "refuse");
    std::filesystem::current_path(folder_);
    StartGameSession();
    SetSettingsDirectory(*platform::NativePathToWindows(folder_.string()));
    // On failure `started_` stays false, so the destructor skips EndLibrary but still clears the
    // drivers and the folder set above.
    if (InitLibrary() != 0) {
        error_ = "the library did not start";
        return;
    }
    // Set as soon as the library starts, before the archive settings and the database load, so
    // EndLibrary is always matched.
    started_ = true;
    SetUseArchive(1);
    SetArchiveFileExtension("data");
    LoadAllDatabases();
}

// Runs after a failed start too: only EndLibrary depends on `started_`; the drivers are cleared,
// the folder restored and the demo removed every time.
DemoSession::~DemoSession()
{
    if (started_) {
        EndLibrary();
    }
    SetDriverSetting(DriverService::Video, nullptr);
    SetDriverSetting(DriverService::Audio, nullptr);
    SetDriverSetting(DriverService::Network, nullptr);
    std::filesystem::current_path(before_);
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::filesystem::remove_all(folder_, ignored);
}

NoWaitDemo::NoWaitDemo(const char* folderName, bool withGreeting)
    : NoWaitDemo(folderName, GreetingOptions(withGreeting))
{
}

// `session_` is declared before `scene_` and `clock_`, so the demo is started before the scene is
// built.
NoWaitDemo::NoWaitDemo(const char* folderName, const toolkit::DemoGameOptions& options)
    : session_(folderName, options)
{
    if (!session_.Ok()) {
        return;
    }
    scene_.clock = &clock_;
    SetFirstCycle(true);
    BeginGameCycle(scene_);
}

NoWaitDemo::~NoWaitDemo()
{
    EndAfterPasses(0);
}

void NoWaitDemo::Run(std::int64_t passes)
{
    EndAfterPasses(passes);
    RunMainLoop(scene_);
}

void NoWaitDemo::Passes(int count)
{
    for (int i = 0; i < count; ++i) {
        // Passes(3) makes three entries of one pass each, unlike Run(3), one entry of three
        // passes; a count of zero or less runs nothing.
        Run(1);
    }
}

// Real milliseconds, while Wait returns at once, so the loop sees time pass but never sleeps.
std::uint32_t NoWaitDemo::NoWaitTime::Now()
{
    return GetSystemMilliseconds();
}

}  // namespace bench_support
