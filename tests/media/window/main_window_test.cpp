// The main window on SDL's dummy video: start and end, the window procedure, the pump and the
// modes. Events are pushed as the window system would send them, then pumped.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "media/core/api_lock.h"
#include "media/window/char_code_buffer.h"
#include "media/window/input_devices.h"
#include "media/window/key_input.h"
#include "media/window/main_window.h"
#include "media/window/message_pump.h"
#include "media/window/pump_upkeep.h"
#include "media/window/sdl_window.h"
#include "media/window/window_driver.h"
#include "media/window/window_messages.h"
#include "media/window/window_queries.h"
#include "platform/clock/clock.h"
#include "platform/text/sjis_text.h"
#include "platform/window/native_window.h"

namespace {

// A function-local static list naming each upkeep callback the pump has run; the fixture clears
// it, and its stream-sound hook appends "streams".
std::vector<std::string>& UpkeepCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Each test runs on the SDL driver with a virtual clock installed, fresh window settings, an empty
// ring and an upkeep hook that records stream updates; the destructor undoes these.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() : installed_(clock_)
    {
        InstallWindowDriver(&SdlWindowDriver());
        ResetMainWindowSettings();
        // Test processes run side by side: each window gets a class of its own.
        SetWindowCaptionImpl(("kelvarin window test " + std::to_string(::getpid())).c_str());
        InitCharCodeBuffer();
        UpkeepCalls().clear();
        PumpUpkeep upkeep;
        upkeep.updateStreamSounds = [] { UpkeepCalls().push_back("streams"); };
        InstallPumpUpkeep(upkeep);
    }
    ~MainWindowTest() override
    {
        // The tests' sleep hooks capture their locals by reference, so the hook is dropped before
        // end() can sleep after those locals are gone.
        clock_.OnSleep(nullptr);
        ActiveWindowDriver().end();
        InstallWindowDriver(nullptr);
        InstallPumpUpkeep({});
        ResetMainWindowSettings();
        InitCharCodeBuffer();
    }

    // Builds a window event for the native window's id and puts it on SDL's queue, where the next
    // pump takes it.
    static void PushWindowEvent(SDL_WindowEventID id, int data1 = 0, int data2 = 0)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = platform::NativeWindowId();
        event.window.event = id;
        event.window.data1 = data1;
        event.window.data2 = data2;
        SDL_PushEvent(&event);
    }

    static void PushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = platform::NativeWindowId();
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }

    // SDL_strlcpy cuts the text to SDL's field and always ends it with a zero.
    static void PushText(const char* utf8)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = platform::NativeWindowId();
        SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
        SDL_PushEvent(&event);
    }

    // Drains the ring, appending one or two bytes per character as GetCharCode reports its size.
    static std::string TakeRing()
    {
        std::string ring;
        std::uint8_t out[2];
        while (int size = GetCharCode(out, 1)) {
            ring.append(reinterpret_cast<const char*>(out), static_cast<std::size_t>(size));
        }
        return ring;
    }

    // The test holds the API lock throughout, as the engine's calls do; the pump thread waits
    // its turn and runs only once the window ends.
    ApiLockGuard lock_;
    platform::VirtualClock clock_{1000000};
    // Members start in declaration order, so clock_ exists before installed_ makes it current.
    platform::ScopedClock installed_;
};

TEST_F(MainWindowTest, WithoutACaptionTheClassAndCaptionTakeTheirDefaults)
{
    // Resetting again drops the caption the fixture set, so the defaults apply.
    ResetMainWindowSettings();
    ASSERT_EQ(CreateMainWindow(), 0);
    EXPECT_EQ(MainWindowClassName(), "D123987X");
    EXPECT_EQ(MainWindowCaption(), "Qvorn");
    EXPECT_EQ(platform::NativeWindowTitle(), "Qvorn");
}

TEST_F(MainWindowTest, ASecondCopyIsRefusedAndTheWindowCountsAsEnded)
{
    // Holding the single-instance lock for the caption makes the window's start find another copy
    // running.
    const int held = platform::LockSingleInstance(MainWindowCaption());
    ASSERT_GE(held, 0);
    EXPECT_EQ(CreateMainWindow(), -1);
    EXPECT_EQ(IsMainWindowDestroyed(), 1);
    EXPECT_EQ(ProcessMessageImpl(), -1);
    EXPECT_EQ(TermMainWindow(), 0) << "no pump thread was started, so none is waited for";
    platform::ReleaseSingleInstance(held);
}

