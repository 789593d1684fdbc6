// The built program's X server going away while the program starts, as a logout or a crashed
// session can take it at any moment: the start fails as a failed start does (its box, which has
// no display to show on, on the standard error after a line that says the display went away, or
// that none answers where it looked, status 255, and the settings file as the start left it:
// Start 1, effect level 0), or, once the library has started, the game ends in order as
// after any lost display (status 0, Start 0 and the effect level written back). Never a crash,
// never a program left running. Every other run a stop signal comes with the server's end, as
// at a logout. The moments are spread over the start as a first run on this machine measures it,
// from the launch to the game's first pass. Skipped where Xvfb is not installed or the program
// and the demo writer are not built beside the test program.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/bounded_wait.h"
#include "tests/support/child_process.h"
#include "tests/support/live_map_report.h"
#include "tests/support/program_end.h"
#include "tests/support/program_on_x.h"
#include "tests/support/start_settings.h"
#include "tests/support/temp_folder.h"

namespace xvfb_start_loss_test {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kRuns = 20;

// A failed start says why before its box: the display it looked for and found none at, or the
// display that went away while it started. Empty when it does, otherwise what it said.
std::string WhyAFailedStartIsUnsaid(const std::string& errors)
{
    const std::size_t box = errors.find("エラー: 起動に失敗しました");
    if (box == std::string::npos) {
        return "no start's box: " + errors;
    }
    for (const char* why : {"\nthe display went away while the game started: ", "\nno display found: "}) {
        const std::size_t said = ("\n" + errors).find(why);
        if (said != std::string::npos && said < box) {
            return {};
        }
    }
    return "nothing says why before the start's box: " + errors;
}

// The game folder of a run: the demo written once, the settings anew.
void PrepareGame(const fs::path& demo, const ProgramOnX& run)
{
    fs::copy(demo, run.Game(), fs::copy_options::recursive);
    WriteStartSettings(run.Game());
}

// How long this machine takes from the program's launch on `run`'s server to its first pass;
// none, with `failure` saying why, when the program did not get there or did not end in order.
std::optional<milliseconds> MeasureStart(const fs::path& demo, ProgramOnX& run, std::string& failure)
{
    PrepareGame(demo, run);
    const auto launched = Clock::now();
    if (!run.Begin({{"KELVARIN_REPORT_MAP_EVERY", "1"}})) {
        failure = "the program could not be started";
        return std::nullopt;
    }
    const Waited<LiveMapReport> first =
        WaitForLiveReport("the first pass", run.Errors(), run.Program(), [](const LiveMapReport&) { return true; });
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - launched);
    if (!first) {
        failure = first.Why() + "; " + run.ErrorText();
        return std::nullopt;
    }
    const Waited<int> status = run.Close();
    if (!status) {
        failure = "the measuring run: " + status.Why() + "; " + run.ErrorText();
        return std::nullopt;
    }
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
        failure = "the measuring run did not end in order (" + StatusText(*status) + "): " + run.ErrorText();
        return std::nullopt;
    }
    return took;
}

