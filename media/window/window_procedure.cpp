// The main window's procedure, as a table of handlers by message, and the translation of the
// machine's window events into the window's messages.
#include <algorithm>
#include <array>

#include "media/core/log.h"
#include "media/window/char_code_buffer.h"
#include "media/window/ime.h"
#include "media/window/input_devices.h"
#include "media/window/key_input.h"
#include "media/window/main_window.h"
#include "media/window/message_pump.h"
#include "media/window/pump_upkeep.h"
#include "media/window/window_messages.h"
#include "media/window/window_services.h"
#include "platform/text/sjis_text.h"
#include "platform/window/native_window.h"

namespace {

using window_services::Call;

// The low word is 0, so OnActivate treats a minimise as a deactivation.
constexpr std::uint64_t kMinimizedFlag = 1ull << 16;  // high word of WM_ACTIVATE's wParam

// Puts low in bits 0-15 and high in bits 16-31, then sign-extends through int32. PackPoint(-10,
// 20) is 0x0014FFF6. PackPoint(5, -1) is negative, and OnWindowMoved's arithmetic shift turns its
// high word back into -1.
std::int64_t PackPoint(int low, int high)
{
    return static_cast<std::int64_t>(static_cast<std::int32_t>((static_cast<std::uint32_t>(high) << 16) |
                                                               (static_cast<std::uint32_t>(low) & 0xFFFF)));
}

void PostCloseOnce()
{
    WindowSystemState& s = MainWindowState();
    // closePosted guards only this path: at most one WM_CLOSE is posted from here. A Close event
    // in PostNativeEvent posts its own.
    if (!s.closePosted) {
        s.closePosted = true;
        PostWindowMessage(WM_CLOSE, 0, 0);
    }
}

int Flag(int (*entry)(), int fallback)
{
    // The fallback answers for an unset entry. hasGraphicsRestoreHandler is read with fallback 1,
    // so an empty table never closes the window for lack of a handler.
    return entry != nullptr ? entry() : fallback;
}

void BecomeActive(std::uint64_t wParam)
{
    WindowSystemState& s = MainWindowState();
    const WindowServices& services = ActiveWindowServices();
    const ImeState& ime = Ime();
    // An enabled, open IME gets reopenStep 1 on every activation.
    if (ime.enabled && ime.open) {
        Ime().reopenStep = 1;
    }
    Call(services.restoreAllSurfaces);
    if (s.windowMode == 0 && s.libraryStarted) {
        // In full screen after library start, graphics are restored only when wParam's high word
        // is 0. In window mode, or before start, movies resume instead.
        if ((wParam & 0xFFFF0000u) == 0) {
            Call(services.restoreGraphicsSystem);
        }
    } else {
        Call(services.resumeAllMovies);
    }
    ReacquireInputDevices();
}

// False when the window is to close instead (the activation's last step is then skipped).
bool BecomeInactive()
{
    WindowSystemState& s = MainWindowState();
    const WindowServices& services = ActiveWindowServices();
    // In full screen with a changed display mode and no DirectDraw, DirectDraw is released and the
    // window minimised. With DirectDraw, the window closes when there is no restore handler and
    // otherwise returns at once. Every case except the DirectDraw one goes on to pause movies and
    // reacquire input.
    const bool modeChanged = Flag(services.isDisplayModeChanged, 0) != 0;
    const bool directDraw = Flag(services.isDirectDrawUsed, 0) != 0;
    if (s.windowMode == 0 && modeChanged && !directDraw) {
        Call(services.releaseDirectDraw);
        platform::MinimizeNativeWindow();
    }
    if (s.windowMode == 0 && modeChanged && directDraw) {
        if (Flag(services.hasGraphicsRestoreHandler, 1) == 0) {
            OutputLogText(SJIS_TEXT("復元関数が登録されていないため終了します\n"));
            PostCloseOnce();
            return false;
        }
        return true;
    }
    Call(services.pauseAllMovies);
    ReacquireInputDevices();
    return true;
}

std::int64_t OnActivate(std::uint64_t wParam)
{
    WindowSystemState& s = MainWindowState();
    // The low word of wParam decides activity. It is recorded even while the window is being
    // created, when nothing else runs.
    s.active = (wParam & 0xFFFF) != 0;
    if (s.creating) {
        return 0;
    }
    if (s.active) {
        BecomeActive(wParam);
    } else if (!BecomeInactive()) {
        return 0;
    }
    // Joypad vibration is reapplied after activation and after deactivation, but not when
    // BecomeInactive chose to close.
    ApplyJoypadVibration();
    return 0;
}

void OnDisplayChange(std::uint64_t wParam, std::int64_t lParam)
{
    WindowSystemState& s = MainWindowState();
    // In full screen, or during ChangeWindowModeImpl's wait, the change is only noted, which ends
    // that wait.
    if (s.windowMode == 0 || s.modeChanging) {
        s.displayChangeSeen = true;
        return;
    }
    const WindowServices& services = ActiveWindowServices();
    const int bits = static_cast<int>(wParam);
    const int width = static_cast<int>(lParam & 0xFFFF);
    const int height = static_cast<int>((lParam >> 16) & 0xFFFF);
    int screenWidth = 0, screenHeight = 0, screenBits = 0;
    window_services::QueryScreenMode(&screenWidth, &screenHeight, &screenBits);
    // A report that matches the mode the display answers needs no restore.
    if (bits == screenBits && width == screenWidth && height == screenHeight) {
        s.displayChangeSeen = true;
        return;
    }
    // A report of 800 x 600 while the display answers 1024 x 768 closes the window, because 800 <
    // 1024. So do a 24-bit report and a report of 8 bits while the queried depth is not 8.
    if (Flag(services.hasGraphicsRestoreHandler, 1) == 0 || bits == 24 || (bits == 8 && screenBits != 8) ||
        width < screenWidth || height < screenHeight) {
        OutputLogText(SJIS_TEXT("復元関数が登録されていないためか画面が２４ビットカラーに変更されたため終了します\n"));
        OutputLogText(SJIS_TEXT("またはスクリーンが小さすぎるためか色ビット数の違いが大きいためか終了します\n"));
        PostCloseOnce();
        return;
    }
    // Movie objects are released before the graphics system is restored, and movies resume only
    // after it.
    Call(services.releaseAllMovieObjects);
    Call(services.logScreenColourFormat);
    Call(services.restoreGraphicsSystem);
    Call(services.resumeAllMovies);
    s.displayChangeSeen = true;
}

std::int64_t OnChar(std::uint64_t wParam)
{
    // Only the low byte is kept, and a line feed becomes 13, so both line endings arrive as the
    // same code.
    std::uint64_t code = wParam & 0xFF;
    if (code == 10) {
        code = 13;
    }
    // Every code from 32 up passes. Below 32, only 8, 9, 13, 16 and 27 reach PutCharCode.
    if (code >= 32 || code == 8 || code == 9 || code == 13 || code == 16 || code == 27) {
        PutCharCode(static_cast<std::uint8_t>(code));
    }
    return 0;
}

// A message number and its handler. The handler's return value becomes MainWindowProc's result.
struct Handler {
    std::uint32_t message;
    std::int64_t (*handle)(std::uint64_t wParam, std::int64_t lParam);
};

// MainWindowProc searches this table linearly. Each message number appears once, so the order of
// the entries does not change which handler runs.
const std::array kHandlers = {
    Handler{WM_DESTROY,
            [](std::uint64_t, std::int64_t) -> std::int64_t {
                OutputLogText(SJIS_TEXT("ウインドウが破棄されようとしています\n"));
                OutputLogText(SJIS_TEXT("ソフトを終了する準備が整いました\n"));
                // WM_QUIT only goes on the queue for a later pump pass, while `ended` is set at
                // once.
                PostWindowMessage(WM_QUIT, 0, 0);
                MainWindowState().ended = true;
                return 0;
            }},
    Handler{WM_MOVE,
            [](std::uint64_t, std::int64_t lParam) -> std::int64_t {
                const WindowSystemState& s = MainWindowState();
                // Moves are ignored in full screen and during a mode switch, leaving clientRect to
                // ApplyWindowStyleForMode there.
                if (s.windowMode != 0 && !s.modeChanging) {
                    OnWindowMoved(lParam);
                }
                return 0;
            }},
    Handler{WM_SIZE,
            [](std::uint64_t wParam, std::int64_t) -> std::int64_t {
                if (wParam != 2) {  // any size type but maximised
                    FitWindowToScreenSize();
                }
                return 0;
            }},
    Handler{WM_ACTIVATE, [](std::uint64_t wParam, std::int64_t) { return OnActivate(wParam); }},
    Handler{WM_ACTIVATEAPP,
            [](std::uint64_t wParam, std::int64_t) -> std::int64_t {
                // Only deactivation is handled here: wParam 0 runs OnActivate(0), and activation
                // comes through WM_ACTIVATE.
                return wParam == 0 ? OnActivate(0) : 0;
            }},
    Handler{WM_PAINT,
            [](std::uint64_t, std::int64_t) -> std::int64_t {
                WindowSystemState& s = MainWindowState();
                // paintHandled is set on every paint. `painting` is true only around
                // presentToWindow in window mode.
                s.paintHandled = true;
                if (s.windowMode != 0) {
                    s.painting = true;
                    // The window is presented only when drawing goes to the back screen (-2),
                    // which is also DrawTarget's answer when no entry is installed.
                    if (s.libraryStarted && window_services::DrawTarget() == -2) {
                        Call(ActiveWindowServices().presentToWindow);
                    }
                    s.painting = false;
                }
                return 0;
            }},
    Handler{WM_CLOSE,
            [](std::uint64_t, std::int64_t) -> std::int64_t {
                WindowSystemState& s = MainWindowState();
                OutputLogText(SJIS_TEXT("ウインドウを閉じようとしています\n"));
                // WM_DESTROY runs synchronously from here, so WM_QUIT is queued and `ended` set
                // before closingState changes. A closingState that is already non-zero is kept.
                MainWindowProc(WM_DESTROY, 0, 0);
                if (s.closingState == 0) {
                    s.closingState = 4;
                }
                return 0;
            }},
    Handler{WM_SETCURSOR,
            [](std::uint64_t, std::int64_t) -> std::int64_t {
                // With current cursor 0, the native cursor is hidden again each time the cursor is
                // set.
                if (MainWindowState().currentCursor == 0) {
                    platform::SetNativeCursorShown(false);
                }
                return 0;
            }},
    Handler{WM_DISPLAYCHANGE,
            [](std::uint64_t wParam, std::int64_t lParam) -> std::int64_t {
                OnDisplayChange(wParam, lParam);
                return 0;
            }},
    Handler{WM_KEYDOWN,
            [](std::uint64_t wParam, std::int64_t) -> std::int64_t {
                // A key that yields code 0 adds nothing to the character buffer.
                const std::uint8_t code = KeyDownCharCode(static_cast<std::uint32_t>(wParam));
                if (code != 0) {
                    PutCharCode(code);
                }
                return 0;
            }},
    Handler{WM_CHAR, [](std::uint64_t wParam, std::int64_t) { return OnChar(wParam); }},
    Handler{WM_SYSCOMMAND,
            [](std::uint64_t wParam, std::int64_t) -> std::int64_t {
                return wParam == 0xF140 || wParam == 0xF170 ? 1 : 0;  // no screen saver, no monitor off
            }},
    Handler{WM_MOUSEWHEEL,
            [](std::uint64_t wParam, std::int64_t) -> std::int64_t {
                // The count moves by one per message, whatever the size of the turn: a high word
                // of 240 still adds 1, and -120 subtracts 1.
                const auto notches = static_cast<std::int16_t>((wParam >> 16) & 0xFFFF);
                MainWindowState().wheelCount += notches > 0 ? 1 : -1;
                return 0;
            }},
    Handler{WM_SIZING,
            [](std::uint64_t wParam, std::int64_t lParam) -> std::int64_t {
                // lParam: the proposed window rectangle, changed in place. The window system
                // draws no frame of ours around the client area.
                if (MainWindowState().windowMode != 0 && lParam != 0) {
                    // wParam is the edge being dragged, and the rectangle behind lParam is
                    // corrected in place.
                    KeepAspectWhileSizing(*reinterpret_cast<Rect*>(lParam), static_cast<int>(wParam), 0, 0);
                }
                return 0;
            }},
    Handler{WM_MOVING,
            [](std::uint64_t, std::int64_t lParam) -> std::int64_t {
                const WindowSystemState& s = MainWindowState();
                if (s.windowMode == 0 && lParam != 0) {
                    *reinterpret_cast<Rect*>(lParam) = s.clientRect;  // a full screen stays put
                }
                return 0;
            }},
    Handler{MM_MCINOTIFY,
            [](std::uint64_t wParam, std::int64_t lParam) -> std::int64_t {
                const PumpUpkeep& upkeep = ActivePumpUpkeep();
                // Without an upkeep entry, the notice is dropped.
                if (upkeep.handleMciNotify != nullptr) {
                    upkeep.handleMciNotify(wParam, lParam);
                }
                return 0;
            }},
    Handler{WM_HOOK_KEY,
            [](std::uint64_t wParam, std::int64_t) -> std::int64_t {
                // Any wParam other than 1 counts as released.
                SetHookKeyHeld(wParam == 1 ? 1 : 0);
                return 0;
            }},
    Handler{WM_SOCKET_NOTIFY,
            [](std::uint64_t wParam, std::int64_t lParam) -> std::int64_t {
                const WindowServices& services = ActiveWindowServices();
                // The socket layer's result becomes the procedure's result, or 0 when the entry is
                // unset.
                return services.handleSocketMessage != nullptr ? services.handleSocketMessage(wParam, lParam) : 0;
            }},
};

bool IsImeMessage(std::uint32_t message)
{
    // These five messages go to HandleImeMessage before the table, so no table entry ever sees
    // them.
    return message == WM_IME_STARTCOMPOSITION || message == WM_IME_ENDCOMPOSITION ||
           message == WM_IME_COMPOSITION || message == WM_IME_SETCONTEXT || message == WM_IME_NOTIFY;
}

bool IsMouseMessage(std::uint32_t message)
{
    // Covers WM_MOUSEMOVE and 0x0201 through 0x0208. WM_MOUSEWHEEL (0x020A) lies outside that
    // range and reaches the table.
    return message == WM_MOUSEMOVE || (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONUP);
}

}  // namespace

