// The built program's X server going away while the game runs, as a logout takes it: the game
// ends in order at once (status 0, its settings written back, a save it did not touch left as it
// was), forty times, the server ended at passes spread over the first three seconds of play. The
// end must be quick in the program's own work as well as in time: the GL driver's software
// rasteriser, asked for the window's size on the dropped connection, took a size it was never
// given and cleared a buffer of that size for seconds. Four programs run side by side, each on
// its own server. The end's time runs from the server's end to the game's own word that it has
// ended ("game ended: status 0", printed as main returns), without the time its threads were
// held by the kernel on the disk: the settings are written back through fsync, which a machine
// writing much else (a build, the other tests) holds for seconds, as it would any program's.
// What the libraries do at the process's exit after that (the GL driver joins its shader cache's
// thread, which a sanitized build's thread teardown and a busy machine held for up to 40 s) is
// not the game's: the process's end is waited for as any child's. Skipped where the program and
// the demo writer are not built beside the test program.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/child_process.h"
#include "tests/support/live_map_report.h"
#include "tests/support/program_end.h"
#include "tests/support/start_settings.h"
#include "tests/support/temp_folder.h"
// Last: the X headers' macros would clash with the engine's names.
#include "tests/support/program_on_x.h"

namespace xvfb_running_loss_test {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLosses = 40;
// The game's own word that it has ended in order, before the libraries' exit-time work.
constexpr const char* kGameEnded = "game ended: status 0";
constexpr int kSideBySide = 4;
// The passes of play before the server goes: from half a second to three at 60 passes a second.
constexpr std::int64_t kEarliestPass = 30;
constexpr std::int64_t kLatestPass = 180;
constexpr int kReportEvery = 5;
// The game's end after the loss, whatever else the machine runs, less the time the disk held it:
// a sanitized program's orderly end takes a fraction of a second of its own time, and a machine
// with four busy processes a core gives it a fifth of a core.
constexpr std::chrono::seconds kEndBound{15};
// The program's own processor time from the loss to the process's end: its orderly end needs a
// fraction of this, a buffer cleared at a size never given took seconds of it.
constexpr double kMostEndSeconds = 3.0;

// The processor time the process `pid` has used, in seconds; none once it is gone.
std::optional<double> ProcessorSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) {
        return std::nullopt;
    }
    // The fields after the program's name, which is in brackets and may hold spaces: utime and
    // stime are the 12th and 13th of them.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long user = 0, system = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i) {
        if (i == 12) {
            user = std::stoll(field);
        } else if (i == 13) {
            system = std::stoll(field);
        }
    }
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The demo with slot 1 saved: a headless run on the virtual clock past the timed save's first
// moment.
bool WriteDemoWithASave(const fs::path& game, const fs::path& work, std::string& failure)
{
    if (!WriteDemoGame(game, "--timed-save")) {
        failure = "the demo writer failed";
        return false;
    }
    WriteStartSettings(game);
    ChildLaunch launch = ProgramLaunch(game, work / "runtime-save", work / "save-errors.txt");
    launch.set.insert(launch.set.end(), {{"KELVARIN_VIDEO", "headless"},
                                         {"KELVARIN_VIRTUAL_CLOCK", "1"},
                                         {"KELVARIN_END_AFTER_FRAMES", "700"}});
    ChildProcess run(launch);
    const Waited<int> status = WaitForEnd(run, "the headless run's end after 700 passes", kLongestRunWait);
    if (!status.has_value() || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0 ||
        !fs::exists(game / "Save" / "SaveData01.sav")) {
        failure = "the headless run saved no slot 1: " + status.Why() + ReadWholeText(work / "save-errors.txt");
        return false;
    }
    WriteStartSettings(game);
    return true;
}

// One loss: its program on its own server, the pass to end the server at, and what was seen of
// the program's end since.
struct Loss {
    int index = 0;
    std::int64_t atPass = 0;
    std::unique_ptr<ProgramOnX> run;
    std::int64_t reportedPass = 0;
    Clock::time_point ended;  // the server's end
    double workBefore = 0.0;  // the program's processor time then
    double work = 0.0;        // and at the last look
    double onDisk = 0.0;      // the time the kernel held a thread of it, until the game's end
    Clock::time_point looked;
    std::optional<double> gameEnded;  // seconds from the server's end to the game's word
    std::optional<double> gone;       // seconds from the server's end to the process's

    std::string What() const { return "loss " + std::to_string(index) + " at pass " + std::to_string(atPass); }

    // Reads the program's time, the kernel's hold and the game's word; true once it has gone.
    // The last reading of its time misses at most a look's worth of it. A look that finds a
    // thread held by the kernel counts the time since the look before as the disk's.
    bool Look()
    {
        if (gone.has_value()) {
            return true;
        }
        const pid_t pid = run->Program().Pid();
        if (const std::optional<double> now = ProcessorSeconds(pid)) {
            work = std::max(work, *now);
        }
        const auto now = Clock::now();
        const bool running = run->Program().Running();
        if (!gameEnded.has_value()) {
            if (running && HeldByTheKernel(pid)) {
                onDisk += std::chrono::duration<double>(now - looked).count();
            }
            if (run->ErrorText().find(kGameEnded) != std::string::npos) {
                gameEnded = std::chrono::duration<double>(now - ended).count();
            }
        }
        looked = now;
        if (!running) {
            gone = std::chrono::duration<double>(now - ended).count();
        }
        return !running;
    }
};

