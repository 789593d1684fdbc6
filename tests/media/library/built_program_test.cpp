// The built program on a demo game, started as a player would twice: while one copy runs, a
// second copy of the same game (the same runtime folder) is refused and ends with status 255
// (the program's -1), and the first goes on. Runs on SDL's dummy video. Skipped where the program and the demo
// writer are not built beside the test program.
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
    launch.set.push_back({"KELVARIN_END_AFTER_FRAMES", "600"});
    ChildProcess second(launch);
    const Waited<int> status = WaitForEnd(second, "the second copy's end", kLongestRunWait);
    ASSERT_TRUE(status) << ReadWholeText(folder.Path() / "second.txt");
    ASSERT_TRUE(WIFEXITED(*status)) << StatusText(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 255) << ReadWholeText(folder.Path() / "second.txt");
    EXPECT_NE(ReadWholeText(folder.Path() / "second.txt").find("起動に失敗しました"), std::string::npos)
        << ReadWholeText(folder.Path() / "second.txt");
    EXPECT_TRUE(first.Running()) << "the first copy goes on";
    EXPECT_TRUE(LockIsHeld(runtime));
}

}  // namespace
