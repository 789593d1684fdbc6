// One pass of the main loop on the demo game, headless, without the pacing's wait: pump,
// input, the frame's update and drawing, the present, the frame count. Once on the map alone,
// once with the demo's greeting (80 characters at size 20) and its two-line choice open and fully
// shown; beside them the greeting's and the choice's coded text drawn alone, so that the windows'
// own share is the second pass less the first and the two texts.
#include <benchmark/benchmark.h>

#include "bench/demo_session.h"
#include "engine/game/game_cycles.h"
#include "engine/game/game_scene.h"
#include "engine/game/game_session.h"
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

bool ChoiceFullyShown()
{
    const ChoiceWindow& choice = CurrentGameCycle().choiceWindow;
    return choice.open != 0 && choice.openDelay <= 0 && choice.alpha == 255 &&
           choice.text.shownCount >= static_cast<double>(choice.text.sourceText.size());
}

// Runs passes until the greeting's choice is open and fully shown (at most 3000): false when it
// never is.
bool RunToTheOpenChoice(GameScene& scene)
{
    for (int i = 0; i < 3000 && !ChoiceFullyShown(); ++i) {
        EndAfterPasses(1);
        RunMainLoop(scene);
    }
    return ChoiceFullyShown();
}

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

void BM_FrameLoopPassWithWindows(benchmark::State& state)
{
    bench_support::DemoSession demo("bench_frame_loop_windows_demo", true);
    if (!demo.Ok()) {
        state.SkipWithError(demo.Error().c_str());
        return;
    }
    GameScene scene;
    NoWaitTime noWait;
    scene.clock = &noWait;
    SetFirstCycle(true);
    BeginGameCycle(scene);
    if (!RunToTheOpenChoice(scene)) {
        EndAfterPasses(0);
        state.SkipWithError("the greeting's choice did not open");
        return;
    }
    for (auto _ : state) {
        EndAfterPasses(1);
        RunMainLoop(scene);
    }
    EndAfterPasses(0);
}
BENCHMARK(BM_FrameLoopPassWithWindows);

// The two windows' texts alone, as the frame draws them.
void BM_WindowTextsAlone(benchmark::State& state)
{
    bench_support::DemoSession demo("bench_frame_loop_texts_demo", true);
    if (!demo.Ok()) {
        state.SkipWithError(demo.Error().c_str());
        return;
    }
    GameScene scene;
    NoWaitTime noWait;
    scene.clock = &noWait;
    SetFirstCycle(true);
    BeginGameCycle(scene);
    if (!RunToTheOpenChoice(scene)) {
        EndAfterPasses(0);
        state.SkipWithError("the greeting's choice did not open");
        return;
    }
    GameCycle& cycle = CurrentGameCycle();
    TextFontCache& fonts = GetTextFontCache();
    const CodedTextSettings settings = LiveCodedTextSettings();
    for (auto _ : state) {
        DrawCodedText(cycle.messageWindow.text, fonts, settings, true, 1.0, 1.0);
        DrawCodedText(cycle.choiceWindow.text, fonts, settings, true, 1.0, 1.0);
    }
    EndAfterPasses(0);
}
BENCHMARK(BM_WindowTextsAlone);

}  // namespace

BENCHMARK_MAIN();
