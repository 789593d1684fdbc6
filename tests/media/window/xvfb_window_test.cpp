// The window as a player meets it, on a real X server (Xvfb) with SDL's x11 video: the caption
// in Japanese, keys and text typed by xdotool reaching a key-input line (letters and Japanese
// mixed, edited with the cursor keys and Backspace), and the window
// manager's close request ending the library in order. Skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "media/core/log.h"
#include "media/media.h"
#include "platform/text/sjis_text.h"
#include "tests/media/window/x11_video_scope.h"
#include "tests/support/gl_driver_pin.h"
#include "tests/support/x_player.h"
#include "tests/support/x_server.h"

// SDL's x11 video asks the session bus about input methods and the screen saver; libdbus keeps
// a buffer of that for the life of the process, which the leak checker would report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

namespace {

using namespace testing_support;

// Gives a spare key code the keysym of one character for good: xdotool would bind one only
// for the moment of its key press, and the window could read the key after the binding is gone.
bool BindSpareKey(Display* display, KeySym keysym)
{
    int low = 0;
    int high = 0;
    XDisplayKeycodes(display, &low, &high);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(low), high - low + 1, &perCode);
    if (map == nullptr) {
        return false;
    }
    int spare = 0;
    for (int code = high; code >= low && spare == 0; --code) {
        bool empty = true;
        for (int i = 0; i < perCode; ++i) {
            empty = empty && map[(code - low) * perCode + i] == NoSymbol;
        }
        spare = empty ? code : 0;
    }
    XFree(map);
    if (spare == 0) {
        return false;
    }
    KeySym bound[2] = {keysym, keysym};
    XChangeKeyboardMapping(display, spare, 2, bound, 1);
    XSync(display, False);
    return true;
}

TEST(XvfbWindow, APlayerTypesANameAndClosesTheWindow)
{
    std::optional<XServer> server;
    Display* x = StartXServer(server, 1024, 768, {"/usr/bin/xdotool"});
    ASSERT_X_SERVER_RUNS(x, *server);
    const std::string displayName = *server->Display();
    // SDL's X11 text input reads the locale: a UTF-8 one gives typed Japanese text.
    ScopedVariable locale("LC_ALL", "C.UTF-8");
    X11VideoScope video(displayName);
    SetLogFileDisabled(false);
    const std::string caption = SJIS_TEXT("窓の試験 ") + std::to_string(::getpid());

    // Bound before the window opens, so the window's key map has them from the start.
    ASSERT_TRUE(BindSpareKey(x, 0x1003042));  // あ
    ASSERT_TRUE(BindSpareKey(x, 0x100592A));  // 太
    ASSERT_TRUE(BindSpareKey(x, 0x10090CE));  // 郎
    SetWindowCaption(caption.c_str());
    ASSERT_EQ(InitLibrary(), 0);
    // The display draws through the driver's GL: it stays loaded, for the leak checker.
    testing_support::KeepGlDriversLoaded();
    const ::Window window = LibraryX11Window();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(NetWmName(x, window), platform::SjisToUtf8ForDisplay(caption));

    const KeyInputHandle line = CreateKeyInputHandle(20, 1, 0, 0);
    ASSERT_GE(line, 0);
    ASSERT_EQ(ActivateKeyInputHandle(line), 0);
    Xdotool(displayName, "windowfocus " + std::to_string(window));
    ASSERT_TRUE(PumpUntil("the window active", [] { return IsMainWindowActive() == 1; }));
    Xdotool(displayName, "type --delay 30 ab");
    Xdotool(displayName, "key --delay 30 BackSpace");
    Xdotool(displayName, "key --delay 30 U3042 U592A U90CE");
    // Letters after double-byte text, a space, then the cursor back over them and a letter
    // taken out: the line's cursor and its text agree in bytes.
    Xdotool(displayName, "type --delay 30 'cd ef'");
    Xdotool(displayName, "key --delay 30 Left Left Left BackSpace Return");
    EXPECT_TRUE(PumpUntil("the line ended by Return", [&] { return GetKeyInputHandleState(line) == 1; }));
    char text[32] = {};
    EXPECT_EQ(CopyKeyInputHandleText(text, sizeof text, line), 0);
    EXPECT_EQ(std::string(text), "a" + SJIS_TEXT("あ太郎") + "c ef");

    SendDeleteWindow(x, window);
    EXPECT_TRUE(PumpUntil("the pump's quit after the close request", [] { return ProcessMessage() == -1; }));
    ASSERT_EQ(EndLibrary(), 0);
    XCloseDisplay(x);

    std::ifstream logFile(video.Folder() / "Log.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    const std::size_t closing = log.find(SJIS_TEXT("ウインドウを閉じようとしています"));
    const std::size_t destroyed = log.find(SJIS_TEXT("ウインドウが破棄されようとしています"));
    const std::size_t com = log.find(SJIS_TEXT("ＣＯＭを終了"));
    EXPECT_NE(closing, std::string::npos);
    EXPECT_LT(closing, destroyed);
    EXPECT_LT(destroyed, com) << "the window closed before the library ended";
}

}  // namespace
