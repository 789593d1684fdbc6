// One pass of the main loop on the demo game, headless, without the pacing's wait: pump,
// input, the frame's update and drawing, the present, the frame count. Once on the map alone,
// once with the demo's greeting (80 characters at size 20) and its two-line choice open and fully
// shown; beside them the greeting's and the choice's coded text drawn alone, so that the windows'
// own share is the second pass less the first and the two texts. And the windows' per-frame work
// itself, interleaved with their texts alone (bench/interleaved.h): the update and drawing of
// both windows with the choice open, against their budget of 40 us a frame.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "bench/demo_session.h"
#include "bench/interleaved.h"
#include "engine/game/game_session.h"
#include "engine/game/scene_windows.h"
#include "media/media.h"

namespace {

bool ChoiceFullyShown()
{
    const ChoiceWindow& choice = CurrentGameCycle().choiceWindow;
    return choice.open != 0 && choice.openDelay <= 0 && choice.alpha == 255 &&
           choice.text.shownCount >= static_cast<double>(choice.text.sourceText.size());
}

// Runs passes until the greeting's choice is open and fully shown (at most 3000): false, with
// the benchmark skipped, when the demo did not start or the choice never opened.
bool RunToTheOpenChoice(benchmark::State& state, bench_support::NoWaitDemo& demo)
{
    if (!demo.Ok()) {
        state.SkipWithError(demo.Error().c_str());
        return false;
    }
    for (int i = 0; i < 3000 && !ChoiceFullyShown(); ++i) {
        demo.Run();
    }
    if (!ChoiceFullyShown()) {
        state.SkipWithError("the greeting's choice did not open");
        return false;
    }
    return true;
}

// The message and choice windows' coded texts, as the frame draws them.
void DrawWindowTexts(GameCycle& cycle, TextFontCache& fonts, const CodedTextSettings& settings)
{
    DrawCodedText(cycle.messageWindow.text, fonts, settings, true, 1.0, 1.0);
    DrawCodedText(cycle.choiceWindow.text, fonts, settings, true, 1.0, 1.0);
}

void BM_FrameLoopPass(benchmark::State& state)
{
    bench_support::NoWaitDemo demo("bench_frame_loop_demo");
    if (!demo.Ok()) {
        state.SkipWithError(demo.Error().c_str());
        return;
    }
    for (auto _ : state) {
        demo.Run();
    }
}
BENCHMARK(BM_FrameLoopPass);

void BM_FrameLoopPassWithWindows(benchmark::State& state)
{
    bench_support::NoWaitDemo demo("bench_frame_loop_windows_demo", true);
    if (!RunToTheOpenChoice(state, demo)) {
        return;
    }
    for (auto _ : state) {
        demo.Run();
    }
}
BENCHMARK(BM_FrameLoopPassWithWindows);

// The two windows' texts alone, as the frame draws them.
void BM_WindowTextsAlone(benchmark::State& state)
{
    bench_support::NoWaitDemo demo("bench_frame_loop_texts_demo", true);
    if (!RunToTheOpenChoice(state, demo)) {
        return;
    }
    GameCycle& cycle = CurrentGameCycle();
    TextFontCache& fonts = GetTextFontCache();
    const CodedTextSettings settings = LiveCodedTextSettings();
    for (auto _ : state) {
        DrawWindowTexts(cycle, fonts, settings);
    }
}
BENCHMARK(BM_WindowTextsAlone);

// The message and choice windows' share of a frame with the greeting's choice open and fully
// shown: both updates (no input) and both draws onto the back screen, as the frame runs them;
// beside it their coded texts alone. windows_us is what the windows cost a frame, budget_share
// that over the 40 us they may take.
void BM_MessageWindowsPerFrame(benchmark::State& state)
{
    bench_support::NoWaitDemo demo("bench_frame_loop_windows_share_demo", true);
    if (!RunToTheOpenChoice(state, demo)) {
        return;
    }
    GameCycle& cycle = CurrentGameCycle();
    TextFontCache& fonts = GetTextFontCache();
    const CodedTextSettings settings = LiveCodedTextSettings();
    SetDrawTarget(kBackScreen);
    const std::vector<std::function<void()>> candidates = {
        [] {
            UpdateChoiceWindow();
            UpdateMessageWindow();
            DrawMessageWindow();
            DrawChoiceWindow();
        },
        [&] { DrawWindowTexts(cycle, fonts, settings); },
    };
    std::vector<double> seconds;
    for (auto _ : state) seconds = bench::BestSecondsPerCall(candidates);
    if (!ChoiceFullyShown()) {
        state.SkipWithError("the choice closed while it was timed");
        return;
    }
    constexpr double kBudgetSeconds = 40e-6;
    state.counters["windows_us"] = seconds[0] * 1e6;
    state.counters["texts_us"] = seconds[1] * 1e6;
    state.counters["windows_without_texts_us"] = (seconds[0] - seconds[1]) * 1e6;
    state.counters["budget_share"] = seconds[0] / kBudgetSeconds;
}
BENCHMARK(BM_MessageWindowsPerFrame)->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
