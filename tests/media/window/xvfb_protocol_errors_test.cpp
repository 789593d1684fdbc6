// A request the X server refuses ends nothing under SDL's x11 video, up to the video's very end.
// The program's hook for refused requests is set before SDL's video starts: SDL stands its own
// in front of it while the video runs and hands every refusal on, and SDL's end sets it back
// before it closes its connection, so a refusal that comes in there is still the program's to
// log. After the end the process has the hook it had before. Skipped where Xvfb is not installed,
// outside CI only.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <optional>
#include <string>

#include "media/core/api_lock.h"
#include "media/media.h"
#include "platform/window/native_window.h"
#include "platform/window/protocol_errors.h"
#include "tests/media/window/x11_video_scope.h"
#include "tests/support/x_error_hook.h"
#include "tests/support/x_server.h"

namespace xvfb_protocol_errors_test {
namespace {

using namespace testing_support;

int g_testHookCalls = 0;
int TestHook(Display*, XErrorEvent*)
{
    ++g_testHookCalls;
    return 0;
}

// The file of the library that defines `function`, empty when none does.
std::string LibraryOf(XErrorHandler function)
{
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(function), &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
}

// SDL's connection to the server, that of the library's main window.
Display* SdlConnection()
{
    SDL_Window* window = SDL_GetWindowFromID(platform::NativeWindowId());
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return info.info.x11.display;
}

TEST(XvfbProtocolErrors, SdlsHookStandsInFrontOfTheProgramsUpToTheVideosEnd)
{
    std::optional<XServer> server;
    Display* x = StartXServer(server, 800, 600, {});
    ASSERT_X_SERVER_RUNS(x, *server);
    const XErrorHandler before = XSetErrorHandler(TestHook);
    g_testHookCalls = 0;
    {
        X11VideoScope video(*server->Display());
        ASSERT_EQ(InitLibrary(), 0);
        EXPECT_NE(LibraryOf(CurrentErrorHook()).find("libSDL2"), std::string::npos)
            << "the hook in place while the video runs is in " << LibraryOf(CurrentErrorHook());
        const unsigned refusals = platform::DisplayProtocolErrors();
        {
            ApiLockGuard lock;
            Display* sdl = SdlConnection();
            ASSERT_NE(sdl, nullptr);
            // A window never made: refused, and left unsent until SDL's end sends it.
            XDestroyWindow(sdl, XAllocID(sdl));
        }
        EXPECT_EQ(EndLibrary(), 0);
        EXPECT_EQ(platform::DisplayProtocolErrors(), refusals + 1) << "the refusal met in the video's end";
    }
    EXPECT_EQ(g_testHookCalls, 0);
    EXPECT_EQ(CurrentErrorHook(), &TestHook) << "the process's hook from before the video";
    XSetErrorHandler(before);
    XCloseDisplay(x);
}

}  // namespace
}  // namespace xvfb_protocol_errors_test
