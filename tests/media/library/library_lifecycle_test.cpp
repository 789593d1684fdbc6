/*
 * Tests the library's start and end by installing tracing window, display, sound and network
 * tables in place of real drivers: each traced entry appends its name to g_trace->calls and
 * returns -1 when that name equals the trace's failing name. The fixture points g_trace at its own
 * trace, installs the tables and runs each test in a temporary folder with a virtual clock. Tests
 * compare the recorded calls with the expected start order and kEndOrder, and check the library
 * state flags, the log file, and how the end handles archives, file threads and the API lock. The
 * fatal exits are checked in separate processes.
 */
#include "media/library/library_lifecycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "media/core/api_lock.h"
#include "media/core/archive_reader.h"
#include "media/core/fatal_exit.h"
#include "media/core/file_access.h"
#include "media/core/log.h"
#include "media/core/plain_files.h"
#include "media/core/start_directory.h"
#include "media/core/system_info.h"
#include "media/core/thread_join.h"
#include "media/display/core/display_output.h"
#include "media/display/core/display_state.h"
#include "media/media.h"
#include "media/sound/sound_device.h"
#include "platform/clock/clock.h"
#include "platform/sync/sync.h"
#include "platform/text/sjis_text.h"
#include "tests/media/core/archive_test_support.h"
#include "tests/support/bounded_wait.h"

namespace {

using namespace testing_support;

// Every service call is written into one trace; a test may make one of them fail.
struct Trace {
    // Entry names in the order the library called them.
    std::vector<std::string> calls;
    // The entry whose name matches returns -1 in place of its normal result; when no entry has
    // this name, none of them fails.
    std::string failing;
    // Returned by desktopColourBits; set to 24 to see the start refused.
    int desktopBits = 32;
    // Returned by isWindowedMode; 0 stands for full screen.
    int windowed = 1;
    // Run from inside window.end, so a test can act partway through EndLibrary while the end holds
    // the API lock.
    std::function<void()> onTermMainWindow;
};
// Set by the fixture; the tables dereference it, so they may only be called while a fixture
// exists.
Trace* g_trace = nullptr;

// For example, Record("window.create") gives 0 unless failing is "window.create", while
// Record("network.openSocket", -1) gives -1 in either case.
int Record(const char* name, int result = 0)
{
    g_trace->calls.push_back(name);
    return g_trace->failing == name ? -1 : result;
}

// The tracing tables fill the entries the library's start and end call, in order; the rest of
// each table stays null.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
const WindowDriver kTracingWindow = {
    "tracing",
    [] { return Record("window.create"); },
    [] {
        // window.end is recorded before the hook runs, so the hook sees it already in the trace.
        Record("window.end");
        if (g_trace->onTermMainWindow) {
            g_trace->onTermMainWindow();
        }
    },
    [] { return Record("window.pumpOnce", -1); },
    [] { Record("window.isDestroyed"); return true; },
    [] { return true; },
    [] { return Record("window.isWindowedMode", g_trace->windowed); },
    [] { return Record("window.desktopColourBits", g_trace->desktopBits); },
    [](const char*) { Record("window.setCaption"); },
    [] { Record("window.forceForeground"); },
    [] { return Record("window.startInput"); },
    [] { Record("window.endInput"); },
    [](std::uint8_t state[256]) { std::fill(state, state + 256, std::uint8_t{0}); },
    [](int* x, int* y) { *x = 0; *y = 0; },
    [] { return 0; },
    [] { return 0; },
    [](int) { return 0; },
};

// Filled field by field from a zeroed DisplayOutput, so every entry not set here stays null.
const DisplayOutput kTracingDisplay = [] {
    DisplayOutput output{};
    output.name = "tracing";
    output.start = [](const ScreenMode&) { return Record("display.start"); };
    output.setFlipWaitVSync = [](int) { Record("display.setFlipWaitVSync"); };
    output.present = [](const DisplayFrame&) { return Record("display.present"); };
    output.end = [] { Record("display.end"); };
    return output;
}();

#pragma GCC diagnostic pop

// A failing "sound.open" makes the start fall back to the null sound device instead of failing.
const SoundDevice kTracingSound = {
    "tracing",
    [](const SoundFormat&, SoundMixer, void*) { return Record("sound.open"); },
    [] { Record("sound.close"); },
};

// Host lookups, sockets, connects, sends, receives, accepts and polls all fail with -1, so no test
// touches a real network.
const NetworkDriver kTracingNetwork = {
    "tracing",
    [](const char*, NetworkAddress*) { return Record("network.lookUpHost", -1); },
    [] { return Record("network.openSocket", -1); },
    [](int, const NetworkAddress&) { return Record("network.connect", -1); },
    [](int, const void*, std::int64_t) -> std::int64_t { return Record("network.send", -1); },
    [](int, void*, std::int64_t, bool) -> std::int64_t { return Record("network.receive", -1); },
    [](int, NetworkAddress*) { return Record("network.accept", -1); },
    [](NetworkPoll*, int, int) { return Record("network.poll", -1); },
    [](int) { return Record("network.pendingError", -1); },
    [](int) { Record("network.close"); },
    [] { return 0; },
    [] { Record("network.end"); },
};

// Listed as window, display, sound, network, the order LibraryServices holds them.
const LibraryServices kTracingServices = {&kTracingWindow, &kTracingDisplay, &kTracingSound, &kTracingNetwork};

// The whole end sequence, ending with one pump pass; a failed start is expected to run this same
// sequence, checked as the last six calls.
const std::vector<std::string> kEndOrder = {
    "network.end", "display.end", "window.endInput", "sound.close", "window.end", "window.pumpOnce",
};

class LibraryLifecycle : public ::testing::Test {
protected:
    // Members start in declaration order: clock_ before installedClock_ that installs it, and
    // folder_ before inFolder_ that moves into it.
    LibraryLifecycle() : clock_(5000000), installedClock_(clock_), inFolder_(folder_.Path())
    {
        g_trace = &trace_;
        // Must be installed before InitLibrary, which takes the drivers from here.
        SetLibraryServices(&kTracingServices);
        SetLogFileDisabled(false);
    }
    ~LibraryLifecycle() override
    {
        // The real services are put back before g_trace is cleared, so nothing traced can run
        // against a null trace.
        SetLibraryServices(nullptr);
        g_trace = nullptr;
        ResetFileAccessTable();
        SetStartDirectory("");
    }

