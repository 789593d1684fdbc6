// The machine's window system (SDL video) for the library's main window: the one window, its
// events as plain records, text input, the cursor, the screen saver and the desktop. Only the
// thread that started the video calls these (the window thread); the pump thread never does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct DesktopInfo {
    int width;
    int height;
    int bits;  // bytes per pixel x 8
    int refreshRate = 0;  // Hz; 0 when the video driver reports none
};

struct NativeWindowRequest {
    std::string titleUtf8;
    int x = 0;  // client area on the desktop
    int y = 0;
    int width = 640;
    int height = 480;
    bool fullScreen = false;  // covers the desktop: the place and size above are then the desktop's
    bool visible = true;
};

// One event of the window, as the library's window procedure wants it.
struct NativeEvent {
    enum class Kind {
        FocusGained,
        FocusLost,
        FocusOffered,  // the window manager asks the window to take the keyboard focus itself
        Minimized,
        Restored,
        Close,        // close button, quit request, Alt+F4
        Moved,        // x, y: the client origin
        Resized,      // x, y: the client size
        Exposed,
        Wheel,        // value: +1 forward, -1 back
        KeyDown,      // value: the virtual key (Delete and the arrows)
        Char,         // value: one byte of typed text or an editing key (8, 9, 13, 27)
        Editing,      // text: the composition (Shift-JIS); value: cursor in bytes
        MouseMove,    // x, y: window position
        MouseButton,  // value: button 1-8; down
        Key,          // value: the SDL scancode; down
    };
    Kind kind = Kind::Exposed;
    int value = 0;
    int x = 0;
    int y = 0;
    bool down = false;
    std::string text;
};

// Starts SDL's video on the calling thread, which becomes the window thread: true on success.
// Only a driver that shows a window is taken unless SDL_VIDEODRIVER names one: with no display
// to show the window on, the start fails.
bool StartVideo();
// Why the last StartVideo failed, in one line a player can act on ("no display found: ...").
std::string VideoStartFailure();
void EndVideo();
// The video driver SDL runs ("x11", "wayland", "dummy", ...), empty before the start.
std::string VideoDriverName();
// True on the thread that started the video.
bool IsWindowThread();
DesktopInfo ReadDesktop();

// Opens the one window (OpenGL-capable where the driver offers GL, for the presenter in
// platform/display): its id, or 0.
std::uint32_t OpenNativeWindow(const NativeWindowRequest& request);
void CloseNativeWindow();
std::uint32_t NativeWindowId();
void SetNativeWindowTitle(const std::string& utf8);
std::string NativeWindowTitle();
// The client area's position on the desktop and its size.
void SetNativeWindowFrame(int x, int y, int width, int height);
void ReadNativeWindowFrame(int* x, int* y, int* width, int* height);
// Full screen on the desktop's own mode (the picture is letterboxed into it), or back.
void SetNativeFullScreen(bool on);
void ShowNativeWindow();
void MinimizeNativeWindow();
void RaiseNativeWindow();
// Gives the window the keyboard focus, as a window manager that offers it (FocusOffered) asks.
void TakeNativeFocus();
void SetNativeCursorShown(bool shown);
// The pointer relative to the window's client area.
void WarpNativeMouse(int x, int y);
void ReadNativeMouse(int* x, int* y);
// Keeps the pointer inside the client area's top-left `width` x `height` pixels (confine true)
// or lets it go again. Nothing happens without a window.
void ConfineNativePointer(bool confine, int width, int height);
// True while the pointer is confined, with the confining area's size.
bool ReadNativePointerConfinement(int* width, int* height);
void SetScreenSaverEnabled(bool enabled);
bool IsScreenSaverEnabled();
void StartNativeTextInput();
void StopNativeTextInput();
bool IsNativeTextInputActive();
void SetNativeTextInputRect(int x, int y, int width, int height);

// Takes every pending event of the window, translated, with consecutive pointer moves joined
// into one. Returns the number appended.
int DrainNativeEvents(std::vector<NativeEvent>& out);

// Holds the lock that marks a running copy of the program with this class name: a descriptor
// of 0 or more, -1 when another process holds it, -2 when no lock file can be made (nothing
// then tells a second copy). Release with ReleaseSingleInstance.
int LockSingleInstance(const std::string& className);
void ReleaseSingleInstance(int descriptor);

// Physical memory of the machine in bytes.
struct PhysicalMemory {
    std::uint64_t total;
    std::uint64_t available;
};
PhysicalMemory ReadPhysicalMemory();

}  // namespace platform
