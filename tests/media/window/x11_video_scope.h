// What the library's tests on a real X server (Xvfb) share: SDL's x11 video on the test's
// server with the library's settings at their defaults in a temporary folder, put back when the
// test ends; the main window's X window; and the pump that waits for a state. Used by the
// window, pointer and present tests on Xvfb.
#pragma once

// GoogleTest before Xlib, whose macros (Bool among them) would break its declarations.
#include <gtest/gtest.h>

#include <SDL.h>
#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "media/core/api_lock.h"
#include "media/core/start_directory.h"
#include "media/library/driver_choice.h"
#include "media/library/library_lifecycle.h"
#include "media/media.h"
#include "media/window/main_window.h"
#include "tests/media/core/file_test_support.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/x_server.h"

namespace testing_support {

// For a scope: SDL's x11 video on `displayName`, a temporary folder as the current directory,
// the library's services, video driver ("sdl") and main-window settings at their defaults; the
// library is started and ended by the test inside it. At the end the settings are put back.
class X11VideoScope {
public:
    explicit X11VideoScope(const std::string& displayName)
        : display_("DISPLAY", displayName), driver_("SDL_VIDEODRIVER", "x11"), inFolder_(folder_.Path())
    {
        SetLibraryServices(nullptr);
        SetDriverSetting(DriverService::Video, "sdl");
        ResetMainWindowSettings();
    }
    ~X11VideoScope()
    {
        SetDriverSetting(DriverService::Video, nullptr);
        SetLibraryServices(nullptr);
        ResetMainWindowSettings();
        SetStartDirectory("");
    }
    X11VideoScope(const X11VideoScope&) = delete;
    X11VideoScope& operator=(const X11VideoScope&) = delete;

    // The temporary folder the library runs in (its log is written there).
    const std::filesystem::path& Folder() const { return folder_.Path(); }

private:
    ScopedVariable display_;
    ScopedVariable driver_;
    TempFolder folder_;
    CurrentDirectoryScope inFolder_;
};

// The started library's main window as an X window (0 when it is not on X), read under the API
// lock.
inline ::Window LibraryX11Window()
{
    ApiLockGuard lock;
    return NativeX11Window();
}

// Pumps until `done` holds (`what` says what that is), for at most kLongestStateWait of real
// time (a loaded machine can take seconds over one event); a failure when the pump says the
// library is to quit before that.
template <typename Done>
::testing::AssertionResult PumpUntil(const std::string& what, Done done)
{
    bool held = false;
    bool quit = false;
    const ::testing::AssertionResult waited = WaitUntil(
        what,
        [&] {
            held = done();
            return held || quit;
        },
        [&] {
            quit = ProcessMessage() != 0;
            if (!quit) {
                SDL_Delay(10);
            }
        });
    if (waited && !held) {
        return ::testing::AssertionFailure() << "the pump ended before " << what;
    }
    return waited;
}

}  // namespace testing_support
