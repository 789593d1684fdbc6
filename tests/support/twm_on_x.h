// twm, a window manager as a desktop runs it, on a test's X server: it frames every window it
// manages (a title bar above the client area) and moves one when asked to. Started with the
// server's own fonts (a bare server has no others); its words go to files in a folder of the
// test's. scripts/install-deps.sh --tests installs it. Used by the tests that end it, or move
// the window through it, under the running program.
#pragma once

// GoogleTest before Xlib, whose macros (Bool among them) would break its declarations.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/child_process.h"
#include "tests/support/program_end.h"

namespace testing_support {

inline constexpr const char* kTwm = "/usr/bin/twm";

// The window's parent in the X tree, none when the window is gone.
inline std::optional<::Window> ParentOf(::Display* x, ::Window window)
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(x, window, &root, &parent, &children, &count) == 0) {
        return std::nullopt;
    }
    if (children != nullptr) {
        XFree(children);
    }
    return parent;
}

class TwmOnX {
public:
    // Starts twm on `display`; its settings and words are kept in `folder`.
    TwmOnX(const std::string& display, const std::filesystem::path& folder) : folder_(folder)
    {
        const std::filesystem::path rc = folder_ / "twmrc";
        std::ofstream(rc) << "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\nIconFont \"fixed\"\n"
                             "IconManagerFont \"fixed\"\n";
        ChildLaunch launch;
        launch.arguments = {kTwm, "-f", rc.string()};
        launch.set = {{"DISPLAY", display}};
        // twm says what its fonts lack on its standard output, at every start.
        launch.output = (folder_ / "twm-output.txt").string();
        launch.errors = (folder_ / "twm-errors.txt").string();
        process_.Start(launch);
    }
    TwmOnX(const TwmOnX&) = delete;
    TwmOnX& operator=(const TwmOnX&) = delete;

    // What twm said.
    std::string Words() const
    {
        return ReadWholeText(folder_ / "twm-output.txt") + ReadWholeText(folder_ / "twm-errors.txt");
    }

    // Waits for twm's frame around `window`.
    ::testing::AssertionResult Frames(::Display* x, ::Window window)
    {
        const ::Window root = DefaultRootWindow(x);
        const ::testing::AssertionResult framed = WaitUntil(
            "twm's frame around the game's window",
            [&] {
                XSync(x, False);
                const std::optional<::Window> parent = ParentOf(x, window);
                return !process_.Running() || (parent.has_value() && *parent != root);
            },
            Look);
        if (framed && !process_.Running()) {
            return ::testing::AssertionFailure() << "twm ended by itself: " << Words();
        }
        return framed;
    }

    // Ends twm by `signal` (SIGTERM lets it put its windows back itself; after SIGKILL the server
    // does) and waits for its end and for `window` back on the screen's root.
    ::testing::AssertionResult End(int signal, ::Display* x, ::Window window)
    {
        if (!process_.Signal(signal)) {
            return ::testing::AssertionFailure() << "twm had ended before signal " << signal << ": " << Words();
        }
        if (!process_.WaitFor(kLongestChildWait).has_value()) {
            return ::testing::AssertionFailure() << "twm did not end on signal " << signal;
        }
        const ::Window root = DefaultRootWindow(x);
        return WaitUntil(
            "the game's window back on the root after twm's end",
            [&] {
                XSync(x, False);
                return ParentOf(x, window) == std::optional<::Window>(root);
            },
            Look);
    }

private:
    static void Look() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

    std::filesystem::path folder_;
    ChildProcess process_;
};

}  // namespace testing_support
