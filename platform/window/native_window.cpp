// The main window on SDL2's video.
#include "platform/window/native_window.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cassert>
#include <cstdio>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/display/presenter.h"
#include "platform/system/environment.h"
#include "platform/text/sjis_text.h"
#include "platform/window/display_connection.h"
#include "platform/window/pointer_barriers.h"
#include "platform/window/protocol_errors.h"
#include "platform/window/shader_cache_switch.h"

namespace platform {
namespace {

struct Video {
    bool started = false;
    std::thread::id thread;
    SDL_Window* window = nullptr;
    std::uint32_t windowId = 0;
    bool composing = false;
    bool lossReported = false;  // the lost display connection has been handed on as a close
    // The mouse lock as the game last asked for it: held in the top-left width x height pixels
    // of the client area while the window has the focus.
    bool holdWanted = false;
    int holdWidth = 0;
    int holdHeight = 0;
    bool focusChanged = false;  // since the hold was last put right for the focus
    std::string failure;        // why the last start failed
};

Video video;

void AssertWindowThread()
{
    assert(!video.started || std::this_thread::get_id() == video.thread);
}

// The mouse lock's barriers as the game asked for them, held only while the window has the
// focus; `anew` lets them go first, so a hold kept up through a focus lost and found again in
// one drain is taken again as well (and brings in a pointer moved out meanwhile). A server that
// has gone is asked nothing: the hold asks where the window is.
void PutPointerBarriersRight(bool anew)
{
    if (video.window == nullptr || DisplayConnectionLost() || !PointerBarriersServe(video.window)) {
        return;
    }
    if (anew) {
        LetPointerGo();
    }
    if (video.holdWanted && (SDL_GetWindowFlags(video.window) & SDL_WINDOW_INPUT_FOCUS) != 0) {
        HoldPointerInWindow(video.window, video.holdWidth, video.holdHeight);
    } else {
        LetPointerGo();
    }
}

bool DriverHasNoGl(const std::string& driver)
{
    return driver == "dummy" || driver == "evdev";
}

NativeEvent Make(NativeEvent::Kind kind, int value = 0, int x = 0, int y = 0, bool down = false)
{
    NativeEvent event;
    event.kind = kind;
    event.value = value;
    event.x = x;
    event.y = y;
    event.down = down;
    return event;
}

bool ForThisWindow(std::uint32_t windowId)
{
    return windowId == 0 || windowId == video.windowId;
}

void TranslateWindowEvent(const SDL_WindowEvent& event, std::vector<NativeEvent>& out)
{
    if (!ForThisWindow(event.windowID)) {
        return;
    }
    using Kind = NativeEvent::Kind;
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        video.focusChanged = true;
        out.push_back(Make(Kind::FocusGained));
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        video.focusChanged = true;
        out.push_back(Make(Kind::FocusLost));
        break;
#if SDL_VERSION_ATLEAST(2, 0, 18)
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        NoteDisplaysChanged();
        break;
#endif
    case SDL_WINDOWEVENT_TAKE_FOCUS:
        // A window manager whose focus follows the pointer (twm) sets none itself when the
        // pointer comes in: it offers it, and only a window that takes it has the keys again.
        out.push_back(Make(Kind::FocusOffered));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        out.push_back(Make(Kind::Minimized));
        break;
    case SDL_WINDOWEVENT_RESTORED:
        out.push_back(Make(Kind::Restored));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        out.push_back(Make(Kind::Close));
        break;
    case SDL_WINDOWEVENT_MOVED:
        out.push_back(Make(Kind::Moved, 0, event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        out.push_back(Make(Kind::Resized, 0, event.data1, event.data2));
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        out.push_back(Make(Kind::Exposed));
        break;
    default:
        break;
    }
}

void TranslateKeyDown(const SDL_KeyboardEvent& event, std::vector<NativeEvent>& out)
{
    using Kind = NativeEvent::Kind;
    out.push_back(Make(Kind::Key, static_cast<int>(event.keysym.scancode), 0, 0, true));
    const SDL_Keycode key = event.keysym.sym;
    if (key == SDLK_F4 && (event.keysym.mod & KMOD_ALT) != 0) {
        out.push_back(Make(Kind::Close));  // a bare X server has no window manager to do it
        return;
    }
    if (video.composing) {
        return;  // the input method owns the editing keys while it composes
    }
    switch (key) {
    case SDLK_DELETE:
        out.push_back(Make(Kind::KeyDown, 0x2E));
        break;
    case SDLK_LEFT:
        out.push_back(Make(Kind::KeyDown, 0x25));
        break;
    case SDLK_UP:
        out.push_back(Make(Kind::KeyDown, 0x26));
        break;
    case SDLK_RIGHT:
        out.push_back(Make(Kind::KeyDown, 0x27));
        break;
    case SDLK_DOWN:
        out.push_back(Make(Kind::KeyDown, 0x28));
        break;
    case SDLK_BACKSPACE:
        out.push_back(Make(Kind::Char, 8));
        break;
    case SDLK_TAB:
        out.push_back(Make(Kind::Char, 9));
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        out.push_back(Make(Kind::Char, 13));
        break;
    case SDLK_ESCAPE:
        out.push_back(Make(Kind::Char, 27));
        break;
    default:
        break;
    }
}

std::size_t Utf8Length(unsigned char lead)
{
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// Each character in code page 932 on its own, so one that has no code there drops alone.
void TranslateText(const char* utf8, std::vector<NativeEvent>& out)
{
    const std::string text(utf8);
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        const std::optional<std::string> sjis = Utf8ToSjis(std::string_view(text).substr(i, length));
        if (sjis.has_value()) {
            for (char byte : *sjis) {
                out.push_back(Make(NativeEvent::Kind::Char, static_cast<unsigned char>(byte)));
            }
        }
        i += length;
    }
}

// The composition with its cursor (SDL counts characters; the library counts bytes).
void TranslateEditing(const char* utf8, int start, std::vector<NativeEvent>& out)
{
    const std::string text(utf8);
    NativeEvent event = Make(NativeEvent::Kind::Editing);
    int characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        const std::optional<std::string> sjis = Utf8ToSjis(std::string_view(text).substr(i, length));
        if (characters == start) {
            event.value = static_cast<int>(event.text.size());
        }
        if (sjis.has_value()) {
            event.text += *sjis;
        }
        ++characters;
        i += length;
    }
    if (start >= characters) {
        event.value = static_cast<int>(event.text.size());
    }
    video.composing = !event.text.empty();
    out.push_back(std::move(event));
}

void Translate(const SDL_Event& event, std::vector<NativeEvent>& out)
{
    using Kind = NativeEvent::Kind;
    switch (event.type) {
    case SDL_QUIT:
        out.push_back(Make(Kind::Close));
        break;
    case SDL_WINDOWEVENT:
        TranslateWindowEvent(event.window, out);
        break;
#if SDL_VERSION_ATLEAST(2, 0, 9)
    case SDL_DISPLAYEVENT:
        NoteDisplaysChanged();
        break;
#endif
    case SDL_KEYDOWN:
        if (ForThisWindow(event.key.windowID)) {
            TranslateKeyDown(event.key, out);
        }
        break;
    case SDL_KEYUP:
        if (ForThisWindow(event.key.windowID)) {
            out.push_back(Make(Kind::Key, static_cast<int>(event.key.keysym.scancode), 0, 0, false));
        }
        break;
    case SDL_TEXTINPUT:
        if (ForThisWindow(event.text.windowID)) {
            video.composing = false;
            TranslateText(event.text.text, out);
        }
        break;
    case SDL_TEXTEDITING:
        if (ForThisWindow(event.edit.windowID)) {
            TranslateEditing(event.edit.text, event.edit.start, out);
        }
        break;
#if SDL_VERSION_ATLEAST(2, 0, 22)
    case SDL_TEXTEDITING_EXT:
        if (ForThisWindow(event.editExt.windowID) && event.editExt.text != nullptr) {
            TranslateEditing(event.editExt.text, event.editExt.start, out);
            SDL_free(event.editExt.text);
        }
        break;
#endif
    case SDL_MOUSEWHEEL:
        if (ForThisWindow(event.wheel.windowID) && event.wheel.y != 0) {
            const int y = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            out.push_back(Make(Kind::Wheel, y > 0 ? 1 : -1));
        }
        break;
    case SDL_MOUSEMOTION:
        if (ForThisWindow(event.motion.windowID)) {
            if (!out.empty() && out.back().kind == Kind::MouseMove) {
                out.back().x = event.motion.x;
                out.back().y = event.motion.y;
            } else {
                out.push_back(Make(Kind::MouseMove, 0, event.motion.x, event.motion.y));
            }
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (ForThisWindow(event.button.windowID)) {
            out.push_back(Make(Kind::MouseButton, event.button.button, 0, 0, event.type == SDL_MOUSEBUTTONDOWN));
        }
        break;
    default:
        break;
    }
}

// SDL's drivers that run with no window anywhere: taken only when named.
bool ShowsNoWindow(const char* driver)
{
    for (const char* windowless : {"offscreen", "dummy", "evdev"}) {
        if (SDL_strcasecmp(driver, windowless) == 0) {
            return true;
        }
    }
    return false;
}

// Without a driver named in SDL_VIDEODRIVER, SDL falls back on its windowless drivers when no
// window system answers, and the game would play on with no window anywhere, holding the lock
// that refuses a second copy. Only the drivers that show a window are offered then; false when
// this SDL has none.
bool KeepToDriversThatShowWindows()
{
    const std::optional<std::string> named = ReadEnvironment("SDL_VIDEODRIVER");
    if (named.has_value() && !named->empty()) {
        return true;
    }
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver != nullptr && !ShowsNoWindow(driver)) {
            drivers += (drivers.empty() ? "" : ",") + std::string(driver);
        }
    }
    // Over the environment's empty value as well, which SDL would read as no choice at all.
    return !drivers.empty() && SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE) == SDL_TRUE;
}

