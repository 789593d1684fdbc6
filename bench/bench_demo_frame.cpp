// The demo's busiest moment, frames of the main loop headless, in software drawing, on one
// core, without the pacing's wait: the hall (map 2: its tiles, twenty characters, ten pictures,
// one of them moving, fading and turning, one showing a variable, and its tint) with the sign's
// question open (the message window and the key-input line), a new game started on the sign's
// cell. Counters: milliseconds a frame (the mean, the mean of the slowest turn of 60 frames, and
// the thread's processor time, which a loaded machine's preemptions leave out), and the
// allocations a frame makes, counted by a replaced operator new.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <ctime>
#include <string>

#include "bench/demo_session.h"
#include "engine/characters/current_map.h"
#include "engine/game/game_session.h"
#include "engine/game/game_system.h"
#include "engine/game/pictures/picture_list.h"
#include "media/display/core/display_state.h"
#include "media/media.h"
#include "tools/lib/demo_game_writer.h"

namespace {

std::atomic<std::uint64_t> allocations{0};

}  // namespace

// Every allocation of the program goes through these, so a frame's count is exact.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size)
{
    return operator new(size);
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int kFramesToSettle = 240;

int PicturesShown()
{
    int shown = 0;
    PictureList& pictures = CurrentGameCycle().pictures;
    for (int n = toolkit::kDemoHallFirstPicture; n < toolkit::kDemoHallFirstPicture + toolkit::kDemoHallPictureCount;
         ++n) {
        shown += pictures.Find(n) != nullptr ? 1 : 0;
    }
    return shown;
}

void BM_DemoBusiestFrame(benchmark::State& state)
{
    // A new game that starts on the sign's cell: its question opens at once.
    toolkit::DemoGameOptions options;
    options.withoutGreeting = true;
    options.startMap = toolkit::kDemoHallMap;
    options.startX = toolkit::kDemoSignX;
    options.startY = toolkit::kDemoHallWalkRow;
    bench_support::NoWaitDemo demo("bench_demo_frame_demo", options);
    if (!demo.Ok()) {
        state.SkipWithError(demo.Error().c_str());
        return;
    }
    demo.Passes(kFramesToSettle);
    GameSystem& game = GetGameSystem();
    if (game.mapNumber != toolkit::kDemoHallMap || game.messageWindowOpen == 0 ||
        PicturesShown() != toolkit::kDemoHallPictureCount) {
        const std::string why = "the hall with the sign's question did not come up: map " +
                                std::to_string(game.mapNumber) + ", message window " +
                                std::to_string(game.messageWindowOpen) + ", pictures " +
                                std::to_string(PicturesShown());
        state.SkipWithError(why.c_str());
        return;
    }
    const int characters = static_cast<int>(GetCurrentMap().events.size());
    const bool software = TheDisplayState().softwareScreens != 0;

    // Each entry to the main loop remakes the map's sprites and drawers, as a new game cycle
    // does once; a turn runs the loop for one pass and then for 61, and the difference is 60
    // frames of the game running on.
    using Clock = std::chrono::steady_clock;
    constexpr int kFrames = 60;
    struct Run {
        double seconds;
        double processorSeconds;  // of this thread: what a loaded machine's waits leave out
        std::uint64_t allocated;
    };
    auto threadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    auto runPasses = [&demo, &threadSeconds](int passes) {
        const std::uint64_t before = allocations.load(std::memory_order_relaxed);
        const auto start = Clock::now();
        const double processorStart = threadSeconds();
        demo.Run(passes);
        return Run{std::chrono::duration<double>(Clock::now() - start).count(), threadSeconds() - processorStart,
                   allocations.load(std::memory_order_relaxed) - before};
    };
    double seconds = 0, processorSeconds = 0, worst = 0;
    std::int64_t frames = 0;
    std::int64_t allocated = 0;
    for (auto _ : state) {
        const Run entry = runPasses(1);
        const Run block = runPasses(1 + kFrames);
        const double frameSeconds = std::max(0.0, block.seconds - entry.seconds) / kFrames;
        seconds += frameSeconds * kFrames;
        processorSeconds += std::max(0.0, block.processorSeconds - entry.processorSeconds);
        worst = std::max(worst, frameSeconds);
        frames += kFrames;
        allocated += static_cast<std::int64_t>(block.allocated) - static_cast<std::int64_t>(entry.allocated);
    }
    state.SetLabel(software ? "software drawing" : "not software drawing");
    state.counters["ms_per_frame"] = seconds * 1e3 / static_cast<double>(frames);
    state.counters["worst_60_ms"] = worst * 1e3;
    state.counters["cpu_ms_per_frame"] = processorSeconds * 1e3 / static_cast<double>(frames);
    state.counters["allocations_per_frame"] = static_cast<double>(allocated) / static_cast<double>(frames);
    state.counters["map_events"] = characters;
    state.counters["pictures"] = PicturesShown();
    state.counters["message_open"] = game.messageWindowOpen;
}
BENCHMARK(BM_DemoBusiestFrame)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
