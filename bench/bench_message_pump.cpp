// An idle pass of the message pump (the main window on SDL's dummy video, nothing queued) next
// to the least any pump does: SDL_PumpEvents and an SDL_PollEvent drain. Both are timed in
// turns in the same loop; "ratio" is the pump's time over the bare drain's.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "media/core/api_lock.h"
#include "media/window/input_devices.h"
#include "media/window/main_window.h"
#include "media/window/sdl_window.h"
#include "media/window/window_api.h"
#include "media/window/window_driver.h"
#include "media/window/window_queries.h"

namespace {

using Clock = std::chrono::steady_clock;

void IdlePumpAgainstBareDrain(benchmark::State& state)
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    InstallWindowDriver(&SdlWindowDriver());
    {
        ApiLockGuard lock;
        SetWindowCaptionImpl(("bench " + std::to_string(::getpid())).c_str());
        InitCharCodeBuffer();
        if (ActiveWindowDriver().create() != 0) {
            state.SkipWithError("the window could not be made");
            return;
        }
    }
    double pumpSeconds = 0;
    double drainSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(ProcessMessage());
        const auto middle = Clock::now();
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PollEvent(&event) == 1) {
        }
        const auto end = Clock::now();
        pumpSeconds += std::chrono::duration<double>(middle - start).count();
        drainSeconds += std::chrono::duration<double>(end - middle).count();
    }
    state.counters["pump_ns"] = benchmark::Counter(pumpSeconds * 1e9 / static_cast<double>(state.iterations()));
    state.counters["drain_ns"] = benchmark::Counter(drainSeconds * 1e9 / static_cast<double>(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(pumpSeconds / drainSeconds);
    ApiLockGuard lock;
    ActiveWindowDriver().end();
    InstallWindowDriver(nullptr);
}
BENCHMARK(IdlePumpAgainstBareDrain)->MinTime(1.0);

// The pause check every draw makes: on an active window one flag test, without the lock.
void WaitWhileInactiveOnAnActiveWindow(benchmark::State& state)
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    InstallWindowDriver(&SdlWindowDriver());
    {
        ApiLockGuard lock;
        SetWindowCaptionImpl(("bench wait " + std::to_string(::getpid())).c_str());
        if (ActiveWindowDriver().create() != 0) {
            state.SkipWithError("the window could not be made");
            return;
        }
    }
    for (auto _ : state) {
        WaitWhileInactive();
    }
    ApiLockGuard lock;
    ActiveWindowDriver().end();
    InstallWindowDriver(nullptr);
}
BENCHMARK(WaitWhileInactiveOnAnActiveWindow);

}  // namespace

BENCHMARK_MAIN();
