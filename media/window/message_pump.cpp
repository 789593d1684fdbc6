// The message pump, its thread, and the pause while the window is inactive.
#include "media/window/message_pump.h"

#include <vector>

#include "media/core/api_lock.h"
#include "media/network/network_lifecycle.h"
#include "media/window/input_devices.h"
#include "media/window/key_input.h"
#include "media/window/main_window.h"
#include "media/window/pump_upkeep.h"
#include "media/window/window_api.h"
#include "media/window/window_driver.h"
#include "media/window/window_messages.h"
#include "media/window/window_queries.h"
#include "media/window/window_services.h"
#include "platform/clock/clock.h"
#include "platform/signals/stop_signals.h"
#include "platform/window/native_window.h"

void PostNativeEvent(const platform::NativeEvent& event);  // window_procedure.cpp

namespace {

constexpr int kMessagesPerPass = 5;
constexpr std::uint32_t kPumpThreadPeriod = 17;

bool keyInputRunning = false;
std::uint32_t loopPasses = 0;  // under the API lock

void UpdateStreamSounds()
{
    const PumpUpkeep& upkeep = ActivePumpUpkeep();
    if (upkeep.updateStreamSounds != nullptr) {
        upkeep.updateStreamSounds();
    }
}

bool KeepsPassingWhileInactive(const WindowSystemState& s)
{
    return !s.active && s.runInBackground == 0 && !s.closePosted;
}

// Takes the machine's events into the queue, then dispatches up to five; `leave` is set when
// the window had already ended. A message dispatched before the fifth clears `idle`.
void DispatchPass(WindowSystemState& s, bool& idle, bool& leave)
{
    static std::vector<platform::NativeEvent> events;
    events.clear();
    // Ctrl+C and the system's polite stop close the window as its close button does, once: every
    // wait that pumps (an error box's, the pause of an inactive window) then returns, and the
    // program ends through its orderly shut-down.
    if (platform::StopSignalReceived() && !s.stopSignalServed) {
        s.stopSignalServed = true;
        PostWindowMessage(WM_CLOSE, 0, 0);
    }
    platform::DrainNativeEvents(events);
    for (const platform::NativeEvent& event : events) {
        PostNativeEvent(event);
    }
    for (int dispatched = 0; dispatched < kMessagesPerPass;) {
        WindowMessage message{};
        if (!TakeWindowMessage(&message)) {
            return;
        }
        if (message.message == WM_ACTIVATEAPP && s.windowMode != 0) {
            s.active = (message.wParam & 0xFFFF) != 0;
        }
        if (s.ended) {
            leave = true;
            return;
        }
        if (message.message == WM_QUIT) {
            s.ended = true;
        }
        MainWindowProc(message.message, message.wParam, message.lParam);
        ++dispatched;
        if (dispatched < kMessagesPerPass) {
            idle = false;
        }
    }
}

int PumpForTheCallersLoop()
{
    ++loopPasses;
    return ProcessMessageImpl();
}

}  // namespace

int PumpMainWindow()
{
    if (keyInputRunning) {
        return 0;
    }
    WindowSystemState& s = MainWindowState();
    if (s.windowId == 0) {
        return s.ended ? -1 : 0;
    }
    const bool windowThread = platform::IsWindowThread();
    bool idle = true;
    for (bool first = true;; first = false) {
        if (!first && !KeepsPassingWhileInactive(s) && (idle || s.ended)) {
            break;
        }
        idle = true;
        if (!s.active && s.runInBackground == 0) {
            platform::SleepMilliseconds(1);
        }
        bool leave = false;
        if (windowThread) {
            DispatchPass(s, idle, leave);
        }
        if (leave) {
            break;
        }
        if (!s.active) {
            RunNetworkPump();
            StepAllHttpDownloads();
            UpdateStreamSounds();
            platform::SleepMilliseconds(1);
        }
        if (s.ended || !windowThread) {
            break;
        }
    }
    if (windowThread) {
        UpdateFullScreenMenu();
        window_services::Call(ActiveWindowServices().showPendingFrame);
    }
    if (ActiveWindowServices().runFrontScreenTimer != nullptr) {
        ActiveWindowServices().runFrontScreenTimer();
    }
    RunSoundUpkeep();
    UpdateJoypadVibration();
    RunNetworkPump();
    StepAllHttpDownloads();
    keyInputRunning = true;
    ProcessKeyInput();
    keyInputRunning = false;
    return s.ended ? -1 : 0;
}

int ProcessMessageImpl()
{
    return ActiveWindowDriver().pumpOnce();
}

int ProcessMessage()
{
    return CallLocked(PumpForTheCallersLoop);
}

std::uint32_t LoopPassCount()
{
    return loopPasses;
}

void RunMessagePumpThread()
{
    WindowSystemState& s = MainWindowState();
    ApiLock& lock = TheApiLock();
    while (!s.ended) {
        if (!lock.AcquireUnlessStopped(s.ended)) {
            break;
        }
        const int result = PumpMainWindow();
        lock.ReleaseWithoutYield();
        if (result < 0) {
            break;
        }
        platform::SleepMilliseconds(kPumpThreadPeriod);
    }
    s.pumpThreadEnded = true;
}

void WaitWhileInactive()
{
    const WindowSystemState& s = MainWindowState();
    // The common case is one flag test, without the lock.
    if (s.active.load(std::memory_order_relaxed) || s.painting || s.windowId == 0) {
        return;
    }
    if (s.runInBackground != 0 && (s.windowMode != 0 || window_services::GetGdiDisplayMode() != 0)) {
        return;
    }
    while (ProcessMessageImpl() == 0 && !s.active) {
    }
    window_services::Call(ActiveWindowServices().restoreLostSurfaces);
}
