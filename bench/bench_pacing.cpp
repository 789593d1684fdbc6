// The frame loop's pacing on the real clock: 600 passes of the main loop on the demo game,
// headless, each pass timed where its wait returns, next to two bare SDL_Delay loops on the
// library's whole-millisecond clock: one aimed at the same 16.67 ms deadlines, one sleeping the
// very amounts the pacing asked for, one SDL_Delay each. The three run in rounds of 100 passes,
// interleaved in one process, so they share the machine's load. Reports each loop's mean period
// and its 50th and 99th percentile and longest period (ms), the main loop's mean against
// 1000/60 ms in percent, and the load average. The pacing waits whole milliseconds to an even
// schedule, so an overshoot of the platform's sleep comes out of the next wait rather than the
// mean; its tail should be no worse than the bare loops'.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/demo_session.h"
#include "engine/game/game_cycles.h"
#include "engine/game/game_scene.h"
#include "engine/game/main_loop.h"
#include "engine/game/program_end.h"
#include "media/media.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 6;
constexpr int kPassesPerRound = 100;
constexpr double kPeriodMs = 1000.0 / 60.0;

// The library's clock and wait, noting when each wait returns and how many passes ran by then.
class TimedWait final : public PacingTime {
public:
    struct Mark {
        std::int64_t passes;
        Clock::time_point at;
    };
    std::vector<Mark> marks;
    std::vector<std::int32_t> waits;

    std::uint32_t Now() override { return LibraryPacingTime().Now(); }
    void Wait(std::int32_t milliseconds) override
    {
        LibraryPacingTime().Wait(milliseconds);
        marks.push_back({PassesRun(), Clock::now()});
        waits.push_back(milliseconds);
    }
};

// Periods of one loop gathered over its rounds.
struct Periods {
    std::vector<double> periods;  // between consecutive marks one pass apart
    double span = 0;               // from each round's first mark to its last, summed
    std::int64_t passes = 0;       // passes within those spans

    void Add(const std::vector<TimedWait::Mark>& marks)
    {
        if (marks.size() < 2) {
            return;
        }
        for (std::size_t i = 1; i < marks.size(); ++i) {
            if (marks[i].passes - marks[i - 1].passes == 1) {
                periods.push_back(std::chrono::duration<double, std::milli>(marks[i].at - marks[i - 1].at).count());
            }
        }
        span += std::chrono::duration<double, std::milli>(marks.back().at - marks.front().at).count();
        passes += marks.back().passes - marks.front().passes;
    }
    double Mean() const { return passes > 0 ? span / static_cast<double>(passes) : 0; }
    // The period at fraction q of the sorted periods (1: the longest).
    double Quantile(double q)
    {
        if (periods.empty()) {
            return 0;
        }
        std::sort(periods.begin(), periods.end());
        const auto at = static_cast<std::size_t>(q * static_cast<double>(periods.size()));
        return periods[std::min(periods.size() - 1, at)];
    }
};

// Sleeps with SDL_Delay to each deadline k x 1000/60 ms on the library's clock, in whole
// milliseconds.
std::vector<TimedWait::Mark> DeadlineDelayLoop(int passes)
{
    std::vector<TimedWait::Mark> marks;
    const std::uint32_t start = GetSystemMilliseconds();
    for (int k = 1; k <= passes; ++k) {
        const auto deadline = start + static_cast<std::uint32_t>(k * kPeriodMs + 0.5);
        const auto left = static_cast<std::int32_t>(deadline - GetSystemMilliseconds());
        if (left > 0) {
            SDL_Delay(static_cast<Uint32>(left));
        }
        marks.push_back({k, Clock::now()});
    }
    return marks;
}

// Sleeps the given whole-millisecond amounts, one SDL_Delay each.
std::vector<TimedWait::Mark> SameWaitsDelayLoop(const std::vector<std::int32_t>& waits)
{
    std::vector<TimedWait::Mark> marks;
    std::int64_t k = 0;
    for (const std::int32_t wait : waits) {
        if (wait > 0) {
            SDL_Delay(static_cast<Uint32>(wait));
        }
        marks.push_back({++k, Clock::now()});
    }
    return marks;
}

void Report(benchmark::State& state, const char* name, Periods& periods)
{
    const std::string prefix = name;
    state.counters[prefix + "mean_ms"] = periods.Mean();
    state.counters[prefix + "p50_ms"] = periods.Quantile(0.5);
    state.counters[prefix + "p99_ms"] = periods.Quantile(0.99);
    state.counters[prefix + "max_ms"] = periods.Quantile(1.0);
}

void BM_PacingOnTheRealClock(benchmark::State& state)
{
    bench_support::DemoSession demo("bench_pacing_demo");
    if (!demo.Ok()) {
        state.SkipWithError(demo.Error().c_str());
        return;
    }
    SDL_InitSubSystem(SDL_INIT_TIMER);
    Periods loop, deadline, sameWaits;
    // How often the pacing's wait equals the one three passes before: its window of three frame
    // lengths keeps any disturbance as a cycle of three waits instead of damping it.
    std::int64_t waitsSeen = 0, waitsRepeated = 0;
    for (auto _ : state) {
        GameScene scene;
        SetFirstCycle(true);
        BeginGameCycle(scene);
        for (int round = 0; round < kRounds; ++round) {
            TimedWait timed;
            scene.clock = &timed;
            EndAfterPasses(kPassesPerRound + 1);
            RunMainLoop(scene);
            EndAfterPasses(0);
            loop.Add(timed.marks);
            for (std::size_t i = 3; i < timed.waits.size(); ++i) {
                ++waitsSeen;
                waitsRepeated += timed.waits[i] == timed.waits[i - 3] ? 1 : 0;
            }
            deadline.Add(DeadlineDelayLoop(kPassesPerRound));
            sameWaits.Add(SameWaitsDelayLoop(timed.waits));
        }
    }
    Report(state, "", loop);
    Report(state, "bare_", deadline);
    Report(state, "same_waits_", sameWaits);
    state.counters["wait_repeat3_pct"] =
        waitsSeen > 0 ? 100.0 * static_cast<double>(waitsRepeated) / static_cast<double>(waitsSeen) : 0;
    state.counters["mean_off_pct"] = (loop.Mean() - kPeriodMs) * 100.0 / kPeriodMs;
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