TEST_F(MainWindowTest, TheCaptionReachesTheWindowSystemAsUtf8)
{
    SetWindowCaptionImpl(SJIS_TEXT("あ").c_str());
    ASSERT_EQ(CreateMainWindow(), 0);
    EXPECT_EQ(platform::NativeWindowTitle(), "\xE3\x81\x82");
    SetWindowCaptionImpl(SJIS_TEXT("ゲーム").c_str());
    EXPECT_EQ(platform::NativeWindowTitle(), "ゲーム");
    // 254 a's plus a two-byte letter make 256 bytes; the letter cannot fit whole within 255, so it
    // is dropped and 254 bytes remain.
    const std::string longCaption = std::string(254, 'a') + SJIS_TEXT("亜");
    SetWindowCaptionImpl(longCaption.c_str());
    EXPECT_EQ(MainWindowCaption(), std::string(254, 'a')) << "kept within 255 bytes, whole characters";
}

// Text input stays off until a key-input line exists; the screen saver is off while the window
// runs and on again after TermMainWindow.
TEST_F(MainWindowTest, TheStartLeavesTextInputOffAndTheScreenSaverOff)
{
    ASSERT_EQ(ActiveWindowDriver().create(), 0);
    EXPECT_FALSE(platform::IsNativeTextInputActive());
    EXPECT_FALSE(platform::IsScreenSaverEnabled());
    EXPECT_EQ(IsMainWindowActiveImpl(), 1);
    EXPECT_EQ(IsWindowedMode(), 1);
    int bits = 0;
    GetDesktopMetrics(nullptr, nullptr, &bits);
    EXPECT_EQ(bits, 32) << "bytes per pixel times 8";
    const KeyInputHandle handle = CreateKeyInputHandleImpl(10, 0, 0, 0);
    EXPECT_TRUE(platform::IsNativeTextInputActive());
    DeleteKeyInputHandleImpl(handle);
    EXPECT_FALSE(platform::IsNativeTextInputActive()) << "the last line's end switches text input off";
    TermMainWindow();
    EXPECT_TRUE(platform::IsScreenSaverEnabled());
}

// The start handles what the window's showing brings while the window is being made and goes
// on once the first paint has been handled and nothing is left queued; a window system that
// reports no paint has the start wait its whole 200 ms.
TEST_F(MainWindowTest, TheStartGoesOnOnceTheFirstPaintIsHandledAndWaitsAtMost200Milliseconds)
{
    // The test runs once with a paint and once without. The hook fires on the first sleep after
    // the native window exists, notes the time and pushes what showing the window would bring.
    // With the paint the start returns within 5 ms; without it, the start waits 190 to 200 ms on
    // the virtual clock.
    for (const bool painted : {true, false}) {
        SCOPED_TRACE(painted);
        std::uint32_t shownAt = 0;  // the first sleep after the window exists
        clock_.OnSleep([&](std::uint32_t) {
            if (shownAt == 0 && platform::NativeWindowId() != 0) {
                shownAt = platform::NowMilliseconds();
                PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480);
                if (painted) {
                    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
                }
                PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
            }
        });
        ASSERT_EQ(CreateMainWindow(), 0);
        const std::uint32_t waited = platform::NowMilliseconds() - shownAt;
        // The hook refers to this round's shownAt, so it is cleared before the round ends.
        clock_.OnSleep(nullptr);
        ASSERT_NE(shownAt, 0u);
        if (painted) {
            EXPECT_LE(waited, 5u);
        } else {
            EXPECT_GE(waited, 190u);
            EXPECT_LE(waited, 200u);
        }
        EXPECT_FALSE(HasAnyWindowMessage()) << "what the showing brought was handled during the start";
        EXPECT_EQ(IsMainWindowActiveImpl(), 1);
        TermMainWindow();
    }
}

TEST_F(MainWindowTest, WheelMessagesCountNotchesForwardAndBack)
{
    ASSERT_EQ(CreateMainWindow(), 0);
    for (const std::uint64_t notches : {1u, 1u, 0u}) {
        // Each message carries its notch count times 120 in the high 16 bits of the word
        // parameter, as the window system packs it.
        PostWindowMessage(WM_MOUSEWHEEL, (notches * 120) << 16, 0);
    }
    EXPECT_EQ(ProcessMessageImpl(), 0);
    EXPECT_EQ(TakeMouseWheelCountImpl(), 1);
    // Taking the count leaves it at zero.
    EXPECT_EQ(TakeMouseWheelCountImpl(), 0);
}