// Whether SDL may start its x11 video: the drivers it is to try, named by the player or chosen
// above, include it (no choice at all tries every driver).
bool MayChooseX11()
{
    const char* drivers = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (drivers == nullptr || drivers[0] == '\0') {
        return true;
    }
    for (std::string_view rest(drivers);;) {
        const std::size_t comma = rest.find(',');
        if (SDL_strcasecmp(std::string(rest.substr(0, comma)).c_str(), "x11") == 0) {
            return true;
        }
        if (comma == std::string_view::npos) {
            return false;
        }
        rest.remove_prefix(comma + 1);
    }
}

// The reason a video that did not start gives the player: which display was looked for.
std::string NoDisplayReason()
{
    const std::string x = ReadEnvironment("DISPLAY").value_or("");
    const std::string wayland = ReadEnvironment("WAYLAND_DISPLAY").value_or("");
    const std::string named = ReadEnvironment("SDL_VIDEODRIVER").value_or("");
    if (!named.empty()) {
        return "the video driver SDL_VIDEODRIVER=" + named + " could not start: " + SDL_GetError();
    }
    if (x.empty() && wayland.empty()) {
        return "no display found: DISPLAY is not set (start the game from a desktop session)";
    }
    std::string where;
    if (!x.empty()) {
        where = "DISPLAY=" + x;
    }
    if (!wayland.empty()) {
        where += (where.empty() ? "" : " or ") + std::string("WAYLAND_DISPLAY=") + wayland;
    }
    return "no display found: no display server answers at " + where;
}