TEST(XvfbRunningLoss, TheServerGoingWhileTheGamePlaysEndsItInOrderAtOnce)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    TempFolder folder;
    const fs::path demo = folder.Path() / "demo";
    std::string failure;
    ASSERT_TRUE(WriteDemoWithASave(demo, folder.Path(), failure)) << failure;
    const std::string save = ReadWholeText(demo / "Save" / "SaveData01.sav");

    double longestEnd = 0.0, mostWork = 0.0;
    for (int first = 0; first < kLosses; first += kSideBySide) {
        std::vector<Loss> losses;
        for (int i = first; i < first + kSideBySide && i < kLosses; ++i) {
            Loss loss;
            loss.index = i;
            loss.atPass = kEarliestPass + (kLatestPass - kEarliestPass) * i / (kLosses - 1);
            loss.run = std::make_unique<ProgramOnX>();
            ASSERT_X_SERVER_RUNS(loss.run->X(), loss.run->Server());
            fs::copy(demo, loss.run->Game(), fs::copy_options::recursive);
            ASSERT_TRUE(loss.run->Begin({{"KELVARIN_REPORT_MAP_EVERY", std::to_string(kReportEvery)}}));
            losses.push_back(std::move(loss));
        }
        // Each server ends at its pass before any end is waited for: a program left playing
        // while another's end is waited for reaches the demo's timed save (600 passes) on a busy
        // machine, and its slot is no longer the one saved before.
        for (Loss& loss : losses) {
            SCOPED_TRACE(loss.What());
            ProgramOnX& run = *loss.run;
            const Waited<LiveMapReport> playing =
                WaitForLiveReport("pass " + std::to_string(loss.atPass), run.Errors(), run.Program(),
                                  [&](const LiveMapReport& r) { return r.pass >= loss.atPass; });
            ASSERT_TRUE(playing) << run.ErrorText();
            loss.reportedPass = playing->pass;
            const std::optional<double> workBefore = ProcessorSeconds(run.Program().Pid());
            ASSERT_TRUE(workBefore.has_value());
            loss.workBefore = loss.work = *workBefore;
            run.EndServer();
            loss.ended = loss.looked = Clock::now();
        }
        // The ends, all watched at each look.
        const ::testing::AssertionResult over = WaitUntil(
            "the programs' ends after their servers went",
            [&] {
                bool all = true;
                for (Loss& loss : losses) {
                    all = loss.Look() && all;
                }
                return all;
            },
            [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }, kLongestChildWait);
        for (Loss& loss : losses) {
            SCOPED_TRACE(loss.What());
            ProgramOnX& run = *loss.run;
            ASSERT_TRUE(over || loss.gone.has_value())
                << over.message() << "\n" << run.ErrorText() << "\nits threads:\n" << ThreadsOf(run.Program().Pid());
            const std::optional<int> status = run.Program().WaitFor(std::chrono::milliseconds(0));
            ASSERT_TRUE(status.has_value() && WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
                << "status " << status.value_or(-1) << ": " << run.ErrorText();
            if (!loss.gameEnded.has_value() && run.ErrorText().find(kGameEnded) != std::string::npos) {
                loss.gameEnded = loss.gone;  // said between the last look and the process's end
            }
            ASSERT_TRUE(loss.gameEnded.has_value()) << "the game never said it ended: " << run.ErrorText();
            EXPECT_LE(*loss.gameEnded - loss.onDisk, std::chrono::duration<double>(kEndBound).count())
                << "the game's end's time not held by the disk (" << *loss.gameEnded << " s in all, " << loss.onDisk
                << " s of it held)";
            EXPECT_LE(loss.work - loss.workBefore, kMostEndSeconds) << "the end's own processor time";
            const std::optional<SettingsRead> settings = ReadSettings(run.Game() / "Kelvarin.ini");
            ASSERT_TRUE(settings.has_value()) << ReadWholeText(run.Game() / "Kelvarin.ini");
            EXPECT_EQ(settings->start, 0) << "the orderly end writes Start 0";
            EXPECT_EQ(settings->effectLevel, 3) << "the orderly end writes the level back";
            EXPECT_EQ(ReadWholeText(run.Game() / "Save" / "SaveData01.sav"), save) << "slot 1 changed";
            std::printf("%s (reported %lld): the game ended after %.2f s (%.2f s of it held by the disk), the "
                        "process after %.2f s, %.2f s of its own time\n",
                        loss.What().c_str(), static_cast<long long>(loss.reportedPass), *loss.gameEnded, loss.onDisk,
                        *loss.gone, loss.work - loss.workBefore);
            longestEnd = std::max(longestEnd, *loss.gameEnded);
            mostWork = std::max(mostWork, loss.work - loss.workBefore);
        }
    }
    std::printf("the longest end of the game %.2f s, the most work %.2f s\n", longestEnd, mostWork);
}

}  // namespace
}  // namespace xvfb_running_loss_test