std::int64_t MainWindowProc(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam)
{
    // The checks run in this order: IME, then mouse, then the table. A number found in none of
    // them returns 0.
    if (IsImeMessage(message)) {
        return HandleImeMessage(message, wParam, lParam);
    }
    if (IsMouseMessage(message)) {
        // Mouse messages do nothing but re-hide the cursor when the current cursor is 0.
        // PostNativeEvent has already stored the position.
        if (MainWindowState().currentCursor == 0) {
            platform::SetNativeCursorShown(false);
        }
        return 0;
    }
    for (const Handler& handler : kHandlers) {
        if (handler.message == message) {
            return handler.handle(wParam, lParam);
        }
    }
    return 0;
}

// The machine's events of one drain, as window messages on the queue.
void PostNativeEvent(const platform::NativeEvent& event)
{
    using Kind = platform::NativeEvent::Kind;
    WindowSystemState& s = MainWindowState();
    // Every event is noted first, including the kinds that post nothing.
    NoteWindowInputEvent(event);
    switch (event.kind) {
    case Kind::FocusGained:
    // Regaining focus and being restored both post an activation with low word 1.
    case Kind::Restored:
        PostWindowMessage(WM_ACTIVATE, 1, 0);
        break;
    case Kind::FocusLost:
        PostWindowMessage(WM_ACTIVATE, 0, 0);
        break;
    case Kind::FocusOffered:
        // Taken at once: the activation follows when the window system says the focus came.
        platform::TakeNativeFocus();
        break;
    case Kind::Minimized:
        PostWindowMessage(WM_ACTIVATE, kMinimizedFlag, 0);
        break;
    case Kind::Close:
        PostWindowMessage(WM_CLOSE, 0, 0);
        break;
    case Kind::Moved:
        PostWindowMessage(WM_MOVE, 0, PackPoint(event.x, event.y));
        break;
    case Kind::Resized:
        PostWindowMessage(WM_SIZE, 0, PackPoint(event.x, event.y));
        break;
    case Kind::Exposed:
        PostWindowMessage(WM_PAINT, 0, 0);
        break;
    case Kind::Wheel:
        // The wheel value times 120 is stored as 16 bits in the high word: -1 gives 0xFF88, which
        // the handler reads back as -120.
        PostWindowMessage(WM_MOUSEWHEEL, static_cast<std::uint64_t>(static_cast<std::uint16_t>(event.value * 120)) << 16,
                          0);
        break;
    case Kind::KeyDown:
        PostWindowMessage(WM_KEYDOWN, static_cast<std::uint64_t>(event.value), 0);
        break;
    case Kind::Char:
        PostWindowMessage(WM_CHAR, static_cast<std::uint64_t>(event.value), 0);
        break;
    case Kind::Editing:
        SetSdlComposition(event.text, event.value);
        // START is posted only when text arrives and no composition is running, COMPOSITION on
        // every edit, and END when the text is empty. An empty edit during a composition therefore
        // posts COMPOSITION and then END.
        if (!event.text.empty() && !Ime().composing) {
            PostWindowMessage(WM_IME_STARTCOMPOSITION, 0, 0);
        }
        PostWindowMessage(WM_IME_COMPOSITION, 0, kImeCompositionString | kImeCursor | kImeClauses);
        if (event.text.empty()) {
            PostWindowMessage(WM_IME_ENDCOMPOSITION, 0, 0);
        }
        break;
    case Kind::MouseMove:
        // The position is stored before the message is posted, so it is current even before the
        // queue is pumped.
        s.mouseX = event.x;
        s.mouseY = event.y;
        PostWindowMessage(WM_MOUSEMOVE, 0, PackPoint(event.x, event.y));
        break;
    case Kind::MouseButton:
    // Button and key events post nothing. They reach only NoteWindowInputEvent.
    case Kind::Key:
        break;
    }
}