TEST_F(MainWindowTest, TheCursorMovesWithinTheScreenBothEndsIncluded)
{
    ASSERT_EQ(CreateMainWindow(), 0);
    // Both values fall outside the 640 by 480 screen and are clamped to 0 and 480, the bottom edge
    // itself included.
    MoveMouseCursorImpl(-5, 10000);
    int x = -1;
    int y = -1;
    ReadMousePositionImpl(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 480);
}

// After focus is lost, the main thread's pump sleeps until the window is active again. The hook
// pushes focus back on the 50th sleep, and the stream-sound upkeep keeps running through the wait.
TEST_F(MainWindowTest, AnInactiveWindowHoldsTheMainThreadsPumpUntilItIsActiveAgain)
{
    ASSERT_EQ(CreateMainWindow(), 0);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    int sleeps = 0;
    clock_.OnSleep([&](std::uint32_t) {
        if (++sleeps == 50) {
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        }
    });
    UpkeepCalls().clear();
    EXPECT_EQ(ProcessMessageImpl(), 0);
    EXPECT_GE(sleeps, 50) << "the call returned only after the window was active again";
    EXPECT_EQ(IsMainWindowActiveImpl(), 1);
    EXPECT_GE(UpkeepCalls().size(), 20u) << "stream sounds kept running while inactive";
}

// With running in the background on, neither the pump nor WaitWhileInactive waits for focus. The
// hook would push focus back only after more than 1000 sleeps, which never happens, so the window
// stays inactive.
TEST_F(MainWindowTest, RunningInTheBackgroundAnInactiveWindowDoesNotHoldThePump)
{
    ASSERT_EQ(CreateMainWindow(), 0);
    SetRunInBackgroundImpl(1);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    bool rescued = false;
    clock_.OnSleep([&](std::uint32_t) {
        if (!rescued && clock_.SleepCount() > 1000) {
            rescued = true;
            PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        }
    });
    EXPECT_EQ(ProcessMessageImpl(), 0);
    EXPECT_EQ(IsMainWindowActiveImpl(), 0);
    EXPECT_FALSE(rescued);
    WaitWhileInactive();
    EXPECT_FALSE(rescued) << "a window in the background does not wait in window mode";
}

TEST_F(MainWindowTest, AfterTheQuitMessageEveryPumpReportsTheEnd)
{
    ASSERT_EQ(CreateMainWindow(), 0);
    PostWindowMessage(WM_QUIT, 0, 0);
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(ProcessMessageImpl(), -1) << pass;
    }
    EXPECT_EQ(IsMainWindowDestroyed(), 1);
}

TEST_F(MainWindowTest, ClosingTheWindowEndsIt)
{
    for (const bool altF4 : {false, true}) {
        SCOPED_TRACE(altF4);
        ASSERT_EQ(CreateMainWindow(), 0);
        if (altF4) {
            PushKey(SDLK_F4, KMOD_LALT);
        } else {
            PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        }
        int result = 0;
        // Pumps until the first pass that reports the end, at most five.
        for (int pass = 0; pass < 5 && result == 0; ++pass) {
            result = ProcessMessageImpl();
        }
        EXPECT_EQ(result, -1);
        EXPECT_EQ(IsMainWindowDestroyed(), 1);
        TermMainWindow();
    }
}

TEST_F(MainWindowTest, KeysAndTextReachTheRingAsTheirCodes)
{
    ASSERT_EQ(CreateMainWindow(), 0);
    // Each keydown gives its control code, keypad Enter the same as Return, while the a key gives
    // nothing: letters reach the ring only through text events. In the text, the first character
    // arrives as two bytes, and the emoji, having no code, is dropped.
    for (const SDL_Keycode key : {SDLK_BACKSPACE, SDLK_DELETE, SDLK_TAB, SDLK_RETURN, SDLK_KP_ENTER, SDLK_ESCAPE,
                                  SDLK_LEFT, SDLK_RIGHT, SDLK_UP, SDLK_DOWN, SDLK_a}) {
        PushKey(key);
    }
    PushText("\xE3\x81\x82" "b\xF0\x9F\x98\x80" "c");  // あ, b, an emoji without a Shift-JIS code, c
    for (int pass = 0; pass < 10; ++pass) {
        ProcessMessageImpl();
    }
    EXPECT_EQ(TakeRing(), std::string("\x08\x10\x09\x0D\x0D\x1B\x1D\x1C\x1E\x1F") + "\x82\xA0" "bc");
}

