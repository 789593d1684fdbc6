// The engine's per-frame input read, GetJoypadInputBits(0x1001) and GetKeyboardStateAll, with a
// virtual pad on SDL's dummy video (or the video driver SDL_VIDEODRIVER names), next to a bare
// SDL_JoystickUpdate with the same axis and button reads, and next to an SDL program's read of
// the same devices (SDL_PumpEvents, SDL_GetKeyboardState and the same pad read: "pumped"). Each
// turn is one frame's input as the main loop does it: the frame's pump pass (ProcessMessage),
// then the read, which takes the keys that pass left. Under X11 a pump pass is the display
// connection's reads. The clock moves on 1 ms per turn so that every read refreshes; its sleeps
// also wait for real, so that the window's pump thread runs every 17 ms as it does in the game
// instead of taking the lock (and the one core the benchmark is pinned to) without a pause. All
// are timed in turns in the same loop; "ratio" is the library's read over the bare read's,
// "ratio_pumped" the frame's pass and read together over the SDL program's pump and read.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "media/core/api_lock.h"
#include "media/window/input_devices.h"
#include "media/window/main_window.h"
#include "media/window/sdl_input_devices.h"
#include "media/window/sdl_window.h"
#include "media/window/window_api.h"
#include "media/window/window_driver.h"
#include "platform/clock/clock.h"

namespace {

using Clock = std::chrono::steady_clock;

// A clock the benchmark moves on, whose sleeps move it too and pass for real.
class SteppedClock final : public platform::Clock {
public:
    explicit SteppedClock(std::uint64_t startMicroseconds) : now_(startMicroseconds) {}
    std::uint64_t NowMicroseconds() override { return now_.load(); }
    void SleepMilliseconds(std::uint32_t milliseconds) override
    {
        now_.fetch_add(std::uint64_t{milliseconds == 0 ? 1u : milliseconds} * 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    void AdvanceMilliseconds(std::uint64_t milliseconds) { now_.fetch_add(milliseconds * 1000); }

private:
    std::atomic<std::uint64_t> now_;
};

void PadAndKeyboardReadAgainstBareJoystickUpdate(benchmark::State& state)
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    SteppedClock virtualClock{1000000};
    platform::ScopedClock installed(virtualClock);
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 32, 4);
    SDL_Joystick* pad = SDL_JoystickOpen(device);
    InstallWindowDriver(&SdlWindowDriver());
    {
        ApiLockGuard lock;
        SetWindowCaptionImpl(("bench input " + std::to_string(::getpid())).c_str());
        if (pad == nullptr || ActiveWindowDriver().create() != 0 || StartInputDevices() != 0) {
            state.SkipWithError("the window or the pad could not be made");
            return;
        }
    }
    SDL_JoystickSetVirtualAxis(pad, 0, 20000);
    SDL_JoystickSetVirtualButton(pad, 3, 1);
    std::array<std::uint8_t, 256> keys{};
    double passSeconds = 0;
    double librarySeconds = 0;
    double bareSeconds = 0;
    double pumpedSeconds = 0;
    for (auto _ : state) {
        virtualClock.AdvanceMilliseconds(1);
        const auto passStart = Clock::now();
        benchmark::DoNotOptimize(ProcessMessage());
        const auto start = Clock::now();
        benchmark::DoNotOptimize(GetJoypadInputBits(0x1001));
        GetKeyboardStateAll(keys.data());
        benchmark::DoNotOptimize(keys);
        const auto middle = Clock::now();
        SDL_JoystickUpdate();
        int sum = 0;
        for (int axis = 0; axis < 6; ++axis) {
            sum += SDL_JoystickGetAxis(pad, axis);
        }
        for (int button = 0; button < 32; ++button) {
            sum += SDL_JoystickGetButton(pad, button);
        }
        benchmark::DoNotOptimize(sum);
        const auto end = Clock::now();
        // What an SDL program does to read the keyboard too: the event pump (the display
        // connection's events) before the keys, then the same pad read.
        SDL_PumpEvents();
        int count = 0;
        const Uint8* sdlKeys = SDL_GetKeyboardState(&count);
        benchmark::DoNotOptimize(sdlKeys[SDL_SCANCODE_Z]);
        SDL_JoystickUpdate();
        int sum2 = 0;
        for (int axis = 0; axis < 6; ++axis) {
            sum2 += SDL_JoystickGetAxis(pad, axis);
        }
        for (int button = 0; button < 32; ++button) {
            sum2 += SDL_JoystickGetButton(pad, button);
        }
        benchmark::DoNotOptimize(sum2);
        const auto pumped = Clock::now();
        passSeconds += std::chrono::duration<double>(start - passStart).count();
        librarySeconds += std::chrono::duration<double>(middle - start).count();
        bareSeconds += std::chrono::duration<double>(end - middle).count();
        pumpedSeconds += std::chrono::duration<double>(pumped - end).count();
    }
    const double turns = static_cast<double>(state.iterations());
    state.counters["pass_ns"] = benchmark::Counter(passSeconds * 1e9 / turns);
    state.counters["library_ns"] = benchmark::Counter(librarySeconds * 1e9 / turns);
    state.counters["bare_ns"] = benchmark::Counter(bareSeconds * 1e9 / turns);
    state.counters["ratio"] = benchmark::Counter(librarySeconds / bareSeconds);
    state.counters["pumped_ns"] = benchmark::Counter(pumpedSeconds * 1e9 / turns);
    state.counters["ratio_pumped"] = benchmark::Counter((passSeconds + librarySeconds) / pumpedSeconds);
    {
        ApiLockGuard lock;
        TermInput();
        ActiveWindowDriver().end();
    }
    InstallWindowDriver(nullptr);
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}
BENCHMARK(PadAndKeyboardReadAgainstBareJoystickUpdate)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
