// The built program killed while it saves, and started again: a game whose parallel common event
// counts the frames and saves slot 1 every few frames runs headless, and is killed with SIGKILL at
// a random moment around one of its saves (right after the save's temporary file appears, within
// about the time a save takes to reach its place), twenty times over in four lanes side by side,
// each run loading its lane's last save. After every kill slot 1 reads whole through the game's own loader and holds exactly
// the last save whose rename happened: the new one when the kill came after it, the old one
// otherwise, never a damaged or missing file. The saves' renames and temporaries are watched with
// inotify, so what the slot must hold is known without asking the program. The seed of the kill
// moments is printed; KILL_SEED=N repeats its choices. Skipped where the program and the demo
// writer are not built beside the test program.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/common_event.h"
#include "engine/data/interpreter/command_list.h"
#include "engine/data/variable_store.h"
#include "engine/game/game_session.h"
#include "tests/engine/game/saves/save_fixture.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/built_program.h"
#include "tests/support/child_process.h"
#include "tools/lib/common_event_file_writer.h"

namespace {

using namespace testing_support;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTries = 20;
// A save every this many frames.
constexpr int kSavePeriod = 3;
// The fixture's normal variables: the count, a check value (7 times the count, set in the same
// frame), the count's phase and the load-once guard: far from the ones the demo's maps use.
constexpr int kCountVariable = 90;
constexpr int kCheckVariable = 91;
constexpr int kPhaseVariable = 92;
constexpr int kGuardVariable = 93;
constexpr const char* kSlotFile = "SaveData01.sav";

std::int32_t Normal(int n)
{
    return 2000000 + n;
}

EventCommand Command(std::vector<std::int32_t> args, std::vector<std::string> strings = {})
{
    EventCommand command;
    command.args = std::move(args);
    command.strings = std::move(strings);
    return command;
}

// Variable operation: `target` = variable `a` combined with the number `b` by `calculation` (0 add,
// 2 multiply, 4 remainder); `aIsNumber` takes `a` as a number.
EventCommand Calculate(int target, std::int32_t a, bool aIsNumber, std::int32_t b, int calculation)
{
    return Command({121, Normal(target), a, b, (aIsNumber ? 0x04 : 0) | 0x08 | (calculation << 12)});
}

// Common event 0, parallel: loads slot 1 once a run (the guard, set first, is 1 in every save),
// then each frame counts, sets the check value and saves slot 1 when the count is a multiple of
// the period. Branches are jumps to labels named by a variable's value. Events 1 to 4 are empty,
// for the demo map's events that call common events.
std::vector<std::uint8_t> SavingCommonEvents()
{
    const std::string guard = std::to_string(kGuardVariable);
    const std::string phase = std::to_string(kPhaseVariable);
    CommonEvent saver;
    saver.id = 0;
    saver.name = "count and save";
    saver.trigger = static_cast<std::uint8_t>(CommonEventStart::ParallelAlways);
    saver.commands = {
        Command({213}, {"load\\v[" + guard + "]"}),
        Command({213}, {"count"}),
        Command({212}, {"load0"}),
        Calculate(kGuardVariable, 1, true, 0, 6),
        Command({220, 1, 1}),
        Command({212}, {"count"}),
        Calculate(kCountVariable, Normal(kCountVariable), false, 1, 0),
        Calculate(kCheckVariable, Normal(kCountVariable), false, 7, 2),
        Calculate(kPhaseVariable, Normal(kCountVariable), false, kSavePeriod, 4),
        Command({213}, {"save\\v[" + phase + "]"}),
        Command({213}, {"saved"}),
        Command({212}, {"save0"}),
        Command({220, 0, 1}),
        Command({212}, {"saved"}),
        EventCommand{},
    };
    CommonEventList list{saver};
    for (std::int32_t id = 1; id <= 4; ++id) {
        CommonEvent empty;
        empty.id = id;
        empty.name = "empty";
        empty.trigger = 0;
        list.push_back(empty);
    }
    return toolkit::MakeCommonEventFile(list);
}

// The save folder's changes, seen through inotify: the slot's temporaries made and its renames.
class SaveFolderWatch {
public:
    explicit SaveFolderWatch(const fs::path& folder)
        : descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (descriptor_ >= 0) {
            ::inotify_add_watch(descriptor_, folder.c_str(), IN_CREATE | IN_MOVED_TO);
        }
    }
    ~SaveFolderWatch()
    {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    SaveFolderWatch(const SaveFolderWatch&) = delete;
    SaveFolderWatch& operator=(const SaveFolderWatch&) = delete;
    bool Ready() const { return descriptor_ >= 0; }

    // Takes the events that arrive within `limit` (none waited for when 0), counting them.
    void Take(std::chrono::milliseconds limit)
    {
        pollfd ready{descriptor_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(limit.count())) <= 0) {
            return;
        }
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t got = ::read(descriptor_, buffer, sizeof buffer);
            if (got <= 0) {
                return;
            }
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = event->len > 0 ? std::string(event->name) : std::string();
                if ((event->mask & IN_CREATE) != 0 && name.rfind(std::string(kSlotFile).append(".writing"), 0) == 0) {
                    ++temporaries;
                    lastTemporary = Clock::now();
                } else if ((event->mask & IN_MOVED_TO) != 0 && name == kSlotFile) {
                    ++renames;
                    // How long a save takes from its temporary to its place, as seen from here.
                    longestSave = std::max(longestSave, std::chrono::duration_cast<std::chrono::microseconds>(
                                                            Clock::now() - lastTemporary));
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

    int temporaries = 0;
    int renames = 0;
    Clock::time_point lastTemporary;
    std::chrono::microseconds longestSave{0};

private:
    int descriptor_;
};

// One run of the program in a lane's folder, killed around one of its saves.
struct KillPlan {
    int save = 1;                     // the save of the run whose temporary starts the count
    std::chrono::microseconds delay;  // from that temporary appearing to the kill
};
struct KillResult {
    std::string failure;  // empty when the run was killed as planned
    int temporaries = 0;  // the slot's temporaries the run made
    int renames = 0;      // and the ones it put in place
    std::chrono::microseconds longestSave{0};
    pid_t pid = 0;
};

KillResult RunAndKill(const fs::path& game, const fs::path& work, const KillPlan& plan)
{
    KillResult result;
    SaveFolderWatch watch(game / "Save");
    if (!watch.Ready()) {
        result.failure = "inotify is not available";
        return result;
    }
    ChildLaunch launch = ProgramLaunch(game, work / "runtime", work / "errors.txt");
    launch.set.push_back({"KELVARIN_VIDEO", "headless"});
    // A box the game might show is left unanswered; the program never ends by this count here.
    launch.set.push_back({"KELVARIN_END_AFTER_FRAMES", "1000000"});
    ChildProcess program(launch);
    if (!program.Started()) {
        result.failure = "the program could not be started";
        return result;
    }
    result.pid = program.Pid();
    // The watch's events come in between looks at the program.
    bool ended = false;
    const ::testing::AssertionResult began = WaitUntil(
        "the temporary file of save " + std::to_string(plan.save),
        [&] {
            if (watch.temporaries >= plan.save) {
                return true;
            }
            ended = !program.Running();
            return ended;
        },
        [&] { watch.Take(std::chrono::milliseconds(50)); });
    if (ended) {
        result.failure = "the program ended by itself: " + ReadWholeText(work / "errors.txt");
        return result;
    }
    if (!began) {
        result.failure = began.message();
        return result;
    }
    // A busy wait: a sleep could overshoot a save's few milliseconds.
    const auto killAt = watch.lastTemporary + plan.delay;
    while (Clock::now() < killAt) {
    }
    program.SignalGroup(SIGKILL);
    if (!program.WaitFor(kLongestChildWait).has_value()) {
        result.failure = "the killed program was not reaped";
        return result;
    }
    // Every change the program made is in the queue once it is reaped.
    watch.Take(std::chrono::milliseconds(0));
    result.temporaries = watch.temporaries;
    result.renames = watch.renames;
    result.longestSave = watch.longestSave;
    return result;
}

class BuiltProgramKilledMidSave : public SaveTest {};

// Runs side by side in a few lanes, each its own copy of the game, so the program's starts overlap.
TEST_F(BuiltProgramKilledMidSave, SlotOneHoldsTheOldOrTheNewSaveAfterEveryKill)
{
    if (!ProgramIsBuilt()) {
        GTEST_SKIP() << "the program or the demo writer is not built in " << BuildFolder();
    }
    constexpr int kLanes = 4;
    // The demo's folder (written by the fixture) with the saving common events in place of its
    // own, copied into each lane.
    const std::vector<std::uint8_t> events = SavingCommonEvents();
    folder.Write("Kelvarin/BasicData/CommonEvent.dat", std::string(events.begin(), events.end()));
    fs::create_directories(folder.Path() / "Save");
    const fs::path checked = folder.Path() / "Save" / kSlotFile;
    std::vector<fs::path> lanes;
    for (int lane = 0; lane < kLanes; ++lane) {
        lanes.push_back(folder.Path() / ("lane" + std::to_string(lane)));
        fs::create_directories(lanes.back() / "game" / "Save");
        fs::copy(folder.Path() / "Kelvarin", lanes.back() / "game" / "Kelvarin", fs::copy_options::recursive);
        fs::copy_file(folder.Path() / "Kelvarin.ini", lanes.back() / "game" / "Kelvarin.ini");
    }

    std::uint32_t seed = std::random_device{}();
    if (const char* given = std::getenv("KILL_SEED"); given != nullptr) {
        seed = static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
    }
    std::printf("kill moments seed %u (KILL_SEED=%u repeats its choices)\n", seed, seed);
    std::mt19937 random(seed);

    std::vector<std::int32_t> saved(kLanes, 0);  // the count each lane's slot 1 holds; 0 before a save
    std::chrono::microseconds longestSave{5000};
    int keptOld = 0;
    for (int round = 0; round * kLanes < kTries; ++round) {
        // The moments: the first run of a lane has one whole save before the one it is killed
        // around; the kill comes within one and a half times the longest save seen so far.
        std::vector<KillPlan> plans;
        for (int lane = 0; lane < kLanes; ++lane) {
            KillPlan plan;
            plan.save = std::uniform_int_distribution<int>(round == 0 ? 2 : 1, 3)(random);
            plan.delay = std::chrono::microseconds(
                std::uniform_int_distribution<std::int64_t>(0, longestSave.count() * 3 / 2)(random));
            plans.push_back(plan);
        }
        std::vector<KillResult> results(kLanes);
        {
            std::vector<std::thread> running;
            for (int lane = 0; lane < kLanes; ++lane) {
                running.emplace_back([&, lane] { results[lane] = RunAndKill(lanes[lane] / "game", lanes[lane], plans[lane]); });
            }
            for (std::thread& each : running) {
                each.join();
            }
        }
        for (int lane = 0; lane < kLanes; ++lane) {
            const KillResult& result = results[lane];
            SCOPED_TRACE("try " + std::to_string(round * kLanes + lane + 1) + ": killed " +
                         std::to_string(plans[lane].delay.count()) + " us after save " + std::to_string(plans[lane].save) +
                         " of the run began");
            ASSERT_TRUE(result.failure.empty()) << result.failure;
            longestSave = std::max(longestSave, result.longestSave);
            // Whatever the kill cut off, the slot holds the last save that reached its place,
            // read whole by the game's own loader.
            const std::int32_t expected = saved[lane] + kSavePeriod * result.renames;
            ASSERT_GE(result.renames, round == 0 ? 1 : 0);
            ASSERT_LE(result.temporaries - result.renames, 1);
            const fs::path slot = lanes[lane] / "game" / "Save" / kSlotFile;
            ASSERT_TRUE(fs::exists(slot)) << "slot 1 is missing";
            fs::copy_file(slot, checked, fs::copy_options::overwrite_existing);
            ASSERT_TRUE(Saves().LoadGameFromSlot(1, true, false, kNumberedSaveBase)) << "slot 1 does not load";
            EXPECT_EQ(GetVariableStore().GetVariable(Normal(kCountVariable)), expected);
            EXPECT_EQ(GetVariableStore().GetVariable(Normal(kCheckVariable)), 7 * expected);
            EXPECT_TRUE(Boxes().empty()) << Boxes().front();
            // At most the killed run's own temporary is left: each run's first save removed the
            // one a kill before it left.
            const bool cutShort = result.temporaries > result.renames;
            keptOld += cutShort ? 1 : 0;
            std::vector<std::string> left;
            for (const fs::directory_entry& entry : fs::directory_iterator(lanes[lane] / "game" / "Save")) {
                if (entry.path().filename() != kSlotFile) {
                    left.push_back(entry.path().filename().string());
                }
            }
            const std::vector<std::string> leftover{std::string(kSlotFile) + ".writing" + std::to_string(result.pid)};
            EXPECT_EQ(left, cutShort ? leftover : std::vector<std::string>{});
            saved[lane] = expected;
        }
        if (HasFailure()) {
            break;
        }
    }
    std::printf("%d of %d kills left the old save in place, the others the new one\n", keptOld, kTries);
}

}  // namespace
