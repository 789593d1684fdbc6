// The screen tone, flash, slow-time darkening and transition. Every field may come from a save,
// so divisions guard their totals and products are worked out in 64 bits.
#include "engine/game/screen/screen_effects.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/data/commands/integer_math.h"
#include "engine/data/interpreter/main_interpreter.h"
#include "engine/data/interpreter/script_words.h"

namespace {

// The full-screen boxes of the tone and flash cover this 640 by 480 area.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kBlendAlpha = 1;
constexpr int kBlendAdd = 2;
constexpr int kRuleRange = 64;
// The floor StepTransition keeps the counter at, well below the 0 where DrawTransition ends the
// transition.
constexpr std::int32_t kLowestTransitionCounter = -10;

// Clamps into the 16-bit range instead of wrapping, because the fields are 16-bit and may come
// from a save.
std::int16_t Saturate16(std::int64_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                               std::numeric_limits<std::int16_t>::max()));
}

std::int32_t Saturate32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

// The stored frames + 1 in the 16 bits the save keeps (65535 frames give 0).
std::int16_t TotalOf(int frames)
{
    // Goes through unsigned arithmetic so any int wraps into 16 bits: 20 frames give 21, -1 gives
    // 0, and 65535 gives 65536, kept as 0.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(frames) + 1u));
}

int Level(std::int64_t value)
{
    // Any 64-bit value is taken into the 0..255 colour range.
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, 255));
}

// The bright level that darkens by a tone channel: 255 + the channel when it is below 1.
std::int64_t DarkLevel(std::int16_t tone)
{
    // Tone -100 gives 155 and tone 0 gives 255; every positive channel gives 255, so only the dark
    // part of a tone darkens.
    return tone < 1 ? std::int64_t{tone} + 255 : 255;
}

std::int16_t ToneStep(std::int16_t target, std::int16_t start, std::int16_t remaining, std::int16_t total)
{
    // Linear from start to target as `remaining` falls: with start 0, target -255 and total 21,
    // remaining 21 gives 0 and remaining 0 gives -255. The divisor is never below 1.
    const std::int64_t divisor = std::max<std::int64_t>(total, 1);
    return Saturate16(target + (std::int64_t{start} - target) * remaining / divisor);
}

int FlashLevel(std::int16_t flash, std::int16_t remaining, std::int16_t total)
{
    // The flash fades in proportion to the frames left: flash 255 with 10 of 20 left gives 127.5
    // before TruncateToInt, then Level keeps it within 0..255.
    const double divisor = std::max<int>(total, 1);
    return Level(TruncateToInt(static_cast<double>(flash) * remaining / divisor));
}

void FullScreenBox(const DrawCalls& calls, int red, int green, int blue)
{
    calls.renderBox(0, 0, kScreenWidth, kScreenHeight, calls.nearestColour(red, green, blue),
                    1);
}

}  // namespace

void StartScreenToneChange(MainInterpreter& interpreter, int red, int green, int blue, int frames)
{
    // Remaining starts equal to the total, so the first step reproduces the start tone exactly.
    interpreter.toneRemaining = interpreter.toneTotal = TotalOf(frames);
    // The change starts from the tone shown now, so a change begun mid-change continues smoothly
    // from there.
    interpreter.startR = interpreter.toneR;
    interpreter.startG = interpreter.toneG;
    interpreter.startB = interpreter.toneB;
    interpreter.targetR = static_cast<std::int16_t>(red);
    interpreter.targetG = static_cast<std::int16_t>(green);
    interpreter.targetB = static_cast<std::int16_t>(blue);
}

void StartScreenFlash(MainInterpreter& interpreter, int red, int green, int blue, int frames)
{
    interpreter.flashRemaining = interpreter.flashTotal = TotalOf(frames);
    interpreter.flashR = static_cast<std::int16_t>(red);
    interpreter.flashG = static_cast<std::int16_t>(green);
    interpreter.flashB = static_cast<std::int16_t>(blue);
}

