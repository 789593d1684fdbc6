// The frame loop's pacing on the real clock: 600 passes of the main loop on the demo game,
// headless, each pass timed where its wait returns, next to a bare SDL_Delay loop aimed at the
// same 16.67 ms deadlines. Reports both loops' mean period and 99th-percentile period (ms),
// the main loop's mean against 1000/60 ms in percent, and the load average. The pacing waits
// whole milliseconds and does not feed the real length of a wait back, so any overshoot of the
// platform's sleep shows in its mean; its tail should be no worse than the bare loop's.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <vector>

#include "bench/demo_session.h"
#include "engine/game/game_cycles.h"
#include "engine/game/game_scene.h"
#include "engine/game/main_loop.h"
#include "media/media.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPasses = 600;
constexpr double kPeriodMs = 1000.0 / 60.0;

// The library's clock and wait, noting when each wait returns and how many passes ran by then.
class TimedWait final : public PacingTime {
public:
    struct Mark {
        std::int64_t passes;
        Clock::time_point at;
    };
    std::vector<Mark> marks;

    std::uint32_t Now() override { return LibraryPacingTime().Now(); }
    void Wait(std::int32_t milliseconds) override
    {
        LibraryPacingTime().Wait(milliseconds);
        marks.push_back({PassesRun(), Clock::now()});
    }
};

struct Periods {
    double mean = 0;
    double p99 = 0;
};

// Periods between consecutive marks one pass apart; the mean over the whole run.
Periods Measure(const std::vector<TimedWait::Mark>& marks)
{
    Periods result;
    if (marks.size() < 2) {
        return result;
    }
    std::vector<double> periods;
    for (std::size_t i = 1; i < marks.size(); ++i) {
        if (marks[i].passes - marks[i - 1].passes == 1) {
            periods.push_back(std::chrono::duration<double, std::milli>(marks[i].at - marks[i - 1].at).count());
        }
    }
    const double span = std::chrono::duration<double, std::milli>(marks.back().at - marks.front().at).count();
    result.mean = span / static_cast<double>(marks.back().passes - marks.front().passes);
    if (!periods.empty()) {
        std::sort(periods.begin(), periods.end());
        result.p99 = periods[std::min(periods.size() - 1, periods.size() * 99 / 100)];
    }
    return result;
}

// A loop that sleeps with SDL_Delay to each deadline k x 1000/60 ms, in whole milliseconds.
std::vector<TimedWait::Mark> BareDelayLoop()
{
    std::vector<TimedWait::Mark> marks;
    const Uint32 start = SDL_GetTicks();
    for (int k = 1; k <= kPasses; ++k) {
        const Uint32 deadline = start + static_cast<Uint32>(k * kPeriodMs + 0.5);
        const Sint32 left = static_cast<Sint32>(deadline - SDL_GetTicks());
        if (left > 0) {
            SDL_Delay(static_cast<Uint32>(left));
        }
        marks.push_back({k, Clock::now()});
    }
    return marks;
}

void BM_PacingOnTheRealClock(benchmark::State& state)
{
    bench_support::DemoSession demo("bench_pacing_demo");
    if (!demo.Ok()) {
        state.SkipWithError(demo.Error().c_str());
        return;
    }
    SDL_InitSubSystem(SDL_INIT_TIMER);
    Periods loop, bare;
    for (auto _ : state) {
        GameScene scene;
        TimedWait timed;
        scene.clock = &timed;
        SetFirstCycle(true);
        BeginGameCycle(scene);
        EndAfterPasses(kPasses + 1);
        RunMainLoop(scene);
        EndAfterPasses(0);
        loop = Measure(timed.marks);
        bare = Measure(BareDelayLoop());
    }
    state.counters["mean_ms"] = loop.mean;
    state.counters["p99_ms"] = loop.p99;
    state.counters["bare_mean_ms"] = bare.mean;
    state.counters["bare_p99_ms"] = bare.p99;
    state.counters["mean_off_pct"] = (loop.mean - kPeriodMs) * 100.0 / kPeriodMs;
    // The machine's load over the last minute, which the tails depend on.
    double load = 0;
    if (getloadavg(&load, 1) == 1) {
        state.counters["load_1min"] = load;
    }
    SDL_QuitSubSystem(SDL_INIT_TIMER);
}
BENCHMARK(BM_PacingOnTheRealClock)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