std::uint64_t HashName(const std::string& name)
{
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (unsigned char byte : name) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

}  // namespace

bool StartVideo()
{
    if (video.started) {
        return true;
    }
    // Before SDL loads the GL driver, which reads its switches as it loads.
    TurnShaderDiskCacheOff();
    // Before SDL connects: a connection lost while the video starts is the start's to handle.
    WatchDisplayConnections();
    const bool chosen = KeepToDriversThatShowWindows();
    // Before SDL's x11 video starts, which puts its own hook for refused requests in front of the
    // one set then and sets that one back at its end.
    if (chosen && MayChooseX11()) {
        HookProtocolErrors();
    }
    const bool started = chosen && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // The choice was this start's: a later one (a test's, naming its driver) chooses anew.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started || SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) {
        UnhookProtocolErrors();
    }
    if (!started) {
        video.failure = NoDisplayReason();
        return false;
    }
    video.started = true;
    video.thread = std::this_thread::get_id();
    return true;
}

std::string VideoStartFailure()
{
    return video.failure;
}

void EndVideo()
{
    AssertWindowThread();
    if (!video.started) {
        return;
    }
    CloseNativeWindow();
    // The connection's descriptor is closed by the video's end and may be another file's then;
    // another thread's look at the display asks no more of it from here on.
    StopWatchingDisplaySocket();
    // After a lost display the video's end would close SDL's other connection to the dead
    // server, where the display library still ends the process: the process ends soon anyway.
    if (!DisplayConnectionLost()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // SDL's end closed its connections under the hook it set back.
        UnhookProtocolErrors();
    }
    video = Video{};
    ForgetDisplayConnection();
}

