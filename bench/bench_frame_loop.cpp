// One pass of the main loop on the demo game, headless, without the pacing's wait: pump,
// input, the frame's update and drawing, the present, the frame count.
#include <benchmark/benchmark.h>

#include "bench/demo_session.h"
#include "engine/game/game_cycles.h"
#include "engine/game/game_scene.h"
#include "engine/game/main_loop.h"
#include "engine/game/program_end.h"
#include "media/media.h"

namespace {

// The library's clock; the wait returns at once.
class NoWaitTime final : public PacingTime {
public:
    std::uint32_t Now() override { return GetSystemMilliseconds(); }
    void Wait(std::int32_t) override {}
};

void BM_FrameLoopPass(benchmark::State& state)
{
    bench_support::DemoSession demo("bench_frame_loop_demo");
    if (!demo.Ok()) {
        state.SkipWithError(demo.Error().c_str());
        return;
    }
    GameScene scene;
    NoWaitTime noWait;
    scene.clock = &noWait;
    SetFirstCycle(true);
    BeginGameCycle(scene);
    for (auto _ : state) {
        EndAfterPasses(1);
        RunMainLoop(scene);
    }
    EndAfterPasses(0);
}
BENCHMARK(BM_FrameLoopPass);

}  // namespace

BENCHMARK_MAIN();
