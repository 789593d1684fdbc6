// The built program on a demo game in a real window, as the tests under Xvfb start it: an X
// server of the test's own, the demo written into a fresh folder, the program started there as a
// player starts it (no video driver named: it finds the display itself) with the display road
// reported, and its window found once the start named the road (a slow machine and a sanitised
// build take their time: up to kLongestStateWait). Everything started ends with the object, the
// program first.
#pragma once

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/child_process.h"
#include "tests/support/program_end.h"
#include "tests/support/temp_folder.h"
#include "tests/support/x_player.h"
#include "tests/support/x_server.h"

namespace testing_support {

class ProgramOnX {
public:
    // Starts the X server (1024 x 768) on a display number no later server of the run is given,
    // since some tests end it under a program still starting; `tools` are programs the test
    // needs beside Xvfb (full paths): without one of them there is no server.
    explicit ProgramOnX(std::initializer_list<const char*> tools = {})
        : x_(StartXServer(server_, kScreenWidth, kScreenHeight, tools, DisplayNumber::kNotPassedOn))
    {
    }
    ~ProgramOnX()
    {
        program_.reset();
        if (x_ != nullptr) {
            XCloseDisplay(x_);
        }
    }
    ProgramOnX(const ProgramOnX&) = delete;
    ProgramOnX& operator=(const ProgramOnX&) = delete;

    // Null when the server could not start here; Server() says why (ASSERT_X_SERVER_RUNS).
    ::Display* X() const { return x_; }
    const XServer& Server() const { return *server_; }
    std::string DisplayName() const { return server_.has_value() && server_->Display() ? *server_->Display() : ""; }
    std::filesystem::path Game() const { return folder_.Path() / "demo"; }
    std::filesystem::path Errors() const { return folder_.Path() / "errors.txt"; }
    std::string ErrorText() const { return ReadWholeText(Errors()); }

    // Writes the demo game with the writer's `options` (as "--no-overlays") and starts the program
    // on it with `environment` added; then waits for its window. Empty when the window is up,
    // otherwise what went wrong.
    std::string Start(const std::string& options = "",
                      const std::vector<std::pair<std::string, std::string>>& environment = {})
    {
        if (!WriteDemoGame(Game(), options)) {
            return "the demo writer failed";
        }
        return Launch(environment);
    }

    // Starts the program on the game already written (again, once an earlier run has ended) with
    // `environment` added, its standard error into a fresh Errors(); then waits for its window.
    // Empty when the window is up, otherwise what went wrong.
    std::string Launch(const std::vector<std::pair<std::string, std::string>>& environment = {})
    {
        if (!Begin(environment)) {
            return "the program could not be started";
        }
        const ::testing::AssertionResult up =
            WaitWhileRunning("the program's window, once its start named the display road", *program_, [&] {
                const bool reported = ErrorText().find("display road:") != std::string::npos;
                windows_ = ClosableWindows(x_);
                return reported && !windows_.empty();
            });
        if (!up) {
            return std::string(up.message()) + "; its standard error:\n" + ErrorText();
        }
        return {};
    }

    // Only starts the program on the game already written, as Launch does, without waiting for
    // anything; false when it could not be started.
    bool Begin(const std::vector<std::pair<std::string, std::string>>& environment = {})
    {
        program_.reset();
        windows_.clear();
        ChildLaunch launch = ProgramLaunch(Game(), folder_.Path() / "runtime", Errors());
        launch.set.push_back({"DISPLAY", DisplayName()});
        // The tests' own driver (SDL's dummy video) is not the player's.
        launch.unset.push_back("SDL_VIDEODRIVER");
        launch.set.push_back({"KELVARIN_REPORT_DISPLAY", "1"});
        launch.unset.push_back("KELVARIN_RENDER");
        // The GL driver's shader cache as the program sets it, unless a test gives a switch.
        launch.unset.insert(launch.unset.end(), {"MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE"});
        for (const auto& variable : environment) {
            launch.set.push_back(variable);
        }
        program_.emplace(launch);
        return program_->Started();
    }

    ChildProcess& Program() { return *program_; }

    // Puts the pointer where the point (`x`, `y`) of the program's window will be once it opens,
    // centred on the screen as the program places its window: a pointer moved there after the
    // window opened could come as the game's choice opens, and a pointer that moves over an open
    // choice takes its bar away. False when xdotool failed.
    bool RestPointerInTheComingWindow(int x, int y) const
    {
        const int left = (kScreenWidth - kWindowWidth) / 2;
        const int top = (kScreenHeight - kWindowHeight) / 2;
        return RunShell("DISPLAY=" + DisplayName() + " xdotool mousemove " + std::to_string(left + x) + " " +
                        std::to_string(top + y) + " >/dev/null 2>&1") == 0;
    }

    // Ends the X server under the running program, the test's own connection closed first (so
    // only the program loses its display): the server's wait status.
    std::optional<int> EndServer()
    {
        if (x_ != nullptr) {
            XCloseDisplay(x_);
            x_ = nullptr;
        }
        return server_.has_value() ? server_->Stop() : std::nullopt;
    }
    // The program's windows as the start found them.
    const std::vector<::Window>& Windows() const { return windows_; }

    // Sends the window manager's close request to every window the program shows and waits for
    // it to end (WaitForEnd): its status, or the failure with the threads of the program still
    // running.
    Waited<int> Close()
    {
        for (::Window window : ClosableWindows(x_)) {
            SendDeleteWindow(x_, window);
        }
        return WaitForEnd(*program_, "the program's end after the close request");
    }

private:
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;
    std::optional<XServer> server_;
    ::Display* x_;
    TempFolder folder_;
    std::vector<::Window> windows_;
    // Declared last, and ended first by the destructor: the program goes before the test's
    // connection, its folder and its server.
    std::optional<ChildProcess> program_;
};

}  // namespace testing_support