TEST(XvfbStartLoss, TheServerGoingWhileTheProgramStartsFailsTheStartOrEndsTheGameInOrder)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    TempFolder folder;
    const fs::path demo = folder.Path() / "demo";
    ASSERT_TRUE(WriteDemoGame(demo));
    std::optional<milliseconds> start;
    std::string failure;
    {
        ProgramOnX measuring;
        ASSERT_X_SERVER_RUNS(measuring.X(), measuring.Server());
        start = MeasureStart(demo, measuring, failure);
    }
    ASSERT_TRUE(start.has_value()) << failure;
    std::printf("the start to the first pass: %lld ms\n", static_cast<long long>(start->count()));

    int failedStarts = 0, orderlyEnds = 0, stoppedEarly = 0;
    for (int i = 0; i < kRuns; ++i) {
        const milliseconds moment{start->count() * i / (kRuns - 1)};
        const bool signal = i % 2 == 1;
        const std::string what = "run " + std::to_string(i) + ": the server ended " + std::to_string(moment.count()) +
                                 " ms after the launch" + (signal ? " with a stop signal" : "");
        SCOPED_TRACE(what);
        ProgramOnX run;
        ASSERT_X_SERVER_RUNS(run.X(), run.Server());
        PrepareGame(demo, run);
        ASSERT_TRUE(run.Begin());
        std::this_thread::sleep_for(moment);
        if (signal) {
            run.Program().Signal(SIGTERM);
        }
        run.EndServer();
        const auto ended = Clock::now();
        const Waited<int> status = WaitForEnd(run.Program(), "the program's end after its server went");
        ASSERT_TRUE(status) << run.ErrorText();
        const double seconds = std::chrono::duration<double>(Clock::now() - ended).count();
        const std::optional<SettingsRead> settings = ReadSettings(run.Game() / "Kelvarin.ini");
        ASSERT_TRUE(settings.has_value()) << ReadWholeText(run.Game() / "Kelvarin.ini");
        const std::string errors = run.ErrorText();
        if (WIFSIGNALED(*status)) {
            // Only the stop signal may end it, and only before the program was there to watch
            // for it: nothing of the start has run, the settings are as they were.
            ASSERT_TRUE(signal && WTERMSIG(*status) == SIGTERM) << "ended by signal " << WTERMSIG(*status) << ": "
                                                                << errors;
            EXPECT_EQ(settings->start, 0);
            EXPECT_EQ(settings->effectLevel, 3);
            ++stoppedEarly;
            continue;
        }
        ASSERT_TRUE(WIFEXITED(*status)) << StatusText(*status);
        const int code = WEXITSTATUS(*status);
        if (code == 255) {
            EXPECT_TRUE(WhyAFailedStartIsUnsaid(errors).empty()) << WhyAFailedStartIsUnsaid(errors);
            EXPECT_EQ(settings->start, 1) << "a failed start writes nothing after its failure";
            EXPECT_EQ(settings->effectLevel, 0);
            ++failedStarts;
        } else {
            ASSERT_EQ(code, 0) << "neither a failed start nor an orderly end: " << errors;
            EXPECT_EQ(settings->start, 0);
            EXPECT_EQ(settings->effectLevel, 3) << "the orderly end writes the level back";
            ++orderlyEnds;
        }
        std::printf("%s: status %d after %.1f s\n", what.c_str(), code, seconds);
    }
    std::printf("failed starts %d, orderly ends %d, stopped before the start %d\n", failedStarts, orderlyEnds,
                stoppedEarly);
}

// The server gone in the first tenth of a second, before the window system has answered or while
// it does: the start finds no display to show its window on and fails, within a few seconds,
// never going on to play with no window (as it did when SDL fell back on its windowless video).
TEST(XvfbEarlyStartLoss, TheServerGoingInTheStartsFirstTenthOfASecondFailsTheStart)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    constexpr milliseconds kLatest{100};
    TempFolder folder;
    const fs::path demo = folder.Path() / "demo";
    ASSERT_TRUE(WriteDemoGame(demo));
    for (int i = 0; i < kRuns; ++i) {
        const milliseconds moment{kLatest.count() * i / (kRuns - 1)};
        const std::string what = "run " + std::to_string(i) + ": the server ended " + std::to_string(moment.count()) +
                                 " ms after the launch";
        SCOPED_TRACE(what);
        ProgramOnX run;
        ASSERT_X_SERVER_RUNS(run.X(), run.Server());
        PrepareGame(demo, run);
        ASSERT_TRUE(run.Begin({{"KELVARIN_REPORT_MAP_EVERY", "1"}}));
        std::this_thread::sleep_for(moment);
        run.EndServer();
        const Waited<int> status =
            WaitForEnd(run.Program(), "the failed start's end after its server went", kFailedStartWait);
        ASSERT_TRUE(status) << run.ErrorText();
        const std::string errors = run.ErrorText();
        ASSERT_TRUE(WIFEXITED(*status)) << StatusText(*status) << ": " << errors;
        // A start that got its window before the server went ends in order, as any later loss.
        const int code = WEXITSTATUS(*status);
        ASSERT_TRUE(code == 255 || code == 0) << errors;
        if (code == 255) {
            EXPECT_TRUE(WhyAFailedStartIsUnsaid(errors).empty()) << WhyAFailedStartIsUnsaid(errors);
        }
        std::printf("%s: status %d\n", what.c_str(), code);
    }
}

}  // namespace
}  // namespace xvfb_start_loss_test
