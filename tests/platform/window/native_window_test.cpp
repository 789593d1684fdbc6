// The machine's window on SDL's dummy video: events as the library reads them, the lock that
// marks a running copy, and the desktop.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/native_window.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/unanswered_display.h"
#include "tests/support/x_error_hook.h"

namespace {

using Kind = platform::NativeEvent::Kind;
using testing_support::ScopedVariable;

class NativeWindowTest : public ::testing::Test {
protected:
    NativeWindowTest()
    {
        EXPECT_TRUE(platform::StartVideo());
        platform::NativeWindowRequest request;
        request.titleUtf8 = "native window test";
        EXPECT_NE(platform::OpenNativeWindow(request), 0u);
        std::vector<platform::NativeEvent> drop;
        platform::DrainNativeEvents(drop);
    }
    ~NativeWindowTest() override { platform::EndVideo(); }

    static void Push(SDL_Event event) { SDL_PushEvent(&event); }

    static SDL_Event Key(SDL_Keycode key, Uint16 mod = KMOD_NONE)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = platform::NativeWindowId();
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        return event;
    }

    static SDL_Event Wheel(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = platform::NativeWindowId();
        event.wheel.x = x;
        event.wheel.y = y;
        return event;
    }

    static SDL_Event Motion(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = platform::NativeWindowId();
        event.motion.x = x;
        event.motion.y = y;
        return event;
    }

    static SDL_Event Editing(const char* text, int start)
    {
        SDL_Event event{};
        event.type = SDL_TEXTEDITING;
        event.edit.windowID = platform::NativeWindowId();
        SDL_strlcpy(event.edit.text, text, sizeof event.edit.text);
        event.edit.start = start;
        return event;
    }

    static SDL_Event Window(Uint8 change)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = platform::NativeWindowId();
        event.window.event = change;
        return event;
    }

    // The drained events other than raw key states.
    static std::vector<platform::NativeEvent> Drain()
    {
        std::vector<platform::NativeEvent> all;
        platform::DrainNativeEvents(all);
        std::vector<platform::NativeEvent> events;
        for (const auto& event : all) {
            if (event.kind != Kind::Key) {
                events.push_back(event);
            }
        }
        return events;
    }
};

TEST_F(NativeWindowTest, WheelTurnsCountOnlyVertically)
{
    Push(Wheel(0, 3));
    Push(Wheel(0, -1));
    Push(Wheel(2, 0));
    const auto events = Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].value, 1);
    EXPECT_EQ(events[1].value, -1);
}

TEST_F(NativeWindowTest, PointerMovesInARowBecomeOne)
{
    Push(Motion(1, 2));
    Push(Motion(3, 4));
    Push(Motion(5, 6));
    const auto events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Kind::MouseMove);
    EXPECT_EQ(events[0].x, 5);
    EXPECT_EQ(events[0].y, 6);
}

TEST_F(NativeWindowTest, AltF4ClosesAndEditingKeysWaitWhileComposing)
{
    Push(Key(SDLK_F4, KMOD_LALT));
    Push(Editing("\xE3\x81\x82\xE3\x81\x84", 1));  // あい, cursor after あ
    Push(Key(SDLK_BACKSPACE));
    Push(Editing("", 0));
    Push(Key(SDLK_BACKSPACE));
    const auto events = Drain();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, Kind::Close);
    EXPECT_EQ(events[1].kind, Kind::Editing);
    EXPECT_EQ(events[1].text, "\x82\xA0\x82\xA2");
    EXPECT_EQ(events[1].value, 2) << "the cursor in Shift-JIS bytes";
    EXPECT_EQ(events[2].kind, Kind::Editing);
    EXPECT_EQ(events[3].kind, Kind::Char);
    EXPECT_EQ(events[3].value, 8);
}

