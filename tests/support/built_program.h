// What the tests of the built program share: the program and the demo writer built beside the
// test programs, a demo game written for one test, and the launch of the program on it with a
// runtime folder (and so a one-copy lock) of its own.
#pragma once

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/child_process.h"

namespace testing_support {

// The build folder: the test programs live in its tests/ folder.
inline std::filesystem::path BuildFolder()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().parent_path();
}
inline std::filesystem::path BuiltProgram() { return BuildFolder() / "kelvarin"; }
inline std::filesystem::path BuiltDemoWriter() { return BuildFolder() / "demo_game"; }
inline bool ProgramIsBuilt()
{
    return std::filesystem::exists(BuiltProgram()) && std::filesystem::exists(BuiltDemoWriter());
}

// Writes the demo game into `game` with the writer's `options` (as "--no-overlays"); true when
// the writer succeeded.
inline bool WriteDemoGame(const std::filesystem::path& game, const std::string& options = "")
{
    const std::string writer = BuiltDemoWriter().string();
    return RunShell("'" + writer + "' " + options + " '" + game.string() + "' >/dev/null 2>&1") == 0;
}

// Writes the demo game as WriteDemoGame does, drawn in software (its settings file says so): the
// tests that read exact colours from the window, which the 3D road's filtering and blending may
// move by a step, and that hold them against a headless run. True when both were written.
inline bool WriteDemoDrawnInSoftware(const std::filesystem::path& game, const std::string& options = "")
{
    if (!WriteDemoGame(game, options)) {
        return false;
    }
    std::ofstream settings(game / "Kelvarin.ini", std::ios::binary | std::ios::trunc);
    settings << "Start=0\nSoftModeFlag=1\nWindowModeFlag=1\nSEandBGM=3\nEffectLevel=0";
    return static_cast<bool>(settings);
}

// The file's bytes, read in blocks (a character at a time, the frames of a play-through took
// minutes under a sanitizer); empty when it cannot be read.
inline std::string ReadWholeText(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    if (file) {
        text << file.rdbuf();
    }
    return text.str();
}

// The program started in `game` with its standard error into `errors` and its one-copy lock in
// `runtime` (made when missing): null sound, no network, no frame limit; the caller adds the
// video settings.
inline ChildLaunch ProgramLaunch(const std::filesystem::path& game, const std::filesystem::path& runtime,
                                 const std::filesystem::path& errors)
{
    std::filesystem::create_directories(runtime);
    ChildLaunch launch;
    launch.arguments = {BuiltProgram().string()};
    launch.folder = game.string();
    launch.errors = errors.string();
    launch.set = {{"XDG_RUNTIME_DIR", runtime.string()},
                  {"SDL_AUDIODRIVER", "dummy"},
                  {"KELVARIN_AUDIO", "null"},
                  {"KELVARIN_NETWORK", "refuse"},
                  // The GL driver's allocations outlive the program's own teardown.
                  {"ASAN_OPTIONS", "detect_leaks=0"}};
    launch.unset = {"KELVARIN_VIDEO", "KELVARIN_END_AFTER_FRAMES"};
    return launch;
}

}  // namespace testing_support
