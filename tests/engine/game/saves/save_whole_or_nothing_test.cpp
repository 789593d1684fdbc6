// A save is in place whole or not at all: a writer killed at any moment leaves the previous save or
// the new one, and a full device leaves the previous one.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/base/error_box.h"
#include "engine/base/save_buffer.h"
#include "engine/game/saves/save_file.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "engine/game/saves/save_manager.h"
#include "tests/engine/game/saves/save_fixture.h"
#include "tools/lib/save_file_writer.h"

#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing_support::Entries;

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + (i >> 9));
    }
    return bytes;
}

std::vector<std::uint8_t> SaveOf(const std::vector<std::uint8_t>& state, std::uint32_t seconds)
{
    SaveBuffer buffer;
    BeginSaveBody(buffer, toolkit::SaveGameName());
    buffer.WriteBytes(state);
    EndSaveBody(buffer);
    WrapSaveFile(buffer, seconds);
    return buffer.Written();
}

// The state a save file holds, or nothing when it does not read whole.
std::optional<std::vector<std::uint8_t>> StateIn(const std::string& path, std::size_t stateBytes)
{
    std::vector<std::uint8_t> file;
    if (ReadSaveFile(path, file) != SaveFileRead::kRead) {
        return std::nullopt;
    }
    SaveBuffer buffer;
    DataFileHeader header;
    if (OpenSaveBody(std::move(file), buffer, toolkit::SaveGameName(), header) != SaveOpening::kOpened) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> state(stateBytes);
    if (!buffer.Reader().ReadBytes(state.data(), static_cast<std::int64_t>(stateBytes)) ||
        CloseSaveBody(buffer) != SaveClosing::kWhole ||
        !VerifyDataFile(buffer.Loaded(), kLongDataFileHeader, buffer.Reader().Position(), header)) {
        return std::nullopt;
    }
    return state;
}

// A folder in memory where there is one: a kill waits for a disk's sync to end, memory's are
// instant, and what is tested is the order of the steps, not the disk.
class MemoryFolder {
public:
    MemoryFolder()
    {
        static int counter = 0;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        path_ = base / ("kelvarin-save-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~MemoryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Fork the test process: run first in their process (GoogleTest runs *DeathTest suites first),
// before any test has left a thread behind.
class SaveWholeOrNothingDeathTest : public testing_support::SaveTest {};

// A child running `work` in a fork of the test process, held for a scope: it dies with the test
// process, and on any way out of the scope it is killed and reaped. Every wait for it has a bound
// (kLongestChildWait), so a child that hangs fails the test instead of holding it.
class ForkedChild {
public:
    template <typename Work>
    explicit ForkedChild(Work&& work)
    {
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) {
                ::_exit(126);
            }
            ::_exit(work());
        }
    }
    ~ForkedChild() { Kill(); }
    ForkedChild(const ForkedChild&) = delete;
    ForkedChild& operator=(const ForkedChild&) = delete;

    bool Started() const { return pid_ > 0 || status_.has_value(); }
    // Kills the child at once and reaps it.
    void Kill()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            (void)Wait();
        }
    }
    // Waits for the child's end: its wait status, or the failure when kLongestChildWait passed
    // first. The child is then killed and given as long again to go; one that does not go still
    // dies with the test process.
    testing_support::Waited<int> Wait()
    {
        const auto reaped = [this] { return Reaped(); };
        const auto pause = [] { ::usleep(1000); };
        const ::testing::AssertionResult ended =
            testing_support::WaitUntil("the forked child's end", reaped, pause, testing_support::kLongestChildWait);
        if (!ended) {
            if (pid_ > 0) {
                ::kill(pid_, SIGKILL);
            }
            (void)testing_support::WaitUntil("the killed child's end", reaped, pause, testing_support::kLongestChildWait);
            return ended;
        }
        if (!status_.has_value()) {
            return ::testing::AssertionFailure() << "the child was never started";
        }
        return *status_;
    }

private:
    // Reaps the child when it has ended; true once it is reaped.
    bool Reaped() { return testing_support::ReapIfEnded(pid_, status_); }

    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Whether `fd` has something to read (or its writer has gone) within `limit`.
bool Readable(int fd, std::chrono::milliseconds limit)
{
    pollfd ready{fd, POLLIN, 0};
    return ::poll(&ready, 1, static_cast<int>(limit.count())) > 0;
}

