// The library's one main window: its state block, start and end, window procedure and the
// accessors the rest of the library reads. The window lives on the thread that made it (the
// window thread); the pump thread only runs upkeep. Callers hold the API lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "media/core/core_api.h"
#include "media/window/window_api.h"

struct WindowSystemState {
    // Settings that survive the window start.
    int windowMode = 1;  // 1 window, 0 full screen
    int runInBackground = 0;
    int iconId = 0;
    std::string caption;    // Shift-JIS, at most 255 bytes
    std::string className;  // Shift-JIS
    double magnification = 1.0;

    // Everything else starts at zero with each window.
    std::uint32_t windowId = 0;  // 0: no window
    std::atomic<bool> active{false};
    std::atomic<bool> ended{false};
    bool closePosted = false;
    bool stopSignalServed = false;  // a stop signal has closed the window
    bool creating = false;
    bool painting = false;
    bool paintHandled = false;  // the window's first paint message has been handled
    int closingState = 0;
    bool modeChanging = false;
    bool displayChangeSeen = false;
    bool visibleStyle = false;
    bool nearTop = false;
    bool libraryStarted = false;
    Rect clientRect{};
    int desktopWidth = 0;
    int desktopHeight = 0;
    int desktopBits = 0;
    int desktopRefreshRate = 0;  // Hz, 0 when the machine reports none
    int requestedCursor = 1;
    int currentCursor = 1;
    int wheelCount = 0;
    bool performanceCounter = false;
    std::uint64_t performanceFrequency = 0;
    int charsetKind = 1;
    int lockDescriptor = -2;
    std::thread pumpThread;
    std::atomic<bool> pumpThreadEnded{false};
    int mouseX = 0;  // last pointer position in the client area
    int mouseY = 0;
};

WindowSystemState& MainWindowState();

int CreateMainWindow();
int TermMainWindow();
std::int64_t MainWindowProc(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);

// Accessors.
int IsMainWindowDestroyed();
WindowHandle QueryMainWindowHandleImpl();
int IsWindowedMode();
int GetDesktopMetrics(int* width, int* height, int* bits);
// The desktop's refresh rate in Hz as the machine reported it at the window's creation; 0 when
// it reported none.
int GetDesktopRefreshRate();
int IsMainWindowActiveImpl();
int IsCloseMessagePosted();
int HasWindowRegion();
void* GetWindowMenuHandle();
double GetWindowScaleRate();
int RedrawWindowFromBackBuffer();
int SetWindowCaptionImpl(const char* text);
int SetRunInBackgroundImpl(int on);
int SetWindowIconResourceImpl(int id);
int SetMouseCursorVisibleImpl(int visible);
int ReadMousePositionImpl(int* x, int* y);
int MoveMouseCursorImpl(int x, int y);
int TakeMouseWheelCountImpl();
// The library start has finished (the window procedure restores graphics only after it).
void SetLibraryStartedForWindow(bool started);
// The class name the window was made with, and its caption (Shift-JIS).
std::string MainWindowClassName();
std::string MainWindowCaption();
// Clears the settings too (tests): as before any window.
void ResetMainWindowSettings();
// The magnification a window drag asks for (lParam rectangle of WM_SIZING, left top right
// bottom), with the frame around the client area; the rectangle is changed in place.
void KeepAspectWhileSizing(Rect& proposed, int edge, int frameWidth, int frameHeight);

// Window modes.
int ChangeWindowModeImpl(int mode);
int SetWindowModeFlag(int mode);
int ApplyWindowStyleForMode();
int FitWindowToScreenSize();
int OnWindowMoved(std::int64_t lParam);
int UpdateFullScreenMenu();
int ForceWindowForeground(WindowHandle window, int topmost);
// The client size for the screen size times the magnification, truncated.
void WantedClientSize(int* width, int* height);

// The pump.
void RunMessagePumpThread();
