// The built program on a demo game whose frame counter downloads a file once, served from a
// server on 127.0.0.1: the file lands in the game's "News" folder as the server sent it, and
// nothing of the download is left behind (no working folder, no partial file, the save folder
// untouched but for the game's own save) once the program has shut down. Headless video and
// sound, the machine's sockets.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/child_process.h"
#include "tests/support/program_end.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/loopback_http_server.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;

TEST(BuiltProgram, TheDemoDownloadsItsNewsIntoTheGamesFolder)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    const std::string body = "news of the day\r\nsecond line\r\n";
    loopback_server::Server server({loopback_server::Reply{
        {"HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n", body}}});
    ASSERT_TRUE(server.Listening());
    TempFolder folder;
    const fs::path game = folder.Path() / "demo";
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/today.txt";
    ASSERT_EQ(RunShell("'" + BuiltDemoWriter().string() + "' --download '" + url + "' '" + game.string() +
                       "' >/dev/null 2>&1"),
              0);

    ChildLaunch launch = ProgramLaunch(game, folder.Path() / "runtime", folder.Path() / "errors.txt");
    for (auto& [name, value] : launch.set) {
        if (name == "KELVARIN_NETWORK") {
            value = "sockets";
        }
    }
    launch.set.push_back({"KELVARIN_VIDEO", "headless"});
    // Unattended (the box of the text variable's number does not wait), and ended by SIGTERM, as
    // Ctrl+C ends it, once the file is there: a busy machine may take long to get that far.
    launch.set.push_back({"KELVARIN_END_AFTER_FRAMES", "1000000"});
    ChildProcess program(launch);
    ASSERT_TRUE(program.Started());
    const fs::path arrived = game / "News" / "today.txt";
    EXPECT_TRUE(WaitWhileRunning("the news in the game's folder", program, [&] { return fs::exists(arrived); },
                                 std::chrono::milliseconds(50)))
        << ReadWholeText(folder.Path() / "errors.txt");
    ASSERT_TRUE(program.Running()) << "the program ended early: " << ReadWholeText(folder.Path() / "errors.txt");
    // SIGTERM to the program's group, as ChildProcess::Stop sends it.
    ASSERT_TRUE(program.SignalGroup(SIGTERM));
    const Waited<int> status = WaitForEnd(program, "the program's end after SIGTERM");
    ASSERT_TRUE(status) << ReadWholeText(folder.Path() / "errors.txt");
    ASSERT_TRUE(WIFEXITED(*status)) << StatusText(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0) << ReadWholeText(folder.Path() / "errors.txt");

    EXPECT_EQ(ReadWholeText(game / "News" / "today.txt"), body);
    ASSERT_EQ(server.Requests().size(), 1u) << "downloaded once";
    EXPECT_EQ(server.Requests()[0].rfind("GET /today.txt HTTP/1.0\r\n", 0), 0u);
    for (const fs::directory_entry& entry : fs::directory_iterator(game)) {
        EXPECT_EQ(entry.path().filename().string().rfind("~download.", 0), std::string::npos)
            << "left behind: " << entry.path();
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(game / "Save")) {
        EXPECT_EQ(entry.path().filename().string().rfind("SaveData", 0), 0u) << "left behind: " << entry.path();
    }
    std::size_t news = 0;
    for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator(game / "News")) {
        ++news;
    }
    EXPECT_EQ(news, 1u);
}

}  // namespace