void StepToneAndFlash(MainInterpreter& interpreter, std::int32_t frameFactor)
{
    MainInterpreter& m = interpreter;
    // A remaining count of -1 means no change runs. The tone is computed for the current count
    // first, so the frame that reaches 0 writes the exact target, and the next step sets -1.
    if (m.toneRemaining > -1) {
        m.toneR = ToneStep(m.targetR, m.startR, m.toneRemaining, m.toneTotal);
        m.toneG = ToneStep(m.targetG, m.startG, m.toneRemaining, m.toneTotal);
        m.toneB = ToneStep(m.targetB, m.startB, m.toneRemaining, m.toneTotal);
        m.toneRemaining = m.toneRemaining == 0
                              ? std::int16_t{-1}
                              : Saturate16(std::max<std::int64_t>(std::int64_t{m.toneRemaining} - frameFactor, 0));
    }
    // A large frame factor can push the count below 0; it is drawn only while it is above 0, so
    // that ends the flash.
    if (m.flashRemaining > 0) {
        m.flashRemaining = Saturate16(std::int64_t{m.flashRemaining} - frameFactor);
    }
}

void DrawScreenTone(const DrawCalls& calls, const MainInterpreter& interpreter, bool additive, bool reset)
{
    const MainInterpreter& m = interpreter;
    if (reset) {
        calls.setBrightColour(255, 255, 255);
        return;
    }
    if (additive) {
        calls.setBlendMode(kBlendAdd, 255);
        calls.setBrightColour(255, 255, 255);
        // The added box is skipped when every channel is below 1; otherwise negative channels
        // become 0 and only the positive ones add light.
        if (!(m.toneR < 1 && m.toneG < 1 && m.toneB < 1)) {
            FullScreenBox(calls, Level(m.toneR), Level(m.toneG), Level(m.toneB));
        }
        if (m.flashRemaining > 0) {
            FullScreenBox(calls, FlashLevel(m.flashR, m.flashRemaining, m.flashTotal),
                          FlashLevel(m.flashG, m.flashRemaining, m.flashTotal),
                          FlashLevel(m.flashB, m.flashRemaining, m.flashTotal));
        }
        return;
    }
    // With all three channels positive there is no dark part, so the bright colour is left as it
    // is.
    if (m.toneR > 0 && m.toneG > 0 && m.toneB > 0) {
        return;
    }
    calls.setBrightColour(Level(DarkLevel(m.toneR)), Level(DarkLevel(m.toneG)),
                          Level(DarkLevel(m.toneB)));
}

void DrawSlowTimeDarkening(const DrawCalls& calls, const MainInterpreter& interpreter, std::int32_t ramp)
{
    if (ramp == 0) {
        return;
    }
    const std::int64_t step = ramp;
    // Ramp 30 on tone 0 gives red and green 255 - 120 = 135 and blue 255 - 90 = 165, clamped to
    // 0..255.
    calls.setBrightColour(Level(DarkLevel(interpreter.toneR) - 4 * step),
                          Level(DarkLevel(interpreter.toneG) - 4 * step), Level(DarkLevel(interpreter.toneB) - 3 * step));
}

void StepTransition(std::int32_t& counter, std::int32_t frameFactor)
{
    // The subtraction is done in 64 bits and floored at -10, so a huge frame factor cannot
    // overflow the counter.
    counter = Saturate32(std::max<std::int64_t>(std::int64_t{counter} - frameFactor, kLowestTransitionCounter));
}

void DrawTransition(const DrawCalls& calls, ScriptWords& words, const ScreenTransition& transition)
{
    if (words.transitionActive == 0) {
        return;
    }
    calls.setBrightColour(255, 255, 255);
    // Both checks keep the division below safe; a counter below 0 or a total below 1 falls through
    // and ends the transition.
    if (transition.counter >= 0 && transition.total >= 1) {
        // A counter above its total (as the transition command may set) shows the snapshot whole.
        const int shown = Level(std::int64_t{transition.counter} * 255 / transition.total);
        if (transition.fadePlain) {
            calls.setBlendMode(kBlendAlpha, shown);
            calls.renderGraphic(0, 0, transition.snapshotGraphic, 0);
        } else {
            calls.setBlendMode(kBlendAlpha, 255);
            // The rule graphic's threshold rises as `shown` falls, with the blend range fixed at
            // kRuleRange.
            calls.renderGraphicWithBlendGraphic(0, 0, transition.snapshotGraphic, 0,
                                                transition.ruleGraphic, 255 - shown, kRuleRange);
        }
        return;
    }
    // Both words clear together, so the next frame draws no snapshot until a new transition sets
    // them.
    words.transitionActive = 0;
    words.transitionStarted = 0;
}
