// The main window's start and end, and its accessors.
#include "media/window/main_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "media/core/api_lock.h"
#include "media/core/log.h"
#include "media/core/thread_join.h"
#include "media/window/char_code_buffer.h"
#include "media/window/ime.h"
#include "media/window/key_input.h"
#include "media/window/message_pump.h"
#include "media/window/window_driver.h"
#include "media/window/window_messages.h"
#include "media/window/window_services.h"
#include "platform/clock/clock.h"
#include "platform/gdi/system_metrics.h"
#include "platform/text/sjis_text.h"
#include "platform/window/native_window.h"

namespace {

constexpr std::size_t kCaptionLimit = 255;

WindowSystemState state;

// Clears everything but the settings made before the window.
void ClearForNewWindow()
{
    WindowSystemState& s = state;
    s.windowId = 0;
    s.active = false;
    s.ended = false;
    s.closePosted = false;
    s.stopSignalServed = false;
    s.creating = false;
    s.painting = false;
    s.paintHandled = false;
    s.closingState = 0;
    s.modeChanging = false;
    s.displayChangeSeen = false;
    s.visibleStyle = false;
    s.nearTop = false;
    s.clientRect = {};
    s.desktopWidth = s.desktopHeight = s.desktopBits = s.desktopRefreshRate = 0;
    s.requestedCursor = s.currentCursor = 1;
    s.wheelCount = 0;
    s.performanceCounter = false;
    s.performanceFrequency = 0;
    s.charsetKind = 1;
    s.lockDescriptor = -2;
    s.pumpThreadEnded = false;
    s.mouseX = s.mouseY = 0;
}

std::string CaptionUtf8(const std::string& sjis)
{
    return platform::SjisToUtf8ForDisplay(sjis);
}

// The timer test: which clock changes value more often while the pump runs.
void TestTimers()
{
    state.performanceFrequency = 1000000;  // the microsecond clock stands for the counter
    OutputLogText(SJIS_TEXT("タイマーの精度を検査します\n"));
    const std::uint32_t start = platform::NowMilliseconds();
    std::uint32_t lastMilliseconds = start;
    std::uint64_t lastMicroseconds = platform::NowMicroseconds();
    int millisecondChanges = 0;
    int microsecondChanges = 0;
    while (platform::NowMilliseconds() - start < 1000 && millisecondChanges < 60 && microsecondChanges < 60) {
        if (PumpMainWindow() != 0) {
            break;
        }
        const std::uint32_t milliseconds = platform::NowMilliseconds();
        const std::uint64_t microseconds = platform::NowMicroseconds();
        millisecondChanges += milliseconds != lastMilliseconds ? 1 : 0;
        microsecondChanges += microseconds != lastMicroseconds ? 1 : 0;
        lastMilliseconds = milliseconds;
        lastMicroseconds = microseconds;
        platform::SleepMilliseconds(0);  // lets a virtual clock move on as well
    }
    AddLogFormat(SJIS_TEXT("精度結果 更新回数 マルチメディアタイマー：%d  パフォーマンスカウンター：%d").c_str(),
                 millisecondChanges, microsecondChanges);
    if (millisecondChanges > microsecondChanges) {
        AddLogFormat(SJIS_TEXT("マルチメディアタイマーを使用します タイマー分解能 : %d.00 ms ").c_str(), 1);
        state.performanceCounter = false;
    } else {
        AddLogFormat(SJIS_TEXT("パフォーマンスカウンターを使用します タイマー分解能 : %lf KHz ").c_str(),
                     static_cast<double>(state.performanceFrequency) * 0.001);
        state.performanceCounter = true;
    }
}

// A start the player can mend (a display to start on, a copy already running) says how on the
// standard error, beside the start's own box: the log that holds the library's message is off.
void TellPlayer(const std::string& line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

int FailCreate(const char* message)
{
    OutputLogText(message);
    state.ended = true;
    return -1;
}

void ApplyCursor()
{
    platform::SetNativeCursorShown(state.currentCursor != 0);
}

// A process ended without the library's end (by a library that ends it from inside a call, as
// the display library did on a lost connection where it cannot be told otherwise) still stops
// the pump thread first: a thread left joinable when the window state is destroyed at exit
// would end the program through std::terminate instead of with its exit status.
void StopPumpThreadAtExit()
{
    state.ended = true;
    JoinThreadOutsideApiLock(state.pumpThread);
}

}  // namespace

WindowSystemState& MainWindowState()
{
    return state;
}

int CreateMainWindow()
{
    ClearForNewWindow();
    if (state.className.empty()) {
        state.className = state.caption.empty() ? "D123987X" : state.caption;
    }
    if (!platform::StartVideo()) {
        TellPlayer(platform::VideoStartFailure());
        return FailCreate(SJIS_TEXT("ウインドウクラスの登録に失敗しました\n").c_str());
    }
    const platform::PhysicalMemory memory = platform::ReadPhysicalMemory();
    AddLogFormat(SJIS_TEXT("メモリ総量:%.2fMB  空きメモリ領域:%.2fMB ").c_str(),
                 static_cast<double>(memory.total) / 1048576.0, static_cast<double>(memory.available) / 1048576.0);

    const platform::DesktopInfo desktop = platform::ReadDesktop();
    state.desktopWidth = desktop.width;
    state.desktopHeight = desktop.height;
    state.desktopBits = desktop.bits;
    state.desktopRefreshRate = desktop.refreshRate;
    platform::gdi::SetScreenMetrics(desktop.width, desktop.height);
    TestTimers();
    platform::SetScreenSaverEnabled(false);

    OutputLogText(SJIS_TEXT("ソフトの二重起動検査... "));
    state.lockDescriptor = platform::LockSingleInstance(state.className);
    if (state.lockDescriptor == -1) {
        TellPlayer("another copy of this game is already running");
        return FailCreate(SJIS_TEXT("二重起動されています、ソフトを終了します\n").c_str());
    }
    OutputLogText(SJIS_TEXT("二重起動はされていませんでした\n"));

    state.creating = true;
    OutputLogText(SJIS_TEXT("ウインドウクラスを登録します... "));
    OutputLogText(SJIS_TEXT("登録に成功しました\n"));
    if (state.caption.empty()) {
        state.caption = "Qvorn";
    }
    int width = 0;
    int height = 0;
    platform::NativeWindowRequest request;
    request.titleUtf8 = CaptionUtf8(state.caption);
    if (state.windowMode != 0) {
        OutputLogText(SJIS_TEXT("ウインドウモード起動用のウインドウを作成します\n"));
        WantedClientSize(&width, &height);
        request.x = (state.desktopWidth - width) / 2;
        request.y = (state.desktopHeight - height) / 2;
        state.requestedCursor = 1;
    } else {
        OutputLogText(SJIS_TEXT("フルスクリーンモード用のウインドウを作成します\n"));
        window_services::ScreenResolution(&width, &height);
        request.fullScreen = true;
        state.requestedCursor = 0;
    }
    request.width = width;
    request.height = height;
    state.windowId = platform::OpenNativeWindow(request);
    if (state.windowId == 0) {
        state.creating = false;
        return FailCreate(SJIS_TEXT("ウインドウの作成に失敗しました\n").c_str());
    }
    OpenWindowMessageQueue(true);
    platform::ShowNativeWindow();
    state.closePosted = false;
    state.active = true;
    if (state.windowMode == 0) {
        OutputLogText(SJIS_TEXT("カーソルを不可視にしました\n"));
        state.currentCursor = 0;
        ApplyCursor();
    }
    OutputLogText(SJIS_TEXT("ＩＭＥを無効にしました\n"));
    platform::StopNativeTextInput();  // SDL starts text input with the video
    if (state.windowMode != 0) {
        int x = 0, y = 0, w = 0, h = 0;
        platform::ReadNativeWindowFrame(&x, &y, &w, &h);
        state.clientRect = {x, y, x + w, y + h};
    }
    state.charsetKind = 1;
    SetMouseCursorVisibleImpl(state.requestedCursor);
    state.closingState = 0;

    platform::RaiseNativeWindow();
    // The messages the window's showing brings (its first paint, its size, its activation) are
    // handled while it is still being made, so none of them runs the activation steps. Once the
    // first paint has been handled and nothing is left queued they are all in: the wait ends
    // there rather than sitting out its 200 ms, which stay as its limit (a window system that
    // reports no paint, as SDL's dummy video, waits that long).
    const std::uint32_t start = platform::NowMilliseconds();
    while (platform::NowMilliseconds() - start < 200) {
        if (PumpMainWindow() != 0) {
            break;
        }
        if (state.paintHandled && !HasAnyWindowMessage()) {
            break;
        }
        platform::SleepMilliseconds(1);
    }
    FitWindowToScreenSize();
    state.creating = false;

    // Registered after the API lock was made, so it runs before the lock is destroyed at exit.
    static const bool stopsAtExit = std::atexit(StopPumpThreadAtExit) == 0;
    static_cast<void>(stopsAtExit);
    try {
        state.pumpThread = std::thread(RunMessagePumpThread);
    } catch (const std::system_error&) {
        OutputLogText(SJIS_TEXT("ProcessMessage をひたすら呼びつづけるスレッドの立ち上げに失敗しました\n"));
    }
    return 0;
}

int TermMainWindow()
{
    if (!platform::IsWindowThread()) {
        // A fatal end on another thread: the window belongs to the window thread, so only mark
        // the end; the pump thread sees it and stops.
        state.ended = true;
        JoinThreadOutsideApiLock(state.pumpThread);
        return 0;
    }
    state.closingState = state.closingState == 0 ? 1 : state.closingState;
    DeleteAllKeyInputHandles();
    EnableKeyInputIme(0);
    if (state.windowId != 0 && !state.ended) {
        PostWindowMessage(WM_CLOSE, 0, 0);
        while (PumpMainWindow() == 0) {
        }
    }
    state.ended = true;
    // Only a thread that was started is waited for.
    JoinThreadOutsideApiLock(state.pumpThread);
    OpenWindowMessageQueue(false);
    platform::StopNativeTextInput();
    platform::SetScreenSaverEnabled(true);
    platform::SetNativeCursorShown(true);
    platform::CloseNativeWindow();
    platform::ReleaseSingleInstance(state.lockDescriptor);
    state.lockDescriptor = -2;
    state.windowId = 0;
    state.active = false;
    return 0;
}

// ---- Accessors ----------------------------------------------------------------------------

int RedrawWindowFromBackBuffer()
{
    return state.closingState != 0 ? 0 : -1;
}

int IsMainWindowDestroyed()
{
    return state.ended ? 1 : 0;
}

WindowHandle QueryMainWindowHandleImpl()
{
    return state.windowId != 0 ? reinterpret_cast<WindowHandle>(static_cast<std::uintptr_t>(state.windowId)) : nullptr;
}

int IsWindowedMode()
{
    return state.windowMode;
}

int GetDesktopMetrics(int* width, int* height, int* bits)
{
    if (width != nullptr) {
        *width = state.desktopWidth;
    }
    if (height != nullptr) {
        *height = state.desktopHeight;
    }
    if (bits != nullptr) {
        *bits = state.desktopBits;
    }
    return 0;
}

int GetDesktopRefreshRate()
{
    return state.desktopRefreshRate;
}

int IsMainWindowActiveImpl()
{
    return state.active ? 1 : 0;
}

int IsCloseMessagePosted()
{
    return state.closePosted ? 1 : 0;
}

int HasWindowRegion()
{
    return 0;
}

void* GetWindowMenuHandle()
{
    return nullptr;
}

double GetWindowScaleRate()
{
    if (state.magnification <= 0.0) {
        state.magnification = 1.0;
    }
    return state.windowMode == 0 ? 1.0 : state.magnification;
}

int SetWindowCaptionImpl(const char* text)
{
    const std::string sjis = text != nullptr ? text : "";
    // The kept copy holds at most 255 bytes, cut on a character boundary.
    state.caption = sjis.substr(0, SjisPrefixFitting(sjis.data(), sjis.size(), kCaptionLimit));
    if (state.windowId != 0 && platform::IsWindowThread()) {
        platform::SetNativeWindowTitle(CaptionUtf8(state.caption));
    }
    return 0;
}

int SetRunInBackgroundImpl(int on)
{
    state.runInBackground = on;
    return 0;
}

int SetWindowIconResourceImpl(int id)
{
    // The program has no icon resources of its own: the id is kept for the window's class.
    state.iconId = id;
    return 0;
}

int SetMouseCursorVisibleImpl(int visible)
{
    state.requestedCursor = visible != 0 ? 1 : 0;
    if (state.currentCursor != state.requestedCursor) {
        state.currentCursor = state.requestedCursor;
        if (state.windowId != 0 && platform::IsWindowThread()) {
            ApplyCursor();
        }
    }
    return 0;
}

namespace {

// Where the screen sits in the full-screen window: scaled to fit, centred.
Rect LetterboxRect()
{
    int screenWidth = 0;
    int screenHeight = 0;
    window_services::ScreenResolution(&screenWidth, &screenHeight);
    const int w = state.desktopWidth > 0 ? state.desktopWidth : screenWidth;
    const int h = state.desktopHeight > 0 ? state.desktopHeight : screenHeight;
    const double scale = std::min(static_cast<double>(w) / screenWidth, static_cast<double>(h) / screenHeight);
    const int boxWidth = std::max(1, static_cast<int>(screenWidth * scale));
    const int boxHeight = std::max(1, static_cast<int>(screenHeight * scale));
    const int left = (w - boxWidth) / 2;
    const int top = (h - boxHeight) / 2;
    return {left, top, left + boxWidth, top + boxHeight};
}

}  // namespace

int ReadMousePositionImpl(int* x, int* y)
{
    int px = state.mouseX;
    int py = state.mouseY;
    if (state.windowMode != 0) {
        const double scale = GetWindowScaleRate();
        px = static_cast<int>(px / scale);
        py = static_cast<int>(py / scale);
    } else {
        int screenWidth = 0;
        int screenHeight = 0;
        window_services::ScreenResolution(&screenWidth, &screenHeight);
        const Rect box = LetterboxRect();
        px = static_cast<int>(static_cast<std::int64_t>(px - box.left) * screenWidth / (box.right - box.left));
        py = static_cast<int>(static_cast<std::int64_t>(py - box.top) * screenHeight / (box.bottom - box.top));
    }
    if (x != nullptr) {
        *x = px;
    }
    if (y != nullptr) {
        *y = py;
    }
    return 0;
}

int MoveMouseCursorImpl(int x, int y)
{
    int screenWidth = 0;
    int screenHeight = 0;
    window_services::ScreenResolution(&screenWidth, &screenHeight);
    x = std::clamp(x, 0, screenWidth);
    y = std::clamp(y, 0, screenHeight);
    // The client area's origin is added on the screen and taken off again for the window
    // system, which places the pointer relative to the window.
    int windowX = x;
    int windowY = y;
    if (state.windowMode == 0) {
        const Rect box = LetterboxRect();
        windowX = box.left + static_cast<int>(static_cast<std::int64_t>(x) * (box.right - box.left) / screenWidth);
        windowY = box.top + static_cast<int>(static_cast<std::int64_t>(y) * (box.bottom - box.top) / screenHeight);
    }
    state.mouseX = windowX;
    state.mouseY = windowY;
    if (state.windowId != 0 && platform::IsWindowThread()) {
        platform::WarpNativeMouse(windowX, windowY);
    }
    return 0;
}

int TakeMouseWheelCountImpl()
{
    const int count = state.wheelCount;
    state.wheelCount = 0;
    return count;
}

void SetLibraryStartedForWindow(bool started)
{
    state.libraryStarted = started;
}

std::string MainWindowClassName()
{
    return state.className;
}

std::string MainWindowCaption()
{
    return state.caption;
}

void ResetMainWindowSettings()
{
    state.windowMode = 1;
    state.runInBackground = 0;
    state.iconId = 0;
    state.caption.clear();
    state.className.clear();
    state.magnification = 1.0;
    state.libraryStarted = false;
    ClearForNewWindow();
}

// ---- Public functions ----------------------------------------------------------------------

WindowHandle QueryMainWindowHandle()
{
    return CallLocked(QueryMainWindowHandleImpl);
}

int IsMainWindowActive()
{
    return CallLocked(IsMainWindowActiveImpl);
}

int SetWindowCaption(const char* text)
{
    return CallLocked(SetWindowCaptionImpl, text);
}

int SetRunInBackground(int enabled)
{
    return CallLocked(SetRunInBackgroundImpl, enabled);
}

int SetWindowIconResource(int resourceId)
{
    return CallLocked(SetWindowIconResourceImpl, resourceId);
}

int SetMouseCursorVisible(int visible)
{
    return CallLocked(SetMouseCursorVisibleImpl, visible);
}

// The pointer and the wheel are the installed window driver's, as the keys and buttons are:
// the headless window keeps its own (scripted) pointer.
namespace {

int ReadDriverMousePosition(int* x, int* y)
{
    ActiveWindowDriver().readMousePosition(x, y);
    return 0;
}

int TakeDriverWheelCount()
{
    return ActiveWindowDriver().takeWheelCount();
}

}  // namespace

int ReadMousePosition(int* x, int* y)
{
    return CallLocked(ReadDriverMousePosition, x, y);
}

int MoveMouseCursor(int x, int y)
{
    return CallLocked(MoveMouseCursorImpl, x, y);
}

int TakeMouseWheelCount()
{
    return CallLocked(TakeDriverWheelCount);
}

int ChangeWindowMode(int windowed)
{
    return CallLocked(ChangeWindowModeImpl, windowed);
}
