// Window and full-screen mode: the switch, the window's size and place, the client rectangle.
#include <algorithm>

#include "media/core/log.h"
#include "media/window/main_window.h"
#include "media/window/message_pump.h"
#include "media/window/window_messages.h"
#include "media/window/window_queries.h"
#include "media/window/window_services.h"
#include "platform/clock/clock.h"
#include "platform/text/sjis_text.h"
#include "platform/window/native_window.h"

namespace {

// How long a switch waits for the display to report its change.
constexpr std::uint32_t kDisplayChangeWaitMilliseconds = 3000;

// Reads only the width. ScreenResolution accepts a null pointer for the side not wanted and
// answers 640 x 480 when its entry is unset.
int ScreenWidth()
{
    int width = 0;
    window_services::ScreenResolution(&width, nullptr);
    return width;
}

int ScreenHeight()
{
    int height = 0;
    window_services::ScreenResolution(nullptr, &height);
    return height;
}

}  // namespace

// The window-mode client size is the screen size times the scale rate, truncated: a 640 x 480
// screen at 1.5 gives 960 x 720.
void WantedClientSize(int* width, int* height)
{
    const double scale = GetWindowScaleRate();
    *width = static_cast<int>(ScreenWidth() * scale);
    *height = static_cast<int>(ScreenHeight() * scale);
}

int SetWindowModeFlag(int mode)
{
    // Any non-zero mode is stored as 1, so the rest of the code tests windowMode against 0 only.
    MainWindowState().windowMode = mode != 0 ? 1 : 0;
    OutputLogText(mode != 0 ? SJIS_TEXT("ウインドウモードフラグが立てられました\n")
                            : SJIS_TEXT("ウインドウモードフラグが倒されました\n"));
    return 0;
}

int ChangeWindowModeImpl(int mode)
{
    WindowSystemState& s = MainWindowState();
    OutputLogText(SJIS_TEXT("ChangeWindowMode実行 \n"));
    // The mode is normalised before the comparison, so asking for 2 while already in mode 1
    // returns 0 without any switch.
    mode = mode != 0 ? 1 : 0;
    if (mode == s.windowMode) {
        return 0;
    }
    s.visibleStyle = true;
    SetWindowModeFlag(mode);
    // With no window yet only the flag changes, and nothing is restyled or waited for.
    if (s.windowId == 0) {
        return 0;
    }
    // While modeChanging is set, OnDisplayChange only marks displayChangeSeen and WM_MOVE skips
    // OnWindowMoved, so the restyle's frame changes leave clientRect to ApplyWindowStyleForMode.
    s.modeChanging = true;
    s.displayChangeSeen = false;
    ApplyWindowStyleForMode();
    const int result = window_services::ChangeScreenMode(-1, -1, -1, 1, -1);
    // The restyle reports its display change itself, so the wait below always ends; the bound
    // keeps a display layer that never answers from holding the program.
    int width = 0, height = 0, bits = 0;
    window_services::QueryScreenMode(&width, &height, &bits);
    // The size is packed the way OnDisplayChange unpacks it: 800 x 600 gives lParam (600 << 16) |
    // 800.
    PostWindowMessage(WM_DISPLAYCHANGE, static_cast<std::uint64_t>(bits),
                      static_cast<std::int64_t>((height << 16) | (width & 0xFFFF)));
    const std::uint32_t start = platform::NowMilliseconds();
    // Unsigned millisecond subtraction keeps the elapsed time correct across a clock wrap. The
    // loop also stops as soon as PumpMainWindow returns non-zero.
    while (!s.displayChangeSeen && platform::NowMilliseconds() - start < kDisplayChangeWaitMilliseconds) {
        if (PumpMainWindow() != 0) {
            break;
        }
        if (!s.displayChangeSeen) {
            platform::SleepMilliseconds(1);
        }
    }
    // The flag is cleared even after a timeout, so later display changes go through
    // OnDisplayChange's full checks again.
    s.modeChanging = false;
    return result;
}

