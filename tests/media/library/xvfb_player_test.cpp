// The built program as a player starts it, on a real X server (Xvfb) with SDL's x11 video and
// Mesa's GL: on the demo game it starts in the 3D mode (it names the display road on the
// standard error when KELVARIN_REPORT_DISPLAY=1), and it ends with status 0 when the window
// manager's close request reaches its window. Skipped where Xvfb cannot start or the program
// and the demo writer are not built beside the test program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/media/core/file_test_support.h"
#include "tests/support/x_server.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// The build folder: the test program lives in its tests/ folder.
fs::path BuildFolder()
{
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path().parent_path();
}

std::string ReadWhole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Runs `program` in `folder` on `display` with its standard error into `errors`.
pid_t StartProgram(const fs::path& program, const fs::path& folder, const std::string& display, const fs::path& errors)
{
    const pid_t pid = ::fork();
    if (pid != 0) {
        return pid;
    }
    if (::chdir(folder.c_str()) != 0) {
        ::_exit(126);
    }
    const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        ::dup2(fd, 2);
        ::close(fd);
    }
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("KELVARIN_REPORT_DISPLAY", "1", 1);
    ::setenv("KELVARIN_AUDIO", "null", 1);
    ::setenv("KELVARIN_NETWORK", "refuse", 1);
    ::unsetenv("KELVARIN_VIDEO");
    ::unsetenv("KELVARIN_END_AFTER_FRAMES");
    // The GL driver's allocations, which outlive the program's own teardown.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

// Waits for the child's end for at most `tenths` tenths of a second of real time: its wait
// status, or nothing.
std::optional<int> WaitForEnd(pid_t pid, int tenths)
{
    for (int i = 0; i < tenths; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return status;
        }
        ::usleep(100000);
    }
    return std::nullopt;
}

TEST(XvfbPlayer, TheGameStartsInThe3DModeAndEndsWhenTheWindowIsClosed)
{
    const fs::path build = BuildFolder();
    const fs::path program = build / "kelvarin";
    const fs::path demoWriter = build / "demo_game";
    if (!fs::exists(program) || !fs::exists(demoWriter)) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << build;
    }
    std::optional<XServer> server;
    Display* x = StartXServer(server, 1024, 768, {});
    if (x == nullptr) {
        GTEST_SKIP() << "Xvfb could not start here";
    }
    TempFolder folder;
    const fs::path game = folder.Path() / "demo";
    ASSERT_EQ(std::system((demoWriter.string() + " " + game.string() + " >/dev/null 2>&1").c_str()), 0);
    const fs::path errors = folder.Path() / "errors.txt";
    const pid_t pid = StartProgram(program, game, *server->Display(), errors);
    ASSERT_GT(pid, 0);

    // The window, once the start has named its road (a slow machine and a sanitised build take
    // their time: up to two minutes).
    std::vector<::Window> windows;
    bool reported = false;
    std::optional<int> early;
    for (int i = 0; i < 1200 && !(reported && !windows.empty()) && !early.has_value(); ++i) {
        ::usleep(100000);
        reported = ReadWhole(errors).find("display road:") != std::string::npos;
        windows = ClosableWindows(x);
        early = WaitForEnd(pid, 1);
    }
    ASSERT_FALSE(early.has_value()) << "the program ended by itself: " << ReadWhole(errors);
    EXPECT_NE(ReadWhole(errors).find("display road: 3d (sdl driver)"), std::string::npos) << ReadWhole(errors);
    ASSERT_FALSE(windows.empty()) << "no window appeared";
    for (::Window window : windows) {
        SendDeleteWindow(x, window);
    }
    const std::optional<int> status = WaitForEnd(pid, 1200);
    if (!status.has_value()) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        FAIL() << "the program did not end after the close request";
    }
    ASSERT_TRUE(WIFEXITED(*status)) << "status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 0) << ReadWhole(errors);
    XCloseDisplay(x);
}

}  // namespace
