// The built program's X server going away while the game runs, as a logout takes it: the game
// ends in order at once (status 0, its settings written back, a save it did not touch left as it
// was), 24 times, the server ended at passes spread over the first three seconds of play. The
// end must be quick in the program's own work as well as in time: the GL driver's software
// rasteriser, asked for the window's size on the dropped connection, took a size it was never
// given and cleared a buffer of that size for seconds. Eight programs run side by side, each on
// its own server: forty, four at a time, ran into ctest's limit on a busy machine. The end's
// time runs from the server's end to the game's own word that it has ended ("game ended: status
// 0", printed as main returns), stamped by a thread of the test as the line arrives and said on
// the test's output at once, so a run cut off says where it stood: the test meanwhile waits for
// the other programs' passes and ends their servers, and a look made only after that counted
// those waits as the game's (16 s against a quarter of a second of the program's own time beside
// four busy processes a core). Not counted either is the time its threads were held by the
// kernel on the disk: the settings are written back through fsync, which a machine writing much
// else (a build, the other tests) holds for seconds, as it would any program's. What the
// libraries do at the process's exit after that is not the game's: the process's end is waited
// for as any child's. Skipped where the program and the demo writer are not built beside the
// test program.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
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

constexpr int kLosses = 24;
// The game's own word that it has ended in order, before the libraries' exit-time work.
constexpr const char* kGameEnded = "game ended: status 0";
constexpr int kSideBySide = 8;
// The passes of play before the server goes: from half a second to three at 60 passes a second.
constexpr std::int64_t kEarliestPass = 30;
constexpr std::int64_t kLatestPass = 180;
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

// When each program's end line came, stamped on a thread of its own as the line arrives, whatever
// the test is doing meanwhile, and how long the kernel held a thread of the program before it;
// each said on the standard output at once, from the test's start at `testStart`.
class EndLines {
public:
    struct Seen {
        std::optional<double> line;  // seconds from the watch's start to the line
        double held = 0.0;           // of them, the time a thread of the program was held ('D')
    };

    explicit EndLines(Clock::time_point testStart) : testStart_(testStart), thread_([this] { Run(); }) {}
    ~EndLines()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    EndLines(const EndLines&) = delete;
    EndLines& operator=(const EndLines&) = delete;

    // Watches for `line` on the standard error `errors` of the program `pid` from `since` on, the
    // program's end to be said under `name`: the watch's number.
    std::size_t Watch(pid_t pid, const fs::path& errors, const std::string& line, Clock::time_point since,
                      const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        watched_.push_back({pid, errors, "\n" + line + "\n", since, since, 0, {}, name});
        return watched_.size() - 1;
    }

    Seen Of(std::size_t watch) const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return watched_.at(watch).seen;
    }

private:
    struct Watched {
        pid_t pid;
        fs::path errors;
        std::string line;  // with the line feeds around it
        Clock::time_point since;
        Clock::time_point looked;
        std::uintmax_t searched = 0;  // where the next look reads: the line feed after the last whole line
        Seen seen;
        std::string name;
    };

    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stopping_) {
            for (Watched& watched : watched_) {
                if (!watched.seen.line.has_value() && Look(watched)) {
                    Say(watched);
                }
            }
            wake_.wait_for(lock, std::chrono::milliseconds(5));
        }
    }

    // Reads what the program wrote since the last look, from the line feed that ended the last
    // whole line read (a line may have been half written then): true once the line came.
    static bool Look(Watched& watched)
    {
        std::ifstream file(watched.errors, std::ios::binary);
        file.seekg(static_cast<std::streamoff>(watched.searched));
        const std::string text = (watched.searched == 0 ? "\n" : "") +
                                 std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        const auto now = Clock::now();
        if (text.find(watched.line) != std::string::npos) {
            watched.seen.line = std::chrono::duration<double>(now - watched.since).count();
            return true;
        }
        if (HeldByTheKernel(watched.pid)) {
            watched.seen.held += std::chrono::duration<double>(now - watched.looked).count();
        }
        watched.looked = now;
        const std::size_t lastFeed = text.rfind('\n');
        if (lastFeed != std::string::npos && lastFeed > 0) {
            watched.searched += lastFeed - (watched.searched == 0 ? 1 : 0);
        }
        return false;
    }

    // Written out at once: ctest shows what a test cut off by its time limit wrote, never what
    // it kept in a buffer.
    void Say(const Watched& watched) const
    {
        std::printf("%s: the game ended after %.2f s (%.2f s of it held by the disk), %.0f s into the test\n",
                    watched.name.c_str(), *watched.seen.line, watched.seen.held,
                    std::chrono::duration<double>(Clock::now() - testStart_).count());
        std::fflush(stdout);
    }

    const Clock::time_point testStart_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::vector<Watched> watched_;
    std::thread thread_;  // last: it runs on the members above
};