int ApplyWindowStyleForMode()
{
    WindowSystemState& s = MainWindowState();
    if (s.windowId == 0) {
        return 0;
    }
    // windowMode 0 is full screen: the client rect becomes the whole screen and the cursor is
    // hidden.
    if (s.windowMode == 0) {
        OutputLogText(SJIS_TEXT("ウインドウスタイルをフルスクリーンモード用に変更します... "));
        s.clientRect = {0, 0, ScreenWidth(), ScreenHeight()};
        platform::ShowNativeWindow();
        platform::SetNativeFullScreen(true);
        SetMouseCursorVisibleImpl(0);
    } else {
        OutputLogText(SJIS_TEXT("ウインドウスタイルをウインドウモード用に変更します... "));
        platform::SetNativeFullScreen(false);
        int width = 0, height = 0;
        WantedClientSize(&width, &height);
        // The client is centred on the desktop: a 960 x 720 client on a 1280 x 720 desktop goes to
        // (160, 0).
        const int left = (s.desktopWidth - width) / 2;
        const int top = (s.desktopHeight - height) / 2;
        platform::SetNativeWindowFrame(left, top, width, height);
        int x = 0, y = 0, w = 0, h = 0;
        // clientRect is taken from the frame as read back, not from the values passed to
        // SetNativeWindowFrame.
        platform::ReadNativeWindowFrame(&x, &y, &w, &h);
        s.clientRect = {x, y, x + w, y + h};
        if (x < 0 || y < 0) {
            // The client area starts at the desktop's corner when centring would cut it off.
            const int dx = -std::min(x, 0);
            // Only the negative part is removed. x = -30, y = 10 moves the frame right by 30 to
            // (0, 10) and leaves y as it was.
            const int dy = -std::min(y, 0);
            platform::SetNativeWindowFrame(x + dx, y + dy, w, h);
            s.clientRect = {0, 0, s.clientRect.right - s.clientRect.left, s.clientRect.bottom - s.clientRect.top};
        }
        SetMouseCursorVisibleImpl(1);
    }
    OutputLogText(SJIS_TEXT("完了\n"));
    platform::RaiseNativeWindow();
    // The queued WM_SETCURSOR lets the window procedure hide the native cursor on a later pass
    // when the current cursor is 0.
    PostWindowMessage(WM_SETCURSOR, 0, 0);
    return 0;
}

int FitWindowToScreenSize()
{
    WindowSystemState& s = MainWindowState();
    // A non-positive magnification is reset to 1.0 even before a window exists.
    if (s.magnification <= 0.0) {
        s.magnification = 1.0;
    }
    if (s.windowId == 0) {
        return 0;
    }
    int width = ScreenWidth();
    int height = ScreenHeight();
    if (s.windowMode != 0) {
        WantedClientSize(&width, &height);
        int x = 0, y = 0, w = 0, h = 0;
        platform::ReadNativeWindowFrame(&x, &y, &w, &h);
        // The frame is resized only when its size differs, keeping its position. clientRect then
        // takes that position with the wanted size.
        if (w != width || h != height) {
            platform::SetNativeWindowFrame(x, y, width, height);
        }
        s.clientRect = {x, y, x + width, y + height};
        // visibleStyle false means the style has not been applied yet. It is applied once here,
        // and the flag stays set afterwards.
        if (!s.visibleStyle) {
            s.visibleStyle = true;
            ApplyWindowStyleForMode();
        }
    }
    return 0;
}

int OnWindowMoved(std::int64_t lParam)
{
    WindowSystemState& s = MainWindowState();
    const int width = s.clientRect.right - s.clientRect.left;
    const int height = s.clientRect.bottom - s.clientRect.top;
    // The low word is read as a signed 16-bit x and the high word through an arithmetic shift as
    // y: PackPoint(-10, 20) comes back as x = -10, y = 20. Width and height are kept from the old
    // rectangle.
    const int x = static_cast<std::int16_t>(lParam & 0xFFFF);
    const int y = static_cast<std::int32_t>(lParam) >> 16;
    s.clientRect = {x, y, x + width, y + height};
    const WindowServices& services = ActiveWindowServices();
    // When drawing goes to the front screen (-4), the new client rect is passed on with masking
    // switched off, then masking is set back to its previous value. This is skipped while a
    // temporary primary surface is in use.
    if (window_services::DrawTarget() == -4) {
        const int previous = services.setMaskEnabled != nullptr ? services.setMaskEnabled(0) : 0;
        const bool tempPrimary = services.useTempPrimarySurface != nullptr && services.useTempPrimarySurface() != 0;
        if (!tempPrimary && services.setWindowClientRect != nullptr) {
            services.setWindowClientRect(s.clientRect);
        }
        if (services.setMaskEnabled != nullptr) {
            services.setMaskEnabled(previous);
        }
    }
    window_services::Call(services.reapplyClipArea);
    return 0;
}