// A child saves two games in turn to slot 3 until it is killed at a random moment; the slot then
// always loads as one of the two, and the next save leaves no temporary file behind.
TEST_F(SaveWholeOrNothingDeathTest, SaverKilledAtAnyMomentLeavesOneOfTheTwoGames)
{
    MemoryFolder saves;
    Session().folders.startDirectory = "Z:" + saves.Path().string();
    // Two games of different sizes, so a mix of them cannot pass for either.
    auto setGame = [&](int which) {
        std::vector<std::vector<std::int32_t>>& sets = GetVariableStore().variableSets;
        sets.assign(1, std::vector<std::int32_t>(which == 1 ? 8000 : 5000, which));
        GetVariableStore().SetStringVariable(3000000, which == 1 ? "one" : "two");
    };
    setGame(1);
    ASSERT_TRUE(Saves().SaveGameToSlot(3, true, kNumberedSaveBase));

    const unsigned seed = std::random_device{}();
    std::printf("whole-or-nothing kill seed %u\n", seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pause(0, 2000);
    SaveBuffer checkBuffer;
    for (int round = 0; round < 50; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        ForkedChild child([&] {
            ::close(ready[0]);
            for (unsigned i = 0;; ++i) {
                setGame((i + static_cast<unsigned>(round)) % 2 == 0 ? 2 : 1);
                Saves().SaveGameToSlot(3, true, kNumberedSaveBase);
                // Tells the parent once the first save is done, so the kill falls among the
                // saves rather than into the child's slow start.
                const char go = 1;
                if (i == 0 && ::write(ready[1], &go, 1) != 1) {
                    return 1;
                }
            }
        });
        ::close(ready[1]);
        ASSERT_TRUE(child.Started());
        ASSERT_TRUE(testing_support::WaitUntil(
            "the saver's first save", [&] { return Readable(ready[0], std::chrono::milliseconds(0)); },
            [&] { Readable(ready[0], std::chrono::milliseconds(100)); }, testing_support::kLongestChildWait))
            << "round " << round;
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(pause(random)));
        child.Kill();
        // A manager of its own reads the file afresh each round.
        SaveManager reader(CurrentGameCycle().saveTarget, GetSystemDatabase(), GetUserDatabase(), checkBuffer);
        const std::int32_t which = reader.ReadSaveSlotNumber(3, 2000000, "");
        ASSERT_TRUE(which == 1 || which == 2) << "round " << round << " seed " << seed;
        const std::int32_t last = which == 1 ? 7999 : 4999;
        EXPECT_EQ(reader.ReadSaveSlotNumber(3, 2000000 + last, ""), which) << round;
        EXPECT_EQ(reader.ReadSaveSlotNumber(3, 2000000 + last + 1, ""), 0) << round;
        EXPECT_EQ(reader.ReadSaveSlotString(3, 3000000, 0, ""), which == 1 ? "one" : "two") << round;
        // At most the killed saver's own temporary is left.
        EXPECT_LE(Entries(saves.Path() / "Save").size(), 2u) << round;
    }
    setGame(2);
    ASSERT_TRUE(Saves().SaveGameToSlot(3, true, kNumberedSaveBase));
    EXPECT_EQ(Entries(saves.Path() / "Save"), std::vector<std::string>{"SaveData03.sav"});
}

// Runs in a child: a 1 MiB device where one can be mounted, else a file-size limit. The exit
// status names the first thing that went wrong (0: none).
int FullDeviceRun(const std::filesystem::path& folder)
{
    bool smallDevice = false;
    if (::unshare(CLONE_NEWNS) == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
        smallDevice = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                      ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") == 0;
    }
    if (!smallDevice) {
        const rlimit limit{600000, 600000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 10;
        }
        std::signal(SIGXFSZ, SIG_IGN);
    }
    std::filesystem::create_directories(folder / "Save");
    int boxes = 0;
    InstallErrorBoxRecorder([&](const std::string&, const std::string&) { ++boxes; });
    const std::string start = "Z:" + folder.string();
    const std::string path = SaveSlotPath(start, 3, kNumberedSaveBase);
    const std::vector<std::uint8_t> oldState = Pattern(400000, 5);
    if (!WriteSaveFile(path, SaveOf(oldState, 1), start)) {
        return 11;
    }
    if (boxes != 0) {
        return 12;
    }
    if (WriteSaveFile(path, SaveOf(Pattern(700000, 6), 2), start)) {
        return 13;
    }
    if (StateIn(path, oldState.size()) != oldState) {
        return 14;
    }
    if (Entries(folder / "Save") != std::vector<std::string>{"SaveData03.sav"}) {
        return 15;
    }
    return boxes == 1 ? 0 : 16;
}

TEST_F(SaveWholeOrNothingDeathTest, FullDeviceKeepsTheOldSaveAndShowsTheBoxOnce)
{
    testing_support::TempFolder folder;
    ForkedChild child([&] { return FullDeviceRun(folder.Path()); });
    ASSERT_TRUE(child.Started());
    const testing_support::Waited<int> status = child.Wait();
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

}  // namespace
