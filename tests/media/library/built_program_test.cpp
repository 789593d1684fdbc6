// The built program on a demo game, started as a player would twice: while one copy runs, a
// second copy of the same game (the same runtime folder) is refused and ends with status 255
// (the program's -1), saying why, and the first goes on; driven with pass reports, its end line
// gives the status the process ends with. Runs on SDL's dummy video. And started as a player
// would with no display to show its window on: the start fails the same way, and says which
// display it looked for. Skipped where the program and the demo writer are not built beside the
// test program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/child_process.h"
#include "tests/support/program_end.h"
#include "tests/support/temp_folder.h"
#include "tests/support/unanswered_display.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

// True when a lock file in `runtime` is held by another process.
bool LockIsHeld(const fs::path& runtime)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(runtime, error)) {
        const int fd = ::open(entry.path().c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        if (held) {
            return true;
        }
    }
    return false;
}

TEST(BuiltProgram, ASecondCopyOfTheSameGameIsRefused)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    TempFolder folder;
    const fs::path game = folder.Path() / "demo";
    ASSERT_TRUE(WriteDemoGame(game));
    const fs::path runtime = folder.Path() / "runtime";
    ChildLaunch launch = ProgramLaunch(game, runtime, folder.Path() / "first.txt");
    launch.set.push_back({"SDL_VIDEODRIVER", "dummy"});
    ChildProcess first(launch);
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitWhileRunning("the first copy's lock", first, [&] { return LockIsHeld(runtime); }, milliseconds(50)))
        << ReadWholeText(folder.Path() / "first.txt");

    // The second copy meets the lock; it runs unattended, so its error box does not wait.
    launch.errors = (folder.Path() / "second.txt").string();
    launch.set.insert(launch.set.end(), {{"KELVARIN_END_AFTER_FRAMES", "600"}, {"KELVARIN_REPORT_MAP_EVERY", "5"}});
    ChildProcess second(launch);
    const Waited<int> status = WaitForEnd(second, "the second copy's end", kLongestRunWait);
    ASSERT_TRUE(status) << ReadWholeText(folder.Path() / "second.txt");
    ASSERT_TRUE(WIFEXITED(*status)) << StatusText(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 255) << ReadWholeText(folder.Path() / "second.txt");
    EXPECT_NE(ReadWholeText(folder.Path() / "second.txt").find("起動に失敗しました"), std::string::npos)
        << ReadWholeText(folder.Path() / "second.txt");
    EXPECT_NE(ReadWholeText(folder.Path() / "second.txt").find("another copy of this game is already running\n"),
              std::string::npos)
        << ReadWholeText(folder.Path() / "second.txt");
    EXPECT_NE(ReadWholeText(folder.Path() / "second.txt").find("\ngame ended: status 255\n"), std::string::npos)
        << ReadWholeText(folder.Path() / "second.txt");
    EXPECT_TRUE(first.Running()) << "the first copy goes on";
    EXPECT_TRUE(LockIsHeld(runtime));
}

// No driver named, as a player starts it: with no display to show the window on, the start fails
// at once (SDL's windowless drivers would have let the game play on unseen, holding the lock
// that refuses the player's next start). The box has nowhere to show, so its text goes to the
// standard error, after a line that says which display was looked for.
TEST(BuiltProgram, WithNoDisplayTheStartFailsAndSaysWhichDisplayItLookedFor)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    TempFolder folder;
    const fs::path game = folder.Path() / "demo";
    ASSERT_TRUE(WriteDemoGame(game));
    const std::string nowhere = UnansweredDisplay();
    struct Case {
        const char* what;
        std::optional<std::string> display;
        std::string line;
    };
    const Case cases[] = {
        {"DISPLAY unset", std::nullopt, "no display found: DISPLAY is not set (start the game from a desktop session)\n"},
        {"DISPLAY naming no server", nowhere, "no display found: no display server answers at DISPLAY=" + nowhere + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path runtime = folder.Path() / "runtime";
        const fs::path errors = folder.Path() / "errors.txt";
        ChildLaunch launch = ProgramLaunch(game, runtime, errors);
        launch.unset.insert(launch.unset.end(), {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"});
        if (c.display.has_value()) {
            launch.set.push_back({"DISPLAY", *c.display});
        }
        ChildProcess program(launch);
        ASSERT_TRUE(program.Started());
        const Waited<int> status = WaitForEnd(program, "the start's end with no display", kFailedStartWait);
        ASSERT_TRUE(status) << ReadWholeText(errors);
        ASSERT_TRUE(WIFEXITED(*status)) << StatusText(*status) << ": " << ReadWholeText(errors);
        EXPECT_EQ(WEXITSTATUS(*status), 255) << ReadWholeText(errors);
        const std::string text = ReadWholeText(errors);
        EXPECT_NE(text.find(c.line), std::string::npos) << text;
        EXPECT_NE(text.find("エラー: 起動に失敗しました\n"), std::string::npos) << text;
        EXPECT_FALSE(LockIsHeld(runtime));
    }
}

}  // namespace