int GetClientRectOnScreen(Rect* rectangle)
{
    if (rectangle != nullptr) {
        const WindowSystemState& s = MainWindowState();
        // With no window and an empty rectangle, the answer is the screen size from the services
        // table.
        if (s.windowId == 0 && s.clientRect.right == s.clientRect.left) {
            *rectangle = Rect{0, 0, ScreenWidth(), ScreenHeight()};
        } else {
            *rectangle = s.clientRect;
        }
    }
    return 0;
}

int UpdateFullScreenMenu()
{
    WindowSystemState& s = MainWindowState();
    if (s.windowMode != 0) {
        return 0;
    }
    int x = 0, y = 0;
    ReadMousePositionImpl(&x, &y);
    // A cursor within 60 pixels of the top counts as near the top. The flag is refreshed only in
    // full-screen mode.
    s.nearTop = y < 60;
    const WindowServices& services = ActiveWindowServices();
    if (services.setGdiDisplayMode != nullptr) {
        services.setGdiDisplayMode(window_services::GetGdiDisplayMode());
    }
    // The cursor visibility the program last asked for is applied again after the GDI mode is
    // re-sent.
    SetMouseCursorVisibleImpl(s.requestedCursor);
    return 0;
}

int ForceWindowForeground(WindowHandle /*window*/, int /*topmost*/)
{
    // The window is raised only from the window thread and only once it exists. Both parameters
    // are ignored, and the result is always 0.
    if (MainWindowState().windowId != 0 && platform::IsWindowThread()) {
        platform::RaiseNativeWindow();
    }
    return 0;
}

void KeepAspectWhileSizing(Rect& proposed, int edge, int frameWidth, int frameHeight)
{
    const int screenWidth = ScreenWidth();
    const int screenHeight = ScreenHeight();
    // The frame sizes are subtracted so the aspect ratio applies to the client area alone.
    const int w = proposed.right - proposed.left - frameWidth;
    const int h = proposed.bottom - proposed.top - frameHeight;
    // Edges 1 and 2 derive the height from the width, and edges 3 and 6 derive the width from the
    // height. Any other edge is a corner, settled by the comparison below.
    const bool sideEdge = edge == 1 || edge == 2;
    const bool topOrBottom = edge == 3 || edge == 6;
    // A corner: the width leads when h/H >= w/W (compared as integer products).
    const bool widthLeads = sideEdge || (!topOrBottom && static_cast<std::int64_t>(h) * screenWidth >=
                                                              static_cast<std::int64_t>(w) * screenHeight);
    int clientWidth = w;
    if (widthLeads) {
        // Worked example on a 640 x 480 screen, with a proposed 800 x 700 client dragged by a
        // corner. 700 * 640 = 448000 is at least 800 * 480 = 384000, so the width leads. The
        // height becomes 800 * 480 / 640 = 600, and the magnification becomes 800 / 640 = 1.25.
        const int height = static_cast<int>(static_cast<std::int64_t>(w) * screenHeight / screenWidth);
        proposed.bottom = proposed.top + height + frameHeight;
    } else {
        clientWidth = static_cast<int>(static_cast<std::int64_t>(h) * screenWidth / screenHeight);
        proposed.right = proposed.left + clientWidth + frameWidth;
    }
    // The magnification follows the client width the rectangle now has, whichever side led.
    MainWindowState().magnification = static_cast<double>(clientWidth) / screenWidth;
}
