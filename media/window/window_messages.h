// The main window's message queue: the Windows-numbered messages the library posts to its own
// window from any thread (close, cursor, the music sequencer's notice, display change).
#pragma once

#include <cstdint>

constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_MOVE = 0x0003;
constexpr std::uint32_t WM_SIZE = 0x0005;
constexpr std::uint32_t WM_ACTIVATE = 0x0006;
constexpr std::uint32_t WM_PAINT = 0x000F;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_QUIT = 0x0012;
constexpr std::uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr std::uint32_t WM_SETCURSOR = 0x0020;
constexpr std::uint32_t WM_DISPLAYCHANGE = 0x007E;
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_CHAR = 0x0102;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr std::uint32_t MM_MCINOTIFY = 0x03B9;
constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;
constexpr std::uint32_t WM_SIZING = 0x0214;
constexpr std::uint32_t WM_MOVING = 0x0216;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
constexpr std::uint32_t WM_HOOK_KEY = 0x046F;
constexpr std::uint32_t WM_SOCKET_NOTIFY = 0x0505;  // WM_USER + 261

// Posts a message to the main window's queue; the window thread dispatches it on a later pump
// pass. Safe from any thread. 0, or -1 when there is no main window.
int PostWindowMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);

struct WindowMessage {
    std::uint32_t message;
    std::uint64_t wParam;
    std::int64_t lParam;
};

// The main window's start and end open and close the queue (closing drops what is queued).
void OpenWindowMessageQueue(bool open);
// Takes the oldest message: false when none is queued.
bool TakeWindowMessage(WindowMessage* message);
// Whether a message of this number is queued.
bool HasWindowMessage(std::uint32_t message);
// Whether any message is queued.
bool HasAnyWindowMessage();