// One loss: its program on its own server, the pass to end the server at, and what was seen of
// the program's end since.
struct Loss {
    int index = 0;
    std::int64_t atPass = 0;
    std::unique_ptr<ProgramOnX> run;
    std::int64_t reportedPass = 0;
    Clock::time_point ended;  // the server's end
    std::size_t watch = 0;    // its end line's, in the group's EndLines
    double workBefore = 0.0;  // the program's processor time then
    double work = 0.0;        // and at the last look
    std::optional<double> gone;  // seconds from the server's end to the process's

    std::string What() const { return "loss " + std::to_string(index) + " at pass " + std::to_string(atPass); }

    // Reads the program's time; true once it has gone. The last reading of its time misses at
    // most a look's worth of it.
    bool Look()
    {
        if (gone.has_value()) {
            return true;
        }
        if (const std::optional<double> now = ProcessorSeconds(run->Program().Pid())) {
            work = std::max(work, *now);
        }
        if (run->Program().Running()) {
            return false;
        }
        gone = std::chrono::duration<double>(Clock::now() - ended).count();
        return true;
    }
};

TEST(XvfbRunningLoss, TheServerGoingWhileTheGamePlaysEndsItInOrderAtOnce)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    const Clock::time_point testStart = Clock::now();
    TempFolder folder;
    const fs::path demo = folder.Path() / "demo";
    std::string failure;
    ASSERT_TRUE(WriteDemoWithASave(demo, folder.Path(), failure)) << failure;
    const std::string save = ReadWholeText(demo / "Save" / "SaveData01.sav");

    double longestEnd = 0.0, mostWork = 0.0;
    for (int first = 0; first < kLosses; first += kSideBySide) {
        std::vector<Loss> losses;
        // Declared after the programs, so its thread has ended before they go.
        EndLines endLines(testStart);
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
            loss.ended = Clock::now();
            loss.watch = endLines.Watch(run.Program().Pid(), run.Errors(), kGameEnded, loss.ended,
                                        loss.What() + " (reported " + std::to_string(loss.reportedPass) + ")");
        }
        // The processes' ends, all watched at each look.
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
                << (status.has_value() ? StatusText(*status) : "still running") << ": " << run.ErrorText();
            EndLines::Seen seen = endLines.Of(loss.watch);
            if (!seen.line.has_value() && run.ErrorText().find(kGameEnded) != std::string::npos) {
                seen.line = loss.gone;  // said after the watch's last look, before the process's end
            }
            ASSERT_TRUE(seen.line.has_value()) << "the game never said it ended: " << run.ErrorText();
            EXPECT_LE(*seen.line - seen.held, std::chrono::duration<double>(kEndBound).count())
                << "the game's end's time not held by the disk (" << *seen.line << " s in all, " << seen.held
                << " s of it held)";
            EXPECT_LE(loss.work - loss.workBefore, kMostEndSeconds) << "the end's own processor time";
            const std::optional<SettingsRead> settings = ReadSettings(run.Game() / "Kelvarin.ini");
            ASSERT_TRUE(settings.has_value()) << ReadWholeText(run.Game() / "Kelvarin.ini");
            EXPECT_EQ(settings->start, 0) << "the orderly end writes Start 0";
            EXPECT_EQ(settings->effectLevel, 3) << "the orderly end writes the level back";
            EXPECT_EQ(ReadWholeText(run.Game() / "Save" / "SaveData01.sav"), save) << "slot 1 changed";
            std::printf("%s (reported %lld): the game ended after %.2f s (%.2f s of it held by the disk), the "
                        "process after %.2f s, %.2f s of its own time\n",
                        loss.What().c_str(), static_cast<long long>(loss.reportedPass), *seen.line, seen.held,
                        *loss.gone, loss.work - loss.workBefore);
            std::fflush(stdout);
            longestEnd = std::max(longestEnd, *seen.line);
            mostWork = std::max(mostWork, loss.work - loss.workBefore);
        }
    }
    std::printf("the longest end of the game %.2f s, the most work %.2f s\n", longestEnd, mostWork);
}

}  // namespace
}  // namespace xvfb_running_loss_test