    // first is a count taken from calls.size() earlier, so the slice holds only the calls made
    // since then.
    std::vector<std::string> CallsFrom(std::size_t first) const
    {
        return std::vector<std::string>(trace_.calls.begin() + static_cast<std::ptrdiff_t>(first), trace_.calls.end());
    }

    Trace trace_;
    TempFolder folder_;
    platform::VirtualClock clock_;
    platform::ScopedClock installedClock_;
    CurrentDirectoryScope inFolder_;
};

TEST_F(LibraryLifecycle, StartsAndEndsInOrder)
{
    ASSERT_EQ(InitLibrary(), 0);
    const std::vector<std::string> startOrder = {
        "window.desktopColourBits", "window.create", "window.startInput", "sound.open",
        "display.start", "display.setFlipWaitVSync", "window.isWindowedMode", "display.present",
    };
    EXPECT_EQ(trace_.calls, startOrder);
    EXPECT_TRUE(CurrentLibraryState().started);
    EXPECT_FALSE(CurrentLibraryState().starting);
    EXPECT_TRUE(CurrentLibraryState().comStarted);
    // The start directory is the working directory at the start, written in Windows form.
    EXPECT_EQ(GetStartDirectory(), WindowsName(folder_.Path()));
    EXPECT_EQ(ActiveFileAccessTable().open, ArchiveAwareFileTable().open) << "archives are the default";

    // Calls up to here belong to the start; the end is checked from this mark.
    const std::size_t mark = trace_.calls.size();
    ASSERT_EQ(EndLibrary(), 0);
    EXPECT_EQ(CallsFrom(mark), kEndOrder);
    EXPECT_FALSE(CurrentLibraryState().started);
    EXPECT_FALSE(CurrentLibraryState().comStarted);

    const std::string log = folder_.Read("Log.txt");
    EXPECT_NE(log.find(platform::SjisLiteral("システムの情報を出力します")), std::string::npos);
    EXPECT_NE(log.find(platform::SjisLiteral("ＱＶライブラリ Ver") + kLibraryVersionText), std::string::npos);
    EXPECT_NE(log.find(platform::SjisLiteral("ＯＳ  Linux")), std::string::npos);
    EXPECT_NE(log.find(platform::SjisLiteral("ＣＯＭを終了... 完了")), std::string::npos);
}

TEST_F(LibraryLifecycle, FailedStepsEndWhatStartedAndFail)
{
    // A failure at any of these steps makes InitLibrary return -1 and still run the full end
    // sequence.
    for (const char* failing : {"window.create", "window.startInput", "display.start"}) {
        trace_.calls.clear();
        trace_.failing = failing;
        EXPECT_EQ(InitLibrary(), -1) << failing;
        EXPECT_FALSE(CurrentLibraryState().starting);
        EXPECT_FALSE(CurrentLibraryState().started);
        EXPECT_FALSE(CurrentLibraryState().comStarted) << "COM was ended again";
        // The last kEndOrder.size() calls, since the calls made before the failure differ from
        // step to step.
        const std::vector<std::string> tail(trace_.calls.end() - static_cast<std::ptrdiff_t>(kEndOrder.size()),
                                            trace_.calls.end());
        EXPECT_EQ(tail, kEndOrder) << failing;
    }
    // A sound device that does not open is not fatal.
    trace_.failing = "sound.open";
    EXPECT_EQ(InitLibrary(), 0) << "the library runs without sound";
    EXPECT_STREQ(ActiveSoundDevice().name, "null") << "its sounds play on the null device";
    EndLibrary();
    const std::string log = folder_.Read("Log.txt");
    const std::string line = "The tracing sound device did not open; the null device serves instead";
    const std::size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << "one log line says so";
    // Searching again from at + 1 finds no second copy of the line.
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "only one";
}

TEST_F(LibraryLifecycle, A24BitDesktopInWindowModeIsRefusedBeforeAnyWindow)
{
    // A 24-bit desktop in window mode is refused before window.create is ever called.
    trace_.desktopBits = 24;
    EXPECT_EQ(InitLibrary(), -1);
    for (const std::string& call : trace_.calls) {
        EXPECT_NE(call, "window.create");
    }
    EXPECT_NE(folder_.Read("Log.txt").find(platform::SjisLiteral("ＱＶライブラリは２４ビットカラーモードに対応していません")),
              std::string::npos);
    trace_.windowed = 0;
    trace_.calls.clear();
    EXPECT_EQ(InitLibrary(), 0) << "full screen sets its own depth";
    // In full screen the call just before the last one is window.forceForeground.
    EXPECT_EQ(trace_.calls[trace_.calls.size() - 2], "window.forceForeground");
    EndLibrary();

    trace_.desktopBits = 32;
    // The requested depth is saved and restored, since the display state outlives this test.
    const int requested = TheDisplayState().mode.requestedDepth;
    TheDisplayState().mode.requestedDepth = 24;
    trace_.calls.clear();
    EXPECT_EQ(InitLibrary(), -1) << "a requested 24-bit screen is refused in either mode";
    TheDisplayState().mode.requestedDepth = requested;
    for (const std::string& call : trace_.calls) {
        EXPECT_NE(call, "window.create");
    }
}

TEST_F(LibraryLifecycle, TheNoDirect3DOptionSwitchesToSoftwareDrawingFirst)
{
    // Reset before and after so the no-Direct3D option does not leak into other tests.
    ResetDisplayState();
    SetNoDirect3DOption(1);
    ASSERT_EQ(InitLibrary(), 0);
    // Software drawing from the first screen mode on: DirectDraw is never tried and given up.
    EXPECT_EQ(TheDisplayState().softwareRender, 1u);
    EXPECT_EQ(TheDisplayState().noDirectDraw, 1u);
    // The switch to software drawing is never logged, since it is in force from the first screen
    // mode.
    EXPECT_EQ(folder_.Read("Log.txt").find(platform::SjisLiteral("ソフトウエアレンダリングモードに変更します")),
              std::string::npos);
    EndLibrary();
    ResetDisplayState();
}

TEST_F(LibraryLifecycle, ComStartsOnlyOnce)
{
    ASSERT_EQ(InitLibrary(), 0);
    {
        // Called under the API lock; COM is already running, so the call returns -1.
        ApiLockGuard lock;
        EXPECT_EQ(InitComLibrary(), -1);
    }
    // A second start finds COM running: it fails before any window and ends what it began.
    trace_.calls.clear();
    // The second start finds COM running and fails, then ends everything, the running library
    // included.
    EXPECT_EQ(InitLibrary(), -1);
    for (const std::string& call : trace_.calls) {
        EXPECT_NE(call, "window.create");
    }
    const std::vector<std::string> tail(trace_.calls.end() - static_cast<std::ptrdiff_t>(kEndOrder.size()),
                                        trace_.calls.end());
    EXPECT_EQ(tail, kEndOrder);
    EXPECT_FALSE(CurrentLibraryState().started);
    EXPECT_FALSE(CurrentLibraryState().comStarted);
    EndLibrary();
}

TEST_F(LibraryLifecycle, EndClosesEveryArchiveAndFileAccessThread)
{
    // The archive holds one member, a.txt; b.txt is a plain file beside it.
    folder_.Write("Data.data", PackArchive([] {
                      ArchiveSourceFolder root;
                      root.Add("a.txt", "aaaa");
                      return root;
                  }()));
    folder_.Write("b.txt", "bbbb");
    ASSERT_EQ(InitLibrary(), 0);
    SetArchiveFileExtension("data");
    // The extension and key are set after the start, before the first OpenDataFile.
    SetArchiveKeyText("~KMD3*9h");
    const FileHandle member = OpenDataFile("Data\\a.txt", 0);
    const FileHandle threaded = OpenDataFile("b.txt", 1);
    ASSERT_NE(member, 0);
    ASSERT_NE(threaded, 0);
    // Opening the member cached one archive.
    EXPECT_EQ(ArchiveCacheCount(), 1);
    // The archive's own file and b.txt are open as plain files until the end closes both.
    EXPECT_EQ(OpenPlainFileCount(), 2u) << "the archive's own file and b.txt";
    EndLibrary();
    EXPECT_EQ(ArchiveCacheCount(), 0);
    EXPECT_EQ(OpenPlainFileCount(), 0u);
}

// The message-pump thread takes the API lock for each pass; the end waits for it while holding
// the lock itself, possibly several levels deep.
TEST_F(LibraryLifecycle, EndDoesNotDeadlockWithThePumpQueuedOnTheLock)
{
    ASSERT_EQ(InitLibrary(), 0);
    std::atomic<bool> stop{false};
    platform::ManualResetEvent go(false);
    int passes = 0;
    // Each pass waits for go, takes the API lock, counts itself and reads stop, then releases the
    // lock and ends only when stop was set.
    std::thread pump([&] {
        for (;;) {
            go.Wait();
            AcquireApiLock();
            ++passes;
            const bool stopping = stop.load();
            ReleaseApiLock();
            if (stopping) {
                return;
            }
        }
    });
    // Runs inside EndLibrary, so the lock is held here two levels deep.
    trace_.onTermMainWindow = [&] {
        stop = true;
        go.Set();
        // Until the pump is queued behind us.
        WaitUntilOrEnd("the pump queued on the lock", [] { return TheApiLock().WaitingCount() != 0; });
        // The join has to give up the lock while it waits, or the pump queued on the lock could
        // never finish; afterwards the lock is back with this thread.
        EXPECT_TRUE(JoinThreadOutsideApiLock(pump));
        EXPECT_EQ(TheApiLock().Owner(), platform::CurrentThreadId());
        EXPECT_EQ(TheApiLock().Depth(), 2u) << "taken back as deep as before";
    };
    // Taken before EndLibrary, so the end starts one level deeper than the caller.
    AcquireApiLock();  // the caller holds the lock already: the end runs two levels deep
    EXPECT_EQ(EndLibrary(), 0);
    // The end gave back only its own level.
    EXPECT_EQ(TheApiLock().Depth(), 1u);
    ReleaseApiLock();
    EXPECT_GE(passes, 1);
    // The hook joined the pump, so nothing is left to join.
    EXPECT_FALSE(pump.joinable());
}

// A thread asked to join itself gets false and is detached instead of waiting forever.
TEST(ThreadJoin, AThreadNeverWaitsForItself)
{
    std::thread self;
    platform::ManualResetEvent ready(false);
    // The detached thread may still be inside Set() when the test goes on: it shares the event.
    auto done = std::make_shared<platform::ManualResetEvent>(false);
    bool joined = true;
    // self is assigned before ready is set, so the thread reads the finished object.
    self = std::thread([&ready, &joined, &self, done] {
        ready.Wait();
        joined = JoinThreadOutsideApiLock(self);
        done->Set();
    });
    ready.Set();
    done->Wait();
    EXPECT_FALSE(joined);
    EXPECT_FALSE(self.joinable()) << "detached: it ends by returning";
    // A thread object with no thread has nothing to join, so the answer is false.
    std::thread none;
    EXPECT_FALSE(JoinThreadOutsideApiLock(none));
}

TEST(FatalErrorExitDeathTest, EndsTheProcessWithStatus255)
{
    // Each death test runs in a new process, which the threadsafe style starts afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FatalErrorExit("fatal"), ::testing::ExitedWithCode(255), "");
    EXPECT_EXIT(FatalErrorExitFormat("graphic table full: %d", 3), ::testing::ExitedWithCode(255), "");
}

}  // namespace