TEST_F(MainWindowTest, BothModeSwitchesReturn)
{
    // Before the window exists the call only sets the flag, and the next call sets it back before
    // the start.
    ChangeWindowModeImpl(0);
    EXPECT_EQ(IsWindowedMode(), 0) << "before the window only the flag changes";
    ChangeWindowModeImpl(1);
    ASSERT_EQ(CreateMainWindow(), 0);
    EXPECT_EQ(ChangeWindowModeImpl(1), 0) << "the mode in force changes nothing";
    EXPECT_EQ(ChangeWindowModeImpl(0), 0);
    EXPECT_EQ(IsWindowedMode(), 0);
    Rect client{};
    // In full screen the client area reaches 640 by 480 on the screen; back in a window only its
    // size is checked, since the window may sit anywhere.
    GetClientRectOnScreen(&client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_EQ(ChangeWindowModeImpl(1), 0);
    EXPECT_EQ(IsWindowedMode(), 1);
    GetClientRectOnScreen(&client);
    EXPECT_EQ(client.right - client.left, 640);
    EXPECT_EQ(client.bottom - client.top, 480);
}

TEST_F(MainWindowTest, AMoveStoresTheClientOriginEvenAboveAndLeftOfTheScreen)
{
    ASSERT_EQ(CreateMainWindow(), 0);
    // WM_MOVE packs x in the low 16 bits and y in the high 16 bits of the second parameter, each
    // signed, so 0xFFF8 reads as -8 and 0xFFE2 as -30. Going through int32 sign-extends the value
    // to 64 bits.
    PostWindowMessage(WM_MOVE, 0, static_cast<std::int64_t>(static_cast<std::int32_t>((0xFFE2u << 16) | 0xFFF8u)));
    ProcessMessageImpl();
    Rect client{};
    GetClientRectOnScreen(&client);
    EXPECT_EQ(client.left, -8);
    EXPECT_EQ(client.top, -30);
    EXPECT_EQ(client.right, -8 + 640);
}

TEST_F(MainWindowTest, TheEndFromAnotherThreadOnlyMarksTheWindowEnded)
{
    ASSERT_EQ(CreateMainWindow(), 0);
    std::thread other([] { TermMainWindow(); });
    other.join();
    EXPECT_EQ(IsMainWindowDestroyed(), 1);
    // The native window stays open until the fixture ends it on this thread.
    EXPECT_NE(QueryMainWindowHandleImpl(), nullptr) << "the window itself is the window thread's to close";
}

// One sizing step: the dragged edge, the proposed rectangle, the rectangle expected once the
// screen's aspect is kept, and the scale the window then reports.
struct SizingCase {
    int edge;
    Rect proposed;
    Rect expected;
    double magnification;
};

// The scale is the new width over 640. At a corner the smaller fitting size wins: 800 by 500 gives
// 666 by 500 (500 × 4 / 3, truncated) rather than 800 by 600, and 700 by 600 gives 700 by 525.
TEST_F(MainWindowTest, SizingKeepsTheScreensAspect)
{
    const SizingCase cases[] = {
        {2, {0, 0, 800, 100}, {0, 0, 800, 600}, 1.25},   // right edge: the height follows
        {6, {0, 0, 100, 600}, {0, 0, 800, 600}, 1.25},   // bottom edge: the width follows
        {8, {0, 0, 800, 500}, {0, 0, 666, 500}, 666.0 / 640},  // corner: the height leads here
        {8, {0, 0, 700, 600}, {0, 0, 700, 525}, 700.0 / 640},  // and the width here
    };
    for (const SizingCase& c : cases) {
        Rect rect = c.proposed;
        KeepAspectWhileSizing(rect, c.edge, 0, 0);
        EXPECT_EQ(rect.right, c.expected.right) << c.edge;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.edge;
        EXPECT_DOUBLE_EQ(GetWindowScaleRate(), c.magnification) << c.edge;
    }
}

}  // namespace