std::string VideoDriverName()
{
    const char* name = video.started ? SDL_GetCurrentVideoDriver() : nullptr;
    return name != nullptr ? name : "";
}

bool IsWindowThread()
{
    return video.started && std::this_thread::get_id() == video.thread;
}

DesktopInfo ReadDesktop()
{
    AssertWindowThread();
    SDL_DisplayMode mode{};
    if (!video.started || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return {640, 480, 32};
    }
    // Bytes, not bits: a 32-bit desktop reports 24 bits of colour in a 4-byte pixel.
    return {mode.w, mode.h, static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8, mode.refresh_rate > 0 ? mode.refresh_rate : 0};
}

std::uint32_t OpenNativeWindow(const NativeWindowRequest& request)
{
    AssertWindowThread();
    if (!video.started || video.window != nullptr) {
        return 0;
    }
    Uint32 flags = request.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    int x = request.x;
    int y = request.y;
    int width = request.width;
    int height = request.height;
    if (request.fullScreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made the desktop's size in its place, as the switch to full screen covers it by hand:
        // SDL takes a full-screen window for the desktop's size at once, but without a window
        // manager to enlarge it the window stays as it was made, and the picture sized for the
        // desktop showed a corner of itself in it.
        SDL_Rect desktop{};
        if (SDL_GetDisplayBounds(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) {
            x = desktop.x;
            y = desktop.y;
            width = desktop.w;
            height = desktop.h;
        }
    }
    if (!DriverHasNoGl(VideoDriverName())) {
        // The presenter asks for a 3.3 core context; the window's visual is chosen here.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        video.window = SDL_CreateWindow(request.titleUtf8.c_str(), x, y, width, height, flags | SDL_WINDOW_OPENGL);
    }
    if (video.window == nullptr) {
        // A machine without GL still shows frames through SDL's renderer.
        video.window = SDL_CreateWindow(request.titleUtf8.c_str(), x, y, width, height, flags);
    }
    if (video.window == nullptr) {
        return 0;
    }
    video.windowId = SDL_GetWindowID(video.window);
    WatchDisplayConnection(video.window);
    return video.windowId;
}

void CloseNativeWindow()
{
    AssertWindowThread();
    EndPresenter();  // its GL context or renderer belongs to the window
    if (video.window != nullptr) {
        ForgetPointerBarriers(DisplayConnectionLost());
        // A window whose server is gone is only forgotten: SDL waits for the server to confirm
        // it hidden, which a dead connection never does.
        if (!DisplayConnectionLost()) {
            SDL_DestroyWindow(video.window);
        }
        video.window = nullptr;
        video.windowId = 0;
    }
    video.composing = false;
    video.holdWanted = false;
}

std::uint32_t NativeWindowId()
{
    return video.windowId;
}

void SetNativeWindowTitle(const std::string& utf8)
{
    AssertWindowThread();
    if (video.window != nullptr) {
        SDL_SetWindowTitle(video.window, utf8.c_str());
    }
}

std::string NativeWindowTitle()
{
    AssertWindowThread();
    return video.window != nullptr ? SDL_GetWindowTitle(video.window) : "";
}

void SetNativeWindowFrame(int x, int y, int width, int height)
{
    AssertWindowThread();
    if (video.window != nullptr) {
        SDL_SetWindowSize(video.window, std::max(width, 1), std::max(height, 1));
        SDL_SetWindowPosition(video.window, x, y);
    }
}

void ReadNativeWindowFrame(int* x, int* y, int* width, int* height)
{
    AssertWindowThread();
    int px = 0, py = 0, w = 0, h = 0;
    if (video.window != nullptr) {
        SDL_GetWindowPosition(video.window, &px, &py);
        SDL_GetWindowSize(video.window, &w, &h);
    }
    *x = px;
    *y = py;
    *width = w;
    *height = h;
}

void SetNativeFullScreen(bool on)
{
    AssertWindowThread();
    if (video.window != nullptr) {
        SDL_Rect desktop{};
        if (on && SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(video.window), 0), &desktop) == 0) {
            // Covering the desktop by hand as well serves an X server without a window manager,
            // where the full-screen request alone changes nothing.
            SDL_SetWindowPosition(video.window, desktop.x, desktop.y);
            SDL_SetWindowSize(video.window, desktop.w, desktop.h);
        }
        SDL_SetWindowFullscreen(video.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
}

void ShowNativeWindow()
{
    AssertWindowThread();
    if (video.window != nullptr) {
        SDL_ShowWindow(video.window);
    }
}

void MinimizeNativeWindow()
{
    AssertWindowThread();
    if (video.window != nullptr) {
        SDL_MinimizeWindow(video.window);
    }
}

void RaiseNativeWindow()
{
    AssertWindowThread();
    if (video.window != nullptr) {
        SDL_RaiseWindow(video.window);
    }
}

void TakeNativeFocus()
{
    AssertWindowThread();
    if (video.window != nullptr) {
        SDL_SetWindowInputFocus(video.window);
    }
}

void SetNativeCursorShown(bool shown)
{
    AssertWindowThread();
    if (video.started) {
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    }
}

void WarpNativeMouse(int x, int y)
{
    AssertWindowThread();
    if (video.window == nullptr) {
        return;
    }
#if SDL_VERSION_ATLEAST(2, 0, 18)
    // SDL's x11 video drops a warp while the pointer is held in the window by SDL's own barriers
    // (ours do not stop a warp): the hold is let go for the warp and taken again, or the pointer
    // would stay where it was while the game reads it where it put it.
    if (const SDL_Rect* held = SDL_GetWindowMouseRect(video.window)) {
        const SDL_Rect area = *held;
        SDL_SetWindowMouseRect(video.window, nullptr);
        SDL_WarpMouseInWindow(video.window, x, y);
        SDL_SetWindowMouseRect(video.window, &area);
        return;
    }
#endif
    SDL_WarpMouseInWindow(video.window, x, y);
}

void ReadNativeMouse(int* x, int* y)
{
    AssertWindowThread();
    int px = 0, py = 0;
    if (video.started) {
        SDL_GetMouseState(&px, &py);
    }
    *x = px;
    *y = py;
}

void ConfineNativePointer(bool confine, int width, int height)
{
    AssertWindowThread();
    // A server that has gone is asked nothing: the hold asks where the window is.
    if (video.window == nullptr || DisplayConnectionLost()) {
        return;
    }
    if (PointerBarriersServe(video.window)) {
        video.holdWanted = confine;
        video.holdWidth = width;
        video.holdHeight = height;
        PutPointerBarriersRight(false);
        return;
    }
#if SDL_VERSION_ATLEAST(2, 0, 18)
    // SDL's own hold, where the window system offers no barriers of ours; told of changes only.
    const SDL_Rect area{0, 0, width, height};
    const SDL_Rect* current = SDL_GetWindowMouseRect(video.window);
    if (confine ? (current != nullptr && SDL_RectEquals(current, &area) == SDL_TRUE) : current == nullptr) {
        return;
    }
    SDL_SetWindowMouseRect(video.window, confine ? &area : nullptr);
#else
    // Older SDL can only hold the pointer in the whole window.
    static_cast<void>(width);
    static_cast<void>(height);
    SDL_SetWindowGrab(video.window, confine ? SDL_TRUE : SDL_FALSE);
#endif
}

bool ReadNativePointerConfinement(int* width, int* height)
{
    AssertWindowThread();
    int w = 0, h = 0;
    bool confined = false;
    if (video.window != nullptr && PointerBarriersServe(video.window)) {
        confined = video.holdWanted;
        if (confined) {
            w = video.holdWidth;
            h = video.holdHeight;
        }
    } else if (video.window != nullptr) {
#if SDL_VERSION_ATLEAST(2, 0, 18)
        const SDL_Rect* area = SDL_GetWindowMouseRect(video.window);
        if (area != nullptr) {
            confined = true;
            w = area->w;
            h = area->h;
        }
#else
        confined = SDL_GetWindowGrab(video.window) == SDL_TRUE;
        if (confined) {
            SDL_GetWindowSize(video.window, &w, &h);
        }
#endif
    }
    if (width != nullptr) {
        *width = w;
    }
    if (height != nullptr) {
        *height = h;
    }
    return confined;
}

void SetScreenSaverEnabled(bool enabled)
{
    AssertWindowThread();
    if (video.started) {
        if (enabled) {
            SDL_EnableScreenSaver();
        } else {
            SDL_DisableScreenSaver();
        }
    }
}

bool IsScreenSaverEnabled()
{
    return video.started && SDL_IsScreenSaverEnabled() == SDL_TRUE;
}

void StartNativeTextInput()
{
    AssertWindowThread();
    if (video.started) {
        SDL_StartTextInput();
    }
}

void StopNativeTextInput()
{
    AssertWindowThread();
    if (video.started) {
        SDL_StopTextInput();
        video.composing = false;
    }
}

bool IsNativeTextInputActive()
{
    return video.started && SDL_IsTextInputActive() == SDL_TRUE;
}

void SetNativeTextInputRect(int x, int y, int width, int height)
{
    AssertWindowThread();
    if (video.started) {
        SDL_Rect rect{x, y, width, height};
        SDL_SetTextInputRect(&rect);
    }
}

int DrainNativeEvents(std::vector<NativeEvent>& out)
{
    AssertWindowThread();
    if (!video.started) {
        return 0;
    }
    const std::size_t before = out.size();
    // The first poll takes the machine's events in itself (a pump ahead of it would make every
    // pass pump SDL's event sources, the display connection among them, twice); the rest only
    // empty the queue.
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        Translate(event, out);
    }
    // The mouse lock holds only the focused window's pointer: let go with the focus, taken again
    // with it, once the events are in (SDL's focus flag then says where the focus ended).
    if (video.focusChanged) {
        video.focusChanged = false;
        PutPointerBarriersRight(true);
    }
    // A display that went away closes the window as a close request would, once.
    if (DisplayConnectionLost() && !video.lossReported) {
        video.lossReported = true;
        out.push_back(Make(NativeEvent::Kind::Close));
    }
    return static_cast<int>(out.size() - before);
}

int LockSingleInstance(const std::string& className)
{
    char name[64];
    std::snprintf(name, sizeof name, "%016llx.lock", static_cast<unsigned long long>(HashName(className)));
    std::string path;
    const std::optional<std::string> runtime = ReadEnvironment("XDG_RUNTIME_DIR");
    if (runtime.has_value() && !runtime->empty()) {
        path = *runtime + "/kelvarin-" + name;
    } else {
        // The system's temporary folder, not $TMPDIR: every copy of the game must meet the same
        // file, whatever temporary folder each was started with.
        path = "/tmp/kelvarin-" + std::to_string(::getuid()) + "-" + name;
    }
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return -2;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

void ReleaseSingleInstance(int descriptor)
{
    if (descriptor >= 0) {
        ::flock(descriptor, LOCK_UN);
        ::close(descriptor);
    }
}

PhysicalMemory ReadPhysicalMemory()
{
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) {
        return {0, 0};
    }
    return {static_cast<std::uint64_t>(info.totalram) * info.mem_unit,
            static_cast<std::uint64_t>(info.freeram) * info.mem_unit};
}

}  // namespace platform
