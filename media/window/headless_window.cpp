// The headless window: a state block and a queue of scripted input.
#include "media/window/headless_window.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>

#include "media/network/network_lifecycle.h"
#include "media/window/char_code_buffer.h"
#include "media/window/input_devices.h"
#include "media/window/input_script.h"
#include "media/window/key_input.h"
#include "media/window/pump_upkeep.h"
#include "media/window/waiting.h"
#include "platform/clock/clock.h"
#include "platform/files/native_files.h"
#include "platform/signals/stop_signals.h"
#include "platform/system/environment.h"

namespace {

constexpr int kEventsPerPass = 5;
constexpr int kPadCount = 8;

enum class WindowState { NeverMade, Alive, Destroyed };

struct HeadlessWindow {
    WindowState state = WindowState::NeverMade;
    bool inputStarted = false;
    std::array<std::uint8_t, 256> keys{};
    int mouseX = 0;
    int mouseY = 0;
    int mouseButtons = 0;
    int wheel = 0;
    std::array<int, kPadCount> pads{};
    std::deque<HeadlessInputEvent> queue;
    HeadlessPointerConfinement confinement;
    // KELVARIN_INPUT_SCRIPT's events, fed into the queue by frame (the pump passes outside the
    // library's waits since the window opened) and by the clock.
    std::optional<InputScriptFeed> script;
    std::int64_t frames = 0;
    std::uint32_t openedAt = 0;
};

HeadlessWindow& Window()
{
    static HeadlessWindow window;
    return window;
}

void ClearInput(HeadlessWindow& window)
{
    window.keys = {};
    window.mouseButtons = 0;
    window.wheel = 0;
    window.pads = {};
}

void Apply(HeadlessWindow& window, const HeadlessInputEvent& event)
{
    switch (event.kind) {
    case HeadlessInputEvent::Kind::KeyDown:
    case HeadlessInputEvent::Kind::KeyUp:
        if (event.code >= 0 && event.code < 256) {
            window.keys[static_cast<std::size_t>(event.code)] = event.kind == HeadlessInputEvent::Kind::KeyDown;
        }
        break;
    case HeadlessInputEvent::Kind::MouseMove:
        window.mouseX = event.x;
        window.mouseY = event.y;
        break;
    case HeadlessInputEvent::Kind::MouseButtons:
        window.mouseButtons = event.bits & 0xFF;
        break;
    case HeadlessInputEvent::Kind::MouseWheel:
        window.wheel += event.code;
        break;
    case HeadlessInputEvent::Kind::PadBits:
        if (event.code >= 1 && event.code <= kPadCount) {
            window.pads[static_cast<std::size_t>(event.code - 1)] = event.bits;
        }
        break;
    case HeadlessInputEvent::Kind::CloseRequest:
        window.state = WindowState::Destroyed;
        ClearInput(window);
        break;
    case HeadlessInputEvent::Kind::Character:
        if (event.code > 0 && event.code < 256) {
            PutCharCode(static_cast<std::uint8_t>(event.code));
        }
        break;
    }
}

// KELVARIN_INPUT_SCRIPT=FILE: the script is read and checked when the window opens; a script
// that cannot be used stops the window with a message on the standard error.
bool LoadInputScript(HeadlessWindow& window)
{
    window.script.reset();
    const std::optional<std::string> path = platform::ReadEnvironment("KELVARIN_INPUT_SCRIPT");
    if (!path.has_value()) {
        return true;
    }
    std::string text;
    std::string error;
    std::optional<platform::ReadOnlyFile> file = platform::ReadOnlyFile::Open(*path);
    if (!file.has_value()) {
        error = "cannot be opened";
    } else if (file->Size() > kInputScriptMaxBytes) {
        error = "is longer than 1 MiB";
    } else {
        text.resize(static_cast<std::size_t>(file->Size()));
        if (file->ReadAt(text.data(), text.size(), 0) != static_cast<std::int64_t>(text.size())) {
            error = "cannot be read";
        }
    }
    if (error.empty()) {
        InputScriptResult parsed = ParseInputScript(text);
        if (!parsed.ok) {
            error = parsed.error;
        } else {
            window.script.emplace(std::move(parsed.script));
        }
    }
    if (!error.empty()) {
        std::fprintf(stderr, "input script %s: %s\n", path->c_str(), error.c_str());
        std::fflush(stderr);
        return false;
    }
    return true;
}

int Create()
{
    HeadlessWindow& window = Window();
    if (!LoadInputScript(window)) {
        return -1;
    }
    window.frames = 0;
    window.openedAt = platform::NowMilliseconds();
    window.state = WindowState::Alive;
    return 0;
}

void End()
{
    HeadlessWindow& window = Window();
    // Ending a window never made still leaves one that counts as destroyed, so the library
    // end's pump loop stops.
    window.state = WindowState::Destroyed;
    window.queue.clear();
    window.script.reset();
    ClearInput(window);
}

bool IsDestroyed()
{
    return Window().state == WindowState::Destroyed;
}

int PumpOnce()
{
    HeadlessWindow& window = Window();
    // Ctrl+C (once the program watches for it) closes the window as its player would.
    if (window.state == WindowState::Alive && platform::StopSignalReceived()) {
        window.state = WindowState::Destroyed;
    }
    if (window.state == WindowState::Alive) {
        if (!InsideLibraryWait()) {
            ++window.frames;
        }
        if (window.script.has_value()) {
            window.script->QueueDue(window.frames, platform::NowMilliseconds() - window.openedAt);
        }
    }
    for (int i = 0; i < kEventsPerPass && window.state == WindowState::Alive && !window.queue.empty(); ++i) {
        const HeadlessInputEvent event = window.queue.front();
        window.queue.pop_front();
        Apply(window, event);
    }
    // The pass's sound and network shares, as the window's own pump runs them: stream sounds are
    // refilled, and downloads and connections go on, without a window system too.
    RunSoundUpkeep();
    RunNetworkPump();
    StepAllHttpDownloads();
    // Typed characters reach the active key-input line at the end of the pass, as the window's
    // own pump hands them over; without it a scripted name never reached the line.
    ProcessKeyInput();
    return IsDestroyed() ? -1 : 0;
}

bool IsActive()
{
    return Window().state == WindowState::Alive;
}

int IsWindowedMode()
{
    return 1;
}

int DesktopColourBits()
{
    return 32;
}

void SetCaption(const char* /*text*/) {}

void ForceForeground() {}

int StartInput()
{
    Window().inputStarted = true;
    return 0;
}

void EndInput()
{
    HeadlessWindow& window = Window();
    window.inputStarted = false;
    ClearInput(window);
}

void ReadKeyboard(std::uint8_t state[256])
{
    std::memcpy(state, Window().keys.data(), 256);
}

void ReadMousePosition(int* x, int* y)
{
    if (x != nullptr) {
        *x = Window().mouseX;
    }
    if (y != nullptr) {
        *y = Window().mouseY;
    }
}

int MouseButtons()
{
    return Window().mouseButtons;
}

int TakeWheelCount()
{
    HeadlessWindow& window = Window();
    const int count = window.wheel;
    window.wheel = 0;
    return count;
}

int PadBits(int inputCode)
{
    const int pad = inputCode & ~kInputWithKeyboard;
    int bits = 0;
    if (pad >= 1 && pad <= kPadCount) {
        bits = Window().pads[static_cast<std::size_t>(pad - 1)];
    }
    if ((inputCode & kInputWithKeyboard) != 0) {
        bits |= KeyboardPadBits(Window().keys.data());
    }
    return bits;
}

void ConfinePointer(int confine, int width, int height)
{
    HeadlessPointerConfinement& record = Window().confinement;
    record.confined = confine != 0;
    record.width = confine != 0 ? width : 0;
    record.height = confine != 0 ? height : 0;
    record.calls += 1;
}

}  // namespace

const WindowDriver& HeadlessWindowDriver()
{
    static const WindowDriver driver = {
        "headless",   Create,       End,       PumpOnce,          IsDestroyed,  IsActive,     IsWindowedMode,
        DesktopColourBits, SetCaption, ForceForeground, StartInput, EndInput, ReadKeyboard,
        ReadMousePosition, MouseButtons, TakeWheelCount, PadBits, ConfinePointer,
        nullptr,  // its input needs no restart
    };
    return driver;
}

void QueueHeadlessInput(const HeadlessInputEvent& event)
{
    Window().queue.push_back(event);
}

const HeadlessPointerConfinement& HeadlessPointerConfinementRecord()
{
    return Window().confinement;
}

std::int64_t HeadlessWindowPassCount()
{
    return Window().frames;
}

int PendingHeadlessInputCount()
{
    return static_cast<int>(Window().queue.size());
}

void ResetHeadlessWindow()
{
    Window() = HeadlessWindow{};
}
