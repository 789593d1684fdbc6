// Frame counting, the effect level and the function keys.
#include "engine/game/frame_counter.h"

#include "engine/data/interpreter/main_interpreter.h"
#include "engine/game/game_session.h"
#include "engine/game/game_system.h"
#include "engine/game/input/input_state.h"
#include "engine/game/settings_file.h"
#include "media/media.h"

namespace {

constexpr double kEffectSpeeds[6] = {1.0, 0.834, 0.67, 0.5, 0.34, 0.25};

// The subtraction wraps at 32 bits, so a clock rollover still gives the true gap: now = 5 and
// start = 0xFFFFFFFB gives 10.
std::int32_t Since(std::uint32_t now, std::uint32_t start)
{
    return static_cast<std::int32_t>(now - start);
}

}  // namespace

std::int32_t CountFrame(FrameCounterState& counter, MainInterpreter& interpreter, bool counting, std::uint32_t now)
{
    // The first call anchors both clocks at `now`, so no second or half second counts from zero.
    if (!counter.started) {
        counter.started = true;
        counter.halfSecondStart = now;
        counter.secondStart = now;
    }
    if (counting) {
        counter.framesThisHalfSecond += 1;
        // The rate is refreshed only on counted frames, as twice the half-second count: 31 frames
        // in 500 ms or more gives 62.
        if (Since(now, counter.halfSecondStart) >= 500) {
            counter.framesPerSecond = counter.framesThisHalfSecond * 2;
            counter.framesThisHalfSecond = 0;
            counter.halfSecondStart = now;
        }
        counter.frameClock += 1;
    }
    // frameCounterA gains one per whole group of 60 counted frames, and frameClock keeps the
    // remainder.
    while (counter.frameClock >= 60) {
        counter.frameClock -= 60;
        interpreter.frameCounterA += 1;
    }
    // The remainder becomes milliseconds rounded half up: 45 frames gives 45 * 16.6 + 0.5 = 747.5,
    // truncated to 747.
    interpreter.frameCounterC = static_cast<std::int32_t>((counter.frameClock % 60) * 16.6 + 0.5);
    // The anchor steps by exactly 1000 rather than jumping to `now`. A late call then catches up
    // several seconds, and the leftover milliseconds still count toward the next second.
    while (Since(now, counter.secondStart) >= 1000) {
        counter.secondStart += 1000;
        interpreter.frameCounterB += 1;
    }
    interpreter.frameCounterD = counter.framesPerSecond;
    return counter.framesPerSecond;
}

std::int32_t CountFrame(bool counting)
{
    return CountFrame(LiveFrameCounter(), GetMainInterpreter(), counting, GetSystemMilliseconds());
}

float EffectLevelSpeed(std::int32_t level)
{
    // Out-of-range levels are clamped before indexing the six speeds: -3 reads index 0 and 9 reads
    // index 5.
    const std::int32_t clamped = level < 0 ? 0 : (level > 5 ? 5 : level);
    return static_cast<float>(kEffectSpeeds[clamped]);
}

void SetEffectLevel(std::int32_t level)
{
    const std::int32_t clamped = level < 0 ? 0 : (level > 5 ? 5 : level);
    MainInterpreter& interpreter = GetMainInterpreter();
    interpreter.speedFactor = EffectLevelSpeed(clamped);
    interpreter.effectLevel = clamped;
    EngineSettings().effectLevel = clamped;
}

void HandleFunctionKeys(GameSystem& game, const InputState& input)
{
    if (input.f9Pressed != 0) {
        // Any value other than 1 turns the lock on.
        game.mouseLock = game.mouseLock == 1 ? 0 : 1;
    }
    if (input.f12Pressed != 0) {
        // State 0 makes RunGameCycles leave its inner loop and begin a new cycle.
        game.state = 0;
    }
}

void HandleFunctionKeys()
{
    HandleFunctionKeys(GetGameSystem(), GetInputState());
}

void DrawFrameInfo()
{
    SetDefaultFontType(1);
    SetDefaultFontSize(16);
    const ReplayPlayback& replay = Session().saveRun.replay;
    if (replay.playing != 0) {
        // For f = 3725 the parts are 3725 / 216000 = 0, 3725 / 3600 = 1 and (3725 % 3600) / 60 =
        // 2, so the text is "00:01:02".
        const auto f = static_cast<std::int32_t>(replay.record.frameCount);
        RenderFormattedTextDefaultFont(540, 460, GetNearestColorValue(235, 235, 255), "%.2i:%.2i:%.2i", f / 216000,
                                       (f % 216000) / 3600, (f % 3600) / 60);
    }
}