// The focus as the window system moves it: a window manager whose focus follows the pointer
// offers the focus as the pointer comes in, and the pointer's coming and going alone are no
// focus change.
TEST_F(NativeWindowTest, FocusChangesAndOffersAreTheWindowsAndThePointersComingIsNone)
{
    struct Case {
        Uint8 change;
        const char* name;
        std::vector<Kind> kinds;
    };
    const Case cases[] = {
        {SDL_WINDOWEVENT_FOCUS_GAINED, "focus gained", {Kind::FocusGained}},
        {SDL_WINDOWEVENT_FOCUS_LOST, "focus lost", {Kind::FocusLost}},
        {SDL_WINDOWEVENT_TAKE_FOCUS, "focus offered", {Kind::FocusOffered}},
        {SDL_WINDOWEVENT_ENTER, "pointer in", {}},
        {SDL_WINDOWEVENT_LEAVE, "pointer out", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Push(Window(c.change));
        std::vector<Kind> kinds;
        for (const platform::NativeEvent& event : Drain()) {
            kinds.push_back(event.kind);
        }
        EXPECT_EQ(kinds, c.kinds);
    }
}

TEST_F(NativeWindowTest, EventsOfAnotherWindowAreLeftOut)
{
    SDL_Event event = Key(SDLK_ESCAPE);
    event.key.windowID = platform::NativeWindowId() + 100;
    Push(event);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(NativeWindowTest, TheDesktopCountsBytesPerPixel)
{
    const platform::DesktopInfo desktop = platform::ReadDesktop();
    EXPECT_GT(desktop.width, 0);
    EXPECT_EQ(desktop.bits % 8, 0);
    EXPECT_NE(desktop.bits, 24) << "a 4-byte pixel with 24 bits of colour counts 32";
}

TEST(SingleInstance, OneHolderPerClassName)
{
    const std::string name = "single instance test " + std::to_string(::getpid());
    const int first = platform::LockSingleInstance(name);
    ASSERT_GE(first, 0);
    EXPECT_EQ(platform::LockSingleInstance(name), -1);
    const int other = platform::LockSingleInstance(name + " other");
    EXPECT_GE(other, 0);
    platform::ReleaseSingleInstance(first);
    const int again = platform::LockSingleInstance(name);
    EXPECT_GE(again, 0);
    platform::ReleaseSingleInstance(again);
    platform::ReleaseSingleInstance(other);
}

// With no driver named, SDL would fall back on a windowless one when no display answers, and the
// game would play on with no window: the start fails instead, saying which display it looked
// for. A driver named is still taken, the windowless ones included (the tests' own). The hook
// for the display's refused requests is the x11 video's alone: a start that fails, or runs
// another driver, leaves the process's hook as it was.
TEST(NativeVideo, WithNoDriverNamedOnlyADisplayThatAnswersStartsTheVideo)
{
    const XErrorHandler hook = testing_support::CurrentErrorHook();
    const std::string nowhere = testing_support::UnansweredDisplay();
    struct Case {
        const char* what;
        std::optional<std::string> driver;
        std::optional<std::string> display;
        std::string failure;  // empty: the video starts
    };
    const Case cases[] = {
        {"no DISPLAY", std::nullopt, std::nullopt,
         "no display found: DISPLAY is not set (start the game from a desktop session)"},
        {"an empty driver and no DISPLAY", "", std::nullopt,
         "no display found: DISPLAY is not set (start the game from a desktop session)"},
        {"a DISPLAY no server answers at", std::nullopt, nowhere,
         "no display found: no display server answers at DISPLAY=" + nowhere},
        {"the dummy driver named", "dummy", std::nullopt, ""},
    };
    // The GL tests' offscreen context keeps SDL's video up for the rest of the process, on its
    // own driver: it goes, so each start below chooses its driver anew.
    while (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedVariable driver("SDL_VIDEODRIVER", c.driver);
        ScopedVariable display("DISPLAY", c.display);
        ScopedVariable wayland("WAYLAND_DISPLAY", std::nullopt);
        const bool started = platform::StartVideo();
        EXPECT_EQ(started, c.failure.empty()) << platform::VideoDriverName();
        EXPECT_EQ(testing_support::CurrentErrorHook(), hook) << "the hook for refused requests, " << platform::VideoDriverName();
        if (started) {
            platform::EndVideo();
            EXPECT_EQ(testing_support::CurrentErrorHook(), hook) << "the hook for refused requests after the end";
        } else {
            EXPECT_EQ(platform::VideoStartFailure(), c.failure);
        }
    }
}

}  // namespace
